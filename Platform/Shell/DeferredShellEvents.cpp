/*
 * Records shell callbacks as flags and performs their actions later in one pass. An event's enum
 * value is both its flag index and its place in the dispatch order. Raising a flag several times
 * before a dispatch leads to one action.
 */
#include "Platform/Shell/DeferredShellEvents.h"

namespace
{
enum DeferredEvent
{
    kDisplaysChanged,
    kBannerActionFinished,
    kBannerLoaded,
    kInterstitialLoaded,
    kWillResignActive,
    kDidBecomeActive,
    // Must stay last: it sizes the flag array and ends the dispatch loop.
    kDeferredEventCount
};

unsigned char g_Flags[kDeferredEventCount] = {};
DeferredShellEventActions g_Actions;

void Call(void (*action)())
{
    if (action != nullptr)
        action();
}
}

void SetDisplaysChangedEvent() { g_Flags[kDisplaysChanged] = 1; }
void SetBannerActionFinishedEvent() { g_Flags[kBannerActionFinished] = 1; }
void SetBannerLoadedEvent() { g_Flags[kBannerLoaded] = 1; }
void SetInterstitialLoadedEvent() { g_Flags[kInterstitialLoaded] = 1; }
void SetWillResignActiveEvent() { g_Flags[kWillResignActive] = 1; }
void SetDidBecomeActiveEvent() { g_Flags[kDidBecomeActive] = 1; }

void DispatchDeferredShellEvents()
{
    // An action that raises a flag further down the order is served in this same pass; an earlier
    // flag waits for the next call.
    for (int event = 0; event < kDeferredEventCount; ++event)
    {
        if (g_Flags[event] == 0)
            continue;
        // Lowered first, so that an action raising its own flag again is heard on the next frame.
        g_Flags[event] = 0;
        switch (event)
        {
            case kDisplaysChanged: Call(g_Actions.displaysUpdated); break;
            case kBannerActionFinished: Call(g_Actions.bannerActionFinished); break;
            case kBannerLoaded: Call(g_Actions.bannerLoaded); break;
            case kInterstitialLoaded: Call(g_Actions.interstitialLoaded); break;
            // Both events share one message, with true for resigning and false for becoming
            // active. If both flags are up, true is sent first, whichever was raised first.
            case kWillResignActive:
            case kDidBecomeActive:
                if (g_Actions.sendMessageToAllActiveGameObjects != nullptr)
                    g_Actions.sendMessageToAllActiveGameObjects("OnApplicationPause", event == kWillResignActive);
                break;
        }
    }
}

// Replaces the whole set. To change one action, start from a copy of the current set, or the
// others become null.
void SetDeferredShellEventActions(const DeferredShellEventActions& actions) { g_Actions = actions; }
const DeferredShellEventActions& GetDeferredShellEventActions() { return g_Actions; }
