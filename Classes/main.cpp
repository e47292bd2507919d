// The player's entry point.
#include <csignal>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    StartEngineCore(argc, argv);
    LogString("Engine core started");
    StopEngineCore();
    return 0;
}
