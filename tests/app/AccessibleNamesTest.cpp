// Every control of every window has a name that a screen reader speaks, as Qt's accessibility
// reports it to the desktop's accessibility bus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <functional>
#include <memory>

#include "WindowTestSupport.h"
#include "app/FileRecord.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/BatchReportWindow.h"
#include "app/ui/CoverWindow.h"
#include "app/ui/DirectoryWindow.h"
#include "app/ui/EditCommands.h"
#include "app/ui/FileInfoWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PreferenceWindow.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/WaterMarkCommand.h"
#include "formats/ui/SettingsWindow.h"
#include "support/ScopedProgramFolder.h"
#include "support/TempDir.h"
#include "tools/ui/CropWindow.h"
#include "tools/ui/TrimWindow.h"
#include "tools/ui/WaterMarkWindow.h"

namespace zanto::app {
namespace {

using test::App;

// The controls one can reach and work: buttons, bars, lists and boxes, and scroll areas that
// take the focus (the format list, text fields).
bool IsControl(const QWidget* widget) {
  if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
      qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
      qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QProgressBar*>(widget))
    return true;
  return qobject_cast<const QAbstractScrollArea*>(widget) && widget->focusPolicy() != Qt::NoFocus;
}

// The parts of a control (a combo box's line edit and list, a spin box's text, a view's scroll
// bars and header, a tab bar's or menu bar's arrows) are spoken as the control they belong to.
bool IsPartOfControl(const QWidget* widget, const QWidget* window) {
  for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w) ||
        qobject_cast<const QLineEdit*>(w) || qobject_cast<const QMenuBar*>(w))
      return true;
  return false;
}

// The name a screen reader speaks. On Linux Qt gives a combo box its current entry as the name
// and names the box through the "labelled by" relation of the label whose buddy it is; other
// systems take the accessible name.
QString SpokenName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  if (!face) return {};
  if (!qobject_cast<QComboBox*>(widget)) return face->text(QAccessible::Name).trimmed();
  for (const auto& [label, relation] : face->relations(QAccessible::Label))
    if (qobject_cast<QLabel*>(label->object())) return label->text(QAccessible::Name).trimmed();
  return widget->accessibleName().trimmed();
}

// Every control of the window (shown or hidden) that a screen reader would call by its kind
// alone, one line each: object name, class and tool tip. Windows of their own are left to
// their own row of the table.
std::vector<std::string> Unnamed(QWidget& window) {
  std::vector<std::string> offenders;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() != &window || !IsControl(widget) || IsPartOfControl(widget, &window)) continue;
    if (!SpokenName(widget).isEmpty()) continue;
    offenders.push_back((widget->objectName().isEmpty() ? "(no object name)" : widget->objectName())
                            .toStdString() +
                        " " + widget->metaObject()->className() + " tip \"" +
                        widget->toolTip().toStdString() + "\"");
  }
  return offenders;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

class AccessibleNamesTest : public testing::Test {
 protected:
  void SetUp() override { App(); }

  zanto::test::TempDir dir_;
  zanto::test::TScopedProgramFolder folder_{dir_.Path()};
};

TEST_F(AccessibleNamesTest, EveryControlOfEveryWindowHasASpokenName) {
  TfrmMain main;
  const std::string title = main.Shell().Global().AppTitle;
  const TlvFilesRecord record;
  // Each window as the program makes it, owned by the main window; an empty result stands for
  // the main window itself.
  struct TWindowCase {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
  };
  const TWindowCase windows[] = {
      {"main window", [] { return nullptr; }},
      {"settings",
       [&] {
         return std::make_unique<formats::TfrmSettings>(main.Store(), main.Catalogue(), title, &main);
       }},
      {"preference", [&] { return std::make_unique<TfrmPreference>(main.Shell().Settings(), title, &main); }},
      {"about", [&] { return std::make_unique<TfrmAbout>(main.Shell().Global(), &main); }},
      {"folder chooser", [&] { return std::make_unique<TfmDirectory>(title, &main); }},
      {"file information", [&] { return std::make_unique<TfrmFileInfo>(&main); }},
      {"trim", [&] { return std::make_unique<tools::TfrmTrim>(&main); }},
      {"crop",
       [&] {
         return std::make_unique<tools::TfrmCrop>("", CropValuesOf(record), PreviewEditsOf(record), &main);
       }},
      {"effects and watermark",
       [&] { return std::make_unique<tools::TfrmWaterMark>(WaterMarkRecordOf(record), &main); }},
      {"progress",
       [&] {
         return std::make_unique<TfrmProgress>(main.Batch(), main.Shell().Settings(), main.News(), title,
                                               &main);
       }},
      {"batch report", [&] { return std::make_unique<TfrmBatchReport>(&main); }},
      {"splash", [] { return std::make_unique<TfrmCover>(); }},
  };
  for (const auto& c : windows) {
    const std::unique_ptr<QWidget> made = c.Make();
    QWidget& window = made ? *made : main;
    const std::vector<std::string> offenders = Unnamed(window);
    EXPECT_TRUE(offenders.empty()) << c.Name << ": controls without a spoken name:" << Lines(offenders);
  }
  // The walk reaches the controls it is meant for: the preview's buttons and bars, the
  // chooser's arrow and list, the parameter lists.
  for (const char* name : {"imgbtnPlay", "trcVolume", "trcPreview", "imgbtn1", "cmbVideoSize"})
    EXPECT_TRUE(main.findChild<QWidget*>(name)) << name;
}

}  // namespace
}  // namespace zanto::app
