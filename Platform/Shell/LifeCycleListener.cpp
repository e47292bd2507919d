#include "Platform/Shell/LifeCycleListener.h"

#include <vector>

namespace
{
std::vector<LifeCycleListener*>& Listeners()
{
    static std::vector<LifeCycleListener*> listeners;
    return listeners;
}
}

const char* LifeCycleNoticeName(LifeCycleNotice notice)
{
    switch (notice)
    {
        case LifeCycleNotice::kDidFinishLaunching: return "didFinishLaunching";
        case LifeCycleNotice::kDidBecomeActive: return "didBecomeActive";
        case LifeCycleNotice::kWillResignActive: return "willResignActive";
        case LifeCycleNotice::kDidEnterBackground: return "didEnterBackground";
        case LifeCycleNotice::kWillEnterForeground: return "willEnterForeground";
        case LifeCycleNotice::kWillTerminate: return "willTerminate";
    }
    return "";
}

void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    if (listener != nullptr)
        Listeners().push_back(listener);
}

void DeliverLifeCycleNotice(LifeCycleListener& listener, LifeCycleNotice notice)
{
    switch (notice)
    {
        case LifeCycleNotice::kDidFinishLaunching: listener.DidFinishLaunching(notice); break;
        case LifeCycleNotice::kDidBecomeActive: listener.DidBecomeActive(notice); break;
        case LifeCycleNotice::kWillResignActive: listener.WillResignActive(notice); break;
        case LifeCycleNotice::kDidEnterBackground: listener.DidEnterBackground(notice); break;
        case LifeCycleNotice::kWillEnterForeground: listener.WillEnterForeground(notice); break;
        case LifeCycleNotice::kWillTerminate: listener.WillTerminate(notice); break;
    }
}

void PostLifeCycleNotice(LifeCycleNotice notice)
{
    // A listener may register another while being told; that one hears the next notice.
    std::vector<LifeCycleListener*> listeners = Listeners();
    for (LifeCycleListener* listener : listeners)
        DeliverLifeCycleNotice(*listener, notice);
}

void UnregisterAllLifeCycleListeners() { Listeners().clear(); }
