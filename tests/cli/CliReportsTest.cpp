// The pieces of zanto-convert's output for scripts: JSON lines, the options report, the time
// left and the options that select them.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <utility>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/JsonLines.h"
#include "cli/OptionsReport.h"

namespace zanto::cli {
namespace {

// A line that is not one JSON object is recorded as a test failure without stopping the test, and
// the caller then gets whatever object the parse produced.
QJsonObject Parse(const std::string& line) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  EXPECT_TRUE(doc.isObject()) << line;
  return doc.object();
}

TEST(JsonLines, EveryMemberOnOneLineWithUnknownNumbersAsNull) {
  TJsonReport report;
  report.Event = "progress";
  report.File = "/v/a \"quoted\"\\b\tc\n.mp4";  // what a JSON writer must escape
  report.Output = "/out/é.mp4";
  report.Percent = 42;
  report.Size = 5'000'000'000;  // beyond 32 bits
  report.Result = "converting";
  const std::string line = JsonLine(report);
  // A raw newline would split the record across two lines, so the '\n' in the file name must come
  // out escaped.
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  const QJsonObject o = Parse(line);
  // All nine members are written even when they were never set, so a script can rely on every key
  // being present.
  EXPECT_EQ(o.size(), 9);
  EXPECT_EQ(o["event"].toString(), "progress");
  EXPECT_EQ(o["file"].toString().toStdString(), report.File);
  EXPECT_EQ(o["output"].toString().toStdString(), report.Output);
  EXPECT_EQ(o["percent"].toInt(), 42);
  // fps and timeLeft were never set, and an unset number is written as JSON null, not 0.
  EXPECT_TRUE(o["fps"].isNull());
  EXPECT_TRUE(o["timeLeft"].isNull());
  EXPECT_EQ(o["size"].toInteger(), 5'000'000'000);
  EXPECT_EQ(o["result"].toString(), "converting");
  // An unset message comes out as an empty string rather than null, unlike the numeric members.
  EXPECT_EQ(o["message"].toString(), "");
}

TEST(JsonLines, NamesThatAreNotUtf8StayValidJson) {
  // Linux file names are bytes: each byte that is not part of a UTF-8 character is U+FFFD.
  const std::vector<std::pair<std::string, QString>> cases = {
      {"/v/\xff.mp4", QString::fromUtf8("/v/\xEF\xBF\xBD.mp4")},
      {"/v/\xC3", QString::fromUtf8("/v/\xEF\xBF\xBD")},             // cut off
      {"/v/\xC0\xAF", QString::fromUtf8("/v/\xEF\xBF\xBD\xEF\xBF\xBD")},  // overlong "/"
      {"/v/\xED\xA0\x80", QString::fromUtf8("/v/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},  // surrogate
      {"/v/\x01\x7f\xF0\x9F\x8E\xAC", QString::fromUtf8("/v/\x01\x7f\xF0\x9F\x8E\xAC")},
  };
  // Each name is written by JsonLine and read back by Qt's parser, and the decoded string must
  // equal the expected one, so bytes that are not valid UTF-8 never make the line unparsable.
  for (const auto& [name, expected] : cases) {
    TJsonReport report;
    report.File = name;
    EXPECT_EQ(Parse(JsonLine(report))["file"].toString(), expected) << name;
  }
}

TEST(OptionsReport, SetOptionsOnlyInTheEnginesNames) {
  engine::TInputOptions input;
  input.FileName = "/v/a.mp4";
  input.StartTime = 1'500'000;
  input.ExtOptions = "vn=1\r\nsn=1";
  engine::TOutputOptions output;
  output.FileName = "/out/a_(new).mp3";
  output.AudioCodec = "libmp3lame";
  output.AudioBitrate = 128000;
  output.DisableVideo = true;
  output.RecordingTime = 2'000'000;
  output.TargetType = 3;
  output.TargetNorm = 1;
  output.ExtOptions = "level=31<CRLF>Coder=1";
  // StartTime 1'500'000 µs is shown as ss=1.5 and RecordingTime 2'000'000 µs as t=2, and fields
  // left unset produce no line. Input ExtOptions split on "\r\n", while the output's split on the
  // literal text "<CRLF>", and option names come out in lower case ("Coder" becomes "coder").
  EXPECT_EQ(OptionsReport(input, output),
            "input: /v/a.mp4\n"
            "  ss=1.5\n"
            "  vn=1\n"
            "  sn=1\n"
            "output: /out/a_(new).mp3\n"
            "  vn=1\n"
            "  acodec=libmp3lame\n"
            "  ab=128000\n"
            "  t=2\n"
            "  target=pal-dvd\n"
            "  level=31\n"
            "  coder=1\n");
}

TEST(CliOptions, ScriptingOptions) {
  const TCliOptions o = ParseCommandLine({"--json", "--print-options", "a.mp4"});
  EXPECT_TRUE(o.Json);
  EXPECT_TRUE(o.PrintOptions);
  EXPECT_TRUE(ParseCommandLine({"--version"}).Version);  // needs no file
  // --print-options and --json change what is reported but still need a file to work on, whereas
  // --version does not.
  EXPECT_THROW(ParseCommandLine({"--print-options"}), std::invalid_argument);
  EXPECT_THROW(ParseCommandLine({"--json"}), std::invalid_argument);
  for (const char* option : {"--json", "--print-options", "--version"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zanto::cli
