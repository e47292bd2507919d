#pragma once

// Makes SIGINT, SIGTERM and SIGHUP ask the running application to end cleanly (its next step terminates it)
// instead of killing the process. A second signal of the same kind ends the process at once, so a
// stuck player can still be stopped.
void InstallQuitSignalHandlers();
// True once a quit signal arrived; ClearQuitSignal forgets it (tests).
bool QuitSignalReceived();
void ClearQuitSignal();
