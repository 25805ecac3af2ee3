#include "app/ui/MainWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/OutputFolder.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/Application.h"
#include "app/ui/DirectoryWindow.h"
#include "app/ui/EditCommands.h"
#include "app/ui/FileListModel.h"
#include "app/ui/FileListView.h"
#include "app/ui/NewsCheck.h"
#include "app/ui/PreferenceWindow.h"
#include "app/ui/PreviewGroup.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/SkinPalette.h"
#include "app/ui/WaterMarkCommand.h"
#include "formats/CatalogueTables.h"
#include "media/MediaLogger.h"
#include "platform/Paths.h"
#include "formats/ui/FormatChooser.h"
#include "formats/ui/ParameterGroups.h"

namespace zanto::app {
namespace {

// The places of the preview and of the format parameters, at their size in the layout.
QGroupBox* PanelPlace(const QString& title, QWidget* parent, int width, int height) {
  auto* group = new QGroupBox(title, parent);
  if (width > 0) group->setFixedWidth(width);
  if (height > 0) group->setFixedHeight(height);
  return group;
}

constexpr formats::TParameterGroupsLayout kPanelLayout{374, 102, 102, 90};
// The hidden format list holds this many captions, taken from the start of the catalogue.
constexpr int kHiddenFormatCount = 57;

}  // namespace

TfrmMain::TfrmMain()
    : Store_(Shell_.Global().SettingsFileName, Shell_.Global().FormatFileName) {
  Store_.SetInitialChoices(platform::ProgramFolder() + kDefaultSettingsFile);
  Batch_ = std::make_unique<TBatchDriver>(Engine_, List_, Shell_.Settings(), Store_);
  // A file that cannot be converted fails alone: the others convert, and the batch's summary
  // names it with its reason.
  TBatchDriver::TOptions batchOptions;
  batchOptions.SkipUnreadableRows = true;
  Batch_->SetOptions(batchOptions);
  // The batch's log, for its summary: what the libraries and the engine say, progress lines
  // left out.
  media::GetLogger().SetOnLog([log = std::weak_ptr<std::string>(BatchLog_)](
                                  const void*, uint64_t, media::TLogLevel level, const std::string& line) {
    constexpr size_t kMaxLog = 4 << 20;
    const auto text = log.lock();
    if (text && level <= media::llInfo && text->size() < kMaxLog) *text += line + "\n";
  });
  EditDialogs_ = std::make_unique<TEditDialogs>(this);
  FileInfo_ = std::make_unique<TFileInfoCommand>(this);
  QApplication::setApplicationName(QString::fromStdString(Shell_.Global().AppTitle));
  // A theme index outside 0..6 leaves the designed theme, which is "Default".
  ApplySkin(Shell_.InitialSkin());
  // Every error that no handler catches is reported under this program's title.
  if (auto* app = dynamic_cast<TApplication*>(QCoreApplication::instance()))
    app->SetErrorCaption(Shell_.Global().AppTitle);

  BuildActions();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(BuildToolButtons());
  layout->addWidget(BuildListAndPanels(), 1);
  layout->addWidget(BuildOutputGroup());
  setCentralWidget(central);
  BuildMenus();
  BuildPopup();

  Batch_->OnProgressChanged = [this] {
    // Tasks may run side by side: the row to refresh is the one whose task reported.
    const int task = Batch_->Progress().ChangedTaskIndex;
    const auto& rows = Batch_->CheckedRows();
    if (task >= 0 && task < static_cast<int>(rows.size())) Model_->RowsChanged(rows[task], rows[task]);
    SyncBatchButtons();
    if (frmProgress && frmProgress->isVisible()) frmProgress->ShowProgress();
  };
  Batch_->OnShowProgress = [this] { ShowBatchProgress(); };
  Batch_->OnStopPreview = [this] { Preview->StopPreview(); };
  NewsCheck_ = new TNewsCheck(Shell_, News_, this);
  NewsCheck_->OnCloseMainWindow = [this] { close(); };
  Batch_->OnBatchEnded = [this] {
    SyncBatchButtons();
    if (frmProgress && frmProgress->isVisible()) frmProgress->done(QDialog::Accepted);
    Model_->RowsChanged(0, List_.Count() - 1);
    UpdateCommands();
    if (!WaitingFiles_.isEmpty()) {
      // Added once this handler is done, when the driver is idle in every respect.
      QTimer::singleShot(0, this, [this] { AddFiles(std::exchange(WaitingFiles_, {})); });
    }
  };
}

void TfrmMain::ShowBatchProgress() {
  if (!frmProgress) {
    frmProgress = new TfrmProgress(*Batch_, Shell_.Settings(), News_, Shell_.Global().AppTitle, this);
    frmProgress->OnPauseChanged = [this] { SyncBatchButtons(); };
  }
  SyncBatchButtons();
  // The start procedure returns once the batch has ended or was cancelled.
  frmProgress->exec();
}

void TfrmMain::SyncBatchButtons() {
  const TBatchState state = Batch_->State();
  const bool running = state == bsConverting || state == bsPaused;
  btnStop->setEnabled(running);
  btnPause->setEnabled(running && Batch_->Progress().PauseEnabled);
  btnResume->setEnabled(running && Batch_->Progress().ResumeEnabled);
}

TfrmMain::~TfrmMain() {
  media::GetLogger().SetOnLog(nullptr);
  // A playback is waited for with the event loop running: while every widget still stands.
  delete Preview;
  // The child widgets outlive the list they show (members go before the widget base does):
  // the view lets go of the model first, so nothing reads rows that are gone.
  lvFiles->setModel(nullptr);
  delete Model_;
  // The chooser and the parameter groups forward to the catalogue and the panel, which are
  // members and go first: they stop watching the program's events before that.
  delete Chooser;
  delete Panel;
}

QWidget* TfrmMain::BuildToolButtons() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const auto button = [bar, row](QAction* action) {
    auto* b = new QToolButton(bar);
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(64);
    row->addWidget(b);
    return b;
  };
  btnAdd = button(Commands[cmdAdd]);
  btnRemove = button(Commands[cmdRemove]);
  btnClear = button(Commands[cmdClear]);
  auto* edit = new QAction("&Edit", this);
  connect(edit, &QAction::triggered, this, [this] { btnEditClick(); });
  btnEdit = button(edit);
  btnStart = button(Commands[cmdStart]);
  btnExit = button(Commands[cmdExit]);
  btnSettings = button(actSettings);
  btnSettings->setVisible(false);
  const auto hidden = [this, bar, row](const char* text, std::function<void(TBatchDriver&)> handler) {
    auto* b = new QToolButton(bar);
    b->setText(text);
    b->setVisible(false);
    b->setEnabled(false);
    connect(b, &QToolButton::clicked, this, [this, handler] {
      handler(*Batch_);
      SyncBatchButtons();
    });
    row->addWidget(b);
    return b;
  };
  btnStop = hidden("Stop", [](TBatchDriver& batch) { batch.Cancel(); });
  btnPause = hidden("Pause", &TBatchDriver::Pause);
  btnResume = hidden("Resume", &TBatchDriver::Resume);
  row->addStretch();
  return bar;
}

