#pragma once
// A video format preset and a message-box recorder shared by the tests of the parameter panel
// and the settings dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatsTestFiles.h"
#include "platform/MessageBox.h"

namespace zanto::test {

inline constexpr const char* kAppTitle = "Zanto WMV MP4 Converter";

// A video format with every list, some default positions, a decimal audio bit rate, a volume
// outside the volume table and H.264 extra values of which one (paraMaxBitrate) is invalid.
inline void WriteVideoPreset(TFormatFiles& files, int code) {
  const std::string section = formats::FormatSection(code);
  const std::pair<const char*, const char*> keys[] = {
      {"VideoSize", "320x240,640x480,176x144"},
      {"VideoBitRate", "768,1000,as source"},
      {"FrameRate", "29.97,25"},
      {"VideoEncoder", "mpeg-4,h264,wmv3"},
      {"AudioBitRate", "96,128,12.2"},
      {"SampleRate", "44100,48000"},
      {"AudioEncoder", "aac,mp3"},
      {"Channel", "stereo 2 channels,mono 1 channel"},
      {"Volume", "100%,50%,225%"},
      {"iVideoSize", "1"},
      {"iVideoBitRate", "2"},
      {"iFrameRate", "1"},
      {"iVideoEncoder", "1"},
      {"iAudioBitRate", "1"},
      {"iSampleRate", "1"},
      {"iChannel", "1"},
      {"iVolume", "1"},
      {"iAudioEncoder", "1"},
      {"paraLevel", "31"},
      {"paraMaxBitrate", "0"},
      {"paraCoder", "0"},
      {"paraBitExact", "TRUE"},
  };
  for (const auto& [key, value] : keys) files.Formats.WriteString(section, key, value);
}

// Records every message box and answers OK.
class TMessageRecorder {
 public:
  TMessageRecorder()
      : Handler_([this](const platform::TMessageBoxRequest& request) {
          Shown.push_back(request);
          return platform::IDOK;
        }) {}

  std::vector<platform::TMessageBoxRequest> Shown;

 private:
  platform::TScopedMessageBoxHandler Handler_;
};

}  // namespace zanto::test
