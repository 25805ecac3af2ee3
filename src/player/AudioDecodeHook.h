#pragma once
// Test seam of the audio output: lets a test hold the audio callback just before it decodes, to
// show what other threads can do meanwhile.
namespace zanto::player {

// Called on the audio thread each time the callback is about to decode, with none of the
// player's locks held. Null (the default) calls nothing. Set it while no player runs.
using TAudioDecodeHook = void (*)();
void SetAudioDecodeHook(TAudioDecodeHook hook);

}  // namespace zanto::player
