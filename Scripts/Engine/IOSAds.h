#pragma once
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::iOS
{
// The script side of ad banners: the shell calls the Fire methods on the frame after its banner
// loaded an ad or finished an action the user started on it; each raises its event.
class ADBannerView : public scripting::ScriptObject
{
public:
    using BannerDelegate = scripting::Delegate<void()>;

    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();
    static void add_onBannerWasClicked(const scripting::Ref<BannerDelegate>& handler);
    static void remove_onBannerWasClicked(const scripting::Ref<BannerDelegate>& handler);
    static void add_onBannerWasLoaded(const scripting::Ref<BannerDelegate>& handler);
    static void remove_onBannerWasLoaded(const scripting::Ref<BannerDelegate>& handler);

    static scripting::Ref<BannerDelegate> s_OnBannerWasClicked;
    static scripting::Ref<BannerDelegate> s_OnBannerWasLoaded;
};

// The script side of interstitial ads: the shell calls FireInterstitialWasLoaded on the frame after an
// interstitial loaded.
class ADInterstitialAd : public scripting::ScriptObject
{
public:
    using InterstitialDelegate = scripting::Delegate<void()>;

    static void FireInterstitialWasLoaded();
    static void add_onInterstitialWasLoaded(const scripting::Ref<InterstitialDelegate>& handler);
    static void remove_onInterstitialWasLoaded(const scripting::Ref<InterstitialDelegate>& handler);

    static scripting::Ref<InterstitialDelegate> s_OnInterstitialWasLoaded;
};
} // namespace QuarnEngine::iOS
