// The news file and the news step: reading values, numbers whatever the locale, fetching into a
// file, and the step's outcomes (upgrade prompt, local copy, built-in list, error report),
// against a local HTTP server on 127.0.0.1 only.
#include <gtest/gtest.h>

#include <QLocale>
#include <QNetworkAccessManager>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <optional>
#include <ostream>

#include "app/ErrorReport.h"
#include "app/GlobalObject.h"
#include "app/MainShell.h"
#include "app/News.h"
#include "app/VersionText.h"
#include "app/ui/NewsCheck.h"
#include "LocalHttpServer.h"
#include "WindowTestSupport.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {

// Entries compare and print field by field (found by argument-dependent lookup, so outside the
// unnamed namespace; static keeps them to this file).
[[maybe_unused]] static bool operator==(const TNewsEntry& a, const TNewsEntry& b) {
  // Only Info and Url are compared, so EXPECT_EQ on vectors of entries checks both texts of every
  // entry, in order.
  return a.Info == b.Info && a.Url == b.Url;
}
// Google Test calls PrintTo when it prints a value in a failure message, so a mismatch shows each
// entry as {"info", "url"} instead of raw bytes.
[[maybe_unused]] static void PrintTo(const TNewsEntry& e, std::ostream* out) {
  *out << "{\"" << e.Info << "\", \"" << e.Url << "\"}";
}

namespace {

using platform::MB_ICONERROR;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_YESNO;
using test::TLocalHttpServer;

// A news file with `count` rows; each row's text and link name `tag`, so a test can tell which
// file a value came from.
std::string NewsXml(const std::string& count, const std::string& version, int rows,
                    const std::string& tag) {
  // The count attribute is written as given and does not have to match the rows, so a test can
  // give a count that is no number or that disagrees with the rows.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XMLPackage>\n";
  xml += "  <count number=\"" + count + "\"/>\n";
  xml += "  <videoversion number=\"" + version + "\"/>\n";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    xml += "  <row" + n + " info=\"" + tag + " info " + n + "\" url=\"http://127.0.0.1/" + tag +
           "/" + n + "\"/>\n";
  }
  return xml + "</XMLPackage>\n";
}

// The count is the row count, so NewsXml("1.0", 3, "a") writes count "3" and the rows row0 to
// row2.
std::string NewsXml(const std::string& version, int rows, const std::string& tag) {
  return NewsXml(std::to_string(rows), version, rows, tag);
}

std::vector<TNewsEntry> Entries(int count, const std::string& infoTag,
                                const std::string& urlTag) {
  // The expected list for rows made by NewsXml: texts carry infoTag and links carry urlTag.
  // Entries(3, "second", "first") therefore means texts from the file tagged second and links from
  // the file tagged first.
  std::vector<TNewsEntry> entries;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    entries.push_back({infoTag + " info " + n, "http://127.0.0.1/" + urlTag + "/" + n});
  }
  return entries;
}

// Sets or clears ZANTO_NEWS_URL for a scope.
class TScopedNewsUrl {
 public:
  explicit TScopedNewsUrl(const std::optional<std::string>& url) {
    // The old value is saved before Set overwrites it. If the variable was unset, Saved_ stays
    // empty and the destructor unsets it again.
    if (const char* old = std::getenv(kNewsUrlVariable)) Saved_ = old;
    Set(url);
  }
  ~TScopedNewsUrl() { Set(Saved_); }
  // nullopt removes the variable. A string replaces any existing value, because the overwrite flag
  // passed to setenv is 1. A test may call this directly; the scoped object still restores the
  // value from before it was built.
  static void Set(const std::optional<std::string>& url) {
    if (url)
      setenv(kNewsUrlVariable, url->c_str(), 1);
    else
      unsetenv(kNewsUrlVariable);
  }

 private:
  std::optional<std::string> Saved_;
};

// ---- ReadNewsValue ----------------------------------------------------------------------------

