/*
 * Builds the folder chooser over a QFileSystemModel that lists folders and drives only. Each
 * change of the tree's current item asks ChooserCanAccept whether Ok may be pressed. Ok hands the
 * current folder, the window's title and the IsCdRom test to AcceptChosenFolder and closes only
 * when that returns a non-empty path. Cancel clears SelectedDir before rejecting.
 */
#include "app/ui/DirectoryWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "platform/Paths.h"

namespace zanto::app {

TfmDirectory::TfmDirectory(std::string appTitle, QWidget* parent)
    : QDialog(parent), AppTitle_(std::move(appTitle)) {
  setWindowTitle("Brows");
  // Only folders and drive roots are listed, without the "." and ".." entries.
  Model_.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  Model_.setRootPath("/");
  auto* layout = new QVBoxLayout(this);
  lblPrompt = new QLabel("Please select an output directory:", this);
  tvFolders = new QTreeView(this);
  // A list view takes its spoken name from its accessible name only, not from its label.
  lblPrompt->setBuddy(tvFolders);
  tvFolders->setAccessibleName(lblPrompt->text());
  tvFolders->setModel(&Model_);
  tvFolders->setHeaderHidden(true);
  // Only column 0, the name, stays visible; every other column the model offers is hidden.
  for (int c = 1; c < Model_.columnCount(); ++c) tvFolders->hideColumn(c);
  tvFolders->setSelectionMode(QAbstractItemView::SingleSelection);
  tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btnOk = new QPushButton("Ok", this);
  btnCancel = new QPushButton("Cancel", this);
  btnOk->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addWidget(lblPrompt);
  layout->addWidget(tvFolders, 1);
  layout->addLayout(buttons);
  // Clicks and keyboard moves both change the current index, so both re-check Ok.
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { tvFoldersChange(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TfmDirectory::showEvent(QShowEvent* event) {
  // The size is fixed on every show, so the dialog cannot be resized.
  setFixedSize(322, 351);
  // The chooser opens on the folder a stored "c:\" stands for here: the home folder.
  SelectFolder(platform::MapWindowsPath("c:\\"));
  QDialog::showEvent(event);
}

void TfmDirectory::SelectFolder(const std::string& path) {
  const QModelIndex index = Model_.index(QString::fromStdString(path));
  // A path the model does not know leaves the current item as it was, but Ok is still re-checked
  // below.
  if (index.isValid()) {
    tvFolders->setCurrentIndex(index);
    tvFolders->scrollTo(index);
  }
  tvFoldersChange();
}

std::string TfmDirectory::CurrentFolder() const {
  const QModelIndex index = tvFolders->currentIndex();
  // With no current item the result is an empty path, and that is what ChooserCanAccept and
  // AcceptChosenFolder are given.
  return index.isValid() ? Model_.filePath(index).toStdString() : std::string();
}

void TfmDirectory::tvFoldersChange() { btnOk->setEnabled(ChooserCanAccept(CurrentFolder())); }

void TfmDirectory::btnOkClick() {
  SelectedDir = AcceptChosenFolder(AppTitle_, CurrentFolder(), IsCdRom);
  // An empty result keeps the dialog open, so another folder can be picked.
  if (!SelectedDir.empty()) accept();
}

void TfmDirectory::btnCancelClick() {
  SelectedDir.clear();
  reject();
}

}  // namespace zanto::app
