#pragma once

// The engine's contents from the three start-up lists: the native classes, their initialisers and the
// optional modules (set up in the module list's order). Once per process; later calls do nothing. The
// bindings enter with the script runtime's start. Main thread.
void AssemblePlayerEngine();
// Undoes it: the modules' clean-up in set-up order, then the classes'.
void DisassemblePlayerEngine();