TEST(ReadNewsValue, FollowsThePathToAnAttributeOrTheText) {
  const test::TempDir dir;
  const std::string file = dir.File("news.xml");
  // The file has a duplicate row6, a nested element and a Count that differs from count only in
  // case, so first-match and case rules can be checked.
  test::WriteFileBytes(file,
                       "<XMLPackage>\n"
                       "  <count number=\"7\"/>\n"
                       "  <videoversion number=\" 3.4 \">text of the version</videoversion>\n"
                       "  <row0 info=\"first\" url=\"http://a/0\"/>\n"
                       "  <row6 info=\"last\" url=\"http://a/6\"/>\n"
                       "  <row6 info=\"second row6\"/>\n"
                       "  <nested><inner>deep</inner></nested>\n"
                       "  <Count number=\"upper\"/>\n"
                       "</XMLPackage>\n");
  // Path names elements from the root, separated by dots. An empty or blank attribute reads the
  // element's text. "error" is expected for a missing attribute or an element without text, and an
  // empty string where the path leads to no element.
  struct Case {
    const char* Path;
    const char* Attribute;
    const char* Expected;
  } cases[] = {
      {"XMLPackage.count", "number", "7"},
      {"XMLPackage.videoversion", "number", " 3.4 "},
      {"XMLPackage.videoversion", "", "text of the version"},
      {"XMLPackage.videoversion", "   ", "text of the version"},  // a blank name: the text
      {"XMLPackage.count", " number ", "7"},
      {"XMLPackage.Count", "number", "upper"},  // names match with case
      {"XMLPackage.row6", "info", "last"},      // the first element of the name
      {"XMLPackage.nested.inner", "", "deep"},
      {"XMLPackage.nested", "", "error"},       // holds elements, no text of its own
      {"XMLPackage.count", "missing", "error"},
      {"XMLPackage.row7", "info", ""},          // entry 7 of a file with 0..6
      {"XMLPackage.nothing", "number", ""},
      {"OtherRoot.count", "number", ""},
      {"xmlpackage.count", "number", ""},
      {"XMLPackage", "", "error"},
      {"", "", ""},
  };
  // Each failure names the path and attribute, so the failing row of the table can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(ReadNewsValue(file, c.Path, c.Attribute), c.Expected)
        << c.Path << " [" << c.Attribute << "]";
}

TEST(ReadNewsValue, AFileThatIsNotXmlRaisesTheParsersMessage) {
  const test::TempDir dir;
  const std::string file = dir.File("news.xml");
  // Each body is broken in a different way. One has its error only after the wanted value, so
  // reading must reject the whole file and not stop once the value is found.
  const char* bodies[] = {
      "",
      "this is not XML",
      "<XMLPackage><count number=\"1\"/>",                     // never closed
      "<XMLPackage><count number=\"1\"></XMLPackage>",         // mismatched end
      "<XMLPackage><count number=\"1\"/></XMLPackage><x/>",    // a second root
      "<XMLPackage><count number=\"1\"/></XMLPackage> &junk;",  // an error after the values
      "<html><body>404 Not Found<br></body></html>",
  };
  for (const char* body : bodies) {
    test::WriteFileBytes(file, body);
    // A return without an error records a failure, and the loop goes on with the next body. Any
    // exception other than TNewsFileError escapes and fails the test.
    try {
      (void)ReadNewsValue(file, "XMLPackage.count", "number");
      ADD_FAILURE() << "no error for: " << body;
    } catch (const TNewsFileError& e) {
      EXPECT_STRNE(e.what(), "") << body;
    }
  }
  // A file that does not exist raises the same error type as a broken one.
  EXPECT_THROW((void)ReadNewsValue(dir.File("missing.xml"), "XMLPackage.count", "number"),
               TNewsFileError);
}

// ---- numbers ----------------------------------------------------------------------------------

