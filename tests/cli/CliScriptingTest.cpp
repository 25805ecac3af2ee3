// zanto-convert driven by a script: JSON lines read by a JSON parser, the options a format
// makes, the version; outputs checked with ffprobe.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/Paths.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace zanto::cli {
namespace {

using test::RunCommand;
using test::ShellQuote;

// The built program is run as a separate process through a shell command.
const std::string kConvert = std::string(ZANTO_BIN_DIR) + "/zanto-convert";

class CliScriptingTest : public testing::Test {
 protected:
  // Each command gets its own settings file and output folder inside this test's temporary folder,
  // so runs share no settings or output with other tests.
  std::string Command(const std::string& args) {
    return ShellQuote(kConvert) + " --settings " + ShellQuote(dir_.File("s.ini")) + " --output-dir " +
           ShellQuote(dir_.File("out")) + " " + args;
  }
  test::TempDir dir_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // std::getline keeps a last line that has no final newline, and a trailing newline adds no empty
  // line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CliScriptingTest, JsonLinesReportProgressAndEachFilesEnd) {
  const std::string clip = test::Fixture("clip.mp4");
  const std::string text = test::Fixture("text.mp4");
  std::string out;
  // stderr goes to /dev/null, so every line captured from stdout must be JSON.
  EXPECT_EQ(RunCommand(Command("--json --format 2 " + ShellQuote(clip) + " " + ShellQuote(text) +
                               " 2>/dev/null"),
                       &out),
            1);  // one file failed
  std::map<std::string, QJsonObject> ends;
  int progressLines = 0;
  int lastPercent = -1;
  for (const std::string& line : Lines(out)) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "not JSON: " << line;
    ASSERT_TRUE(doc.isObject()) << line;
    const QJsonObject o = doc.object();
    // Progress lines and end lines alike must carry all nine members.
    for (const char* member : {"event", "file", "output", "percent", "fps", "timeLeft", "size", "result", "message"})
      EXPECT_TRUE(o.contains(member)) << member << " missing: " << line;
    const std::string file = o["file"].toString().toStdString();
    if (o["event"].toString() == "progress") {
      ++progressLines;
      EXPECT_EQ(file, clip);
      EXPECT_EQ(o["result"].toString(), "converting");
      // Any progress line for the clip after its end event fails the test, which checks that
      // events are written in order.
      EXPECT_EQ(ends.count(clip), 0u) << "progress after the file's end";
      // timeLeft and percent may be null while they are unknown; when present, percent must never
      // go down or pass 100.
      if (!o["timeLeft"].isNull()) {
        EXPECT_GE(o["timeLeft"].toInteger(-1), 0) << line;
      }
      if (!o["percent"].isNull()) {
        const int percent = o["percent"].toInt();
        EXPECT_GE(percent, lastPercent);
        EXPECT_LE(percent, 100);
        lastPercent = percent;
      }
    } else {
      // Only two event kinds are allowed, and any other kind stops the test.
      ASSERT_EQ(o["event"].toString(), "end") << line;
      // Each file must get exactly one end event.
      EXPECT_EQ(ends.count(file), 0u) << "two ends for " << file;
      ends[file] = o;
    }
  }
  EXPECT_GT(progressLines, 0);
  ASSERT_EQ(ends.size(), 2u) << out;

  const QJsonObject& converted = ends[clip];
  EXPECT_EQ(converted["result"].toString(), "converted");
  EXPECT_EQ(converted["percent"].toInt(), 100);
  const std::string output = converted["output"].toString().toStdString();
  // The reported size must match the byte count of the file on disk.
  EXPECT_EQ(converted["size"].toInteger(), platform::FileSize(output));
  // The output is checked with ffprobe, separately from the program's own report.
  const auto probe = test::FFprobe(output);
  ASSERT_TRUE(probe.Ok) << output;
  ASSERT_NE(probe.First("video"), nullptr);
  EXPECT_EQ(probe.First("video")->Width, 320);
  EXPECT_NE(probe.First("audio"), nullptr);

  const QJsonObject& failed = ends[text];
  EXPECT_EQ(failed["result"].toString(), "failed");
  EXPECT_FALSE(failed["message"].toString().isEmpty());
  // A failed file has no output size, so size is null rather than 0.
  EXPECT_TRUE(failed["size"].isNull());
}

// The extension a format writes, from its catalogue caption: "MP3 ... Audio (*.mp3)" -> ".mp3".
std::map<int, std::string> CatalogueExtensions(const std::string& listing) {
  std::map<int, std::string> extensions;
  for (const std::string& line : Lines(listing)) {
    const auto star = line.rfind("(*");
    const auto close = line.rfind(')');
    if (star == std::string::npos || close == std::string::npos || close < star) continue;
    // std::stoi reads the leading digits of the line as the format code. Skipping the "(*." that
    // starts at star leaves the extension without its dot, for example "mp3" from "(*.mp3)", and
    // the dot is added back at the comparison of the output name.
    extensions[std::stoi(line)] = line.substr(star + 3, close - star - 3);
  }
  return extensions;
}

