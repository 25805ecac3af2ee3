/*
 * Checks the 24-bit bitmap: padded rows and byte order, wrapping outside memory with a negative
 * stride, Assign, and a canvas lock that nests on one thread but keeps other threads out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Bitmap24.h"

namespace zanto::platform {
namespace {

TEST(Bitmap24, RowsArePaddedAndBgrOrdered) {
  TBitmap24 bmp(5, 3);
  // Five pixels take 15 bytes; the row is padded to 16 pixels times 3 bytes, which is 48.
  EXPECT_EQ(bmp.Stride(), 48);  // one block of 16 pixels
  bmp.Fill(1, 2, 3);
  // Pixel 4 of the last row starts at byte 12; the first value given to Fill is its first byte and
  // the third value is its third byte.
  EXPECT_EQ(bmp.ScanLine(2)[12], 1);
  EXPECT_EQ(bmp.ScanLine(2)[14], 3);
}

TEST(Bitmap24, WrapsBottomUpMemory) {
  std::vector<uint8_t> mem(2 * 8, 0);
  TBitmap24 bmp;
  // Row 0 is the last row in memory.
  bmp.Wrap(mem.data() + 8, 2, 2, -8);
  bmp.ScanLine(0)[0] = 7;
  EXPECT_EQ(mem[8], 7);
  bmp.ScanLine(1)[0] = 9;
  EXPECT_EQ(mem[0], 9);
  TBitmap24 copy;
  copy.Assign(bmp);
  EXPECT_EQ(copy.ScanLine(0)[0], 7);
  EXPECT_EQ(copy.ScanLine(1)[0], 9);
}

TEST(Bitmap24, CanvasLockNestsOnOneThread) {
  TBitmap24 bmp(2, 2);
  TCanvasLock outer(bmp);
  TCanvasLock inner(bmp);
  // This thread already holds the lock twice, so TryLock takes a third level, which Unlock
  // releases; the two guards release the rest.
  EXPECT_TRUE(bmp.TryLock());  // three deep, as the player nests it
  bmp.Unlock();
}

TEST(Bitmap24, CanvasLockExcludesOtherThreads) {
  TBitmap24 bmp(2, 2);
  std::atomic<bool> otherGotIt{true};
  {
    TCanvasLock lock(bmp);
    std::thread([&] {
      otherGotIt = bmp.TryLock();
      if (otherGotIt) bmp.Unlock();
    }).join();
  }
  // Another thread's TryLock fails while the guard is held and succeeds once it is gone.
  EXPECT_FALSE(otherGotIt.load());
  std::thread([&] {
    otherGotIt = bmp.TryLock();
    if (otherGotIt) bmp.Unlock();
  }).join();
  EXPECT_TRUE(otherGotIt.load());
}

}  // namespace
}  // namespace zanto::platform