TEST(NewsNumbers, VersionsAndCountsReadWithBlanksAroundThem) {
  // Spaces, tabs, CR and LF around the number are ignored, so " 3.300 " reads as 3.3.
  EXPECT_DOUBLE_EQ(NewsVersionValue(" 3.300 "), 3.3);
  EXPECT_DOUBLE_EQ(NewsVersionValue("\t2.147\r\n"), 2.147);
  EXPECT_EQ(NewsCountValue(" 7 "), 7);
  // Negative counts parse. ReadNewsEntries later gives no entries for them.
  EXPECT_EQ(NewsCountValue("-1"), -1);

  // The versions compare as numbers, not as text. "3.3" equals " 3.300 ", so it is not newer.
  // "10.0" is newer than " 9.999 " even though it sorts lower as text. "3.2999" is just below 3.3.
  struct Case {
    const char* Newest;
    const char* Current;
    bool Newer;
  } cases[] = {
      {"3.4", " 3.300 ", true},
      {" 3.3 ", " 3.300 ", false},
      {"3.300", " 3.300 ", false},
      {"3.2999", " 3.300 ", false},
      {"10.0", " 9.999 ", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNewerVersion(c.Newest, c.Current), c.Newer) << c.Newest << " vs " << c.Current;
}

TEST(NewsNumbers, TextsThatAreNoNumbersRaiseTheConversionError) {
  // A comma, trailing letters and two numbers split by a space are all rejected. The error is the
  // same whether the text goes through NewsVersionValue or is the newest version given to
  // IsNewerVersion.
  for (const char* text : {"", "error", "3,3", "three", "3.3a", "1 2"}) {
    EXPECT_THROW((void)NewsVersionValue(text), TNewsNumberError) << text;
    EXPECT_THROW((void)IsNewerVersion(text, " 3.300 "), TNewsNumberError) << text;
  }
  // "1.5" is no integer, and "99999999999" is larger than 2147483647, so it does not fit an int.
  for (const char* text : {"", "error", "1.5", "many", "99999999999"})
    EXPECT_THROW((void)NewsCountValue(text), TNewsNumberError) << text;
  // The message has no final period here. The news step's error box shows it with a period.
  try {
    (void)NewsCountValue("many");
  } catch (const TNewsNumberError& e) {
    EXPECT_STREQ(e.what(), "'many' is not a valid integer value");
  }
}

// A German system writes 3,3; the news file and the version text still mean 3.3.
TEST(NewsNumbers, ACommaAsTheSystemsDecimalSeparatorChangesNothing) {
  // Overriding the numpunct facet gives the global C++ locale a comma as its decimal point. The
  // locale built from the facet pointer takes charge of the facet.
  struct TCommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // Puts every locale back, also when an assertion ends the test early.
  struct TScopedLocales {
    // Members start in declaration order. C keeps the C library's LC_NUMERIC name before any
    // change. Cpp gets the previous global locale, which std::locale::global returns while it
    // installs the comma. Qt copies the current default QLocale. The destructor puts back all
    // three.
    std::string C = std::setlocale(LC_NUMERIC, nullptr);
    std::locale Cpp = std::locale::global(std::locale(std::locale(), new TCommaPoint));
    QLocale Qt;
    ~TScopedLocales() {
      std::setlocale(LC_NUMERIC, C.c_str());
      std::locale::global(Cpp);
      QLocale::setDefault(Qt);
    }
  } locales;
  // Qt's default locale is changed only after the guard has copied the old one.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The C library's locale only where the system has it installed.
  const bool cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                       std::setlocale(LC_NUMERIC, "de_DE") != nullptr;
  // Without Qt's comma, the checks below would prove nothing, so the test stops here.
  ASSERT_EQ(QLocale().decimalPoint(), ",");
  // setlocale returns null for a locale that is not installed. Then only the C++ and Qt locales
  // carry the comma, and the C library check is skipped.
  if (cLocale) {
    EXPECT_EQ(*std::localeconv()->decimal_point, ',');
  }

  // Reading still uses the point. The comma form "3,4" is rejected even though it is the system's
  // own notation.
  EXPECT_DOUBLE_EQ(NewsVersionValue(" 3.300 "), 3.3);
  EXPECT_TRUE(IsNewerVersion(" 3.4 ", " 3.300 "));
  EXPECT_FALSE(IsNewerVersion("3.3", " 3.300 "));
  EXPECT_THROW((void)NewsVersionValue("3,4"), TNewsNumberError);
}

// ---- entries, built-ins, places ---------------------------------------------------------------

TEST(NewsEntries, TextsFromOneFileAndLinksFromTheOther) {
  // a has rows 0 to 2 and b has rows 0 and 1, so row 2 exists only in a.
  const test::TempDir dir;
  test::WriteFileBytes(dir.File("a.xml"), NewsXml("1.0", 3, "a"));
  test::WriteFileBytes(dir.File("b.xml"), NewsXml("1.0", 2, "b"));
  const TNewsDocument a(dir.File("a.xml"));
  const TNewsDocument b(dir.File("b.xml"));
  // Texts come from a and links from b. The missing row2 in b reads as an empty link, as
  // ReadNewsValue gives an empty string for an entry that is not there.
  std::vector<TNewsEntry> expected = Entries(3, "a", "b");
  expected[2].Url = "";  // b has no row2
  EXPECT_EQ(ReadNewsEntries(3, a, b), expected);
  // Zero and negative counts give an empty list.
  EXPECT_TRUE(ReadNewsEntries(0, a, b).empty());
  EXPECT_TRUE(ReadNewsEntries(-5, a, b).empty());
  // A damaged count does not keep the window busy for the rest of the day.
  EXPECT_EQ(ReadNewsEntries(2147483647, a, b).size(), static_cast<size_t>(kMaxNewsEntries));
}

TEST(NewsEntries, SevenBuiltInEntriesLinkToTheVendorsSite) {
  const std::vector<TNewsEntry> entries = BuiltInNewsEntries();
  ASSERT_EQ(entries.size(), 7u);
  for (const TNewsEntry& e : entries) {
    EXPECT_FALSE(e.Info.empty());
    // rfind with start position 0 can only match at the front, so this is a starts-with test. The
    // trailing slash keeps a longer host name that merely begins with the site from passing.
    EXPECT_EQ(e.Url.rfind(std::string(kVendorSite) + "/", 0), 0u) << e.Url;
  }
}

TEST(NewsPlaces, TheFilesLiveBesideTheSettingsFileAndTheAddressCanBeReplaced) {
  // Only the folder of the settings path is used: zantonet.xml is the fetched copy and zanto.xml
  // the local copy.
  const TNewsFiles files = NewsFilePaths("/home/ann/.config/zanto/zantowmvmp4converter.ini");
  EXPECT_EQ(files.Fetched, "/home/ann/.config/zanto/zantonet.xml");
  EXPECT_EQ(files.Local, "/home/ann/.config/zanto/zanto.xml");

  EXPECT_EQ(DefaultNewsUrl(), std::string(kVendorSite) + "/zanto/zantonet.xml");
  {
    // An unset variable and an empty one both fall back to the default address.
    const TScopedNewsUrl url(std::nullopt);
    EXPECT_EQ(NewsUrl(), DefaultNewsUrl());
  }
  {
    const TScopedNewsUrl url(std::string(""));
    EXPECT_EQ(NewsUrl(), DefaultNewsUrl());
  }
  {
    // A non-empty value is used as it stands.
    const TScopedNewsUrl url(std::string("http://127.0.0.1:9/news.xml"));
    EXPECT_EQ(NewsUrl(), "http://127.0.0.1:9/news.xml");
  }
}

// ---- fetching ---------------------------------------------------------------------------------

TEST(NewsFetch, OnlyASuccessfulGetReplacesTheFile) {
  test::App();
  TLocalHttpServer server;
  ASSERT_TRUE(server.Listening());
  server.Serve("/ok.xml", 200, "<XMLPackage/>");
  server.Serve("/missing.xml", 404, "<html>gone</html>");
  server.Serve("/broken.xml", 500, "<html>broken</html>");
  // Hold means the server never answers /silent.xml, so only the time-out ends that fetch.
  server.Serve("/silent.xml", {TLocalHttpServer::TResponse{200, "", true}});
  const test::TempDir dir;
  const std::string file = dir.File("zantonet.xml");
  // The short time-out only where the server never answers: it always runs out there, however
  // slow the machine.
  constexpr int kNormal = kNewsTransferTimeoutMs;
  // Each failing case covers one way to fail: 404, 500, a time-out, a refused connection, and a
  // target folder that does not exist, where the GET succeeds but nothing can be written.
  struct Case {
    std::string Url;
    std::string Target;
    int TimeoutMs;
    bool Result;
  } cases[] = {
      {server.Url("/ok.xml"), file, kNormal, true},
      {server.Url("/missing.xml"), file, kNormal, false},
      {server.Url("/broken.xml"), file, kNormal, false},
      {server.Url("/silent.xml"), file, 300, false},
      {test::RefusedLocalUrl("/x.xml"), file, kNormal, false},
      {server.Url("/ok.xml"), dir.File("no-such-folder/zantonet.xml"), kNormal, false},
  };
  // One manager serves all the cases, one after another.
  QNetworkAccessManager manager;
  for (const Case& c : cases) {
    // The file is reset before each case, so a failed fetch can be seen to leave it untouched. In
    // the no-such-folder case, file is a different path and must still hold the old copy.
    test::WriteFileBytes(file, "old copy");
    std::optional<bool> result;
    // The callback stores the outcome. WaitFor runs the event loop until it arrives, and a
    // callback that never comes ends the test through ASSERT.
    FetchNewsFile(manager, c.Url, c.Target, [&](bool ok) { result = ok; }, c.TimeoutMs);
    ASSERT_TRUE(test::WaitFor([&] { return result.has_value(); })) << c.Url;
    EXPECT_EQ(*result, c.Result) << c.Url;
    // On success the file holds exactly the body, with nothing added.
    EXPECT_EQ(test::ReadFileBytes(file), c.Result ? "<XMLPackage/>" : "old copy") << c.Url;
  }
  // No temporary file is left behind.
  EXPECT_EQ(test::FileNamesIn(dir.Path()), std::vector<std::string>{"zantonet.xml"});
}

// ---- the news step ----------------------------------------------------------------------------

class NewsCheckTest : public testing::Test {
 protected:
  NewsCheckTest() {
    // Counting each callback lets tests check how many times the step finished and how many times
    // it asked the main window to close.
    check_.OnFinished = [this] { ++finished_; };
    check_.OnCloseMainWindow = [this] { ++closed_; };
  }

  // Runs the step and waits for its end.
  void Run() {
    // Comparing with the count before Start lets a test call Run more than once. An ASSERT failure
    // inside Run leaves only Run; the test itself goes on.
    const int before = finished_;
    check_.Start();
    ASSERT_TRUE(test::WaitFor([&] { return finished_ > before; }));
  }
  std::string File(const char* name) const { return dir_.File(name); }
  // The build's own version text, as the news file would write it.
  static std::string OurVersion() { return BuildVersionText(); }

  // Members start in declaration order. The application comes first. The program folder is moved
  // to dir_ before shell_ is made, so the settings and news files land in the temp folder. server_
  // listens before url_ reads its port, and check_ is built last from shell_ and list_.
  app::TApplication& app_ = test::App();
  test::TempDir dir_;
  test::TScopedProgramFolder folder_{dir_.Path()};
  TMainShell shell_;
  TNewsList list_;
  TLocalHttpServer server_;
  TScopedNewsUrl url_{server_.Url("/zanto/zantonet.xml")};
  TNewsCheck check_{shell_, list_};
  int finished_ = 0;
  int closed_ = 0;
};

TEST_F(NewsCheckTest, TheNewsFilesLiveInTheSettingsFolder) {
  // The settings file sits in the temp folder, so the fetched news file sits there too.
  EXPECT_EQ(NewsFilePaths(shell_.Global().SettingsFileName).Fetched, File("zantonet.xml"));
}

TEST_F(NewsCheckTest, ANewerVersionAsksAndNoKeepsRunningWithTheListFromTheFiles) {
  const std::string first = NewsXml("99.0", 3, "first");
  const std::string second = NewsXml("99.0", 3, "second");
  // The first request gets first; the second and any later ones get second.
  server_.Serve("/zanto/zantonet.xml", {{200, first, false}, {200, second, false}});
  test::TMessageBoxRecorder boxes(platform::IDNO);
  test::TShellRecorder shell;
  shell_.SetExitWithoutAsking(true);  // left from an earlier show: the step clears it

  // The single question is answered No by the recorder.
  Run();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Do you want to upgrade to Zanto WMV MP4 Converter 99.0 now?");
  EXPECT_EQ(boxes.Shown[0].Caption, "Warning - New Version Available for Download.");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_YESNO | MB_ICONQUESTION);
  // With No, no address is opened and the main window is not asked to close.
  EXPECT_TRUE(shell.Opened.empty());
  EXPECT_EQ(closed_, 0);
  // Fetched twice: the texts come from the local copy, the links from the first file.
  EXPECT_EQ(server_.Requests("/zanto/zantonet.xml"), 2);
  EXPECT_EQ(test::ReadFileBytes(File("zantonet.xml")), first);
  EXPECT_EQ(test::ReadFileBytes(File("zanto.xml")), second);
  // Entries(3, "second", "first") encodes the split: texts from the local copy, links from the
  // fetched file.
  EXPECT_EQ(list_.Entries, Entries(3, "second", "first"));
  EXPECT_EQ(list_.NewestVersion, "99.0");
  EXPECT_FALSE(check_.Running());

  boxes.Shown.clear();
  // The recorder still answers No, so closing is refused. The question shows again because the
  // step cleared the flag set before it ran.
  EXPECT_FALSE(shell_.CloseQuery());  // the exit question is back
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Do you really want to exit?");
}

