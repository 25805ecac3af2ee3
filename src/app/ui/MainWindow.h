#pragma once
// The main window: a fixed-size window with the menus, the tool buttons, the file list and the
// output group, and the places of the preview and the format panels. Each command is one
// QAction shared by its menu item, tool button and pop-up entry; its handler forwards to the
// file list, the shell and the batch driver, which hold the rules.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>
#include <array>
#include <memory>
#include <string>

#include "app/BatchDriver.h"
#include "app/Commands.h"
#include "app/FileList.h"
#include "app/MainShell.h"
#include "app/NewsList.h"
#include "engine/FFmpegEngine.h"
#include "formats/Catalogue.h"
#include "formats/FormatStore.h"
#include "formats/ParameterPanel.h"

namespace zanto::app {

}  // namespace zanto::app
namespace zanto::formats {
class TFormatChooser;
class TParameterGroups;
class TfrmSettings;
}  // namespace zanto::formats
namespace zanto::app {

class TFileListModel;
class TFileListView;
class TfrmAbout;
class TfmDirectory;
class TfrmProgress;
class TfrmBatchReport;
class TfrmPreference;
class TPreviewGroup;
class TNewsCheck;
class TEditDialogs;
class TFileInfoCommand;

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  TfrmMain();
  ~TfrmMain() override;

  TMainShell& Shell() { return Shell_; }
  TFileList& Files() { return List_; }
  TBatchDriver& Batch() { return *Batch_; }

  // Controls, named as the program knows them.
  QToolButton* btnAdd;
  QToolButton* btnRemove;
  QToolButton* btnClear;
  QToolButton* btnEdit;
  QToolButton* btnStart;
  QToolButton* btnExit;
  QToolButton* btnSettings;
  TFileListView* lvFiles;
  QGroupBox* grpPreview;
  TPreviewGroup* Preview;  // the preview's controls inside grpPreview
  QGroupBox* grpVideoOptions;
  QGroupBox* grpAudioOptions;
  formats::TFormatChooser* Chooser;  // edt1, imgbtn1 and lst1
  formats::TParameterGroups* Panel;  // the controls of the two parameter groups
  QToolButton* btnDefault;
  QComboBox* cbOutputFormat;         // hidden
  QLineEdit* edDirectory;
  QToolButton* btnBrows;
  QToolButton* btnOpen;
  QToolButton* btnStart2;
  // Hidden, kept in step with the batch: what the progress window offers.
  QToolButton* btnStop;
  QToolButton* btnPause;
  QToolButton* btnResume;

  QMenu* mnuFile;
  QMenu* mnuEdit;
  QMenu* mnuTools;
  QMenu* mnuSkin;
  QMenu* mnuHelp;
  QMenu* pmFiles;  // the list's pop-up menu
  QMenu* mnuSoundTrack;      // in the pop-up: the selected row's sound track
  QMenu* mnuSubtitles;        // in the pop-up: keep, leave out or burn in the row's subtitles
  std::array<QAction*, cmdCount> Commands{};  // one action per command, see TCommand
  QAction* actSettings;
  QAction* actPreference;
  QAction* actAbout;
  std::array<QAction*, kSkinCount> mnuSkins{};

  // The dialogs, made on first use.
  TfrmAbout* frmAbout = nullptr;
  TfmDirectory* fmDirectory = nullptr;
  formats::TfrmSettings* frmSettings = nullptr;
  TfrmProgress* frmProgress = nullptr;
  TfrmPreference* frmPreference = nullptr;
  TfrmBatchReport* frmBatchReport = nullptr;

  formats::TFormatCatalogue& Catalogue() { return Catalogue_; }
  formats::TParameterPanel& ParameterPanel() { return Panel_; }
  formats::TFormatStore& Store() { return Store_; }
  engine::TFFmpegEngine& Engine() { return Engine_; }
  // The advertised products and the newest version, as the news check left them.
  TNewsList& News() { return News_; }

