#pragma once
// Adding files to the list: each file is opened once as an engine task to learn its duration,
// and gets a row with a fresh record and a free destination name.
#include <string>
#include <vector>

#include "app/FileList.h"
#include "app/Settings.h"
#include "engine/FFmpegEngine.h"
#include "formats/FormatStore.h"

namespace zanto::app {

// The Add dialog's file filter (the WMV MP4 edition's, in force), in Qt's "Name (*.a *.b)" form.
std::string AddDialogFilter();

// A file that Add left out, and why: "a folder", "cannot be read: Permission denied", "empty",
// "not a media file".
struct TLeftOutFile {
  std::string Path;
  std::string Reason;
};

struct TAddResult {
  int Added = 0;
  std::vector<TLeftOutFile> LeftOut;  // in the given order; files already in the list are not
};

// Adds the files in the given order: folders, unreadable or empty files and files the engine
// cannot open are left out and named in the result; files already in the list (same path,
// letter case counts) are passed over in silence. The Destination File column then shows the
// names Start will write.
TAddResult AddFilesToList(engine::TFFmpegEngine& engine, TFileList& list, TSettings& settings,
                          const formats::TFormatStore& store, const std::vector<std::string>& files);

// One message naming the files left out, each with its reason.
std::string LeftOutMessage(const std::vector<TLeftOutFile>& leftOut);

}  // namespace zanto::app
