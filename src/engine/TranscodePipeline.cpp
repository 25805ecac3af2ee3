// The outputs' thread of the transcode loop: whether a run may use it, and how the loop hands
// each step that touches an output over to it. The loop keeps reading, correcting timestamps and
// decoding; the thread runs the hook, the filters, the encoders and the muxers, one job at a time
// in the loop's order, so the files come out as from the loop alone.
#include <algorithm>
#include <climits>
#include <memory>

#include "engine/FFmpegException.h"
#include "engine/OrderedWorker.h"
#include "engine/Transcoder.h"
#include "media/MediaUtils.h"

namespace zanto::engine {

bool TTranscoder::PipelineFits() const {
  if (Options_.SingleThreadLoop) return false;
  // Several inputs are read in the order of the outputs' times, and a joined input starts where
  // the outputs end: both need the outputs' state at every step.
  if (Inputs_.size() != 1 || Join_) return false;
  // The frame and size limits are checked against the outputs before each packet; the loop alone
  // stops exactly there, with the decoders holding what they held at that packet.
  if (Options_.FileSizeLimitBytes > 0) return false;
  if (std::any_of(Options_.MaxFrames.begin(), Options_.MaxFrames.end(), [](int n) { return n != INT_MAX; }))
    return false;
  return true;
}

void TTranscoder::HandOverFrame(TInputStream& ist, AVFrame* frame, int64_t ptsUs) {
  // The job owns its reference (shared: a job is copyable); the caller's frame is left empty.
  std::shared_ptr<AVFrame> picture = media::MakeFrame();
  if (!picture) throw FFmpegException(media::ErrorText(AVERROR(ENOMEM)));
  av_frame_move_ref(picture.get(), frame);
  Worker_->Submit([this, &ist, picture, ptsUs] { WriteFrame(ist, picture.get(), ptsUs); }, true);
}

void TTranscoder::HandOverCopies(TInputStream& ist, const AVPacket* packet) {
  std::shared_ptr<AVPacket> held;
  for (int o : ist.Outputs) {
    TOutputStream& ost = OutputStreams_[o];
    if (!ost.Copy) continue;
    if (!held) {
      held = media::MakePacket();
      if (!held || av_packet_ref(held.get(), packet) < 0) throw FFmpegException(media::ErrorText(AVERROR(ENOMEM)));
    }
    // The stream's time is read now: the loop moves it on with the next packet.
    Worker_->Submit([this, &ist, &ost, held, ptsUs = ist.PtsUs] { CopyPacket(ist, ost, held.get(), ptsUs); },
                    false);
  }
}

void TTranscoder::HandOverSubtitle(TInputStream& ist, AVSubtitle& subtitle, int64_t startUs) {
  // The job takes the subtitle's rects; the caller frees an empty one.
  std::shared_ptr<AVSubtitle> held(new AVSubtitle(subtitle), [](AVSubtitle* s) {
    avsubtitle_free(s);
    delete s;
  });
  subtitle = AVSubtitle{};
  Worker_->Submit([this, &ist, held, startUs] { WriteSubtitle(ist, *held, startUs); }, false);
}

void TTranscoder::HandOverReport(int fileIndex) {
  Worker_->Submit([this, fileIndex] { Report(fileIndex, false); }, false);
}

}  // namespace zanto::engine
