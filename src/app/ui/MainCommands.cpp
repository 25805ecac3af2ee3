// The main window's commands: the actions, the menus that show them, and the handlers of the
// file list's commands.
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <filesystem>

#include <QActionGroup>
#include <QMenuBar>

#include "app/AddFiles.h"
#include "app/DestinationName.h"
#include "app/SubtitleFiles.h"
#include "app/TrackChoice.h"
#include "app/ui/BatchReportWindow.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/EditCommands.h"
#include "app/ui/FileListModel.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PreferenceWindow.h"
#include "app/ui/PreviewGroup.h"
#include "app/ui/WaterMarkCommand.h"
#include "formats/ui/FormatChooser.h"
#include "formats/ui/ParameterGroups.h"
#include "formats/ui/SettingsWindow.h"
#include "media/MediaProbe.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace zanto::app {

void TfrmMain::BuildActions() {
  const auto make = [this](TCommand command, const char* text, void (TfrmMain::*handler)()) {
    auto* action = new QAction(text, this);
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    Commands[command] = action;
  };
  make(cmdAdd, "&Add", &TfrmMain::btnAddClick);
  make(cmdRemove, "&Remove", &TfrmMain::btnRemoveClick);
  make(cmdClear, "&Clear", &TfrmMain::btnClearClick);
  make(cmdStart, "&Start", &TfrmMain::btnStartClick);
  make(cmdExit, "&Exit", nullptr);
  connect(Commands[cmdExit], &QAction::triggered, this, &QWidget::close);
  make(cmdCrop, "&Crop", &TfrmMain::mnuCropClick);
  make(cmdTrim, "&Trim", &TfrmMain::mnuTrimClick);
  make(cmdWaterMark, "&Video Effect && Water Mark", &TfrmMain::mnuWaterMarkClick);
  make(cmdVideoInfo, "Video Infomation", &TfrmMain::mnuVideoInfoClick);
  make(cmdCheckAll, "&Check All", &TfrmMain::mnuCheckAllClick);
  make(cmdUncheckAll, "&Uncheck All", &TfrmMain::mnuUncheckAllClick);
  make(cmdReverseCheck, "&Reverse Check", &TfrmMain::mnuReverseCheckClick);
  make(cmdCheck, "C&heck", &TfrmMain::mnuCheckClick);
  make(cmdUncheck, "U&ncheck", &TfrmMain::mnuUncheckClick);
  actSettings = new QAction("&Settings", this);
  actSettings->setVisible(false);
  connect(actSettings, &QAction::triggered, this, [this] { btnSettingsClick(); });
  actPreference = new QAction("&Preference", this);
  connect(actPreference, &QAction::triggered, this, [this] { mnuPreferenceClick(); });
  actAbout = new QAction("&About", this);
  connect(actAbout, &QAction::triggered, this, [this] { mnuAboutClick(); });
}

