/*
 * Connects the platform layer to Qt. InstallQtPlatform records the calling thread as the main one.
 * Wake-ups from other threads queue a CheckSynchronize call onto the application's event loop, and
 * waits pump its events. Shell opens go to QDesktopServices, and with widgets message boxes become
 * a QMessageBox built from the request's flags.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMetaObject>
#include <QUrl>

#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

namespace zanto::platform {
namespace {

QMessageBox::Icon IconOf(unsigned flags) {
  // The low four bits of the flags pick the buttons and the next four the icon, so each is masked
  // out on its own.
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowQtBox(const TMessageBoxRequest& request) {
  QMessageBox box(IconOf(request.Flags), QString::fromStdString(request.Caption),
                  QString::fromStdString(request.Text));
  if (request.SelectableText)
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  switch (request.Flags & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  // Custom texts go to the buttons present, in the order Yes, No, Cancel; an OK-only box takes
  // none, and extra texts are ignored.
  const QMessageBox::StandardButton order[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
  size_t named = 0;
  for (QMessageBox::StandardButton standard : order) {
    QAbstractButton* button = box.button(standard);
    if (!button || named >= request.ButtonTexts.size()) continue;
    button->setText(QString::fromStdString(request.ButtonTexts[named++]));
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // Any other result, Ok included, gives IDOK.
    default: return IDOK;
  }
}

}  // namespace

void InstallQtPlatform(bool withWidgets) {
  TMainThread::SetMainThread();
  TMainThread::SetWakeUp([] {
    // Before an application exists the wake-up is dropped.
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [] { TMainThread::CheckSynchronize(); }, Qt::QueuedConnection);
  });
  TMainThread::SetProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
  if (withWidgets) TMessageBox::SetHandler(ShowQtBox);
  TShell::SetOpenHandler([](const std::string& target) {
    const QString t = QString::fromStdString(target);
    // An existing path becomes a file URL; anything else is parsed as a URL as given.
    const QUrl url = QFileInfo::exists(t) ? QUrl::fromLocalFile(t) : QUrl(t);
    return QDesktopServices::openUrl(url);
  });
}

}  // namespace zanto::platform