TEST_F(NewsCheckTest, YesOpensTheDownloadAndClosesWithoutTheExitQuestion) {
  server_.Serve("/zanto/zantonet.xml", 200, NewsXml("99.0", 2, "net"));
  test::TMessageBoxRecorder boxes(platform::IDYES);
  test::TShellRecorder shell;

  Run();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // Yes opens the download address once and asks the main window to close once.
  EXPECT_EQ(shell.Opened, std::vector<std::string>{shell_.Global().DownloadURL});
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(server_.Requests("/zanto/zantonet.xml"), 1);  // no local copy is fetched
  EXPECT_TRUE(list_.Entries.empty());

  boxes.Shown.clear();
  // After Yes, closing is allowed and no box is shown at all.
  EXPECT_TRUE(shell_.CloseQuery());
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(NewsCheckTest, WithoutABrowserYesShowsTheDownloadAddressBeforeClosing) {
  server_.Serve("/zanto/zantonet.xml", 200, NewsXml("99.0", 2, "net"));
  test::TMessageBoxRecorder boxes(platform::IDYES);
  test::TShellRecorder shell(false);

  Run();
  EXPECT_EQ(shell.Opened, std::vector<std::string>{shell_.Global().DownloadURL});
  // The first box is the upgrade question. The second spells out the download address in full, and
  // the window is still asked to close.
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].Text,
            "No program could open this address. The address is:\n\n"
            "https://www.zantosoft.com/download/wmvmp4converter.exe\n\nCopy it to open it yourself.");
  EXPECT_EQ(closed_, 1);
}

