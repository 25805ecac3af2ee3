#pragma once
// The part of an editing dialog that the player's decoding thread touches: the row's edits as
// copied when the dialog opened, a switch that silences the hook, and the last picture it
// produced. Dialog and hook share it, so a picture decoded while the dialog goes away still
// finds it alive; nothing here ever waits for the user-interface thread.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/Bitmap24.h"
#include "player/PreviewPlayer.h"
#include "tools/PreviewEdits.h"

namespace zanto::tools {

class TPreviewHook {
 public:
  // Installs the hook on the player; keepCopy: keep a copy of every finished picture.
  static std::shared_ptr<TPreviewHook> Install(player::TPreviewPlayer& player, bool keepCopy);

  void SetEdits(const TPreviewEdits& edits);
  void SetSuspended(bool suspended) { Suspended_ = suspended; }
  bool Suspended() const { return Suspended_; }

  // Copies the last finished picture into `target`; False when there is none yet.
  bool TakeCopy(platform::TBitmap24& target);
  void ClearCopy();
  // Pictures the hook has drawn on since it was installed.
  int Frames() const { return Frames_; }

 private:
  void Run(platform::TBitmap24& bitmap);

  bool KeepCopy_ = false;
  std::atomic<bool> Suspended_{false};
  std::atomic<int> Frames_{0};
  std::mutex Mutex_;  // guards Edits_ and Copy_
  TPreviewEdits Edits_;
  platform::TBitmap24 Copy_;
};

}  // namespace zanto::tools
