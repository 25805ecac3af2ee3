#pragma once
// Snapshot pictures: fitting a picture into a box, and saving the full and the small picture
// as BMP and baseline JPEG files in the snapshot folder.
#include <string>

#include "app/Settings.h"
#include "platform/Bitmap24.h"
#include "platform/FitRect.h"

namespace zanto::app {

// FitRect lives in the platform layer so that the editing tools can place pictures too.
using platform::FitRect;
using platform::TRect;

// Writes a 24-bit BMP file; raises std::runtime_error naming the file when it cannot.
void WriteBmpFile(const std::string& fileName, const platform::TBitmap24& bitmap);
// Writes a baseline JPEG of quality 1..100; raises std::runtime_error naming the file.
void WriteJpegFile(const std::string& fileName, const platform::TBitmap24& bitmap, int quality);

// Saves "Snapshot_full.bmp", "Snapshot_small.bmp", "Snapshot_full.jpg", "Snapshot_small.jpg"
// as the switches of the settings allow. An empty picture writes nothing.
void SaveSnapshots(TSettings& settings, const platform::TBitmap24& full,
                   const platform::TBitmap24& small);

}  // namespace zanto::app
