/*
 * The hook object is shared with the player's callback, so it lives as long as either side holds
 * it. For each picture it applies the edits, counts the picture and, when asked, keeps a copy,
 * which the dialog takes under the same mutex.
 */
#include "tools/ui/PreviewHook.h"

namespace zanto::tools {

std::shared_ptr<TPreviewHook> TPreviewHook::Install(player::TPreviewPlayer& player, bool keepCopy) {
  auto hook = std::make_shared<TPreviewHook>();
  hook->KeepCopy_ = keepCopy;
  player.SetHook(true);
  player.SetOnHook([hook](player::TCustomPlayer*, platform::TBitmap24& bitmap, int64_t) {
    hook->Run(bitmap);
  });
  return hook;
}

void TPreviewHook::SetEdits(const TPreviewEdits& edits) {
  std::lock_guard lock(Mutex_);
  Edits_ = edits;
}

void TPreviewHook::Run(platform::TBitmap24& bitmap) {
  // The suspension is an atomic read taken without the lock.
  if (Suspended_) return;
  TPreviewEdits edits;
  {
    std::lock_guard lock(Mutex_);
    // The edits are copied under the lock so the edits themselves run without holding it.
    edits = Edits_;
  }
  ApplyPreviewEdits(bitmap, edits);
  ++Frames_;
  if (!KeepCopy_) return;
  std::lock_guard lock(Mutex_);
  Copy_.Assign(bitmap);
}

bool TPreviewHook::TakeCopy(platform::TBitmap24& target) {
  std::lock_guard lock(Mutex_);
  if (Copy_.Width() <= 0 || Copy_.Height() <= 0) return false;
  target.Assign(Copy_);
  return true;
}

void TPreviewHook::ClearCopy() {
  std::lock_guard lock(Mutex_);
  // With size 0, TakeCopy returns false until the next picture arrives.
  Copy_.SetSize(0, 0);
}

}  // namespace zanto::tools
