#pragma once
// Frames of script components without the player: a settable clock and a delayed-call manager made
// the engine's, and one frame in the player's order over them.
class DelayedCallManager;
class SettableEngineClock;

// Installs the clock and a new delayed-call manager in its slot; that manager.
DelayedCallManager* StartScriptFrames(SettableEngineClock& clock);
// Takes the manager out of its slot and destroys it, then uninstalls the clock.
void StopScriptFrames(DelayedCallManager* calls);
// One frame: the clock moves on a frame and 0.1 s; then the delayed calls due at the frame's start,
// Update, those due after it, LateUpdate, those again, and those due at the frame's end.
void RunScriptFrame(SettableEngineClock& clock, DelayedCallManager& calls);
