// The main of every test program: headless windows, silent audio, no internet, one main thread.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/MainThread.h"

int main(int argc, char** argv) {
  // Tests never open a real window or sound device.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Every main window fetches the news file when it shows: from a port where nobody listens
  // (the connection is refused at once), never from the vendor's site. News tests set their
  // own local server.
  setenv("ZANTO_NEWS_URL", "http://127.0.0.1:9/zanto/zantonet.xml", 1);
  zanto::platform::TMainThread::SetMainThread();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
