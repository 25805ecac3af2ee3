#pragma once
// The main window with the shipped format file, for the tests of the format chooser, the
// parameter panel and the settings dialog: an active window, so that focus and key events
// reach its controls, and helpers that press on the chooser's list as the user does.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QScrollBar>
#include <filesystem>
#include <string>

#include "WindowTestSupport.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "formats/ui/FormatChooser.h"
#include "formats/ui/FormatList.h"
#include "formats/ui/ParameterGroups.h"
#include "support/Fixtures.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"

namespace zanto::app {

// Moves the selection with the Down and Up keys until the entry is fully in view.
inline void ScrollTo(formats::TFormatList& list, int position) {
  for (int i = 0; i < 200; ++i) {
    const int row = position - list.TopIndex();
    if (row >= 0 && (row + 1) * 20 <= list.viewport()->height()) return;
    QTest::keyClick(&list, row < 0 ? Qt::Key_Up : Qt::Key_Down);
  }
  ADD_FAILURE() << "entry " << position << " never came into view";
}
// A left press and release on an entry, x pixels from the list's left edge.
inline void ClickEntry(formats::TFormatList& list, int position, int x) {
  ScrollTo(list, position);
  const int y = (position - list.TopIndex()) * 20 + 10;
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(x, y));
}

class FormatWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::DataDir() + "/zantowmvmp4format.ini",
                               dir_.File("zantowmvmp4format.ini"));
    test::WriteFileBytes(dir_.File("zantowmvmp4converter.ini"),
                         "[settings]\nOutPutDir=" + dir_.File("out") + "\n");
    std::filesystem::create_directories(dir_.File("out"));
    window_ = std::make_unique<TfrmMain>();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void TearDown() override {
    window_->Shell().SetExitWithoutAsking(true);
    window_->close();
    window_.reset();
  }

  TfrmMain& W() { return *window_; }
  formats::TFormatChooser& Chooser() { return *window_->Chooser; }
  formats::TFormatList& List() { return *window_->Chooser->lst1; }
  const formats::TFormatCatalogue& Catalogue() { return window_->Catalogue(); }

  int Position(const std::string& text) { return Catalogue().FindEntry(text); }
  std::string Choice(int code, const std::string& key) {
    return W().Store().ReadChoice(code, key, "<none>");
  }
  int ChoiceIndex(int code, const std::string& key) {
    return W().Store().ReadChoiceIndex(code, key, -99);
  }
  std::string SettingsBytes() { return test::ReadFileBytes(dir_.File("zantowmvmp4converter.ini")); }
  std::string FormatBytes() { return test::ReadFileBytes(dir_.File("zantowmvmp4format.ini")); }

  test::TempDir dir_;
  test::TScopedProgramFolder folder_{dir_.Path()};
  bool appReady_ = (test::App(), true);
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace zanto::app
