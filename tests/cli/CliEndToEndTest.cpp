// zanto-convert run as a user runs it, checked with ffprobe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

extern char** environ;

namespace zanto::cli {
namespace {

namespace fs = std::filesystem;
using test::RunCommand;
using test::ShellQuote;

const std::string kConvert = std::string(ZANTO_BIN_DIR) + "/zanto-convert";

class CliTest : public testing::Test {
 protected:
  std::string Command(const std::string& args) {
    return ShellQuote(kConvert) + " --settings " + ShellQuote(dir_.File("s.ini")) + " --output-dir " +
           ShellQuote(dir_.File("out")) + " " + args;
  }
  std::vector<std::string> Outputs() { return test::FileNamesIn(dir_.File("out")); }
  test::TempDir dir_;
};

TEST_F(CliTest, ListsTheCatalogueAsCodeTabCaption) {
  std::string out;
  ASSERT_EQ(RunCommand(Command("--list-formats"), &out), 0);
  EXPECT_NE(out.find("300\tMP3 MPEG Layer-3 Audio (*.mp3)\n"), std::string::npos) << out;
  EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 100);
  std::string help;
  ASSERT_EQ(RunCommand(ShellQuote(kConvert) + " --help", &help), 0);
  for (const char* option : {"--format", "--output-dir", "--trim-start", "--trim-end", "--crop",
                             "--zoom", "--settings", "--list-formats"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(RunCommand(ShellQuote(kConvert) + " --zoom sideways a.mp4 2>/dev/null"), 2);
  // A code the catalogue lacks is a mistake on the command line, not a damaged installation.
  std::string said;
  EXPECT_EQ(RunCommand(Command("--format 99 " + ShellQuote(test::Fixture("clip.mp4")) + " 2>&1"), &said), 2);
  EXPECT_NE(said.find("There is no format 99"), std::string::npos) << said;
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(CliTest, ABadFileInTheMiddleIsReportedAndTheOthersConvert) {
  std::string out;
  const int rc = RunCommand(Command("--format 2 " + ShellQuote(test::Fixture("clip.mp4")) + " " +
                                    ShellQuote(test::Fixture("text.mp4")) + " " +
                                    ShellQuote(test::Fixture("audio.mp3")) + " 2>/dev/null"),
                            &out);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(out.find("FAILED  " + test::Fixture("text.mp4")), std::string::npos) << out;
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"audio_(new).mp4", "clip_(new).mp4"}));
  const auto video = test::FFprobe(dir_.File("out/clip_(new).mp4"));
  ASSERT_TRUE(video.Ok);
  EXPECT_EQ(video.First("video")->CodecName, "mpeg4");
  EXPECT_EQ(video.First("video")->Width, 320);
  const auto audio = test::FFprobe(dir_.File("out/audio_(new).mp4"));
  ASSERT_TRUE(audio.Ok);
  EXPECT_EQ(audio.Count("video"), 0);
  EXPECT_EQ(audio.First("audio")->CodecName, "aac");
}

TEST_F(CliTest, TrimCropAndZoomOptionsShapeTheOutput) {
  ASSERT_EQ(RunCommand(Command("--format 2 --trim-start 0.5 --trim-end 00:00:01.5 --crop 0:0:40:40 "
                               "--zoom full " + ShellQuote(test::Fixture("clip_30fps.mp4")) +
                               " >/dev/null 2>&1")),
            0);
  const auto probe = test::FFprobe(dir_.File("out/clip_30fps_(new).mp4"));
  ASSERT_TRUE(probe.Ok);
  const auto* video = probe.First("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Width, 320);  // the format's size, whatever was cut
  EXPECT_EQ(video->Height, 240);
  EXPECT_NEAR(video->Duration, 1.0, 0.05);
}

// A start past the end of the 2 s clip leaves nothing to convert: that is a failure with a
// reason, not a success without a file.
TEST_F(CliTest, ARangeBeyondTheEndFailsAndLeavesNoFile) {
  std::string out;
  const int rc = RunCommand(
      Command("--format 2 --trim-start 5 " + ShellQuote(test::Fixture("clip.mp4")) + " 2>&1"), &out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("FAILED"), std::string::npos) << out;
  EXPECT_NE(out.find("nothing was converted"), std::string::npos) << out;
  EXPECT_TRUE(Outputs().empty());
}

TEST_F(CliTest, JobsConvertSeveralFilesAtOnceAndReportEach) {
  const std::vector<std::string> sources = {"clip.mp4", "clip_30fps.mp4", "audio.mp3"};
  std::string files;
  for (const auto& name : sources) files += " " + ShellQuote(test::Fixture(name));
  std::string out;
  ASSERT_EQ(RunCommand(Command("--jobs 2 --format 2" + files + " 2>" + ShellQuote(dir_.File("err.txt"))), &out), 0)
      << out;
  for (const auto& name : sources)
    EXPECT_NE(out.find("OK      " + test::Fixture(name) + " -> "), std::string::npos) << out;
  EXPECT_EQ(Outputs(), (std::vector<std::string>{"audio_(new).mp4", "clip_(new).mp4", "clip_30fps_(new).mp4"}));
  for (const auto& name : sources) {
    const auto source = test::FFprobe(test::Fixture(name));
    const std::string output = dir_.File("out/" + fs::path(name).stem().string() + "_(new).mp4");
    const auto probe = test::FFprobe(output);
    ASSERT_TRUE(probe.Ok) << output;
    EXPECT_NEAR(probe.Duration, source.Duration, 0.1) << output;
    std::string log;
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) + " -f null - 2>&1", &log), 0);
    EXPECT_EQ(log, "") << output;
  }
  // Not on a terminal: whole lines, each naming its own file.
  std::string err;
  test::RunCommand("cat " + ShellQuote(dir_.File("err.txt")), &err);
  EXPECT_EQ(err.find('\r'), std::string::npos) << err;
  // Side by side the tasks share the cores (fewer decoder threads each), and write the very
  // same files as one at a time.
  ASSERT_EQ(RunCommand(ShellQuote(kConvert) + " --settings " + ShellQuote(dir_.File("s.ini")) +
                       " --output-dir " + ShellQuote(dir_.File("one")) + " --jobs 1 --format 2" + files +
                       " >/dev/null 2>&1"),
            0);
  for (const auto& name : Outputs()) {
    std::string together, alone;
    test::RunCommand("md5sum < " + ShellQuote(dir_.File("out/" + name)), &together);
    test::RunCommand("md5sum < " + ShellQuote(dir_.File("one/" + name)), &alone);
    EXPECT_EQ(together, alone) << name;
  }
}

