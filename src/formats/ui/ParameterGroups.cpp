#include "formats/ui/ParameterGroups.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "formats/ParameterChecks.h"
#include "formats/ui/ListComboDelegate.h"
#include "platform/MessageBox.h"

namespace zanto::formats {
namespace {

struct TControlDef {
  TParameter Which;
  const char* Name;
  const char* Label;
  bool Editable;
  int Row, Column;  // in its group's grid of label-and-combo pairs
};

// Video: Frame Size, Encoder, Zoom on the left, BitRate and FrameRate on the right; audio:
// SampleRate, Encoder, Volume on the left, BitRate and Channel on the right.
constexpr TControlDef kControls[prCount] = {
    {prVideoSize, "cmbVideoSize", "Frame Size:", true, 0, 0},
    {prVideoEncoder, "cmbVideoEncoder", "Encoder:", false, 1, 0},
    {prVideoBitRate, "cmbVideoBitRate", "BitRate (Kbps):", true, 0, 1},
    {prFrameRate, "cmbFrameRate", "FrameRate (Fps):", false, 1, 1},
    {prZoom, "cmbZoom", "Zoom:", false, 2, 0},
    {prSampleRate, "cmbSamplerate", "SampleRate (Hz):", true, 0, 0},
    {prAudioEncoder, "cmbAudioEncoder", "Encoder:", false, 1, 0},
    {prAudioBitRate, "cmbAudioBitRate", "BitRate (Kbps):", true, 0, 1},
    {prChannel, "cmbChannel", "Channel:", false, 1, 1},
    {prVolume, "cmbVolume", "Volume:", false, 2, 0},
};

bool IsAudio(TParameter which) { return which >= prSampleRate; }

}  // namespace

TParameterGroups::TParameterGroups(TParameterControls& controls, std::string appTitle,
                                   const TParameterGroupsLayout& layout, QWidget* parent)
    : QObject(parent), Controls_(controls), AppTitle_(std::move(appTitle)) {
  grpbxVideo = new QGroupBox("Video Options", parent);
  grpbxVideo->setObjectName("grpbxVideo");
  grpbxAudio = new QGroupBox("Audio Options", parent);
  grpbxAudio->setObjectName("grpbxAudio");
  for (auto* group : {grpbxVideo, grpbxAudio}) {
    // At least the designed width; the window may give more room to longer label texts.
    group->setMinimumWidth(layout.GroupWidth);
    // Five labels and combos in two columns: a point smaller than the window's text, so that
    // every label and entry fits the designed widths.
    QFont font = group->font();
    font.setPointSizeF(font.pointSizeF() - 1);
    group->setFont(font);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(2, 1);
  }
  grpbxVideo->setFixedHeight(layout.VideoGroupHeight);
  grpbxAudio->setFixedHeight(layout.AudioGroupHeight);

  for (const auto& def : kControls) {
    QGroupBox* group = IsAudio(def.Which) ? grpbxAudio : grpbxVideo;
    auto* grid = static_cast<QGridLayout*>(group->layout());
    auto* combo = new QComboBox(group);
    combo->setObjectName(def.Name);
    combo->setFixedWidth(layout.ComboWidth);
    if (def.Editable) {
      combo->setEditable(true);
      // No completion and no new entries: the field holds exactly what was typed.
      combo->setCompleter(nullptr);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->lineEdit()->installEventFilter(this);
      connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, which = def.Which](const QString& text) {
        Model(which).Type(text.toStdString());
        Forward(which, TParameterEvent::Typed);
      });
    } else {
      // The program draws the entries of the lists that only offer a choice.
      combo->setItemDelegate(new TListComboDelegate(combo));
    }
    combo->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this, which = def.Which](int index) {
      Model(which).Pick(index);
      Forward(which, TParameterEvent::Picked);
    });
    auto* label = new QLabel(def.Label, group);
    // The label names its list for screen readers.
    label->setBuddy(combo);
    grid->addWidget(label, def.Row, def.Column * 3);
    grid->addWidget(combo, def.Row, def.Column * 3 + 1);
    Combos_[def.Which] = combo;
  }
  cmbVideoSize = Combos_[prVideoSize];
  cmbVideoEncoder = Combos_[prVideoEncoder];
  cmbVideoBitRate = Combos_[prVideoBitRate];
  cmbFrameRate = Combos_[prFrameRate];
  cmbZoom = Combos_[prZoom];
  cmbSamplerate = Combos_[prSampleRate];
  cmbAudioEncoder = Combos_[prAudioEncoder];
  cmbAudioBitRate = Combos_[prAudioBitRate];
  cmbChannel = Combos_[prChannel];
  cmbVolume = Combos_[prVolume];
  ShowControls();
}

