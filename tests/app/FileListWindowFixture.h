#pragma once
// The main window with a file list, for the tests of its commands: a program folder and an
// output folder of the test's own, and rows with or without probing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "support/Fixtures.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {

class FileListWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Converted files would go to a folder of this test, never into the home folder.
    zanto::test::WriteFileBytes(dir_.File("zantowmvmp4converter.ini"),
                                "[settings]\nOutPutDir=" + dir_.File("out") + "\n");
    std::filesystem::create_directories(dir_.File("src"));
    std::filesystem::create_directories(dir_.File("out"));
    window_.show();
  }
  // A copy of the sample clip (5 seconds) under the given name.
  std::string Clip(const std::string& name) {
    const std::string path = dir_.File("src/" + name);
    if (!std::filesystem::exists(path))
      std::filesystem::copy_file(zanto::test::DataDir() + "/sample.mp4", path);
    return path;
  }
  // Rows without probing, for the commands that only move rows and check marks.
  void AddRows(int count) {
    for (int i = 0; i < count; ++i)
      window_.Files().Add("/v/" + std::to_string(i) + ".mp4", 1'000'000, "x", "lbox");
    window_.FilesChanged(true);
  }
  void Select(int row) { window_.lvFiles->SelectRow(row); }
  std::vector<std::string> Captions() {
    std::vector<std::string> c;
    for (int i = 0; i < window_.Files().Count(); ++i) c.push_back(window_.Files().Row(i).Caption);
    return c;
  }
  std::vector<bool> Checks() {
    std::vector<bool> c;
    for (int i = 0; i < window_.Files().Count(); ++i) c.push_back(window_.Files().Row(i).Checked);
    return c;
  }
  // The enabled entries of a menu, by text.
  static std::vector<std::string> Enabled(QMenu* menu) {
    std::vector<std::string> names;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->isEnabled()) names.push_back(a->text().toStdString());
    return names;
  }
  QPoint CellCentre(int row, int column) {
    return window_.lvFiles->visualRect(window_.lvFiles->model()->index(row, column)).center();
  }

  zanto::test::TempDir dir_;
  zanto::test::TScopedProgramFolder folder_{dir_.Path()};
  // The application object exists before the window (members start in this order).
  bool appReady_ = (test::App(), true);
  TfrmMain window_;
};

}  // namespace zanto::app
