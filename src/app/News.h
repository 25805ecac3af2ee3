#pragma once
// The news file: reading its values, comparing its version with ours, the entries it advertises,
// where it comes from and where its two copies are kept. No network and no windows here; the
// asynchronous check that fetches the file and asks about upgrading is app/ui/NewsCheck.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NewsList.h"

namespace zanto::app {

// A news file that cannot be loaded: missing, unreadable or not well-formed XML. The message is
// the parser's (or the file system's) own text; it ends the news step and reaches the error
// report.
class TNewsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A count or version that does not read as a number.
class TNewsNumberError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The variable that replaces the compiled news address (tests point it at 127.0.0.1).
inline constexpr const char* kNewsUrlVariable = "ZANTO_NEWS_URL";
// The read time-out of one fetch.
inline constexpr int kNewsTransferTimeoutMs = 15000;
inline constexpr const char* kFetchedNewsFile = "zantonet.xml";
inline constexpr const char* kLocalNewsFile = "zanto.xml";
inline constexpr const char* kUpgradeCaption = "Warning - New Version Available for Download.";
// More entries than any real news file carries; a larger count is cut to this many so that a
// damaged file cannot keep the window busy for hours.
inline constexpr int kMaxNewsEntries = 1000;

// A loaded news file. Loading reads the whole document and raises TNewsFileError when it is not
// well-formed, so a damaged file fails at once and never half-way through the step.
class TNewsDocument {
 public:
  explicit TNewsDocument(const std::string& file);
  ~TNewsDocument();
  TNewsDocument(TNewsDocument&&) noexcept;
  TNewsDocument& operator=(TNewsDocument&&) noexcept;

  // path: dot-separated element names from the root ("XMLPackage.count"), matched with case.
  // A root of another name or a missing element gives ""; a missing attribute gives "error".
  // With a blank attribute name the element's text is the value ("error" when the element holds
  // other elements).
  std::string Value(const std::string& path, const std::string& attribute) const;

 private:
  struct TNodes;
  std::unique_ptr<TNodes> Nodes_;
};

// One value of a news file: TNewsDocument(file).Value(path, attribute).
std::string ReadNewsValue(const std::string& file, const std::string& path,
                          const std::string& attribute);

// The count of entries: a whole number, blanks around it ignored; raises TNewsNumberError.
int NewsCountValue(const std::string& text);
// A version text as a number with "." as the decimal point whatever the locale, blanks around
// it ignored (" 3.300 " is 3.3); raises TNewsNumberError.
double NewsVersionValue(const std::string& text);
// True when the news file's version is above ours; raises TNewsNumberError.
bool IsNewerVersion(const std::string& newest, const std::string& current);
// "Do you want to upgrade to <title> <newest> now?"
std::string UpgradeQuestion(const std::string& appTitle, const std::string& newest);

// What one news file tells: the count, the newest version text and the entries.
struct TNewsContent {
  int Count = 0;
  std::string NewestVersion;
};
// Count and version of a news file (raises TNewsFileError, TNewsNumberError).
TNewsContent ReadNewsHeader(const TNewsDocument& document);
// count entries (none when count <= 0): the text of entry i from infoDoc, its link from urlDoc.
std::vector<TNewsEntry> ReadNewsEntries(int count, const TNewsDocument& infoDoc,
                                        const TNewsDocument& urlDoc);
// The local copy alone: count, newest version and entries from the one file. Entries are
// replaced only when the count is above 0.
void ReadLocalNews(const std::string& file, TNewsList& list);

// The list shown when neither a fetched file nor a local copy exists.
std::vector<TNewsEntry> BuiltInNewsEntries();

// The address of the news file: ZANTO_NEWS_URL when set and not empty, else the vendor's.
std::string DefaultNewsUrl();
std::string NewsUrl();

// The two files beside the settings file: the one just fetched and the local copy.
struct TNewsFiles {
  std::string Fetched;  // zantonet.xml
  std::string Local;    // zanto.xml
};
TNewsFiles NewsFilePaths(const std::string& settingsFileName);

}  // namespace zanto::app