QWidget* TfrmMain::BuildListAndPanels() {
  auto* area = new QWidget(this);
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  lvFiles = new TFileListView(area);
  lvFiles->setObjectName("lvFiles");
  Model_ = new TFileListModel(List_, this);
  lvFiles->setModel(Model_);
  grpPreview = PanelPlace(QString(), area, 262, 0);
  auto* previewLayout = new QVBoxLayout(grpPreview);
  previewLayout->setContentsMargins(4, 2, 4, 2);
  Preview = new TPreviewGroup(Shell_.Settings(), grpPreview);
  previewLayout->addWidget(Preview);
  previewLayout->addStretch();
  TPreviewList previewList;
  previewList.RowCount = [this] { return List_.Count(); };
  previewList.SelectedRow = [this] { return List_.Selected(); };
  previewList.RowFile = [this](int row) { return List_.Row(row).Caption; };
  previewList.SelectRow = [this](int row) {
    List_.Select(row);
    SyncSelection();
    lvFiles->setFocus();
  };
  previewList.RunAdd = [this] { btnAddClick(); };
  Preview->SetList(std::move(previewList));
  connect(this, &TfrmMain::PlayRequested, this, [this](int row) { Preview->PlayRow(row); });
  BuildParameterGroups(area);
  auto* groups = new QHBoxLayout;
  groups->setSpacing(4);
  groups->addWidget(grpVideoOptions);
  groups->addWidget(grpAudioOptions);
  grid->addWidget(lvFiles, 0, 0);
  grid->addWidget(grpPreview, 0, 1);
  grid->addLayout(groups, 1, 0, 1, 2);
  grid->setRowStretch(0, 1);

  connect(lvFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    List_.Select(lvFiles->SelectedRow());
    UpdateCommands();
  });
  connect(lvFiles, &TFileListView::RightPressed, this, &TfrmMain::lvFilesMouseDown);
  connect(lvFiles, &QAbstractItemView::doubleClicked, this, [this] { lvFilesDblClick(); });
  connect(lvFiles, &TFileListView::FilesDropped, this, &TfrmMain::AddFiles);
  return area;
}

