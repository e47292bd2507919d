#pragma once

// Shell callbacks that scripts hear about on the next frame: each setter raises a flag, and the
// player loop's DispatchDeferredShellEvents performs the action of every raised flag once, in the
// order below, and lowers it. Main thread only.
void SetDisplaysChangedEvent();
void SetBannerActionFinishedEvent();
void SetBannerLoadedEvent();
void SetInterstitialLoadedEvent();
void SetWillResignActiveEvent();
void SetDidBecomeActiveEvent();

void DispatchDeferredShellEvents();

// What the dispatch does, installed by the script bridge and the object model when they start.
// Until then (or for an action left null) a raised flag is lowered without effect.
struct DeferredShellEventActions
{
    void (*displaysUpdated)() = nullptr;
    void (*bannerActionFinished)() = nullptr;
    void (*bannerLoaded)() = nullptr;
    void (*interstitialLoaded)() = nullptr;
    // Sends the named engine message with one bool argument to every active game object.
    void (*sendMessageToAllActiveGameObjects)(const char* message, bool argument) = nullptr;
};
void SetDeferredShellEventActions(const DeferredShellEventActions& actions);
const DeferredShellEventActions& GetDeferredShellEventActions();
