#include "app/ui/NewsCheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include "app/ErrorReport.h"
#include "app/MainShell.h"
#include "app/VersionText.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

namespace zanto::app {
namespace {

// QSaveFile writes beside the target and renames only on commit: a reader never meets half a
// file, and a failed write leaves the previous copy in place.
bool ReplaceFile(const std::string& file, const QByteArray& body) {
  QSaveFile out(QString::fromStdString(file));
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(body) != body.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace

QNetworkReply* FetchNewsFile(QNetworkAccessManager& manager, const std::string& url,
                             const std::string& file, std::function<void(bool)> done,
                             int timeoutMs) {
  QNetworkRequest request(QUrl(QString::fromStdString(url)));
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = manager.get(request);
  // The reply is the connection's context, so AbandonNewsFetch can cut exactly this one.
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply, file, done = std::move(done)] {
                     // Qt turns HTTP error statuses (404, 500, ...) into reply errors as well.
                     const bool ok = reply->error() == QNetworkReply::NoError &&
                                     ReplaceFile(file, reply->readAll());
                     reply->deleteLater();
                     done(ok);
                   });
  return reply;
}

void AbandonNewsFetch(QNetworkReply* reply) {
  if (!reply) return;
  QObject::disconnect(reply, &QNetworkReply::finished, reply, nullptr);
  reply->abort();
  reply->deleteLater();
}

TNewsCheck::TNewsCheck(TMainShell& shell, TNewsList& list, QObject* parent)
    : QObject(parent), Shell_(shell), List_(list) {}

TNewsCheck::~TNewsCheck() { Abandon(); }

void TNewsCheck::Abandon() {
  AbandonNewsFetch(Reply_);
  Reply_ = nullptr;
  Running_ = false;
}

void TNewsCheck::Start() {
  Abandon();
  const unsigned run = ++Run_;
  Running_ = true;
  Shell_.SetExitWithoutAsking(false);
  Files_ = NewsFilePaths(Shell_.Global().SettingsFileName);
  Url_ = NewsUrl();
  Reply_ = FetchNewsFile(Manager_, Url_, Files_.Fetched, [this, run](bool fetched) {
    if (run != Run_) return;
    Reply_ = nullptr;
    AfterFirstFetch(run, fetched);
  });
}

void TNewsCheck::AfterFirstFetch(unsigned run, bool fetched) {
  try {
    if (fetched && platform::FileExists(Files_.Fetched)) {
      const TNewsContent content = ReadNewsHeader(TNewsDocument(Files_.Fetched));
      if (IsNewerVersion(content.NewestVersion, BuildVersionText())) {
        const int answer = platform::TMessageBox::Show(
            UpgradeQuestion(Shell_.Global().AppTitle, content.NewestVersion), kUpgradeCaption,
            platform::MB_YESNO | platform::MB_ICONQUESTION);
        // The question waits for the user; the window may have started the step again meanwhile.
        if (run != Run_) return;
        if (answer == platform::IDYES) {
          // The browser downloads the installer; this program only gets out of its way.
          platform::TShell::OpenOrShow(Shell_.Global().DownloadURL);
          Shell_.SetExitWithoutAsking(true);
          const auto close = OnCloseMainWindow;
          Finish();
          if (close) close();
          return;
        }
      }
      List_.NewestVersion = content.NewestVersion;
      Reply_ = FetchNewsFile(Manager_, Url_, Files_.Local, [this, run, content](bool) {
        if (run != Run_) return;
        Reply_ = nullptr;
        AfterSecondFetch(content);
      });
      return;
    }
    if (platform::FileExists(Files_.Local)) {
      ReadLocalNews(Files_.Local, List_);
    } else {
      List_.Entries = BuiltInNewsEntries();
    }
  } catch (const std::exception& error) {
    ReportError(error);
  }
  Finish();
}

void TNewsCheck::AfterSecondFetch(const TNewsContent& content) {
  // Whether or not the second fetch came through, the entries' texts come from the local copy
  // (fresh, or the one of an earlier start) and their links from the file fetched first.
  try {
    if (content.Count > 0) {
      const TNewsDocument texts(Files_.Local);
      const TNewsDocument links(Files_.Fetched);
      List_.Entries = ReadNewsEntries(content.Count, texts, links);
    }
  } catch (const std::exception& error) {
    ReportError(error);
  }
  Finish();
}

void TNewsCheck::ReportError(const std::exception& error) {
  ShowApplicationError(Shell_.Global().AppTitle, error);
}

// Last thing a step does: OnFinished may start the step again or even destroy this object.
void TNewsCheck::Finish() {
  Running_ = false;
  if (OnFinished) {
    const auto finished = OnFinished;
    finished();
  }
}

}  // namespace zanto::app
