/*
 * Writes snapshot pictures as uncompressed 24-bit BMP files and as JPEG files through libjpeg. It
 * saves the full and small snapshots into the snapshot folder, as the settings switches choose.
 * Both writers build or stream the whole picture and check for failure at the close. A failed
 * write removes the partial file and raises std::runtime_error naming it.
 */
#include "app/Snapshots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

#include "app/DestinationName.h"
#include "platform/Paths.h"

namespace zanto::app {
namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  // Writes the low byte first: v = 0x1234 with 2 bytes pushes 0x34, then 0x12.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A snapshot that could not be written whole is not left behind (devices are left alone).
void RemovePartialFile(const std::string& fileName) {
  std::error_code ignored;
  // Only a regular file is removed, so a device or folder given as the name is never deleted.
  // Errors here are swallowed because an exception is already on its way.
  if (std::filesystem::is_regular_file(fileName, ignored)) std::filesystem::remove(fileName, ignored);
}

struct FileCloser {
  // Deleter for unique_ptr, so an early throw still closes the FILE.
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

void WriteBmpFile(const std::string& fileName, const platform::TBitmap24& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
  const uint32_t rowBytes = static_cast<uint32_t>((w * 3 + 3) & ~3);
  const uint32_t imageSize = rowBytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  // 54 is the 14-byte file header plus the 40-byte info header.
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  // Total file size, then 4 reserved bytes, then the offset from the file start to the pixels.
  PutLE(out, 54 + imageSize, 4);
  PutLE(out, 0, 4);
  PutLE(out, 54, 4);
  PutLE(out, 40, 4);  // BITMAPINFOHEADER
  PutLE(out, static_cast<uint32_t>(w), 4);
  PutLE(out, static_cast<uint32_t>(h), 4);  // positive: rows bottom-up
  // One plane, 24 bits per pixel, and compression 0 for uncompressed.
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);
  PutLE(out, imageSize, 4);
  // 2835 pixels per metre horizontally and vertically, about 72 dpi.
  PutLE(out, 2835, 4);
  PutLE(out, 2835, 4);
  // Palette colour counts are zero because a 24-bit picture has no palette.
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  // The last scan line is written first, which the positive height demands. The bytes are copied
  // as the bitmap holds them, with no channel reordering.
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = bmp.ScanLine(y);
    out.insert(out.end(), row, row + w * 3);
    // Zero bytes fill each row to rowBytes.
    out.insert(out.end(), rowBytes - static_cast<uint32_t>(w * 3), 0);
  }
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("Cannot create file \"" + fileName + "\"");
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A small picture sits in the stream's buffer until the close: a full disk shows only there.
  file.close();
  // The stream's state after close covers both the write and the final flush.
  if (!file) {
    RemovePartialFile(fileName);
    throw std::runtime_error("Cannot write file \"" + fileName + "\"");
  }
}

void WriteJpegFile(const std::string& fileName, const platform::TBitmap24& bmp, int quality) {
  // "wb" truncates an existing file, so a new snapshot replaces the old one.
  std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
  if (!file) throw std::runtime_error("Cannot create file \"" + fileName + "\"");
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  // libjpeg reports errors by exiting; an exception ends the write instead.
  jerr.error_exit = [](j_common_ptr c) {
    char msg[JMSG_LENGTH_MAX];
    (*c->err->format_message)(c, msg);
    throw std::runtime_error(msg);
  };
  try {
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(bmp.Width());
    cinfo.image_height = static_cast<JDIMENSION>(bmp.Height());
    cinfo.input_components = 3;
    // The rows are given in the bitmap's byte order as blue, green, red, matching the BMP writer's
    // raw copy.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    // The quality is clamped to 1..100. TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Rows go top-down, one per call, and next_scanline advances after each write.
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(bmp.ScanLine(static_cast<int>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
  } catch (const std::exception& e) {
    // Frees libjpeg's state, then closes the file before removing it, and rethrows with the file
    // name.
    jpeg_destroy_compress(&cinfo);
    file.reset();
    RemovePartialFile(fileName);
    throw std::runtime_error("Cannot write file \"" + fileName + "\": " + e.what());
  }
  // The last bytes reach the disk at the close, and a full disk shows only there.
  const bool flushed = std::fflush(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!flushed || !closed) {
    RemovePartialFile(fileName);
    throw std::runtime_error("Cannot write file \"" + fileName + "\"");
  }
}

void SaveSnapshots(TSettings& settings, const platform::TBitmap24& full,
                   const platform::TBitmap24& small) {
  // The snapshot folder from the settings goes through EnsureOutputFolder, and a trailing
  // separator is added so names can be appended directly.
  const std::string folder = platform::IncludeTrailingSeparator(
      EnsureOutputFolder(settings, settings.SnapOutPutDir(), "snapOutPutDir"));
  const bool fullOn = settings.SnapFullSize(), smallOn = settings.SnapSmallSize();
  const bool bmpOn = settings.SnapBmp(), jpgOn = settings.SnapJpg();
  const int quality = settings.JpgCmp();
  // Each picture is written in every format switched on. The order is BMP, then JPEG, and the
  // first failure stops the rest.
  const auto save = [&](bool on, const platform::TBitmap24& pic, const char* name) {
    if (!on || pic.Empty()) return;  // an empty picture has nothing to show
    if (bmpOn) WriteBmpFile(folder + name + ".bmp", pic);
    if (jpgOn) WriteJpegFile(folder + name + ".jpg", pic, quality);
  };
  // The names are fixed, so each save overwrites the previous snapshot files.
  save(fullOn, full, "Snapshot_full");
  save(smallOn, small, "Snapshot_small");
}

}  // namespace zanto::app