void TfrmMain::BuildMenus() {
  mnuFile = menuBar()->addMenu("&File");
  mnuFile->addActions({Commands[cmdAdd], Commands[cmdRemove], Commands[cmdClear], Commands[cmdStart]});
  mnuFile->addSeparator();
  // The hidden settings item has its own text; it shares the hidden tool button's action.
  QAction* settingsItem = mnuFile->addAction("Se&ttings");
  settingsItem->setVisible(false);
  connect(settingsItem, &QAction::triggered, actSettings, &QAction::trigger);
  mnuFile->addAction(Commands[cmdExit]);

  mnuEdit = menuBar()->addMenu("&Edit");
  mnuEdit->addActions({Commands[cmdCrop], Commands[cmdTrim], Commands[cmdWaterMark]});
  mnuEdit->addSeparator();
  mnuEdit->addActions({Commands[cmdCheckAll], Commands[cmdUncheckAll], Commands[cmdReverseCheck]});
  mnuEdit->addSeparator();
  mnuEdit->addActions({Commands[cmdCheck], Commands[cmdUncheck]});
  connect(mnuEdit, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

  mnuTools = menuBar()->addMenu("&Tools");
  mnuTools->addAction(actPreference);
  mnuSkin = mnuTools->addMenu("&Skin");
  for (int i = 0; i < kSkinCount; ++i) {
    mnuSkins[i] = mnuSkin->addAction(Skin(i).Name);
    mnuSkins[i]->setCheckable(true);
    connect(mnuSkins[i], &QAction::triggered, this, [this, i] { SkinClick(i); });
  }
  connect(mnuSkin, &QMenu::aboutToShow, this, [this] {
    const int current = Shell_.CurrentSkin();
    for (int i = 0; i < kSkinCount; ++i) mnuSkins[i]->setChecked(i == current);
  });

  mnuHelp = menuBar()->addMenu("&Help");
  const TGlobalObject& g = Shell_.Global();
  connect(mnuHelp->addAction("&Help"), &QAction::triggered, this,
          [&g] { platform::TShell::OpenOrShow(g.HelpURL); });
  connect(mnuHelp->addAction("&Web Site"), &QAction::triggered, this,
          [&g] { platform::TShell::OpenOrShow(g.HomeURL); });
  connect(mnuHelp->addAction("&Support and Contact"), &QAction::triggered, this,
          [] { platform::TShell::OpenOrShow(kVendorSite); });
  mnuHelp->addAction(actAbout);
}

void TfrmMain::BuildPopup() {
  pmFiles = new QMenu(this);
  pmFiles->addActions({Commands[cmdCrop], Commands[cmdTrim], Commands[cmdWaterMark]});
  pmFiles->addSeparator();
  pmFiles->addActions({Commands[cmdAdd], Commands[cmdRemove], Commands[cmdClear], Commands[cmdStart]});
  pmFiles->addSeparator();
  mnuSoundTrack = pmFiles->addMenu("Sound &Track");
  connect(mnuSoundTrack, &QMenu::aboutToShow, this, [this] { FillSoundTrackMenu(); });
  mnuSubtitles = pmFiles->addMenu("S&ubtitles");
  connect(mnuSubtitles, &QMenu::aboutToShow, this, [this] { FillSubtitlesMenu(); });
  pmFiles->addSeparator();
  pmFiles->addAction(Commands[cmdVideoInfo]);
  // While the pop-up is open its stricter rule holds; afterwards the window's again.
  connect(pmFiles, &QMenu::aboutToShow, this, [this] { PreparePopup(); });
  connect(pmFiles, &QMenu::aboutToHide, this, [this] { UpdateCommands(); });
}

void TfrmMain::UpdateCommands(TCommandContext context) {
  const TCommandStates states = CommandStates(context, List_.Count(), List_.Selected());
  for (int c = 0; c < cmdCount; ++c) Commands[c]->setEnabled(states[c]);
}

void TfrmMain::PreparePopup() {
  UpdateCommands(TCommandContext::Popup);
  const bool selected = List_.Selected() >= 0;
  mnuSoundTrack->setEnabled(selected);
  mnuSubtitles->setEnabled(selected);
}

void TfrmMain::AddRowChoice(QMenu* menu, QActionGroup* group, const QString& text,
                            std::string TlvFilesRecord::*field, const std::string& choice, bool enabled) {
  const int row = List_.Selected();
  QAction* item = menu->addAction(text);
  item->setCheckable(true);
  item->setChecked(List_.Row(row).Record.get()->*field == choice);
  item->setEnabled(enabled);
  group->addAction(item);
  connect(item, &QAction::triggered, this, [this, row, field, choice] {
    if (row >= List_.Count()) return;
    List_.Row(row).Record.get()->*field = choice;
    Model_->RowsChanged(row, row);
  });
}

// The tracks of the selected row's file of one kind; none when it cannot be read.
static std::vector<TTrack> SelectedTracks(const TFileList& list, AVMediaType kind) {
  media::TMediaProbe probe;
  const int row = list.Selected();
  return row >= 0 && probe.LoadFile(list.Row(row).Caption) ? TracksOf(probe, kind) : std::vector<TTrack>{};
}

void TfrmMain::FillSoundTrackMenu() {
  mnuSoundTrack->clear();
  if (List_.Selected() < 0) return;
  const std::vector<TTrack> tracks = SelectedTracks(List_, AVMEDIA_TYPE_AUDIO);
  auto* group = new QActionGroup(mnuSoundTrack);
  const auto field = &TlvFilesRecord::AudioTrack;
  AddRowChoice(mnuSoundTrack, group, "The Source's &Default", field, "", true);
  for (size_t i = 0; i < tracks.size(); ++i)
    AddRowChoice(mnuSoundTrack, group, QString::fromStdString(TrackLabel(static_cast<int>(i) + 1, tracks[i])),
                 field, std::to_string(i + 1), true);
  // Matroska, MP4 and MOV hold several; other formats keep the default one.
  AddRowChoice(mnuSoundTrack, group, "&All Tracks (MKV, MP4, MOV)", field, "all", tracks.size() > 1);
}

void TfrmMain::FillSubtitlesMenu() {
  mnuSubtitles->clear();
  const int row = List_.Selected();
  if (row < 0) return;
  const std::vector<TTrack> tracks = SelectedTracks(List_, AVMEDIA_TYPE_SUBTITLE);
  const TSubtitleFile beside = SubtitleFileBeside(List_.Row(row).Caption);
  const bool any = !tracks.empty() || !beside.Path.empty();
  auto* group = new QActionGroup(mnuSubtitles);
  const auto field = &TlvFilesRecord::Subtitles;
  AddRowChoice(mnuSubtitles, group, "&Keep Where the Format Holds Them", field, "keep", true);
  AddRowChoice(mnuSubtitles, group, "&None", field, "none", true);
  mnuSubtitles->addSeparator();
  // Text is drawn with the system's fonts; subtitles made of pictures cannot be drawn yet.
  for (size_t i = 0; i < tracks.size(); ++i) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(tracks[i].Codec.c_str());
    const bool text = descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
    AddRowChoice(mnuSubtitles, group,
                 "Burn In " + QString::fromStdString(TrackLabel(static_cast<int>(i) + 1, tracks[i])), field,
                 "burn:" + std::to_string(i + 1), text);
  }
  if (!beside.Path.empty())
    AddRowChoice(mnuSubtitles, group,
                 QString("Burn In %1: %2").arg(tracks.size() + 1).arg(QString::fromStdString(
                     std::filesystem::path(beside.Path).filename().string())),
                 field, "burn:" + std::to_string(tracks.size() + 1), true);
  if (!any) mnuSubtitles->addAction("(The File Has No Subtitles)")->setEnabled(false);
}

