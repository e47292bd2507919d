// The player's entry point.
#include <csignal>

#include "Platform/Shell/ConsolePrintHook.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"

int main(int argc, char** argv)
{
    // A closed pipe on standard output must not end the player at its first print.
    std::signal(SIGPIPE, SIG_IGN);
    // Before anything prints: with no seekable standard output, console lines also go to the system log.
    InstallPrintHook(&SetPrintHook);
    StartEngineCore(argc, argv);
    LogString("Engine core started");
    StopEngineCore();
    return 0;
}