TEST_F(NewsCheckTest, TheSameOrAnOlderVersionDoesNotAsk) {
  test::TMessageBoxRecorder boxes(platform::IDYES);
  // OurVersion is equal to the build's version and "0.5" is older. Both runs happen in one
  // fixture, which works because Run compares against the earlier finish count.
  for (const std::string& version : {OurVersion(), std::string("0.5")}) {
    // Both the fetch and the local copy get the same file, so texts and links share one tag.
    server_.Serve("/zanto/zantonet.xml", 200, NewsXml(version, 2, "v" + version));
    Run();
    EXPECT_TRUE(boxes.Shown.empty()) << version;
    EXPECT_EQ(closed_, 0);
    EXPECT_EQ(list_.Entries, Entries(2, "v" + version, "v" + version));
    EXPECT_EQ(list_.NewestVersion, version);
  }
}

TEST_F(NewsCheckTest, WithoutTheNewsFileTheLocalCopyIsReadWithoutAsking) {
  const std::string local = NewsXml("99.0", 2, "local");
  // A refused address, and a path with no route, which gets a 404.
  for (const std::string& url :
       {test::RefusedLocalUrl("/zanto/zantonet.xml"), server_.Url("/elsewhere.xml")}) {
    const TScopedNewsUrl address(url);  // refused, and a 404
    test::WriteFileBytes(File("zanto.xml"), local);
    test::TMessageBoxRecorder boxes(platform::IDYES);
    // The list is emptied so the second pass cannot pass on entries left by the first.
    list_ = {};
    Run();
    EXPECT_TRUE(boxes.Shown.empty()) << url;
    EXPECT_EQ(list_.Entries, Entries(2, "local", "local")) << url;
    EXPECT_EQ(list_.NewestVersion, "99.0");
    // A failed fetch creates no zantonet.xml and leaves the local copy as it was. Version 99.0 in
    // the local copy still brings no question.
    EXPECT_FALSE(platform::FileExists(File("zantonet.xml")));
    EXPECT_EQ(test::ReadFileBytes(File("zanto.xml")), local);
  }
}