void TfrmMain::btnEditClick() {
  pmFiles->popup(btnEdit->mapToGlobal(btnEdit->rect().bottomLeft()));
}

void TfrmMain::lvFilesMouseDown(const QPoint& globalPos) { pmFiles->popup(globalPos); }

void TfrmMain::lvFilesDblClick() {
  if (List_.Selected() >= 0) emit PlayRequested(List_.Selected());
}

void TfrmMain::btnAddClick() {
  // The first Add of a session starts in the user's videos folder (or home); later ones where
  // the last file was chosen.
  if (AddFolder_.isEmpty()) {
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    AddFolder_ = QDir(videos).exists() ? videos : QDir::homePath();
  }
  QFileDialog dialog(this, "Open", AddFolder_);
  // Qt's own dialog: its filters match extensions in any letter case (a camera's CLIP.MP4).
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(QString::fromStdString(AddDialogFilter()).split(";;"));
  if (dialog.exec() != QDialog::Accepted) return;
  AddFolder_ = dialog.directory().absolutePath();
  AddFiles(dialog.selectedFiles());
}

void TfrmMain::AddFiles(const QStringList& paths) {
  // The libraries are needed to probe the files; without them nothing is added, silently.
  if (!Engine_.LoadMediaLibraries(platform::ProgramFolder() + "LibAV")) return;
  std::vector<std::string> files;
  for (const QString& p : paths) files.push_back(p.toStdString());
  const bool wasEmpty = List_.Count() == 0;
  const TAddResult added = AddFilesToList(Engine_, List_, Shell_.Settings(), Store_, files);
  if (added.Added > 0) {
    // The first row of an empty list sets the columns up again.
    if (wasEmpty) lvFiles->SetUpColumns();
    FilesChanged(true);
    // Play on an empty list asked for these files: the first one plays now.
    Preview->FilesAdded();
  }
  if (!added.LeftOut.empty())
    platform::TMessageBox::Show(LeftOutMessage(added.LeftOut), "Warning",
                                platform::MB_OK | platform::MB_ICONWARNING);
}

void TfrmMain::OpenFiles(const QStringList& paths) {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  if (Batch_->State() != bsIdle) {
    WaitingFiles_ += paths;
    return;
  }
  AddFiles(paths);
}

