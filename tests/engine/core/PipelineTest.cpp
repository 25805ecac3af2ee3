// The transcode loop with the outputs on a thread of their own against the loop alone: the same
// files, byte for byte; a failure on the outputs' thread is the task's failure; a stop ends the
// run with a playable file. The task is driven directly, so that each run can choose its loop.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/FFmpegTask.h"
#include "engine/OptionParser.h"
#include "platform/MainThread.h"
#include "support/FFprobe.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

namespace zanto::engine::test {
namespace {

using zanto::test::FFprobe;
using zanto::test::Fixture;
using zanto::test::ReadFileBytes;
using zanto::test::RunCommand;
using zanto::test::ShellQuote;
using zanto::test::TempDir;

// Records on which threads the task's events arrive; the hook leaves the pictures alone unless a
// test gives it something to do.
class ThreadRecorder : public ITaskEvents {
 public:
  bool HasProgressHandler() const override { return true; }
  bool HasPreviewHandler() const override { return false; }
  bool HasHookHandler() const override { return true; }
  void TaskProgress(TCustomFFmpeg&, const TProgressInfo&) override { Record(); }
  void TaskPreview(TCustomFFmpeg&, const TPreviewInfo&) override {}
  void TaskHook(TCustomFFmpeg&, THookInfo& info) override {
    Record();
    info.Update = false;
    ++Pictures;
    if (OnPicture) OnPicture(info);
  }
  void TaskTerminated(TCustomFFmpeg&) override {
    std::lock_guard lock(Mutex_);
    TaskThread_ = std::this_thread::get_id();
  }

  // Some event came from another thread than the one the task ran on.
  bool EventsLeftTheTaskThread() {
    std::lock_guard lock(Mutex_);
    for (const auto& id : EventThreads_)
      if (id != TaskThread_) return true;
    return false;
  }
  bool AnyEvent() {
    std::lock_guard lock(Mutex_);
    return !EventThreads_.empty();
  }

  std::atomic<int> Pictures{0};
  std::function<void(THookInfo&)> OnPicture;