TEST_F(NewsCheckTest, NothingAtAllGivesTheBuiltInList) {
  const TScopedNewsUrl address(test::RefusedLocalUrl("/zanto/zantonet.xml"));
  test::TMessageBoxRecorder boxes;
  Run();
  EXPECT_TRUE(boxes.Shown.empty());
  // With neither file available, the built-in list is used and no newest version is set.
  EXPECT_EQ(list_.Entries, BuiltInNewsEntries());
  EXPECT_EQ(list_.NewestVersion, "");
}

TEST_F(NewsCheckTest, AFileThatIsNotXmlReachesTheErrorReportAndTheListStays) {
  server_.Serve("/zanto/zantonet.xml", 200, "<html><body>Moved<br></body></html>");
  test::TMessageBoxRecorder boxes;
  // The list is filled first, so the test can see that a failing step leaves it alone.
  list_.Entries = {{"kept", "http://127.0.0.1/kept"}};
  Run();
  std::string parserMessage;
  // The fetched file stays on disk after the parse error, so reading it again gives the parser's
  // own message, which the box must show.
  try {
    (void)ReadNewsValue(File("zantonet.xml"), "XMLPackage.count", "number");
  } catch (const TNewsFileError& e) {
    parserMessage = e.what();
  }
  ASSERT_FALSE(parserMessage.empty());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, ApplicationErrorText(parserMessage));
  EXPECT_EQ(boxes.Shown[0].Caption, "Zanto WMV MP4 Converter");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(list_.Entries, (std::vector<TNewsEntry>{{"kept", "http://127.0.0.1/kept"}}));
  EXPECT_EQ(server_.Requests("/zanto/zantonet.xml"), 1);  // the step ended there
}