void TfrmMain::btnRemoveClick() {
  // Only one playback runs, and never of a file that has left the list.
  Preview->StopPreview();
  if (!List_.RemoveSelected()) return;
  ShowDestinations(true);
  FilesChanged(true);
}

void TfrmMain::btnClearClick() {
  if (List_.Count() == 0) return;
  Preview->StopPreview();
  Engine_.ClearTasks();
  List_.Clear();
  FilesChanged(true);
}

void TfrmMain::btnStartClick() {
  // A size typed into Frame Size is checked and stored before any option is built from it.
  Panel_.cmbVideoSizeExit();
  Panel->ShowControls();
  BatchLog_->clear();
  Batch_->Start();
  // Returns once the batch has ended (or when it could not start): rows that failed, were
  // stopped or whose source ends early are summed up.
  Model_->RowsChanged(0, List_.Count() - 1);
  ShowBatchReport();
}

void TfrmMain::ShowBatchReport() {
  const std::vector<TTaskResult> problems = Batch_->Problems();
  if (problems.empty()) return;
  int converted = 0;
  for (const TTaskResult& r : Batch_->Results()) converted += r.Outcome == TRowOutcome::Converted;
  if (!frmBatchReport) frmBatchReport = new TfrmBatchReport(this);
  frmBatchReport->ShowReport(problems, converted, *BatchLog_);
  // Window-modal without a loop of its own: the start returns at once.
  frmBatchReport->open();
}

void TfrmMain::ShowDestinations(bool keepWritten) {
  ShowPlannedDestinations(List_, Shell_.Settings().OutPutDir(), Store_.FileExt(Shell_.Settings().FormatCode()),
                          keepWritten);
  Model_->RowsChanged(0, List_.Count() - 1);
}

void TfrmMain::btnSettingsClick() {
  Catalogue_.SaveCollapseState();
  if (!frmSettings)
    frmSettings = new formats::TfrmSettings(Store_, Catalogue_, Shell_.Global().AppTitle, this);
  if (frmSettings->exec() != QDialog::Accepted) return;
  // Ok rebuilt the catalogue. The panel reads the stored choice again even when the format box
  // keeps its text: the dialog may have changed that format's choice.
  const bool reloads = frmSettings->MainBoxChanged;
  Chooser->CatalogueBuilt();
  if (!reloads) LoadFormatIntoPanel();
}

void TfrmMain::mnuCheckAllClick() {
  List_.CheckAll();
  FilesChanged(false);
}

void TfrmMain::mnuUncheckAllClick() {
  List_.UncheckAll();
  FilesChanged(false);
}

void TfrmMain::mnuReverseCheckClick() {
  List_.ReverseCheck();
  FilesChanged(false);
}

void TfrmMain::mnuCheckClick() {
  List_.CheckSelected(true);
  FilesChanged(false);
}

void TfrmMain::mnuUncheckClick() {
  List_.CheckSelected(false);
  FilesChanged(false);
}

void TfrmMain::mnuAboutClick() {
  if (!frmAbout) frmAbout = new TfrmAbout(Shell_.Global(), this);
  frmAbout->exec();
}

void TfrmMain::mnuPreferenceClick() {
  if (!frmPreference) frmPreference = new TfrmPreference(Shell_.Settings(), Shell_.Global().AppTitle, this);
  frmPreference->exec();
}

void TfrmMain::mnuTrimClick() {
  const bool stored = EditDialogs_->RunTrim(List_, Preview);
  SyncSelection();
  if (stored) FilesChanged(false);
}

void TfrmMain::mnuCropClick() {
  EditDialogs_->RunCrop(List_, Preview);
  SyncSelection();
}

void TfrmMain::mnuWaterMarkClick() {
  RunWaterMarkDialog(this, List_, EditRow(List_), Preview);
  SyncSelection();
}

void TfrmMain::mnuVideoInfoClick() { FileInfo_->Run(List_); }

void TfrmMain::FilesChanged(bool rowsAddedOrRemoved) {
  if (rowsAddedOrRemoved) {
    const int selected = List_.Selected();
    Model_->Reload();
    List_.Select(selected);  // the reset cleared the view's selection, not the list's
    SyncSelection();
  } else {
    Model_->RowsChanged(0, List_.Count() - 1);
  }
  UpdateCommands();
}

void TfrmMain::SyncSelection() {
  lvFiles->SelectRow(List_.Selected());
  lvFiles->viewport()->update();
}

}  // namespace zanto::app
