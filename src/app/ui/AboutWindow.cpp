/*
 * Builds the About dialog with a centred bold title, a clickable link label and an Ok button. The
 * title and link text are filled in each time the dialog is shown, from the global object's title,
 * version and home address. The link label turns red while hovered and opens its target through
 * the platform shell on a left-button release inside it.
 */
#include "app/ui/AboutWindow.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/Shell.h"

namespace zanto::app {

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  // Sets the starting look before any mouse event: blue and underlined.
  SetHovered(false);
}

void TLinkLabel::SetTarget(const std::string& target) {
  // The shown text is the target itself.
  Target_ = target;
  setText(QString::fromStdString(target));
}

void TLinkLabel::SetHovered(bool hovered) {
  Hovered_ = hovered;
  QPalette p = palette();
  // Red while the pointer is over the label, blue otherwise. The underline is set on every call,
  // so both states keep it.
  p.setColor(QPalette::WindowText, hovered ? Qt::red : Qt::blue);
  setPalette(p);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  SetHovered(true);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  SetHovered(false);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The target opens only if the left button is released inside the label, so pressing and
  // dragging out cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    platform::TShell::OpenOrShow(Target_);
    event->accept();
  }
}

TfrmAbout::TfrmAbout(const TGlobalObject& global, QWidget* parent)
    : QDialog(parent), Global_(global) {
  setWindowTitle("About");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  lblTitle = new QLabel(this);
  lblTitle->setAlignment(Qt::AlignCenter);
  QFont titleFont = lblTitle->font();
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  lblLink = new TLinkLabel(this);
  lblLink->setAlignment(Qt::AlignCenter);
  btnOk = new QPushButton("&Ok", this);
  btnOk->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addStretch();
  layout->addStretch();
  layout->addWidget(lblTitle);
  layout->addSpacing(12);
  layout->addWidget(lblLink);
  layout->addStretch();
  layout->addLayout(buttons);
  // Ok closes the dialog as accepted; being the default button, Enter does the same.
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  // The size is fixed on every show, so the layout cannot stretch the dialog.
  setFixedSize(360, 190);
  // The texts are read at show time, so the dialog reflects the global values as they are then.
  lblTitle->setText(QString::fromStdString(Global_.AppTitle + Global_.VersionText));
  lblLink->SetTarget(Global_.HomeURL);
  QDialog::showEvent(event);
}

}  // namespace zanto::app