TEST_F(NewsCheckTest, ACountOrVersionThatIsNoNumberReachesTheErrorReport) {
  struct Case {
    std::string Body;
    std::string Text;
  } cases[] = {
      {NewsXml("many", "99.0", 2, "x"), "'many' is not a valid integer value."},
      {NewsXml("2", "newest", 2, "x"), "'newest' is not a valid floating point value."},
      // Another root: every value reads as empty, and an empty count is no number either.
      {"<Other><count number=\"2\"/></Other>", "'' is not a valid integer value."},
  };
  // Each case gets a fresh recorder and a one-entry list. An error leaves the list as it was and
  // does not close the main window.
  for (const Case& c : cases) {
    server_.Serve("/zanto/zantonet.xml", 200, c.Body);
    test::TMessageBoxRecorder boxes;
    list_.Entries = {{"kept", "http://127.0.0.1/kept"}};
    Run();
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Text;
    EXPECT_EQ(boxes.Shown[0].Text, c.Text);
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(list_.Entries.size(), 1u);
    EXPECT_EQ(closed_, 0);
  }
}

TEST_F(NewsCheckTest, StartingAgainAbandonsTheStepStillWaiting) {
  // /slow.xml is held forever. /fast.xml gives the older version 0.5, so the second run asks
  // nothing.
  server_.Serve("/slow.xml", {TLocalHttpServer::TResponse{200, "", true}});
  server_.Serve("/fast.xml", 200, NewsXml("0.5", 1, "fast"));
  TScopedNewsUrl::Set(server_.Url("/slow.xml"));
  // Start is called directly, not through Run, because this step never finishes on its own.
  check_.Start();
  // Start returns at once: the window goes on while the server keeps the fetch waiting.
  EXPECT_TRUE(check_.Running());
  // Waiting until the server really holds the connection makes sure the second Start cancels a
  // fetch that is under way.
  ASSERT_TRUE(test::WaitFor([&] { return server_.OpenHeld("/slow.xml") == 1; }));
  EXPECT_EQ(finished_, 0);

  // The second Start reads the address again. The fixture's url_ still restores the original value
  // at the end.
  TScopedNewsUrl::Set(server_.Url("/fast.xml"));
  Run();
  // Only the second run finished. The abandoned step never called OnFinished.
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(list_.Entries, Entries(1, "fast", "fast"));
  // The first fetch was cancelled: its connection closes and it never reports.
  ASSERT_TRUE(test::WaitFor([&] { return server_.OpenHeld("/slow.xml") == 0; }));
  EXPECT_EQ(finished_, 1);
  // The fetched file holds the fast response; the cancelled fetch wrote nothing over it.
  EXPECT_EQ(test::ReadFileBytes(File("zantonet.xml")), NewsXml("0.5", 1, "fast"));
}

}  // namespace
}  // namespace zanto::app
