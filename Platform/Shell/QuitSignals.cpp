#include "Platform/Shell/QuitSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t g_QuitSignal = 0;

void OnQuitSignal(int signal)
{
    g_QuitSignal = 1;
    // The next one of the same kind takes the default action.
    std::signal(signal, SIG_DFL);
}
}

void InstallQuitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the player the same way: its life cycle runs and what it saved is written.
    sigaction(SIGHUP, &action, nullptr);
}

bool QuitSignalReceived() { return g_QuitSignal != 0; }
void ClearQuitSignal() { g_QuitSignal = 0; }
