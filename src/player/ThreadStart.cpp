/*
 * Starts a player thread only after the optional test filter allows it; a refusal by the filter or
 * a std::system_error from thread creation both return false.
 */
#include "player/ThreadStart.h"

#include <atomic>
#include <system_error>

namespace zanto::player {

namespace {
std::atomic<TThreadStartFilter> StartFilter{nullptr};
}  // namespace

void SetThreadStartFilter(TThreadStartFilter filter) { StartFilter = filter; }

bool StartThread(TPlayerThread which, std::thread& thread, std::function<void()> body) {
  // The filter is loaded once, so this call sees a single filter even if another is set meanwhile.
  if (const TThreadStartFilter filter = StartFilter.load(); filter && !filter(which)) return false;
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace zanto::player