TComboModel& TParameterGroups::Model(TParameter which) const {
  TComboModel* const models[prCount] = {
      &Controls_.cmbVideoSize,  &Controls_.cmbVideoEncoder, &Controls_.cmbVideoBitRate,
      &Controls_.cmbFrameRate,  &Controls_.cmbZoom,         &Controls_.cmbSamplerate,
      &Controls_.cmbAudioEncoder, &Controls_.cmbAudioBitRate, &Controls_.cmbChannel,
      &Controls_.cmbVolume};
  return *models[which];
}

void TParameterGroups::ShowControls() {
  for (int i = 0; i < prCount; ++i) ShowControl(static_cast<TParameter>(i));
}

void TParameterGroups::ShowControl(TParameter which) {
  QComboBox* combo = Combos_[which];
  const TComboModel& model = Model(which);
  const QSignalBlocker blockCombo(combo);
  const QSignalBlocker blockEdit(combo->lineEdit());
  QStringList items;
  for (const auto& item : model.Items) items << QString::fromStdString(item);
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  if (shown != items) {
    combo->clear();
    combo->addItems(items);
  }
  if (combo->currentIndex() != model.ItemIndex) combo->setCurrentIndex(model.ItemIndex);
  const QString text = QString::fromStdString(model.Text);
  if (combo->isEditable() && combo->currentText() != text) combo->setEditText(text);
  // The drop-down shows every entry without scrolling.
  combo->setMaxVisibleItems(std::max(1, model.DropDownCount()));
  combo->setEnabled(model.Enabled);
  QPalette pal = combo->palette();
  const QColor textColour = model.Grey ? QApplication::palette().color(QPalette::Disabled, QPalette::Text)
                                       : QColor(Qt::black);
  for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    pal.setColor(QPalette::Active, role, textColour), pal.setColor(QPalette::Inactive, role, textColour);
  combo->setPalette(pal);
}

void TParameterGroups::Forward(TParameter which, TParameterEvent event) {
  // A message box shown by the hook moves the focus; its return must not count as leaving.
  if (Forwarding_) return;
  Forwarding_ = true;
  if (OnEvent) OnEvent(which, event);
  Forwarding_ = false;
  ShowControls();
}

int TParameterGroups::Find(QObject* object) const {
  for (int i = 0; i < prCount; ++i)
    if (object == Combos_[i] || (Combos_[i]->lineEdit() && object == Combos_[i]->lineEdit()))
      return i;
  return -1;
}

bool TParameterGroups::FilterKey(TParameter which, const QKeyEvent& event) {
  // Only typed characters pass the filter; keys without one (arrows, Delete, Tab), control
  // characters and shortcuts such as paste or select-all are the field's own business.
  const QString text = event.text();
  if (text.size() != 1) return true;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
  const char32_t key = text.at(0).unicode();
  if (key < 0x20 && key != kBackspaceKey) return true;
  const TKeyVerdict verdict =
      which == prVideoSize ? FrameSizeKeyFilter(Controls_.cmbVideoSize.Text, key) : NumericKeyFilter(key);
  if (verdict.Accepted) return true;
  if (verdict.Beep) QApplication::beep();
  if (!verdict.Message.empty()) platform::TMessageBox::Show(verdict.Message, AppTitle_, platform::MB_OK);
  return false;
}

bool TParameterGroups::eventFilter(QObject* watched, QEvent* event) {
  const int which = Find(watched);
  if (which < 0) return false;
  const auto parameter = static_cast<TParameter>(which);
  const bool editable = Combos_[which]->isEditable();
  if (event->type() == QEvent::KeyPress && editable) {
    return !FilterKey(parameter, *static_cast<QKeyEvent*>(event));
  }
  if (event->type() == QEvent::FocusOut && editable && watched == Combos_[which]) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A drop-down opening or a message box does not leave the field.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
      Forward(parameter, TParameterEvent::Left);
  }
  return false;
}

}  // namespace zanto::formats
