#pragma once
#include <exception>
#include <string>

// Makes HandleUncaughtException the process's terminate handler, remembering the handler installed
// before (a crash reporter's, say) so that it still runs. Installing twice keeps the first remembered
// handler.
void InstallUncaughtExceptionHandler();
// The terminate handler: writes "Uncaught exception: <type>: <reason>" and the call stack to the
// system log and standard error, then calls the remembered handler, or aborts when there is none.
// An out-of-memory exception instead ends the program with exit status 1 after one line saying so
// (ExitForMissingMemory).
[[noreturn]] void HandleUncaughtException();
// The report's text for one exception; the empty pointer reports a terminate without an exception.
std::string DescribeUncaughtException(std::exception_ptr exception, const std::string& stack);

// Stops the process at once with a trap instruction.
[[noreturn]] void CrashTrap();
// What a fatal script exception does: traps on the main thread, returns on any other thread.
void NativeUnhandledExceptionHandler();
// True on the process's first thread.
bool IsProcessMainThread();
