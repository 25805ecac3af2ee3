#pragma once
// The news step of the main window's show: fetch the news file, offer an upgrade when it names a
// newer version, keep a local copy and fill the advertised-products list. Every fetch runs
// without blocking, so the window is usable while the vendor's server is slow or away.
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "app/News.h"
#include "app/NewsList.h"

class QNetworkReply;

namespace zanto::app {

class TMainShell;

// One HTTP GET of url. When it ends, done(true) if the body replaced file, done(false) on any
// failure (no connection, time-out, an HTTP error, a file that cannot be written) with file left
// as it was: the body goes to a temporary file that is renamed over it only when complete.
// done runs from the event loop. The reply belongs to manager; a caller that gives up on the
// fetch calls AbandonNewsFetch on it, after which done never runs.
QNetworkReply* FetchNewsFile(QNetworkAccessManager& manager, const std::string& url,
                             const std::string& file, std::function<void(bool)> done,
                             int timeoutMs = kNewsTransferTimeoutMs);
void AbandonNewsFetch(QNetworkReply* reply);

class TNewsCheck : public QObject {
  Q_OBJECT
 public:
  // shell: the program-wide names (title, download address, settings file beside which the two
  // news files live) and the exit-without-asking flag. list: filled by the step.
  TNewsCheck(TMainShell& shell, TNewsList& list, QObject* parent = nullptr);
  ~TNewsCheck() override;

  // Runs the step from its beginning and returns at once; the rest follows from the event loop.
  // A step still running is abandoned first: its fetch is cancelled and nothing it would have
  // read reaches the list (a theme change shows the window again while the first fetch waits).
  void Start();
  bool Running() const { return Running_; }

  // Asked when the user agreed to upgrade: the window closes without the exit question.
  std::function<void()> OnCloseMainWindow;
  // The step ended: files read, built-in list taken, upgrade started or error reported. An
  // abandoned step does not report; the step that replaced it does.
  std::function<void()> OnFinished;

 private:
  void Abandon();
  void AfterFirstFetch(unsigned run, bool fetched);
  void AfterSecondFetch(const TNewsContent& content);
  void ReportError(const std::exception& error);
  void Finish();

  TMainShell& Shell_;
  TNewsList& List_;
  QNetworkAccessManager Manager_;
  QPointer<QNetworkReply> Reply_;  // the fetch under way, if any
  TNewsFiles Files_;
  std::string Url_;
  unsigned Run_ = 0;  // counts the starts; a callback of an older run finds it changed
  bool Running_ = false;
};

}  // namespace zanto::app
