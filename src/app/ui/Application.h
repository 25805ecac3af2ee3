#pragma once
#include <QApplication>

#include <QStringList>
#include <string>
#include <vector>

namespace zanto::app {

// The application object: every exception that escapes an event handler ends in the error
// report instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
  void SetErrorCaption(const std::string& caption) { ErrorCaption_ = caption; }

 private:
  std::string ErrorCaption_ = "Zanto Video Converter";
};

// The files named on a command line (QCoreApplication::arguments(): the program first, Qt's own
// options already taken out) as absolute paths, relative ones against the working folder.
std::vector<std::string> CommandLineFiles(const QStringList& arguments);

class THandOverServer;
class TfrmMain;
// The running window's end of the hand-over: files that arrive reach the window through the
// event loop (TfrmMain::OpenFiles). False when the server could not listen.
bool ListenForHandOver(THandOverServer& server, TfrmMain& window, const QString& serverName);

// The start-up sequence: hand the command line's files to a running window and exit, or
// splash, title, main window with those files, message loop.
int RunProgram(int argc, char** argv);

}  // namespace zanto::app