  // Handlers.
  void FormShow();
  void btnAddClick();
  void btnRemoveClick();
  void btnClearClick();
  void btnEditClick();
  void btnStartClick();
  // The hidden "&Settings" command: the settings dialog, modally.
  void btnSettingsClick();
  void btnDefaultClick();
  void LoadFormatIntoPanel();
  void mnuCheckAllClick();
  void mnuUncheckAllClick();
  void mnuReverseCheckClick();
  void mnuCheckClick();
  void mnuUncheckClick();
  void mnuAboutClick();
  void mnuPreferenceClick();
  // The editing dialogs and the file information window, on the selected row.
  void mnuTrimClick();
  void mnuCropClick();
  void mnuWaterMarkClick();
  void mnuVideoInfoClick();
  // Lists the selected row's sound tracks, the current choice checked.
  void FillSoundTrackMenu();
  void FillSubtitlesMenu();
  // A checkable entry of a choice menu: sets the selected row's field to choice.
  void AddRowChoice(QMenu* menu, QActionGroup* group, const QString& text, std::string TlvFilesRecord::*field,
                    const std::string& choice, bool enabled);
  // The trim and crop dialogs as they are now (tests reach them through this).
  TEditDialogs& EditDialogs() { return *EditDialogs_; }
  TFileInfoCommand& FileInfo() { return *FileInfo_; }
  void lvFilesMouseDown(const QPoint& globalPos);
  void lvFilesDblClick();
  void edDirectoryChange();
  void btnBrowsClick();
  void btnOpenClick();
  void SkinClick(int index);

  // Adds files by the Add command's rules (also for files dropped on the list).
  void AddFiles(const QStringList& paths);
  // Files handed over by another start of the program (or named on the command line): the
  // window comes to the front and adds them by the Add command's rules. While a batch runs
  // the list is out of reach, so they wait for its end.
  void OpenFiles(const QStringList& paths);
  // The enabled state of every command for the list as it is now.
  void UpdateCommands(TCommandContext context = TCommandContext::Window);
  // Makes the pop-up menu ready to open (its rules applied), as opening it does.
  void PreparePopup();
  // The file list changed through Files(): rows added or removed (the view starts over and
  // shows the list's selection), or only cells such as check states.
  void FilesChanged(bool rowsAddedOrRemoved);
  // The Add dialog's folder for this session (the last one a file was chosen from).
  const QString& AddFolder() const { return AddFolder_; }

 signals:
  // A double click on a selected row: the preview plays that row.
  void PlayRequested(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildToolButtons();
  QWidget* BuildOutputGroup();
  QWidget* BuildListAndPanels();
  QWidget* BuildFormatRow(QWidget* parent);
  void BuildParameterGroups(QWidget* parent);
  void BuildActions();
  void BuildMenus();
  void BuildPopup();
  void SyncSelection();
  void ShowBatchProgress();
  void SyncBatchButtons();
  // The batch's summary, when files did not convert whole.
  void ShowBatchReport();
  // The Destination File column as Start will name the files (see ShowPlannedDestinations).
  void ShowDestinations(bool keepWritten);

  TMainShell Shell_;
  formats::TFormatStore Store_;
  formats::TFormatCatalogue Catalogue_{Store_};
  formats::TParameterPanel Panel_{Store_, Catalogue_, Shell_.Global().AppTitle};
  engine::TFFmpegEngine Engine_;
  TFileList List_;
  TNewsList News_;
  TNewsCheck* NewsCheck_ = nullptr;
  std::unique_ptr<TBatchDriver> Batch_;
  std::unique_ptr<TEditDialogs> EditDialogs_;
  std::unique_ptr<TFileInfoCommand> FileInfo_;
  TFileListModel* Model_ = nullptr;
  QString AddFolder_;
  QStringList WaitingFiles_;  // handed over while the batch ran
  // What the media libraries and the engine logged since the last Start; shared with the
  // logger's handler, which may run after the window is gone.
  std::shared_ptr<std::string> BatchLog_ = std::make_shared<std::string>();
  bool Centred_ = false;
};

}  // namespace zanto::app
