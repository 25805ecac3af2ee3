// Renders every window of the program in each of the seven themes into PNG files, without a
// display (QT_QPA_PLATFORM=offscreen), so that anyone can look at them: the main window with
// rows in its list, its menus, the format chooser open upward, the about box, the folder chooser
// and the settings dialog with its chooser open downward.
//   zanto-screenshots OUTPUT_FOLDER
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/ui/AboutWindow.h"
#include "app/ui/Application.h"
#include "app/ui/DirectoryWindow.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "formats/ui/FormatChooser.h"
#include "formats/ui/FormatList.h"
#include "formats/ui/SettingsWindow.h"
#include "platform/Paths.h"

namespace zanto::app {
namespace {

void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window's picture under a plain title bar with its caption, as a window manager shows it.
QImage WithCaption(QWidget& window) {
  const QPixmap body = window.grab();
  const int bar = 26;
  QImage image(body.width(), body.height() + bar, QImage::Format_RGB32);
  image.fill(window.palette().color(QPalette::Highlight));
  QPainter p(&image);
  p.setPen(window.palette().color(QPalette::HighlightedText));
  QFont f = window.font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(8, 0, body.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft,
             window.windowTitle());
  p.drawPixmap(0, bar, body);
  return image;
}

// Every menu of the window side by side, as each drops down.
QImage Menus(TfrmMain& window) {
  window.PreparePopup();
  std::vector<QPixmap> parts;
  for (QMenu* menu : {window.mnuFile, window.mnuEdit, window.mnuTools, window.mnuSkin,
                      window.mnuHelp, window.pmFiles}) {
    menu->ensurePolished();
    menu->adjustSize();
    parts.push_back(menu->grab());
  }
  window.UpdateCommands();
  int width = 10, height = 0;
  for (const auto& part : parts) {
    width += part.width() + 10;
    height = std::max(height, part.height());
  }
  QImage image(width, height + 20, QImage::Format_RGB32);
  image.fill(window.palette().color(QPalette::Window));
  QPainter p(&image);
  int x = 10;
  for (const auto& part : parts) {
    p.drawPixmap(x, 10, part);
    x += part.width() + 10;
  }
  return image;
}

bool Save(const QImage& image, const QString& folder, const QString& name) {
  const QString path = folder + "/" + name + ".png";
  if (!image.save(path)) {
    std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

int Run(int argc, char** argv) {
  TApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: zanto-screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  // A program folder of its own: the user's settings are neither read nor changed.
  QTemporaryDir programFolder;
  // The shipped presets, so that the panels show their lists.
  QFile::copy(QString::fromStdString(platform::ProgramFolder() + "zantowmvmp4format.ini"),
              programFolder.filePath("zantowmvmp4format.ini"));
  platform::SetProgramFolder(programFolder.path().toStdString());

  TfrmMain window;
  TFileList& files = window.Files();
  files.Add("/home/ann/Videos/holiday at the sea.mp4", 83'400'000, "holiday at the sea_(new)_ipod.mp4", "lbox");
  files.Add("/home/ann/Videos/CLIP0001.MP4", 12'000'000, "CLIP0001_(new)_ipod.mp4", "lbox");
  files.Add("/home/ann/Videos/concert recording from the town hall, second evening.wmv", 3'725'000'000,
            "concert recording from the town hall, second evening_(new)_ipod.mp4", "lbox");
  files.Row(1).Checked = false;
  files.Row(2).SubItems[colProgress] = "37%";
  files.Select(2);
  window.FilesChanged(true);
  window.show();
  window.lvFiles->setFocus();

  TfrmAbout about(window.Shell().Global(), &window);
  formats::TfrmSettings settings(window.Store(), window.Catalogue(), window.Shell().Global().AppTitle,
                                 &window);
  // Open the first category, so that the lists show format rows under their headers.
  const auto expandFirst = [](formats::TFormatCatalogue& catalogue, formats::TFormatList& list) {
    catalogue.Expand(catalogue.FindEntry("Apple iPod"));
    list.EntriesChanged();
  };
  TfmDirectory chooser(window.Shell().Global().AppTitle, &window);

  bool ok = true;
  for (int i = 0; i < kSkinCount; ++i) {
    window.SkinClick(i);
    Pump(50);
    const QString folder = QString(argv[1]) + "/" + QString::number(i) + "-" +
                           QString(Skin(i).Name).toLower().replace(' ', '-');
    QDir().mkpath(folder);
    ok = Save(WithCaption(window), folder, "main") && ok;
    ok = Save(Menus(window), folder, "main-menus") && ok;
    window.Chooser->imgbtn1Click();
    expandFirst(window.Catalogue(), *window.Chooser->lst1);
    Pump(50);
    ok = Save(WithCaption(window), folder, "main-chooser") && ok;
    window.Chooser->CloseList();
    about.show();
    Pump(50);
    ok = Save(WithCaption(about), folder, "about") && ok;
    about.hide();
    chooser.show();
    Pump(400);  // the folder tree fills in the background
    ok = Save(WithCaption(chooser), folder, "folder-chooser") && ok;
    chooser.hide();
    settings.show();
    Pump(50);
    ok = Save(WithCaption(settings), folder, "settings") && ok;
    settings.Chooser->imgbtn1Click();
    expandFirst(settings.Model.Catalogue, *settings.Chooser->lst1);
    Pump(50);
    ok = Save(WithCaption(settings), folder, "settings-chooser") && ok;
    settings.hide();
  }
  window.Shell().SetExitWithoutAsking(true);
  window.close();
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace zanto::app

int main(int argc, char** argv) { return zanto::app::Run(argc, argv); }
