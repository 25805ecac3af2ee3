#pragma once
// The position bar of the trim and crop dialogs: a horizontal slider whose maximum is its
// width in pixels, that can show a selected range, and that reports a left-button release so
// the dialog seeks once, when the user lets go.
#include <QSlider>
#include <functional>

namespace zanto::tools {

class TPreviewBar : public QSlider {
 public:
  explicit TPreviewBar(QWidget* parent = nullptr);

  void SetSelection(int start, int end);
  int SelStart() const { return SelStart_; }
  int SelEnd() const { return SelEnd_; }
  // Hides the thumb (a file without a duration has nowhere to go).
  void SetThumbVisible(bool visible);
  bool ThumbVisible() const { return ThumbVisible_; }

  // Raised after the left button was released over the bar.
  std::function<void()> OnReleased;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int SelStart_ = 0, SelEnd_ = 0;
  bool ThumbVisible_ = true;
};

}  // namespace zanto::tools
