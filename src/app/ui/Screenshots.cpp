// Renders every window of the program in each of the seven themes into PNG files, without a
// display (QT_QPA_PLATFORM=offscreen), so that anyone can look at them: the main window with
// rows in its list, its menus, the format chooser open upward, the about box, the folder chooser,
// the settings dialog with its chooser open downward, the progress window as during a
// conversion, the Preference dialog and, given a clip, the preview playing it, the trim and crop
// dialogs, the effects and watermark dialog on each of its pages and the file information window.
//   zanto-screenshots OUTPUT_FOLDER [CLIP]
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/ui/AboutWindow.h"
#include "app/ui/Application.h"
#include "app/ui/DirectoryWindow.h"
#include "app/ui/EditCommands.h"
#include "app/ui/FileInfoWindow.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PreferenceWindow.h"
#include "app/ui/PreviewGroup.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/WaterMarkCommand.h"
#include "formats/ui/FormatChooser.h"
#include "formats/ui/FormatList.h"
#include "formats/ui/SettingsWindow.h"
#include "platform/Paths.h"
#include "tools/ui/CropWindow.h"
#include "tools/ui/TrimWindow.h"
#include "tools/ui/WaterMarkWindow.h"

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

bool Save(const QImage& image, const QString& folder, const QString& name);

// The dialogs that edit one row, each playing the clip's row for a moment: trim, crop, the
// effects and watermark dialog on each page, and the file information window.
bool SaveEditDialogs(TfrmMain& window, int row, const QString& folder) {
  TFileRow& fileRow = window.Files().Row(row);
  TlvFilesRecord& record = *fileRow.Record;
  record.CropTop = record.CropBottom = 20;
  record.CropTopShown = record.CropBottomShown = 10;
  record.Render.WatermarkText = "Summer 2026";
  record.Render.WatermarkFont.Size = 20;
  record.Render.WatermarkFont.Color = tools::ColorValue(255, 255, 0);
  record.Render.ProcessText = true;
  record.TextHorzPercent = 10;
  record.TextVertPercent = 70;
  record.Render.TextX = 48;  // 10 % and 70 % of the clip's 480 x 270
  record.Render.TextY = 189;
  bool ok = true;
  {
    tools::TfrmTrim trim(&window);
    trim.SetRow(fileRow.Caption, TrimValuesOf(record), PreviewEditsOf(record));
    trim.show();
    Pump(1500);
    ok = Save(WithCaption(trim), folder, "trim") && ok;
  }
  {
    tools::TfrmCrop crop(fileRow.Caption, CropValuesOf(record), PreviewEditsOf(record), &window);
    crop.show();
    Pump(1500);
    ok = Save(WithCaption(crop), folder, "crop") && ok;
  }
  {
    tools::TfrmWaterMark watermark(WaterMarkRecordOf(record), &window);
    watermark.show();
    const char* pages[] = {"watermark-text", "watermark-image", "watermark-effect"};
    for (int page = 0; page < 3; ++page) {
      watermark.pgcPages->setCurrentIndex(page);
      Pump(page == 0 ? 1500 : 300);
      ok = Save(WithCaption(watermark), folder, pages[page]) && ok;
    }
  }
  TfrmFileInfo info(&window);
  info.ShowFile(fileRow.Caption);
  info.show();
  Pump(50);
  ok = Save(WithCaption(info), folder, "file-info") && ok;
  info.hide();
  return ok;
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
  // No news from the vendor's site: a refused address gives the built-in entries.
  setenv("ZANTO_NEWS_URL", "http://127.0.0.1:9/zanto/zantonet.xml", 1);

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
  const bool withClip = argc > 2;
  if (withClip) window.AddFiles({QString::fromLocal8Bit(argv[2])});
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
  TfrmPreference preference(window.Shell().Settings(), window.Shell().Global().AppTitle, &window);
  TfrmProgress progress(window.Batch(), window.Shell().Settings(), window.News(),
                        window.Shell().Global().AppTitle, &window);
  // The progress window as during the second of two files.
  const auto showProgress = [&] {
    TProgressModel& model = window.Batch().Progress();
    model.TaskIndex = 0;
    model.FileBar = 37;
    model.Fps = 87;
    model.SecondsLeft = 52;
    model.Labels = MakeProgressLabels(31'000'000, 83'400'000, 2'345'000, 1, 2);
    model.FileLabel = ShortFileLabel(files.Row(2).Caption);
    progress.show();
    progress.ShowProgress();
    platform::TBitmap24 picture(320, 240);
    if (withClip && !window.Preview->Player().CurrentFrame().Empty())
      picture.Assign(window.Preview->Player().CurrentFrame());
    else
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
          uint8_t* pixel = picture.ScanLine(y) + x * 3;
          pixel[0] = static_cast<uint8_t>(y);
          pixel[1] = static_cast<uint8_t>(x * 3 / 4);
          pixel[2] = static_cast<uint8_t>(200 - y / 2);
        }
    progress.imgPreview->DrawPicture(picture);
  };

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
    preference.show();
    Pump(50);
    ok = Save(WithCaption(preference), folder, "preference") && ok;
    preference.hide();
    if (withClip) {
      // The clip is the last row: it plays in the preview for a moment.
      window.Preview->StopPreview();
      files.Select(files.Count() - 1);
      window.FilesChanged(false);
      window.Preview->Play();
      Pump(1500);
      ok = Save(WithCaption(window), folder, "main-preview") && ok;
      window.Preview->StopPreview();
      ok = SaveEditDialogs(window, files.Count() - 1, folder) && ok;
    }
    showProgress();
    Pump(50);
    ok = Save(WithCaption(progress), folder, "progress") && ok;
    progress.hide();
    window.Preview->StopPreview();
  }
  window.Shell().SetExitWithoutAsking(true);
  window.close();
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace zanto::app

int main(int argc, char** argv) { return zanto::app::Run(argc, argv); }
