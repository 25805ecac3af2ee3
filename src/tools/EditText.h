#pragma once
// Texts the editing dialogs share.
#include <string>

namespace zanto::tools {

// The source name as the dialogs' 290-pixel label shows it: the file name (without folders)
// when it has at most 50 characters, else its first 44 characters, "..", its extension and two
// blanks.
std::string SourceNameText(const std::string& path);

}  // namespace zanto::tools
