#pragma once
// The two ends of the hand-over between window programs of one user: the program that starts
// while another one runs sends its files (HandFilesOver) and exits; the running one listens
// (THandOverServer) and adds them. The message and its rules are in app/HandOver.h.
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <string>
#include <vector>

namespace zanto::app {

// How long a starting program waits for the running one to take its files before it starts
// on its own: long enough for a window busy probing files, short enough not to feel stuck.
constexpr int kHandOverTimeoutMs = 5000;

// Sends the files (absolute paths) to the program listening under serverName and waits for
// its answer. True when it took them; False when no one listens or no answer came in time.
// Blocks without an event loop, so it also works before the application's loop runs.
bool HandFilesOver(const QString& serverName, const std::vector<std::string>& files,
                   int timeoutMs = kHandOverTimeoutMs);

class THandOverServer : public QObject {
  Q_OBJECT
 public:
  explicit THandOverServer(QObject* parent = nullptr);
  // Listens under the name, for this user only. A name left behind by a program that ended
  // without closing its server (a crash) is taken over: the caller first tried HandFilesOver,
  // so no one answers on it. False when the name cannot be used; the program then runs alone.
  bool Listen(const QString& serverName);
  QString FullServerName() const { return Server_.fullServerName(); }

 signals:
  // A complete message arrived (and was answered). Emitted from the event loop.
  void FilesReceived(const QStringList& files);

 private:
  void AcceptConnections();
  QLocalServer Server_;
};

}  // namespace zanto::app
