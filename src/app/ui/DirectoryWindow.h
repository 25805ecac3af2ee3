#pragma once
// The folder chooser: a tree of this system's folders. "Ok" is offered only on real folders and
// refuses a read-only optical disc; afterwards SelectedDir holds the choice, or nothing.
#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <string>

#include "app/OutputFolder.h"

namespace zanto::app {

class TfmDirectory : public QDialog {
 public:
  TfmDirectory(std::string appTitle, QWidget* parent = nullptr);

  QLabel* lblPrompt;
  QTreeView* tvFolders;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  std::string SelectedDir;
  // Tells whether a folder is on a CD-ROM; the system's drive type when empty.
  TCdRomTest IsCdRom;

  // Selects a folder of the tree (opening its parents) and updates "Ok".
  void SelectFolder(const std::string& path);
  std::string CurrentFolder() const;

  void btnOkClick();
  void btnCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void tvFoldersChange();
  QFileSystemModel Model_;
  std::string AppTitle_;
};

}  // namespace zanto::app
