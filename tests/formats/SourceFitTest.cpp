// Whether a format can hold what a source has: the user's reasons when it cannot, and the
// silent track of the formats that need sound beside their pictures.
#include <gtest/gtest.h>

#include "FormatsTestFiles.h"
#include "formats/OptionBuilder.h"

namespace zanto::formats {
namespace {

constexpr int kCode = 400;

// Sources by what they hold.
TSourceVideo Source(int pictures, int sounds, bool coverOnly = false) {
  TSourceVideo source;
  source.VideoStreamCount = pictures;
  if (pictures > 0) {
    source.Width = 320;
    source.Height = 240;
    source.BitRate = 400000;
  }
  source.AudioStreamCount = sounds;
  source.CoverOnly = coverOnly;
  return source;
}

class SourceFit : public testing::Test {
 protected:
  // A format of kCode: its container (Format keyword, extension) and the chosen video encoder.
  void Format(const std::string& format, const std::string& ext, const std::string& videoEncoder) {
    Files.WriteFormat(kCode, format, ext, videoEncoder);
  }

  std::string ExtOptions(const TSourceVideo& source) {
    engine::TOutputOptions out;
    engine::TInputOptions input;
    BuildConversionOptions(Files.Store, kCode, TRowEdits{}, source, out, input);
    return out.ExtOptions;
  }

  test::TFormatFiles Files;
};

TEST_F(SourceFit, EachFormatSaysWhyItCannotHoldASource) {
  struct TCase {
    const char* Format;
    const char* Ext;
    const char* VideoEncoder;
    TSourceVideo Source;
    const char* Reason;  // a part of the reason; nullptr: the format holds the source
  };
  const TCase cases[] = {
      // Sound formats take any source with sound, a song with its cover included.
      {"null", "mp3", "", Source(0, 1), nullptr},
      {"null", "mp3", "", Source(0, 1, true), nullptr},
      {"null", "mp3", "  ", Source(1, 1), nullptr},
      {"null", "mp3", "", Source(1, 0), "The source has no sound, and this format holds sound only."},
      {"null", "m4a", "", Source(2, 0), "holds sound only"},
      // DV holds pictures, with or without sound, but no sound alone.
      {"null", "dv", "dvvideo", Source(1, 0), nullptr},
      {"null", "dv", "dvvideo", Source(1, 2), nullptr},
      {"null", "dv", "dvvideo", Source(0, 1),
       "DV holds pictures with sound: a source without pictures cannot be converted to it."},
      {"null", "DV", "dvvideo", Source(0, 1, true), "cover picture is no video"},
      // Other video formats take sound alone and pictures alone.
      {"psp", "mp4", "mpeg4", Source(1, 0), nullptr},
      {"psp", "mp4", "mpeg4", Source(0, 1, true), nullptr},
      {"null", "avi", "mpeg4", Source(0, 1), nullptr},
      {"null", "mp4", "copy", Source(0, 1, true), nullptr},
      // A count not known is taken as sound that may be there.
      {"null", "mp3", "", Source(1, -1), nullptr},
      // Nothing to convert, whatever the format.
      {"null", "mp4", "mpeg4", Source(0, 0), "neither pictures nor sound"},
      {"null", "mp3", "", Source(0, 0, true), "a still picture and no sound"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Ext) + " '" + c.VideoEncoder + "' from " +
                 std::to_string(c.Source.VideoStreamCount) + " pictures, " +
                 std::to_string(c.Source.AudioStreamCount) + " sounds" + (c.Source.CoverOnly ? ", a cover" : ""));
    Format(c.Format, c.Ext, c.VideoEncoder);
    const std::string reason = CannotHoldReason(Files.Store, kCode, c.Source);
    if (!c.Reason) {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
    }
  }
}

TEST_F(SourceFit, PspPicturesWithoutSoundGetASilentTrack) {
  struct TCase {
    const char* Format;
    TSourceVideo Source;
    bool Silence;
  };
  const TCase cases[] = {
      {"psp", Source(1, 0), true},
      {"PSP", Source(1, 0), true},
      {"psp", Source(1, -1), true},   // unknown: the engine adds it only when there is none
      {"psp", Source(1, 1), false},   // the source's own sound
      {"psp", Source(0, 1, true), false},  // a song converts as a song
      {"ipod", Source(1, 0), false},  // MP4 holds pictures alone
      {"null", Source(1, 0), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Format) + " from " + std::to_string(c.Source.VideoStreamCount) +
                 " pictures, " + std::to_string(c.Source.AudioStreamCount) + " sounds");
    Format(c.Format, "mp4", "mpeg4");
    const std::string options = ExtOptions(c.Source);
    EXPECT_EQ(options.find("silent_audio=1") != std::string::npos, c.Silence) << options;
  }
}

}  // namespace
}  // namespace zanto::formats
