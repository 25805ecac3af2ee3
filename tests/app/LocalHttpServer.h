#pragma once
// A small HTTP server on 127.0.0.1 for tests that fetch files: each path answers with the
// responses given for it, one per request (the last one repeats), other paths with 404; a held
// response is never sent, so the fetch waits until the client gives up. Runs in the test's
// event loop.
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zanto::test {

class TLocalHttpServer {
 public:
  struct TResponse {
    int Status = 200;
    std::string Body;
    bool Hold = false;  // never answered: the connection stays open
  };

  TLocalHttpServer() {
    Server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&Server_, &QTcpServer::newConnection, [this] { Accept(); });
  }

  bool Listening() const { return Server_.isListening(); }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Server_.serverPort()) + path;
  }

  void Serve(const std::string& path, std::vector<TResponse> responses) {
    Routes_[path] = std::move(responses);
  }
  void Serve(const std::string& path, int status, const std::string& body) {
    Serve(path, {TResponse{status, body, false}});
  }
  int Requests(const std::string& path) const {
    const auto it = Counts_.find(path);
    return it == Counts_.end() ? 0 : it->second;
  }
  // Held requests of the path whose connection the client still keeps open.
  int OpenHeld(const std::string& path) {
    int open = 0;
    for (const auto& socket : Held_[path])
      if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
  }

 private:
  void Accept() {
    while (QTcpSocket* socket = Server_.nextPendingConnection()) {
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        const bool complete = request->contains("\r\n\r\n");
        request->append(socket->readAll());
        if (!complete && request->contains("\r\n\r\n")) Answer(socket, *request);
      });
    }
  }

  void Answer(QTcpSocket* socket, const QByteArray& request) {
    // "GET /path HTTP/1.1"
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const std::string path = words.size() > 1 ? words[1].toStdString() : "";
    const int index = Counts_[path]++;
    TResponse response{404, "not found", false};
    const auto route = Routes_.find(path);
    if (route != Routes_.end() && !route->second.empty())
      response = route->second[std::min<size_t>(index, route->second.size() - 1)];
    if (response.Hold) {
      Held_[path].emplace_back(socket);
      return;
    }
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(response.Status) + " " +
                            Reason(response.Status) +
                            "\r\nContent-Type: text/xml\r\nContent-Length: " +
                            QByteArray::number(static_cast<qsizetype>(response.Body.size())) +
                            "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->write(QByteArray::fromStdString(response.Body));
    socket->disconnectFromHost();
  }

  static QByteArray Reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      default: return "Status";
    }
  }

  QTcpServer Server_;
  std::map<std::string, std::vector<TResponse>> Routes_;
  std::map<std::string, int> Counts_;
  std::map<std::string, std::vector<QPointer<QTcpSocket>>> Held_;
};

// An address on 127.0.0.1 where nothing listens: a connection there is refused.
inline std::string RefusedLocalUrl(const std::string& path) {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace zanto::test