QWidget* TfrmMain::BuildOutputGroup() {
  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(8, 6, 8, 6);
  auto* formatLabel = new QLabel("Output Format:", group);
  grid->addWidget(formatLabel, 0, 0);
  grid->addWidget(BuildFormatRow(group), 0, 1, 1, 3);
  // The labels name the boxes beside them for screen readers (the format box lies inside the
  // chooser, out of its label's reach as a buddy).
  Chooser->edt1->setAccessibleName(formatLabel->text());
  cbOutputFormat->setAccessibleName(formatLabel->text());
  auto* directoryLabel = new QLabel("Output Directory:", group);
  grid->addWidget(directoryLabel, 1, 0);
  edDirectory = new QLineEdit(group);
  directoryLabel->setBuddy(edDirectory);
  edDirectory->setObjectName("edDirectory");
  edDirectory->setReadOnly(true);
  btnBrows = new QToolButton(group);
  btnBrows->setText("Brows");
  btnOpen = new QToolButton(group);
  btnOpen->setText("Open");
  for (auto* b : {btnBrows, btnOpen}) b->setMinimumWidth(64);
  grid->addWidget(edDirectory, 1, 1);
  grid->addWidget(btnBrows, 1, 2);
  grid->addWidget(btnOpen, 1, 3);
  btnStart2 = new QToolButton(group);
  btnStart2->setDefaultAction(Commands[cmdStart]);
  btnStart2->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btnStart2->setMinimumSize(96, 48);
  grid->addWidget(btnStart2, 0, 4, 2, 1);
  grid->setColumnStretch(1, 1);
  connect(edDirectory, &QLineEdit::textChanged, this, [this] { edDirectoryChange(); });
  connect(btnBrows, &QToolButton::clicked, this, [this] { btnBrowsClick(); });
  connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
  return group;
}

