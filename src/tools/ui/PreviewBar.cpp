/*
 * Paints the selection band first, then either the whole standard slider or only its groove when
 * the thumb is hidden. Reports left-button releases that end inside the bar.
 */
#include "tools/ui/PreviewBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace zanto::tools {

TPreviewBar::TPreviewBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setTickPosition(QSlider::NoTicks);
}

void TPreviewBar::SetSelection(int start, int end) {
  SelStart_ = start;
  SelEnd_ = end;
  update();
}

void TPreviewBar::SetThumbVisible(bool visible) {
  ThumbVisible_ = visible;
  update();
}

void TPreviewBar::paintEvent(QPaintEvent* event) {
  // An empty or reversed selection, or an empty range, draws no band.
  if (SelEnd_ > SelStart_ && maximum() > minimum()) {
    // The selected range as a band along the groove, in the bar's own scale.
    QPainter p(this);
    const int span = maximum() - minimum();
    // Range positions map to pixels: with range 0 to 376, width 376 and selection 94 to 188, the
    // band runs from x 94 to x 188, 6 pixels tall and centred.
    const int x1 = (SelStart_ - minimum()) * width() / span;
    const int x2 = (SelEnd_ - minimum()) * width() / span;
    p.fillRect(QRect(x1, height() / 2 - 3, std::max(1, x2 - x1), 6), palette().highlight());
  }
  if (ThumbVisible_) {
    QSlider::paintEvent(event);
    return;
  }
  QPainter p(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  // With only the groove drawn there is no thumb to show or grab.
  option.subControls = QStyle::SC_SliderGroove;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}

void TPreviewBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  // A release outside the bar, or with another button, raises nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnReleased)
    OnReleased();
}

}  // namespace zanto::tools