 private:
  void Record() {
    std::lock_guard lock(Mutex_);
    EventThreads_.insert(std::this_thread::get_id());
  }
  std::mutex Mutex_;
  std::set<std::thread::id> EventThreads_;
  std::thread::id TaskThread_;
};

struct RunResult {
  bool Finished = false;
  bool Exception = false;
  std::string Message;
};

struct RunSettings {
  bool SingleThread = false;  // the loop alone
  bool Hook = true;           // stream copies refuse a hook
  int64_t StartUs = kNoTime;  // "ss" of the input
  bool Threaded = true;       // False: synchronously here, on the main thread
  std::function<void(TFFmpeg&)> WhileRunning;
};

// One task: input into the output, with the loop chosen.
RunResult Convert(ThreadRecorder& events, const std::string& input, const std::string& output,
              const TOutputOptions& options, const RunSettings& settings) {
  TFFmpeg task;
  TInputOptions in;
  in.StartTime = settings.StartUs;
  ApplyInputOptions(task.State(), task, in);
  if (!task.OpenInputFile(input)) return {false, true, task.LastErrorText()};
  if (!ApplyOutputOptions(task.State(), task, output, &options)) return {false, true, task.LastErrorText()};
  task.State().SingleThreadLoop = settings.SingleThread;
  task.ProgressTarget = &events;
  task.TerminateTarget = &events;
  if (settings.Hook) task.HookTarget = &events;
  task.ProgressIntervalUs = 0;  // a report after every packet: they go through the queue too
  TConvertThread* thread = task.Start(settings.Threaded, tpNormal);
  if (!thread) return {task.Finished(), task.ExceptionRaised(), task.ExceptionMsg()};
  thread->Resume();
  if (settings.WhileRunning) settings.WhileRunning(task);
  // A dead-lock fails here instead of hanging the test program.
  const bool ended = platform::TMainThread::WaitPumping([&] { return task.ThreadDone.IsSet(); },
                                                         std::chrono::seconds(120));
  EXPECT_TRUE(ended) << output;
  task.JoinThread();
  return {task.Finished(), task.ExceptionRaised(), task.ExceptionMsg()};
}

TOutputOptions Codecs(const char* video, const char* audio, const char* size = "") {
  TOutputOptions o;
  o.VideoCodec = video;
  o.AudioCodec = audio;
  o.FrameSize = size;
  if (!*video) o.DisableVideo = true;
  return o;
}

// The decoded pictures and sound of a file, one checksum per frame: what a player would show.
std::string FrameSums(const std::string& file) {
  std::string out;
  RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(file) + " -map 0:v? -map 0:a? -f framemd5 -", &out);
  return out;
}

// Every packet of a file in the order the muxer wrote it: stream, timestamps, size, flags.
std::string PacketTable(const std::string& file) {
  std::string out;
  RunCommand("ffprobe -v error -show_entries packet=stream_index,pts,dts,duration,size,flags -of csv=p=0 " +
                 ShellQuote(file),
             &out);
  return out;
}

RunSettings Loop(bool singleThread, bool hook = true, int64_t startUs = kNoTime, bool threaded = true) {
  RunSettings settings;
  settings.SingleThread = singleThread;
  settings.Hook = hook;
  settings.StartUs = startUs;
  settings.Threaded = threaded;
  return settings;
}

struct EqualCase {
  const char* Name;
  const char* Input;
  const char* Extension;
  TOutputOptions Options;
  bool Hook;
  int64_t StartUs;
  bool SameBytes;  // Matroska writes random identifiers: there the packets and frames are compared
  bool ReadsUnwrittenMemory = false;  // the encoder's bits depend on what the heap held
};

TEST(Pipeline, OutputsOnTheirOwnThreadWriteTheSameFiles) {
  // libx264's macroblock tree reads memory it never wrote (the ffmpeg program's output changes
  // with MALLOC_PERTURB_ too, and stops changing with no-mbtree): its bits follow what the heap
  // held before, which differs as soon as a second thread allocates. Filling every new block with
  // one byte makes that memory the same in both runs. A sanitizer's allocator takes no such
  // setting: there that encoder's files are not compared.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const bool perturbed = false;  // the sanitizer's allocator, not the C library's, serves malloc
#else
  const bool perturbed = mallopt(M_PERTURB, 0x5a) == 1;
#endif
  TOutputOptions copyAll = Codecs("copy", "copy");
  copyAll.SubtitleCodec = "copy";
  TOutputOptions trimmed = Codecs("mpeg4", "aac");
  trimmed.RecordingTime = 1000000;
  TOutputOptions subtitles = Codecs("mpeg4", "aac");
  subtitles.SubtitleCodec = "mov_text";
  const EqualCase cases[] = {
      {"mpeg4+aac", "clip.mp4", "mp4", Codecs("mpeg4", "aac", "176x144"), true, kNoTime, true},
      {"wmv2+wmav2", "clip.avi", "wmv", Codecs("wmv2", "wmav2"), true, kNoTime, true},
      {"x264+aac", "clip.mkv", "mp4", Codecs("libx264", "aac"), true, kNoTime, true, true},
      {"mp3 only", "clip.mp4", "mp3", Codecs("", "libmp3lame"), false, kNoTime, true},
      {"copy with subtitles", "subs.mkv", "mkv", copyAll, false, kNoTime, false},
      {"mpeg4, sound copied", "clip.mp4", "mp4", Codecs("mpeg4", "copy"), true, kNoTime, true},
      {"encoded subtitles", "subs.mkv", "mp4", subtitles, true, kNoTime, true},
      {"ss 0.5 s, t 1 s", "clip.mp4", "mp4", trimmed, true, 500000, true},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = std::to_string(&c - cases);
    const std::string single = dir.File(name + "_single." + c.Extension);
    const std::string piped = dir.File(name + "_piped." + c.Extension);
    ThreadRecorder singleEvents, pipedEvents;
    const auto one = Convert(singleEvents, Fixture(c.Input), single, c.Options, Loop(true, c.Hook, c.StartUs));
    ASSERT_TRUE(one.Finished) << one.Message;
    const auto two = Convert(pipedEvents, Fixture(c.Input), piped, c.Options, Loop(false, c.Hook, c.StartUs));
    ASSERT_TRUE(two.Finished) << two.Message;

    // The loop alone keeps every event on the task's thread; the pipeline sends some from the
    // outputs' thread (so it really ran).
    ASSERT_TRUE(singleEvents.AnyEvent());
    EXPECT_FALSE(singleEvents.EventsLeftTheTaskThread());
    EXPECT_TRUE(pipedEvents.EventsLeftTheTaskThread());

    if (c.ReadsUnwrittenMemory && !perturbed) continue;
    const std::string a = ReadFileBytes(single);
    ASSERT_GT(a.size(), 1000u);
    if (c.SameBytes) {
      EXPECT_TRUE(a == ReadFileBytes(piped)) << single << " and " << piped << " differ";
    }
    const std::string packets = PacketTable(single);
    ASSERT_GT(std::count(packets.begin(), packets.end(), '\n'), 20);
    EXPECT_EQ(packets, PacketTable(piped));
    const std::string sums = FrameSums(single);
    ASSERT_NE(sums.find(", "), std::string::npos);
    EXPECT_EQ(sums, FrameSums(piped));
  }
}

// A task run synchronously on the main thread: the outputs still get their thread, and a hook that
// synchronises with the main thread runs, as the main thread keeps running such calls while it
// waits for the queue. The file is the one of the loop alone.
TEST(Pipeline, SynchronousRunOnTheMainThreadKeepsItResponsive) {
  TempDir dir;
  ASSERT_TRUE(platform::TMainThread::IsMainThread());
  const TOutputOptions options = Codecs("mpeg4", "aac", "176x144");
  ThreadRecorder single, piped;
  std::atomic<int> synchronised{0};
  piped.OnPicture = [&](THookInfo&) { platform::TMainThread::Synchronize([&] { ++synchronised; }); };
  const auto one = Convert(single, Fixture("clip.mp4"), dir.File("single.mp4"), options, Loop(true, true, kNoTime, false));
  ASSERT_TRUE(one.Finished) << one.Message;
  const auto two = Convert(piped, Fixture("clip.mp4"), dir.File("piped.mp4"), options, Loop(false, true, kNoTime, false));
  ASSERT_TRUE(two.Finished) << two.Message;
  EXPECT_TRUE(piped.EventsLeftTheTaskThread());
  EXPECT_EQ(synchronised, piped.Pictures);
  EXPECT_GT(synchronised, 0);
  EXPECT_TRUE(ReadFileBytes(dir.File("single.mp4")) == ReadFileBytes(dir.File("piped.mp4")));
}

// A failure raised on the outputs' thread (here the encoder's statistics file, which cannot be
// created when the first packet comes out) ends the task with its message, as from the loop alone.
TEST(Pipeline, FailureOnTheOutputsThreadIsTheTasks) {
  TempDir dir;
  TOutputOptions stats = Codecs("mpeg4", "aac");
  stats.ExtOptions = "vstats_file=" + dir.File("missing/vstats.log");
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "loop alone" : "pipeline");
    ThreadRecorder events;
    const auto result = Convert(events, Fixture("clip.mp4"), dir.File("stats.mp4"), stats, Loop(single));
    EXPECT_FALSE(result.Finished);
    EXPECT_TRUE(result.Exception);
    EXPECT_EQ(result.Message, "fopen fail: " + dir.File("missing/vstats.log"));
    // The picture whose packet failed went through the hook on the outputs' thread.
    EXPECT_EQ(events.EventsLeftTheTaskThread(), !single);
  }
}

