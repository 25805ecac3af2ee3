// What the main thread may read while the player's other threads are busy: the probe of a
// playback that a Stop without waiting is closing, and the audio clock while the audio callback
// decodes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "PlayerTestSupport.h"
#include "player/AudioDecodeHook.h"
#include "support/Fixtures.h"

namespace zanto::player {
namespace {

using test::TCountingPlayer;
using test::TMemorySink;
using test::TPlayerRecorder;
using test::WaitFor;

class ConcurrentReaders : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    TPreviewPlayer loader;
    ASSERT_TRUE(loader.LoadLibraries("")) << loader.LastErrorMessage();
  }
};

TEST_F(ConcurrentReaders, AProbeKeptAcrossAStopThatDoesNotWaitStaysReadable) {
  TMemorySink sink(320, 240);
  TCountingPlayer player;
  ASSERT_TRUE(player.Open(test::PlayerFixture("pattern.mp4"), &sink, false)) << player.LastErrorMessage();
  media::TMediaProbe& probe = player.Probe();
  const std::string described = probe.FormatInfoText();
  ASSERT_FALSE(described.empty());
  ASSERT_EQ(probe.StreamCount(), 2);

  player.Stop(false);
  // The window goes on reading while the play thread closes the playback, and after.
  int reads = 0;
  ASSERT_TRUE(WaitFor([&] {
    EXPECT_EQ(probe.FormatInfoText(), described) << "read " << reads;
    ++reads;
    return !player.Playing();
  }));
  EXPECT_NE(probe.FormatContext(), nullptr);
  EXPECT_EQ(probe.StreamCount(), 2);
  EXPECT_EQ(probe.FormatInfoText(), described);
  // Asking the player again lets go of the ended playback, here on the main thread.
  EXPECT_EQ(player.Probe().FormatContext(), nullptr);
}

// Holds the audio callback just before it decodes, once armed, until released.
struct TDecodeGate {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Armed = false, Inside = false, Released = false;

  bool IsInside() {
    std::lock_guard lock(Mutex);
    return Inside;
  }
  void Release() {
    {
      std::lock_guard lock(Mutex);
      Released = true;
    }
    Changed.notify_all();
  }
};
TDecodeGate Gate;

void HoldDecoding() {
  std::unique_lock lock(Gate.Mutex);
  if (!Gate.Armed || Gate.Released) return;
  Gate.Inside = true;
  Gate.Changed.wait(lock, [] { return Gate.Released; });
}

// Lets the callback go and removes the hook however the test ends, before the player stops.
struct TGateRelease {
  ~TGateRelease() {
    Gate.Release();
    SetAudioDecodeHook(nullptr);
  }
};

TEST_F(ConcurrentReaders, TheClockAndTheDisplayDoNotWaitForAudioDecoding) {
  SetAudioDecodeHook(&HoldDecoding);
  TMemorySink sink(200, 100);
  TCountingPlayer player;
  TPlayerRecorder events(player);
  TGateRelease release;
  ASSERT_TRUE(player.Open(test::Fixture("audio.mp3"), &sink, false)) << player.LastErrorMessage();
  ASSERT_TRUE(WaitFor([&] { return !events.Positions.empty(); }));
  // Some sound has been decoded (on a busy machine the first callback may still be on its way):
  // the clock held below is a time of the file.
  ASSERT_TRUE(WaitFor([&] { return player.AudioClockSeconds() > 0; }));
  {
    std::lock_guard lock(Gate.Mutex);
    Gate.Armed = true;
  }
  ASSERT_TRUE(WaitFor([] { return Gate.IsInside(); }));

  // The callback is now held inside its decoding step. A clock query from another thread
  // answers, and the play thread (wave display and position check) keeps drawing.
  std::atomic<bool> answered{false};
  double clock = std::nan("");
  std::thread reader([&] {
    clock = player.AudioClockSeconds();
    answered = true;
  });
  const bool clockAnswered = WaitFor([&] { return answered.load(); });
  const int shown = sink.Presented();
  const bool displayGoesOn = WaitFor([&] { return sink.Presented() >= shown + 3; });
  Gate.Release();
  reader.join();
  EXPECT_TRUE(clockAnswered) << "the clock query waited for the decoding";
  EXPECT_TRUE(displayGoesOn) << "the play thread waited for the decoding";
  EXPECT_FALSE(std::isnan(clock));
  EXPECT_GT(clock, 0);

  // Sound goes on after the decoding returns.
  const int64_t before = events.Positions.back();
  EXPECT_TRUE(WaitFor([&] { return events.Positions.back() > before; }));
  player.Stop(true);
}

}  // namespace
}  // namespace zanto::player