QWidget* TfrmMain::BuildFormatRow(QWidget* parent) {
  auto* place = new QWidget(parent);
  auto* row = new QHBoxLayout(place);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  Chooser = new formats::TFormatChooser(Catalogue_, formats::TListPlacement::Upward, this);
  row->addWidget(Chooser, 1);
  btnDefault = new QToolButton(place);
  btnDefault->setObjectName("btnDefault");
  btnDefault->setText("Default");
  btnDefault->setMinimumWidth(64);
  row->addWidget(btnDefault);
  cbOutputFormat = new QComboBox(place);
  cbOutputFormat->setObjectName("cbOutputFormat");
  for (const auto& category : formats::VideoConverterCatalogue())
    for (const auto& caption : category.Rows)
      if (cbOutputFormat->count() < kHiddenFormatCount)
        cbOutputFormat->addItem(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
  cbOutputFormat->hide();

  // Opening the list selects the stored format; the double click and the arrow button also
  // put its name into the box.
  Chooser->OnOpening = [this](bool putIntoBox) {
    const std::string name = Store_.CurrentFormatName(formats::TFormatCatalogue::kDefaultFormatName);
    if (putIntoBox) Catalogue_.FormatBoxText = name;
    Catalogue_.SelectedIndex = Catalogue_.FindEntry(name);
  };
  Chooser->OnChoose = [this](int position) { Catalogue_.ChooseFormat(position); };
  connect(Chooser, &formats::TFormatChooser::FormatBoxChanged, this, [this] { LoadFormatIntoPanel(); });
  connect(btnDefault, &QToolButton::clicked, this, [this] { btnDefaultClick(); });
  return place;
}

void TfrmMain::BuildParameterGroups(QWidget* parent) {
  Panel = new formats::TParameterGroups(Panel_.Controls, Shell_.Global().AppTitle, kPanelLayout, parent);
  grpVideoOptions = Panel->grpbxVideo;
  grpAudioOptions = Panel->grpbxAudio;
  using formats::TParameterEvent;
  Panel->OnEvent = [this](formats::TParameter which, TParameterEvent event) {
    auto& p = Panel_;
    // Frame Size stores when an entry is picked or the field is left; the other editable
    // fields on every change; the lists when an entry is picked.
    switch (which) {
      case formats::prVideoSize:
        if (event == TParameterEvent::Picked) p.cmbVideoSizeSelect();
        else if (event == TParameterEvent::Left) p.cmbVideoSizeExit();
        return;
      case formats::prVideoBitRate:
        if (event != TParameterEvent::Left) p.cmbVideoBitRateChange();
        return;
      case formats::prSampleRate:
        if (event != TParameterEvent::Left) p.cmbSamplerateChange();
        return;
      case formats::prAudioBitRate:
        if (event != TParameterEvent::Left) p.cmbAudioBitRateChange();
        return;
      default:
        break;
    }
    if (event != TParameterEvent::Picked) return;
    switch (which) {
      case formats::prVideoEncoder: p.cmbVideoEncoderChange(); break;
      case formats::prFrameRate: p.cmbFrameRateChange(); break;
      case formats::prZoom: p.cmbZoomChange(); break;
      case formats::prAudioEncoder: p.cmbAudioEncoderChange(); break;
      case formats::prChannel: p.cmbChannelChange(); break;
      case formats::prVolume: p.cmbVolumeChange(); break;
      default: break;
    }
  };
}

void TfrmMain::LoadFormatIntoPanel() {
  Panel_.LoadFormatIntoPanel();
  Panel->ShowControls();
  // Another format: other extensions, so other names.
  ShowDestinations(false);
}

void TfrmMain::btnDefaultClick() {
  Panel_.RestorePresetDefaults();
  Panel->ShowControls();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window system's own shows (a restore from the task bar) are no show of the program's.
  if (!event->spontaneous()) FormShow();
}

void TfrmMain::FormShow() {
  setFixedSize(kMainWindowWidth, kMainWindowHeight);
  if (!Centred_) {
    // Centred on the screen when it first appears; a theme change leaves it where it is.
    Centred_ = true;
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  const TMainShell::TShowState state = Shell_.Show();
  {
    // Showing the stored folder is no change of it.
    const QSignalBlocker block(edDirectory);
    edDirectory->setText(QString::fromStdString(state.OutputDir));
  }
  setWindowTitle(QString::fromStdString(state.Caption));
  // The current format, the catalogue and, when the box shows another format, the panel.
  Catalogue_.LoadCurrentFormat();
  Catalogue_.BuildCatalogue();
  Chooser->CatalogueBuilt();
  cbOutputFormat->setCurrentIndex(Shell_.Settings().OutPutFormat());
  lvFiles->SetUpColumns();
  Batch_->ResetLastPreview();
  const int current = Shell_.CurrentSkin();
  for (int i = 0; i < kSkinCount; ++i) mnuSkins[i]->setChecked(i == current);
  UpdateCommands();
  Preview->ShowStep();
  // Last: the news arrive while the window is already in use.
  NewsCheck_->Start();
}

void TfrmMain::edDirectoryChange() {
  Shell_.Settings().SetOutPutDir(edDirectory->text().toStdString());
  ShowDestinations(false);
}

void TfrmMain::btnBrowsClick() {
  if (!fmDirectory) fmDirectory = new TfmDirectory(Shell_.Global().AppTitle, this);
  fmDirectory->exec();
  std::string box = edDirectory->text().toStdString();
  if (AcceptBrowsedFolder(Shell_.Settings(), box, fmDirectory->SelectedDir)) {
    const QSignalBlocker block(edDirectory);
    edDirectory->setText(QString::fromStdString(box));
    ShowDestinations(false);
  }
}

void TfrmMain::btnOpenClick() {
  OpenOutputFolder(Shell_.Settings(), edDirectory->text().toStdString());
}

void TfrmMain::SkinClick(int index) {
  if (!Shell_.ChooseSkin(index)) {
    // The theme in use stays checked; nothing else happens.
    mnuSkins[index]->setChecked(index == Shell_.CurrentSkin());
    return;
  }
  hide();
  ApplySkin(index);
  for (int i = 0; i < kSkinCount; ++i) mnuSkins[i]->setChecked(i == index);
  show();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!Shell_.CloseQuery()) {
    event->ignore();
    return;
  }
  Catalogue_.SaveCollapseState();
  Preview->ExitShare();
  // The batch's exit share: no more engine events into this window, every task stopped.
  Batch_->Detach();
  event->accept();
}

}  // namespace zanto::app
