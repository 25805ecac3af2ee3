/*
 * Runs the caller's hook on decoded pictures. Process counts each picture, converts it into the
 * 24-bit bitmap, calls the host's hook, and when the hook leaves Update set converts the bitmap
 * back into Updated_ with the original's size, format and properties. A StopHook request detaches
 * the hook and drops the cached bitmap, frame and scaler; a failed conversion only detaches it.
 */
#include "engine/VideoHook.h"

#include <exception>

#include "engine/EngineEvents.h"
#include "engine/TranscodeHost.h"

namespace zanto::engine {

bool TVideoHook::ConvertBack(const AVFrame* like) {
  AVFrame* out = Updated_.get();
  if (out->width != like->width || out->height != like->height || out->format != like->format) {
    av_frame_unref(out);
    out->width = like->width;
    out->height = like->height;
    out->format = like->format;
    // A new buffer only when the shape changes; otherwise the previous result is reused, made
    // writable first since the picture handed on last time may still be referenced further down.
    if (av_frame_get_buffer(out, 0) < 0) return false;
  } else if (av_frame_make_writable(out) < 0) {
    return false;
  }
  // The cached scaler is handed to sws_getCachedContext, which keeps it when the parameters match
  // or replaces it; whatever comes back is owned again, so a null result leaves nothing to free.
  SwsContext* ctx = sws_getCachedContext(FromBitmap_.release(), like->width, like->height,
                                         AV_PIX_FMT_BGR24, like->width, like->height,
                                         static_cast<AVPixelFormat>(like->format), SWS_BICUBIC,
                                         nullptr, nullptr, nullptr);
  FromBitmap_.reset(ctx);
  if (!ctx) return false;
  // The bitmap is one packed BGR plane, so only the first pointer and stride are set.
  const uint8_t* src[4] = {Bitmap_.ScanLine(0), nullptr, nullptr, nullptr};
  const int srcStride[4] = {Bitmap_.Stride(), 0, 0, 0};
  sws_scale(ctx, src, srcStride, 0, like->height, out->data, out->linesize);
  av_frame_copy_props(out, like);
  return true;
}

AVFrame* TVideoHook::Process(AVFrame* picture, int64_t ptsUs, ITranscodeHost& host) {
  // Counted even with no hook attached, so the number the hook sees is the picture's place in the
  // stream.
  ++FrameNumber_;
  if (!host.HookAttached()) return picture;
  if (!ToBitmap_.Convert(picture, Bitmap_)) {
    host.Log(media::llError, "Cannot initialize the toRGB conversion context");
    host.DetachHook();
    return picture;
  }
  THookInfo info;
  info.Bitmap = &Bitmap_;
  info.FrameNumber = FrameNumber_;
  info.PTS = ptsUs;
  info.Update = true;
  info.StopHook = false;
  // A hook that throws leaves the picture unchanged and stays attached.
  try {
    host.CallHook(info);
  } catch (const std::exception& e) {
    host.Log(media::llError, std::string("Error occurs OnCustomHook: ") + e.what());
    return picture;
  } catch (...) {
    host.Log(media::llError, "Error occurs OnCustomHook: unknown exception");
    return picture;
  }
  AVFrame* result = picture;
  // A stop request wins over Update: the bitmap is not converted back and the original picture
  // goes on.
  if (info.Update && !info.StopHook) {
    if (ConvertBack(picture)) {
      result = Updated_.get();
    } else {
      host.Log(media::llError, "Cannot initialize the fromRGB conversion context");
      host.DetachHook();
    }
  }
  if (info.StopHook) {
    host.DetachHook();
    Release();
  }
  return result;
}

void TVideoHook::Release() {
  Bitmap_.SetSize(0, 0);
  ToBitmap_ = media::TFrameToBitmap{};
  FromBitmap_.reset();
  av_frame_unref(Updated_.get());
}

}  // namespace zanto::engine
