/*
 * Copies pixels between TBitmap24 and QImage in Qt's BGR888 format, so the bytes of a row match on
 * both sides and width times 3 bytes are copied per row.
 */
#include "platform/qt/BitmapImage.h"

#include <cstring>

namespace zanto::platform {

QImage ImageOf(const TBitmap24& bitmap) {
  if (bitmap.Empty()) return {};
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  const size_t rowBytes = static_cast<size_t>(bitmap.Width()) * 3;
  // QImage rows are padded to four bytes, so rows are copied one at a time: a width of 5 copies 15
  // of 16 bytes.
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.ScanLine(y), rowBytes);
  return image;
}

void AssignImage(TBitmap24& bitmap, const QImage& image) {
  if (image.isNull()) {
    bitmap.SetSize(0, 0);
    return;
  }
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  bitmap.SetSize(bgr.width(), bgr.height());
  const size_t rowBytes = static_cast<size_t>(bgr.width()) * 3;
  for (int y = 0; y < bgr.height(); ++y) std::memcpy(bitmap.ScanLine(y), bgr.constScanLine(y), rowBytes);
}

}  // namespace zanto::platform