// One format of each family, with options its preset must produce and options it must not.
TEST_F(CliScriptingTest, PrintOptionsShowsEachFormatsOptionsAndConvertsNothing) {
  struct Case {
    int Code;
    std::vector<std::string> Present;  // "name=value", or "name" for any value
    std::vector<std::string> Absent;   // option names
  };
  const std::vector<Case> cases = {
      {100, {"vcodec=mpeg4", "s", "ar=44100"}, {"f"}},
      {101, {"vcodec=libx264", "level=31"}, {"target"}},
      {1400, {"f=3gp", "vcodec=h263", "ac=1", "s"}, {}},
      {0, {"vcodec=wmv2", "acodec=wmav2"}, {}},
      {207, {"f=avi", "vcodec=libxvid", "vtag=XVID", "acodec=libmp3lame"}, {}},
      {1900, {"f=flv", "s", "ar=22050"}, {"vn"}},
      {1800, {"f=mov"}, {"target"}},
      {2201, {"vcodec=mpeg2video", "acodec=ac3", "target=pal-dvd", "vf"}, {}},
      {2401, {"vcodec=mpeg1video", "acodec=mp2", "target=pal-vcd"}, {}},
      {2500, {"vcodec=libx264", "level=41", "s"}, {}},
      {300, {"vn=1", "acodec=libmp3lame", "ab=128000"}, {"vcodec", "s", "vf"}},
  };
  std::string listing;
  // The catalogue is read once, before the loop, and the exit status must be 0.
  ASSERT_EQ(RunCommand(Command("--list-formats"), &listing), 0);
  const auto extensions = CatalogueExtensions(listing);
  // The sample clip has picture and sound, as most sources do.
  const std::string source = std::string(ZANTO_BIN_DIR) + "/sample.mp4";
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.Code));
    std::string out;
    // 2>&1 sends error text into out, so a failing format prints its reason in the assertion
    // message.
    ASSERT_EQ(RunCommand(Command("--print-options --format " + std::to_string(c.Code) + " " +
                                 ShellQuote(source) + " 2>&1"),
                         &out),
              0) << out;
    const auto lines = Lines(out);
    ASSERT_GE(lines.size(), 2u) << out;
    // The first line names the source file exactly as it was passed.
    EXPECT_EQ(lines[0], "input: " + source);
    // The output's options follow its line; each is "  name=value".
    const auto outputAt = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("output: ", 0) == 0; });
    ASSERT_NE(outputAt, lines.end()) << out;
    ASSERT_TRUE(extensions.count(c.Code));
    // The output name must end in "_(new)." followed by the extension taken from the catalogue for
    // this code.
    EXPECT_TRUE(outputAt->ends_with("_(new)." + extensions.at(c.Code))) << *outputAt;
    std::map<std::string, std::string> options;
    for (auto l = outputAt + 1; l != lines.end(); ++l) {
      // Every line after the output line must be an indented name=value pair; any other line stops
      // the test for this format.
      ASSERT_TRUE(l->rfind("  ", 0) == 0 && l->find('=') != std::string::npos) << *l;
      const auto eq = l->find('=');
      // The name is the text between the two-space indent and the first '='; a repeated name keeps
      // its last value.
      options[l->substr(2, eq - 2)] = l->substr(eq + 1);
    }
    for (const std::string& present : c.Present) {
      const auto eq = present.find('=');
      // For an entry with no '=', eq is npos, so substr(0, eq) is the whole name and any value is
      // accepted.
      const auto found = options.find(present.substr(0, eq));
      EXPECT_TRUE(found != options.end() && (eq == std::string::npos || found->second == present.substr(eq + 1)))
          << present << " not in\n" << out;
    }
    for (const std::string& absent : c.Absent) EXPECT_EQ(options.count(absent), 0u) << absent << "\n" << out;
  }
  // No format run with --print-options may leave any file in the output folder.
  EXPECT_TRUE(test::FileNamesIn(dir_.File("out")).empty()) << "--print-options converted something";
  // A file that cannot be read is named, and the exit status says so.
  std::string out;
  // Exit status 1 marks a file that could not be read, as it does for a failed conversion.
  EXPECT_EQ(RunCommand(Command("--print-options " + ShellQuote(test::Fixture("text.mp4"))), &out), 1);
  EXPECT_NE(out.find("FAILED  " + test::Fixture("text.mp4")), std::string::npos) << out;
}

TEST_F(CliScriptingTest, VersionAndHelp) {
  std::string out;
  // --version and --help run without the settings and output options that Command adds.
  ASSERT_EQ(RunCommand(ShellQuote(kConvert) + " --version", &out), 0);
  // The version output must be exactly one line with nothing else around it.
  EXPECT_EQ(out, std::string("zanto-convert ") + ZANTO_PROJECT_VERSION + "\n");
  std::string help;
  ASSERT_EQ(RunCommand(ShellQuote(kConvert) + " --help", &help), 0);
  for (const char* option : {"--json", "--print-options", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // Exit status 2 for a command line with no file is distinct from status 1 for a failed file.
  EXPECT_EQ(RunCommand(ShellQuote(kConvert) + " --print-options 2>/dev/null"), 2);  // no file
}

}  // namespace
}  // namespace zanto::cli
