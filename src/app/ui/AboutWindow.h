#pragma once
// The about box: title and version, a link to the home page, "&Ok".
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/GlobalObject.h"

namespace zanto::app {

// A link that looks like one: blue, red while the pointer is over it, a hand cursor; a click
// opens its target with the shell.
class TLinkLabel : public QLabel {
 public:
  explicit TLinkLabel(QWidget* parent = nullptr);
  void SetTarget(const std::string& target);
  bool Hovered() const { return Hovered_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetHovered(bool hovered);
  std::string Target_;
  bool Hovered_ = false;
};

class TfrmAbout : public QDialog {
 public:
  TfrmAbout(const TGlobalObject& global, QWidget* parent = nullptr);

  QLabel* lblTitle;
  TLinkLabel* lblLink;
  QPushButton* btnOk;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const TGlobalObject& Global_;
};

}  // namespace zanto::app
