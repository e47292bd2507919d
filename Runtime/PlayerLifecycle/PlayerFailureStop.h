#pragma once

// A stop nobody asked for: the player found something it cannot go on with, such as its own data
// damaged (PlayerDataCheck.h) or a script exception that nothing caught on the main thread. From then
// on the shell runs no further frame and ends the run through its life cycle with status 1, never the
// clean end's 0. Main thread; each engine start clears it.
void RequestPlayerFailureStop();
// True once a failure stop was asked for, or once the player's data was found damaged.
bool IsPlayerFailureStopRequested();
void ClearPlayerFailureStop();
