// A thread the system refuses to start: every one of the player's threads in turn. The open
// fails with the player's error message instead of ending the program, and the same player
// plays again once threads start.
#include <gtest/gtest.h>

#include <atomic>

#include "PlayerTestSupport.h"
#include "player/ThreadStart.h"

namespace zanto::player {
namespace {

using test::TCountingPlayer;
using test::TMemorySink;
using test::TPlayerRecorder;
using test::WaitFor;

std::atomic<int> RefusedThread{-1};
std::atomic<int> Refusals{0};

bool RefuseOne(TPlayerThread which) {
  if (which != RefusedThread) return true;
  ++Refusals;
  return false;
}

class ThreadStartFailure : public testing::TestWithParam<TPlayerThread> {
 protected:
  static void SetUpTestSuite() {
    TPreviewPlayer loader;
    ASSERT_TRUE(loader.LoadLibraries("")) << loader.LastErrorMessage();
  }
  void SetUp() override {
    RefusedThread = GetParam();
    Refusals = 0;
    SetThreadStartFilter(&RefuseOne);
  }
  void TearDown() override { SetThreadStartFilter(nullptr); }
};

TEST_P(ThreadStartFailure, IsReportedAndThePlayerPlaysAgainAfterwards) {
  TMemorySink sink(320, 240);
  TCountingPlayer player;
  // Video, sound (the silent output under the "dummy" driver) and subtitles: every thread.
  const std::string file = test::PlayerFixture("subtitled.mkv");
  EXPECT_FALSE(player.Open(file, &sink, false));
  EXPECT_EQ(Refusals, 1);
  EXPECT_EQ(player.LastErrorMessage(), "SDL_CreateThread() failed.");
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.Probe().FormatContext(), nullptr);
  EXPECT_EQ(player.AudioDriverName(), "");  // the audio subsystem was let go

  SetThreadStartFilter(nullptr);
  TPlayerRecorder events(player);
  ASSERT_TRUE(player.Open(file, &sink, false)) << player.LastErrorMessage();
  EXPECT_TRUE(player.LastErrorMessage().empty());
  EXPECT_TRUE(WaitFor([&] { return player.Shown >= 1; }));
  player.Stop(true);
  EXPECT_TRUE(WaitFor([&] { return events.HasState(psStop); }));
}

std::string ThreadName(const testing::TestParamInfo<TPlayerThread>& info) {
  static const char* const kNames[] = {"Read", "Video", "Subtitle", "SilentAudio", "Play", "Event"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachThread, ThreadStartFailure,
                         testing::Values(ptRead, ptVideo, ptSubtitle, ptSilentAudio, ptEvent, ptPlay),
                         ThreadName);

}  // namespace
}  // namespace zanto::player
