#include "app/ui/Application.h"

#include <QDir>
#include <QTimer>

#include "app/ErrorReport.h"
#include "app/HandOver.h"
#include "app/ui/CoverWindow.h"
#include "app/ui/HandOverServer.h"
#include "app/ui/MainWindow.h"
#include "platform/ProcessLimits.h"
#include "platform/Shell.h"
#include "platform/qt/QtPlatform.h"

namespace zanto::app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowApplicationError(ErrorCaption_, e);
  } catch (...) {
    ShowApplicationError(ErrorCaption_, std::runtime_error("Unknown error"));
  }
  return false;
}

std::vector<std::string> CommandLineFiles(const QStringList& arguments) {
  std::vector<std::string> files;
  for (qsizetype i = 1; i < arguments.size(); ++i) files.push_back(arguments[i].toStdString());
  return AbsoluteFilePaths(files, QDir::currentPath().toStdString());
}

bool ListenForHandOver(THandOverServer& server, TfrmMain& window, const QString& serverName) {
  QObject::connect(&server, &THandOverServer::FilesReceived, &window, &TfrmMain::OpenFiles,
                   Qt::QueuedConnection);
  return server.Listen(serverName);
}

int RunProgram(int argc, char** argv) {
  TApplication app(argc, argv);
  // One window per user: a program already running takes the files and comes to the front.
  const std::vector<std::string> files = CommandLineFiles(QCoreApplication::arguments());
  const QString serverName = QString::fromStdString(HandOverServerName());
  if (HandFilesOver(serverName, files)) return 0;

  platform::InstallQtPlatform(true);
  platform::TShell::SetPowerOffHandler(platform::SystemPowerOff);
  platform::RaiseOpenFileLimit();

  TfrmCover cover;
  cover.show();
  cover.repaint();
  app.setApplicationName("Zanto Video Converter");

  TfrmMain main;
  THandOverServer server;
  // Without the name (say, an unusable runtime folder) this window still works, only alone.
  ListenForHandOver(server, main, serverName);
  main.show();
  cover.CloseWhenShown(&main);
  if (!files.empty()) {
    QStringList paths;
    for (const std::string& file : files) paths.append(QString::fromStdString(file));
    // Added from the event loop once the window is up, as if dropped on it.
    QTimer::singleShot(0, &main, [&main, paths] { main.AddFiles(paths); });
  }
  return app.exec();
}

}  // namespace zanto::app
