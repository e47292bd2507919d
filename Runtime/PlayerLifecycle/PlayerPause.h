#pragma once

// The engine's pause state, process-wide: 0 running, 1 paused without the screen steps, 2 paused.
// The shell sets 0 and 2; shutdown stores 2 directly. Main thread.
int GetPlayerPause();
// Moves to the state: audio paused or resumed, the time manager told that the next frame follows a
// pause, and for state 2 the screen manager told that the mouse left and the cursor is free. Nothing
// happens for the current state, for 1 while at 2, or before the build settings exist (start-up).
void SetPlayerPause(int state);
// Stores the state without any of the steps above (player shutdown).
void StorePlayerPause(int state);

// Sends "OnApplicationFocus" with the flag to every active game object, for builds newer than
// 2.6.1f3; nothing before the build settings exist.
void SetPlayerFocus(bool focus);

// Stores the player setting when it differs; turning it on also resumes a paused player.
void SetRunInBackground(bool run);

// Lets the shell's deferred events reach the scripts: "OnApplicationPause" and the other messages the
// shell defers are sent through the engine's broadcast, and a change of displays calls the script
// side's Display.FireDisplaysUpdated. Engine start-up installs it.
void InstallShellEventBroadcast();
