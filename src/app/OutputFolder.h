#pragma once
// The output folder box of the main window and the folder chooser's acceptance rule.
#include <functional>
#include <string>

#include "app/Settings.h"

namespace zanto::app {

// The folder the box text stands for on this system ("c:\videoconverter" maps into the home
// folder).
std::string OutputFolderPath(const std::string& boxText);

// Browse: a chosen folder that is not empty and differs from the box's text is written to
// OutPutDir and becomes the box's text. Returns whether it did.
bool AcceptBrowsedFolder(TSettings& settings, std::string& boxText, const std::string& selectedDir);

// Open: shows OutPutDir in the file manager when the box's text is longer than 2 characters;
// without a file manager a message gives the folder's path.
bool OpenOutputFolder(const TSettings& settings, const std::string& boxText);

// The chooser's "Ok": a folder on a CD-ROM drive is refused with a message and gives an empty
// result; any other folder is the result. isCdRom tells the drive type (the system's by default).
using TCdRomTest = std::function<bool(const std::string& path)>;
std::string AcceptChosenFolder(const std::string& appTitle, const std::string& folder,
                               const TCdRomTest& isCdRom = {});

// Whether the chooser offers "Ok" for an entry of its tree: only for a folder that exists and
// lies on a file system that holds files, not on the kernel's virtual ones (/proc, /sys, /dev),
// where no converted file could ever be written.
bool ChooserCanAccept(const std::string& path);

}  // namespace zanto::app
