#pragma once
// One window per user: a window program started while another one runs hands the files of its
// command line to the running one over a local socket and exits. These are the rules of that
// exchange that need no socket and no screen: the server's name, the paths as they are sent,
// and the message both sides speak.
#include <cstddef>
#include <string>
#include <vector>

namespace zanto::app {

// The local server's name for a user. With a per-user runtime folder (XDG_RUNTIME_DIR, private
// to the user) the socket lives there; without one it is a bare name, which Qt places in the
// temporary folder, and the user id keeps two users on one machine apart.
std::string HandOverServerName(const std::string& runtimeFolder, unsigned userId);
// The name for the user running this process, from the environment.
std::string HandOverServerName();

// The command line's file arguments as the running window needs them: relative paths resolved
// against the folder the second program was started in (the running one's folder differs),
// "." and ".." segments taken out so that one file is named one way. Empty arguments are dropped.
std::vector<std::string> AbsoluteFilePaths(const std::vector<std::string>& arguments,
                                           const std::string& workingFolder);

// The message: a header line, then each path followed by a NUL byte (the one byte no path can
// hold), then one more NUL that ends the list.
std::string EncodeHandOverMessage(const std::vector<std::string>& files);

enum class THandOverParse { Incomplete, Complete, Invalid };
struct THandOverMessage {
  THandOverParse Status = THandOverParse::Incomplete;
  std::vector<std::string> Files;  // when Complete: the absolute paths, in the order sent
};
// Reads the bytes received so far. Incomplete: more may come. Invalid: not this program's
// message, or longer than kMaxHandOverBytes; the connection is dropped. Relative paths are
// left out of a complete message (the sender makes every path absolute).
THandOverMessage ParseHandOverMessage(const std::string& bytes);

// Far above any command line the system allows (a few MiB at most are unusual), small enough
// that a runaway sender cannot fill the memory.
constexpr std::size_t kMaxHandOverBytes = 8u << 20;
// The running window's answer once it has the files.
inline constexpr char kHandOverAck[] = "ok\n";

}  // namespace zanto::app
