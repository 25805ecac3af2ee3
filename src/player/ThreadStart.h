#pragma once
// Starting the player's threads. The system may refuse a thread (out of threads or memory); the
// player then reports it through its error message and stops, where the exception of an unchecked
// start would end the program.
#include <functional>
#include <thread>

namespace zanto::player {

// The player's threads, named so that a test can refuse one of them.
enum TPlayerThread { ptRead, ptVideo, ptSubtitle, ptSilentAudio, ptPlay, ptEvent };

// What a refused start is reported as (the player's users know this text).
inline constexpr const char* kThreadStartFailed = "SDL_CreateThread() failed.";

// Runs body on a new thread stored in thread; false, with thread left empty, when none could be
// created.
bool StartThread(TPlayerThread which, std::thread& thread, std::function<void()> body);

// Test seam: asked before every start; false refuses that start as the system would. Null (the
// default) lets every start through. Set it while no player runs.
using TThreadStartFilter = bool (*)(TPlayerThread which);
void SetThreadStartFilter(TThreadStartFilter filter);

}  // namespace zanto::player
