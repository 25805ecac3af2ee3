/*
 * Checks how time values and command-line arguments are parsed into TCliOptions, which malformed
 * command lines are rejected with std::invalid_argument, and how progress text is formatted. Each
 * test passes fixed inputs straight to the parsing or formatting function and compares the result
 * field by field or as exact text. No state is shared between tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"

namespace zanto::cli {
namespace {

TEST(CliOptions, Times) {
  struct Case {
    const char* Text;
    int64_t Us;  // -1: rejected
  };
  // "01:02:03" is 1×3600 + 2×60 + 3 = 3723 s, or 3'723'000'000 µs, and two fields such as "02:03"
  // are read as minutes:seconds, giving 123 s; "1:60" and "1:99:00" show that a seconds or minutes
  // field of 60 or more is rejected.
  for (const Case c : {Case{"12", 12'000'000}, Case{"12.5", 12'500'000}, Case{"01:02:03", 3'723'000'000},
                       Case{"1:02:03.250", 3'723'250'000}, Case{"02:03", 123'000'000},
                       Case{"0", 0}, Case{"", -1}, Case{"1:2:3:4", -1}, Case{"1:60", -1},
                       Case{"-3", -1}, Case{"abc", -1}, Case{"1:", -1}, Case{"1:99:00", -1}}) {
    const auto t = ParseTimeUs(c.Text);
    // A negative expected value marks a rejected text, and value_or(-1) in the other branch makes
    // a missing result fail the comparison.
    if (c.Us < 0)
      EXPECT_FALSE(t.has_value()) << c.Text;
    else
      EXPECT_EQ(t.value_or(-1), c.Us) << c.Text;
  }
}

TEST(CliOptions, EveryOption) {
  // The "--" ends option parsing, so "-dash.mp4" after it is taken as a file name, and the file
  // names keep their command-line order.
  const TCliOptions o = ParseCommandLine({"--format", "302", "--output-dir", "/out", "--trim-start",
                                          "1.5", "--trim-end", "00:00:04", "--crop", "8:7:0:3",
                                          "--zoom", "pan", "--settings", "/s.ini", "--jobs", "3", "a.mp4", "--",
                                          "-dash.mp4"});
  EXPECT_EQ(o.FormatCode, 302);
  EXPECT_EQ(o.OutputDir, "/out");
  EXPECT_EQ(o.TrimStartUs, 1'500'000);
  EXPECT_EQ(o.TrimEndUs, 4'000'000);
  // "8:7:0:3" is read as top:bottom:left:right, and an odd value is lowered by one, so 7 gives 6
  // and 3 gives 2.
  EXPECT_TRUE(o.HasCrop);
  EXPECT_EQ(o.CropTop, 8);
  EXPECT_EQ(o.CropBottom, 6);  // rounded down to even
  EXPECT_EQ(o.CropLeft, 0);
  EXPECT_EQ(o.CropRight, 2);
  EXPECT_EQ(o.Zoom, "pan");
  EXPECT_EQ(o.SettingsFile, "/s.ini");
  EXPECT_EQ(o.Jobs, 3);
  EXPECT_EQ(ParseCommandLine({"-j", "2", "a"}).Jobs, 2);
  // Jobs is optional and stays empty when neither --jobs nor -j is given; it is not given a
  // default count.
  EXPECT_FALSE(ParseCommandLine({"a"}).Jobs.has_value());
  EXPECT_EQ(o.Files, (std::vector<std::string>{"a.mp4", "-dash.mp4"}));
}

TEST(CliOptions, BadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {},                                    // no file
      {"--format"},                          // missing value
      {"--format", "x", "a"},                // not a number
      {"--zoom", "center", "a"},             // not offered
      {"--crop", "1:2:3", "a"},              // three values
      {"--trim-start", "5", "--trim-end", "4", "a"},
      {"--bogus", "a"},
      {"--jobs", "0", "a"},                  // no file would convert
      {"-j", "two", "a"},
  };
  // A trim end before the trim start and an unknown option throw the same exception type as a
  // malformed value.
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), std::invalid_argument);
  // Unlike the empty command line above, --help and --list-formats are accepted without any file.
  EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
  EXPECT_TRUE(ParseCommandLine({"--list-formats"}).ListFormats);
  EXPECT_NE(UsageText().find("--list-formats"), std::string::npos);
}

TEST(ProgressLine, KnownAndUnknownTotals) {
  // 12 s of 30 s gives 40%, and the 6-second ETA is written in the same hh:mm:ss form that
  // ClockText produces.
  EXPECT_EQ(ProgressLine(1, 3, "clip.mp4", 12'000'000, 30'000'000, 87, 6),
            "[1/3] clip.mp4  40%  00:00:12/00:00:30  87 fps  ETA 00:00:06");
  // When the total is -1, the fps is -1 and there is no ETA, the percent, total, fps and ETA parts
  // are left out and only the elapsed clock remains.
  EXPECT_EQ(ProgressLine(2, 2, "a.wav", 5'000'000, -1, -1, std::nullopt), "[2/2] a.wav  00:00:05");
  // 3723 s is 1 h 2 min 3 s.
  EXPECT_EQ(ClockText(3723), "01:02:03");
}

TEST(ProgressLine, SeveralRunningFilesShareOneLine) {
  const std::vector<TRunningFile> files = {{1, "a.mp4", 12'000'000, 30'000'000}, {2, "b.wav", 5'000'000, -1}};
  // Entries are joined by "  |  "; the file with a known total shows 40% (12 of 30 s), and the one
  // with a total of -1 shows no percent.
  EXPECT_EQ(RunningFilesLine(files, 8, 80), "[1/8] a.mp4 40%  |  [2/8] b.wav");
  // At width 12 the line is cut to exactly 12 characters, which ends in the space after "a.mp4".
  EXPECT_EQ(RunningFilesLine(files, 8, 12), "[1/8] a.mp4 ") << "never wider than the terminal";
}

}  // namespace
}  // namespace zanto::cli
