#pragma once
// The "Video Options" and "Audio Options" groups with their ten combo boxes, shared by the main
// window's parameter panel and the settings dialog. The groups keep the control records of a
// model in step with the widgets: what the user types or picks goes into the record, then to the
// window's hook; after the hook the widgets show the record again with their signals blocked,
// so that nothing the program sets counts as a change.
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QObject>
#include <array>
#include <functional>
#include <string>

#include "formats/ParameterControls.h"

namespace zanto::formats {

enum TParameter {
  prVideoSize, prVideoEncoder, prVideoBitRate, prFrameRate, prZoom,
  prSampleRate, prAudioEncoder, prAudioBitRate, prChannel, prVolume,
  prCount
};

enum class TParameterEvent {
  Typed,   // the text field changed by typing, pasting or deleting
  Picked,  // an entry was chosen from the list
  Left,    // an editable field lost the focus
};

struct TParameterGroupsLayout {
  int GroupWidth;
  int VideoGroupHeight;
  int AudioGroupHeight;
  int ComboWidth;
};

class TParameterGroups : public QObject {
  Q_OBJECT
 public:
  TParameterGroups(TParameterControls& controls, std::string appTitle,
                   const TParameterGroupsLayout& layout, QWidget* parent);

  QGroupBox* grpbxVideo;
  QGroupBox* grpbxAudio;
  QComboBox *cmbVideoSize, *cmbVideoEncoder, *cmbVideoBitRate, *cmbFrameRate, *cmbZoom;
  QComboBox *cmbSamplerate, *cmbAudioEncoder, *cmbAudioBitRate, *cmbChannel, *cmbVolume;

  QComboBox* Combo(TParameter which) const { return Combos_[which]; }
  TComboModel& Model(TParameter which) const;

  // Copies every record into its widget (entries, selection, text, enabling, grey text).
  void ShowControls();

  // The window's answer to a user event; the record already holds the change.
  std::function<void(TParameter, TParameterEvent)> OnEvent;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowControl(TParameter which);
  void Forward(TParameter which, TParameterEvent event);
  // The key filter of an editable field; false when the key is discarded.
  bool FilterKey(TParameter which, const QKeyEvent& event);
  int Find(QObject* object) const;

  TParameterControls& Controls_;
  std::string AppTitle_;
  std::array<QComboBox*, prCount> Combos_{};
  bool Forwarding_ = false;
};

}  // namespace zanto::formats