// Every waiting file of a batch stays open until its turn: a batch larger than the usual soft
// limit of open files (1024 on a desktop, 40 here) still converts every file.
TEST_F(CliTest, ABatchLargerThanTheOpenFileLimitConvertsEveryFile) {
  constexpr int kFiles = 60;
  std::string files;
  for (int i = 0; i < kFiles; ++i) files += " " + ShellQuote(test::Fixture("audio.mp3"));
  std::string out;
  const int rc = RunCommand("ulimit -Sn 40 && " + Command("--format 300 --trim-end 0.2" + files + " 2>&1"), &out);
  EXPECT_EQ(rc, 0) << out.substr(0, 2000);
  EXPECT_EQ(out.find("FAILED"), std::string::npos) << out.substr(0, 2000);
  EXPECT_EQ(Outputs().size(), static_cast<size_t>(kFiles));
}

// Runs the converter with stderr on a pipe; returns its pid and the read end.
pid_t Spawn(const std::vector<std::string>& args, int& stderrRead) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  stderrRead = fds[0];
  return pid;
}

// The PSNR in dB of the first picture of a file against the first picture of a source (opened
// with sourceInput, "-i FILE" plus any input options) after the filter chain sourceFilter, as the
// ffmpeg program measures it; -1 when it measures nothing.
double FirstPicturePsnr(const std::string& file, const std::string& sourceInput,
                        const std::string& sourceFilter) {
  std::string log;
  RunCommand("ffmpeg -nostdin -hide_banner -i " + ShellQuote(file) + " " + sourceInput +
                 " -frames:v 1 -lavfi \"[1:v]" + sourceFilter + "[ref];[0:v][ref]psnr\" -f null - 2>&1",
             &log);
  const auto at = log.find("average:");
  return at == std::string::npos ? -1 : std::atof(log.c_str() + at + 8);
}

// A phone video stored on its side comes out upright, as the ffmpeg program shows it: the
// 360x640 picture letter-boxed into 320x240 is 136 pixels wide in the middle.
TEST_F(CliTest, APhoneVideoOnItsSideComesOutUpright) {
  const std::string source = test::Fixture("matrix/rot90.mp4");
  ASSERT_EQ(RunCommand(Command("--format 2 " + ShellQuote(source)) + " >/dev/null 2>&1"), 0);
  const std::string output = dir_.File("out/rot90_(new).mp4");
  const auto probe = test::FFprobe(output);
  ASSERT_TRUE(probe.Ok);
  EXPECT_EQ(probe.First("video")->Rotation, 0);  // nothing left for a player to turn again
  const std::string box = "scale=136:240,pad=320:240:92:0";
  EXPECT_GT(FirstPicturePsnr(output, "-i " + ShellQuote(source), box), 25.0);
  // The same picture turned the other way does not match.
  EXPECT_LT(FirstPicturePsnr(output, "-noautorotate -i " + ShellQuote(source), "transpose=clock," + box),
            15.0);
}

