/*
 * Hands a row's effects and watermarks to the frame renderer unchanged, together with the thread
 * count.
 */
#include "app/RowEdits.h"

#include "tools/FrameRenderer.h"

namespace zanto::app {

void RenderRowEdits(platform::TBitmap24& frame, const tools::TRenderValues& values, int threadCount) {
  tools::RenderFrameEdits(frame, values, threadCount);
}

}  // namespace zanto::app
