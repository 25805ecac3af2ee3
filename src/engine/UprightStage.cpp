#include "engine/UprightStage.h"

#include "engine/FFmpegException.h"
#include "media/MediaUtils.h"

namespace zanto::engine {

AVFrame* TUprightStage::Process(AVFrame* picture) {
  if (Rotation_ == 0 || !picture) return picture;
  const TFilterSource& current = Graph_.Source();
  if (!Graph_.Built() || picture->width != current.Width || picture->height != current.Height ||
      picture->format != current.PixelFormat) {
    TFilterSource source;
    source.Width = picture->width;
    source.Height = picture->height;
    source.PixelFormat = static_cast<AVPixelFormat>(picture->format);
    source.SampleAspect = picture->sample_aspect_ratio;
    TFilterTarget target;
    target.PixelFormat = source.PixelFormat;
    target.UserChain = media::UprightFilter(Rotation_);
    std::string reason;
    if (!Graph_.Build(source, target, reason))
      throw FFmpegException("Cannot turn the picture upright: " + reason);
  }
  av_frame_unref(Turned_.get());
  int ret = Graph_.Push(picture);
  // The turn is one picture in, one out: the result is there at once.
  if (ret >= 0) ret = Graph_.Pull(Turned_.get());
  if (ret < 0) throw FFmpegException(media::ErrorMessage("Error while turning the picture", ret));
  // Time stamps and the rest as decoded; the pixels' shape turns with the picture.
  const AVRational sar = Turned_->sample_aspect_ratio;
  av_frame_copy_props(Turned_.get(), picture);
  Turned_->sample_aspect_ratio = sar;
  return Turned_.get();
}

}  // namespace zanto::engine
