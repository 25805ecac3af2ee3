/*
 * Passes file paths from a starting process to a running one over a local socket. HandFilesOver
 * connects, writes the encoded message and blocks until the acknowledgement arrives, all within
 * one deadline. THandOverServer listens and gathers each connection's bytes until
 * ParseHandOverMessage sees a whole message. It answers a valid message with the acknowledgement
 * and emits FilesReceived, and aborts invalid connections and those that stall.
 */
#include "app/ui/HandOverServer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

#include "app/HandOver.h"

namespace zanto::app {

bool HandFilesOver(const QString& serverName, const std::vector<std::string>& files,
                   int timeoutMs) {
  // One deadline spans connecting, writing and reading, so the whole exchange stays within
  // timeoutMs rather than taking timeoutMs per step.
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  const std::string message = EncodeHandOverMessage(files);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  const QByteArray ack(kHandOverAck);
  QByteArray answer;
  // Reading goes on until at least as many bytes as the acknowledgement have come; the answer only
  // has to begin with it.
  while (answer.size() < ack.size()) {
    if (socket.bytesAvailable() == 0 &&
        !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      return false;
    answer += socket.readAll();
  }
  return answer.startsWith(ack);
}

THandOverServer::THandOverServer(QObject* parent) : QObject(parent) {
  connect(&Server_, &QLocalServer::newConnection, this, &THandOverServer::AcceptConnections);
}

bool THandOverServer::Listen(const QString& serverName) {
  // Limits the socket to the current user.
  Server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (Server_.listen(serverName)) return true;
  // Only an address-in-use error is treated as a stale name: the name is removed and listening is
  // tried once more.
  if (Server_.serverError() != QAbstractSocket::AddressInUseError) return false;
  QLocalServer::removeServer(serverName);
  return Server_.listen(serverName);
}

void THandOverServer::AcceptConnections() {
  // A sender that connects and never completes its message is dropped after this long.
  constexpr int kMessageTimeoutMs = 2 * kHandOverTimeoutMs;
  while (QLocalSocket* socket = Server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the lambda, so the partial message lives across every readyRead of this socket.
    auto received = std::make_shared<std::string>();
    const auto read = [this, socket, received] {
      const QByteArray bytes = socket->readAll();
      received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      const THandOverMessage message = ParseHandOverMessage(*received);
      if (message.Status == THandOverParse::Incomplete) return;
      // One message a connection: what follows is not read.
      disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
      received->clear();
      if (message.Status == THandOverParse::Invalid) {
        socket->abort();
        socket->deleteLater();
        return;
      }
      socket->write(kHandOverAck);
      socket->disconnectFromServer();
      QStringList files;
      for (const std::string& file : message.Files) files.append(QString::fromStdString(file));
      emit FilesReceived(files);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Bytes that arrived before readyRead was connected would emit no new signal, so they are read
    // at once.
    if (socket->bytesAvailable() > 0) read();
    // The socket is the timer's context, so the timer does nothing once the socket is gone; a
    // connection still open when it fires is aborted.
    QTimer::singleShot(kMessageTimeoutMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
  }
}

}  // namespace zanto::app
