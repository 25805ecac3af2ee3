#pragma once
// The video and audio controls that the parameter panel and the settings dialog share, as plain
// records: what each combo box lists, which entry it selects, what its text field shows and
// whether it is usable. The windows copy these into their widgets; the rules that fill them live
// here so that both windows fill them alike.
#include <string>
#include <vector>

#include "formats/FormatStore.h"

namespace zanto::formats {

struct TComboModel {
  std::vector<std::string> Items;
  int ItemIndex = -1;  // -1: no entry selected
  std::string Text;    // what the field shows; the selected entry's text while one is selected
  bool Enabled = true;
  bool Grey = false;   // drawn in the system's grey-text colour

  // Empties the control and fills it from a preset list; a setting without a list disables it.
  void Fill(const TValueList& list);
  void Fill(std::vector<std::string> items);
  // Selects an entry from the program; a position outside the list selects nothing and empties
  // the field, as a combo box does.
  void Select(int position);
  // Puts a text into the field from the program: the matching entry (compared without regard to
  // case, like the list's own search) becomes selected, any other text stands alone.
  void SetText(const std::string& text);
  // What the user does: typing or pasting leaves no entry selected; picking selects one.
  void Type(const std::string& text);
  void Pick(int position) { Select(position); }
  // The drop-down shows every entry without scrolling.
  int DropDownCount() const { return static_cast<int>(Items.size()); }
  const std::string& EntryText(int position) const;
};

struct TParameterControls {
  // The Zoom list before the first format is loaded and in the settings dialog, and the one the
  // panel shows once a format is loaded.
  static const std::vector<std::string>& InitialZoomEntries();
  static const std::vector<std::string>& LoadedZoomEntries();

  TParameterControls();

  TComboModel cmbVideoSize, cmbVideoEncoder, cmbVideoBitRate, cmbFrameRate, cmbZoom;
  TComboModel cmbSamplerate, cmbAudioEncoder, cmbAudioBitRate, cmbChannel, cmbVolume;

  // The nine preset lists of a format, each enabled when the preset has a list for it.
  void FillFromPreset(const TFormatStore& store, int code);
  // Selects the stored position of each list control (default 0).
  void SelectStoredPositions(const TFormatStore& store, int code);
  // Selects the zoom word's position; "center" and unknown words select nothing.
  void SelectZoom(const std::string& zoom);
  // The video group follows the video encoder list and the audio group the audio encoder list:
  // with entries usable in black text, without disabled and grey.
  void ApplyGroupEnabling();
};

}  // namespace zanto::formats
