#pragma once
// Draws a row's effects and watermarks on a converted frame (the batch driver's frame hook).
// The frame renderer behind it needs Qt Gui for fonts and picture files, so it lives in its own
// library: a front end whose rows never carry edits (the command line) links a definition of
// its own instead and loads no GUI library.
#include "platform/Bitmap24.h"
#include "tools/RenderValues.h"

namespace zanto::app {

void RenderRowEdits(platform::TBitmap24& frame, const tools::TRenderValues& values, int threadCount);

}  // namespace zanto::app
