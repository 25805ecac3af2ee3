#pragma once
// Copies between the program's 24-bit bitmaps (BGR bytes, rows top-down or bottom-up) and Qt
// images, for windows that draw or save pictures the engine and the player hand over.
#include <QImage>

#include "platform/Bitmap24.h"

namespace zanto::platform {

// A deep copy of the bitmap (a null image for an empty one).
QImage ImageOf(const TBitmap24& bitmap);
// Makes the bitmap a copy of the image, at its size.
void AssignImage(TBitmap24& bitmap, const QImage& image);

}  // namespace zanto::platform
