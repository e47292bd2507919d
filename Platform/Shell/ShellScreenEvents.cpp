#include "Platform/Shell/ShellScreenEvents.h"

#include <algorithm>
#include <vector>

namespace
{
// Never destroyed: observers that are themselves process-wide objects leave it at exit in any order.
std::vector<ShellScreenObserver*>& g_ScreenObservers = *new std::vector<ShellScreenObserver*>();
ShellBackend* g_ScreenBackend = nullptr;

template<class Call>
void ScreenEventsNotify(Call call)
{
    // A copy: an observer may add or remove observers while it is told.
    const std::vector<ShellScreenObserver*> observers = g_ScreenObservers;
    for (ShellScreenObserver* observer : observers)
        if (std::find(g_ScreenObservers.begin(), g_ScreenObservers.end(), observer) != g_ScreenObservers.end())
            call(*observer);
}
} // namespace

void AddShellScreenObserver(ShellScreenObserver* observer)
{
    if (observer != nullptr && std::find(g_ScreenObservers.begin(), g_ScreenObservers.end(), observer) == g_ScreenObservers.end())
        g_ScreenObservers.push_back(observer);
}

void RemoveShellScreenObserver(ShellScreenObserver* observer)
{
    g_ScreenObservers.erase(std::remove(g_ScreenObservers.begin(), g_ScreenObservers.end(), observer), g_ScreenObservers.end());
}

void PostScreenDidConnect(int screenId)
{
    ScreenEventsNotify([screenId](ShellScreenObserver& observer) { observer.ScreenDidConnect(screenId); });
}

void PostScreenDidDisconnect(int screenId)
{
    ScreenEventsNotify([screenId](ShellScreenObserver& observer) { observer.ScreenDidDisconnect(screenId); });
}

void PostDeviceOrientationChange(int from, int to)
{
    ScreenEventsNotify([from, to](ShellScreenObserver& observer) { observer.DeviceOrientationDidChange(from, to); });
}

void PostMainWindowResize(int width, int height)
{
    ScreenEventsNotify([width, height](ShellScreenObserver& observer) { observer.MainWindowDidResize(width, height); });
}

void SetShellScreenBackend(ShellBackend* backend) { g_ScreenBackend = backend; }
ShellBackend* GetShellScreenBackend() { return g_ScreenBackend; }
