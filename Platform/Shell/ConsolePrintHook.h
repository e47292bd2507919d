#pragma once
#include <cstdarg>
#include <cstdio>

// A console print hook as the engine's log calls it: (console level, printf format, arguments).
// A non-zero answer lets the print go on to standard output, zero suppresses it.
using ConsolePrintHook = int (*)(int level, const char* format, va_list args);
// The engine's installer of its console print hook.
using PrintHookSetter = void (*)(ConsolePrintHook hook);

// Sends one console print to the system log and answers 1, so that the print reaches standard
// output as well.
int LogToSystemConsole(int level, const char* format, va_list args);

// At launch: when the output has no position (a pipe or terminal rather than a file), installs LogToSystemConsole through the setter, so that
// console lines also reach the system log. Prints nothing; answers whether it installed the hook.
bool InstallPrintHook(PrintHookSetter setPrintHook, FILE* output = stdout);
