/*
 * Each given path is checked on disk, then opened as an engine task only long enough to read its
 * duration, and added to the list with the current format's zoom mode. Paths refused on disk or by
 * the engine are collected with a reason, while paths already listed are skipped without one. Once
 * the loop ends, the destination names are planned for the whole list.
 */
#include "app/AddFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/DestinationName.h"
#include "media/MediaProbe.h"

namespace zanto::app {
namespace fs = std::filesystem;

std::string AddDialogFilter() {
  return "Windows Media files (*.wmv *.asf);;Windows Media Audio files (*.wma);;"
         "MPEG4 files (*.mp4);;Itunes Video files (*.m4v);;MPEG-4 Audio files (*.m4a)";
}

namespace {

// Why a path cannot be added before the engine looks at it; empty when it may be.
std::string ReasonBeforeProbing(const std::string& file) {
  // The error_code overload turns a missing path into a status instead of an exception, so the
  // open below reports it with errno's text.
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) return "a folder";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  ::close(fd);
  // Only regular files are sized, so a pipe or device that opened is passed on to the engine.
  if (fs::is_regular_file(status) && fs::file_size(file, ec) == 0 && !ec) return "empty";
  return "";
}

}  // namespace

TAddResult AddFilesToList(engine::TFFmpegEngine& engine, TFileList& list, TSettings& settings,
                          const formats::TFormatStore& store, const std::vector<std::string>& files) {
  engine.ClearTasks();
  const int code = settings.FormatCode();
  // Read once, so every row added in this call gets the same zoom mode.
  const std::string zoom = store.ReadChoice(code, "parazoom", "lbox");
  TAddResult result;
  for (const auto& file : files) {
    if (list.Contains(file)) continue;
    if (std::string reason = ReasonBeforeProbing(file); !reason.empty()) {
      result.LeftOut.push_back({file, reason});
      continue;
    }
    engine::TInputOptions input;
    input.FileName = file;
    const int task = engine.AddTask(file, &input);
    if (task < 0) {
      result.LeftOut.push_back({file, "not a media file"});
      continue;
    }
    media::TFileStreamInfo info;
    engine.TaskProbe(task, 0).GetFileStreamInfo(info);
    list.Add(file, info.Duration, "", zoom);
    ++result.Added;
    // The task only served to probe the file.
    engine.RemoveTask(task);
    engine.ClearTasks();
  }
  ShowPlannedDestinations(list, settings.OutPutDir(), store.FileExt(code), true);
  list.Select(-1);
  return result;
}

std::string LeftOutMessage(const std::vector<TLeftOutFile>& leftOut) {
  // For example, {"/a.wmv", "empty"} gives "This file was not added:\n\n/a.wmv: empty".
  std::string text = leftOut.size() == 1 ? "This file was not added:\n" : "These files were not added:\n";
  for (const TLeftOutFile& f : leftOut) text += "\n" + f.Path + ": " + f.Reason;
  return text;
}

}  // namespace zanto::app