// Ctrl-C removes the part of the file being converted; with --keep-partial the part stays,
// playable, under a name that marks it incomplete. Files not begun leave nothing.
TEST_F(CliTest, CtrlCRemovesThePartOrKeepsItMarkedAsIncomplete) {
  // A long enough source that the conversion is surely still running when interrupted.
  const std::string source = dir_.File("long.mp4");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=640x480:rate=25:duration=120 "
                       "-f lavfi -i sine=duration=120 -c:v libx264 -preset ultrafast -c:a aac -shortest " +
                       ShellQuote(source)),
            0);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "--keep-partial" : "default");
    fs::remove_all(dir_.File("out"));
    std::vector<std::string> args = {kConvert, "--settings", dir_.File("s.ini"), "--output-dir", dir_.File("out"),
                                     "--format", "2102", source, test::Fixture("clip.mp4")};
    if (keep) args.insert(args.begin() + 1, "--keep-partial");
    int err = -1;
    const pid_t pid = Spawn(args, err);
    ASSERT_GT(pid, 0);
    // Wait for the first progress line, then interrupt as Ctrl-C does.
    std::string text;
    char buf[256];
    ssize_t n;
    while (text.find("[1/2]") == std::string::npos && (n = read(err, buf, sizeof buf)) > 0) text.append(buf, n);
    ASSERT_NE(text.find("[1/2]"), std::string::npos) << text;
    kill(pid, SIGINT);
    while ((n = read(err, buf, sizeof buf)) > 0) text.append(buf, n);
    close(err);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << text;
    if (!keep) {
      EXPECT_TRUE(Outputs().empty());
      continue;
    }
    EXPECT_EQ(Outputs(), std::vector<std::string>{"long_(new)_(incomplete).mp4"});
    const auto partial = test::FFprobe(dir_.File("out/long_(new)_(incomplete).mp4"));
    ASSERT_TRUE(partial.Ok);
    EXPECT_GT(partial.Duration, 0.0);
    EXPECT_LT(partial.Duration, 120.0);
    // The encoder's look-ahead (libx264 holds dozens of pictures) was drained: picture and
    // sound of the partial file end together.
    const test::ProbeStream* video = partial.First("video");
    const test::ProbeStream* audio = partial.First("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_NEAR(video->Duration, audio->Duration, 0.5);
  }
}

// A source cut off at a third converts what it has; the summary line and --json's message say
// where it ends, and the exit status counts it converted.
TEST_F(CliTest, ASourceThatEndsEarlyIsConvertedAndSaidSo) {
  const std::string whole = dir_.File("whole.mp4"), cut = dir_.File("cut.mp4");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25:duration=9 "
                       "-f lavfi -i sine=duration=9 -c:v mpeg4 -c:a aac -movflags +faststart -y " +
                       ShellQuote(whole)),
            0);
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 3);
  std::string out;
  EXPECT_EQ(RunCommand(Command("--format 2 " + ShellQuote(cut) + " 2>/dev/null"), &out), 0) << out;
  EXPECT_NE(out.find("OK      " + cut + " -> "), std::string::npos) << out;
  EXPECT_NE(out.find("(The source ends early at 0:00:0"), std::string::npos) << out;
  EXPECT_NE(out.find(" of 0:00:09.)"), std::string::npos) << out;
  fs::remove_all(dir_.File("out"));
  EXPECT_EQ(RunCommand(Command("--json --format 2 " + ShellQuote(cut) + " " + ShellQuote(whole) + " 2>/dev/null"),
                       &out),
            0);
  std::vector<std::string> ends;
  for (size_t at = out.find("\"event\":\"end\""); at != std::string::npos; at = out.find("\"event\":\"end\"", at + 1))
    ends.push_back(out.substr(out.rfind('{', at), out.find('}', at) - out.rfind('{', at) + 1));
  ASSERT_EQ(ends.size(), 2u) << out;
  EXPECT_NE(ends[0].find("\"message\":\"The source ends early at 0:00:0"), std::string::npos) << ends[0];
  EXPECT_NE(ends[0].find("\"result\":\"converted\""), std::string::npos) << ends[0];
  EXPECT_NE(ends[1].find("\"message\":\"\""), std::string::npos) << ends[1];  // a whole file: no word
}

}  // namespace
}  // namespace zanto::cli