// A stop while the outputs' thread is busy (the hook holds picture 10) and the loop waits for
// room in the queue: the run ends, and the file has its trailer and the pictures up to the stop.
TEST(Pipeline, StopEndsThePipelinedRunWithAPlayableFile) {
  TempDir dir;
  const std::string source = dir.File("long.mp4");
  ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=20 "
                       "-f lavfi -i sine=duration=20 -c:v libx264 -preset veryfast -c:a aac -shortest " +
                       ShellQuote(source)), 0);
  ThreadRecorder events;
  std::atomic<bool> stopping{false};
  events.OnPicture = [&](THookInfo& info) {
    if (info.FrameNumber == 10)
      while (!stopping) std::this_thread::yield();
  };
  const std::string out = dir.File("stopped.mp4");
  RunSettings settings;
  settings.WhileRunning = [&](TFFmpeg& task) {
    ASSERT_TRUE(platform::TMainThread::WaitPumping([&] { return events.Pictures >= 10; }, std::chrono::seconds(60)));
    task.RequestStop();
    stopping = true;
  };
  const auto result = Convert(events, source, out, Codecs("mpeg4", "aac"), settings);
  EXPECT_FALSE(result.Finished);
  EXPECT_FALSE(result.Exception) << result.Message;
  EXPECT_TRUE(events.EventsLeftTheTaskThread());
  const auto probe = FFprobe(out);
  ASSERT_TRUE(probe.Ok);
  ASSERT_NE(probe.First("video"), nullptr);
  ASSERT_NE(probe.First("audio"), nullptr);
  // At least the pictures before the stop, and nowhere near the 20 s of the source.
  EXPECT_GE(probe.First("video")->Duration, 0.4);
  EXPECT_LT(probe.Duration, 5.0);
  EXPECT_NE(FrameSums(out).find(", "), std::string::npos);
}

}  // namespace
}  // namespace zanto::engine::test
