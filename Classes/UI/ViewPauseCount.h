#pragma once

// The pauses the shell's own views take while the user is inside them (an ad's action, a presented
// interstitial). The player pauses with the first and resumes only when the last one ends, so one
// view's end never undoes a pause another still holds. ShellSetPause itself keeps its meaning for
// every other caller. Main thread.

// Takes one pause; the first pauses the player.
void TakeViewPause();
// Ends the view's pause when it holds one (held); when no view holds one any more, the player
// resumes. A view that took none (held false) resumes the player only while no view holds one.
void EndViewPause(bool held);
int ViewPauseCount();

// What pauses and resumes the player: ShellSetPause unless a test installs another.
using ViewPauseHandler = void (*)(bool pause);
void SetViewPauseHandler(ViewPauseHandler handler); // null restores ShellSetPause
ViewPauseHandler GetViewPauseHandler();
