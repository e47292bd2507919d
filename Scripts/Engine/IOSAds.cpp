/*
 * Keeps the script handlers for banner and interstitial events in static delegates and raises them
 * on request. The add and remove methods replace the stored delegate with a combined or reduced
 * one, and the Fire methods pass it to a shared helper that invokes it. Handlers belong to the
 * class, not to an ad object, so every subscriber shares the same three events.
 */
#include "Scripts/Engine/IOSAds.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine::iOS
{
namespace
{
// The parameter is a reference to the static event itself, so a handler that unsubscribes changes
// what it refers to while the call is running. The local copy is what gets tested and invoked. An
// event without handlers is null and raises nothing.
template<class D>
void RaiseAdEvent(const scripting::Ref<D>& event)
{
    // Held for the call: a handler may remove itself.
    if (scripting::Ref<D> handler = event)
        handler->Invoke();
}
} // namespace

// Starts null, which is the state before the first subscription.
scripting::Ref<ADBannerView::BannerDelegate> ADBannerView::s_OnBannerWasClicked;
scripting::Ref<ADBannerView::BannerDelegate> ADBannerView::s_OnBannerWasLoaded;
scripting::Ref<ADInterstitialAd::InterstitialDelegate> ADInterstitialAd::s_OnInterstitialWasLoaded;

void ADBannerView::FireBannerWasClicked() { RaiseAdEvent(s_OnBannerWasClicked); }
void ADBannerView::FireBannerWasLoaded() { RaiseAdEvent(s_OnBannerWasLoaded); }
void ADBannerView::add_onBannerWasClicked(const scripting::Ref<BannerDelegate>& handler)
{
    // Combine returns the new delegate, so the result must be stored back or the subscription is
    // lost.
    s_OnBannerWasClicked = BannerDelegate::Combine(s_OnBannerWasClicked, handler);
}
void ADBannerView::remove_onBannerWasClicked(const scripting::Ref<BannerDelegate>& handler)
{
    // The result is stored back here too; without the assignment the handler would stay
    // subscribed.
    s_OnBannerWasClicked = BannerDelegate::Remove(s_OnBannerWasClicked, handler);
}
void ADBannerView::add_onBannerWasLoaded(const scripting::Ref<BannerDelegate>& handler)
{
    s_OnBannerWasLoaded = BannerDelegate::Combine(s_OnBannerWasLoaded, handler);
}
void ADBannerView::remove_onBannerWasLoaded(const scripting::Ref<BannerDelegate>& handler)
{
    s_OnBannerWasLoaded = BannerDelegate::Remove(s_OnBannerWasLoaded, handler);
}

void ADInterstitialAd::FireInterstitialWasLoaded() { RaiseAdEvent(s_OnInterstitialWasLoaded); }
void ADInterstitialAd::add_onInterstitialWasLoaded(const scripting::Ref<InterstitialDelegate>& handler)
{
    s_OnInterstitialWasLoaded = InterstitialDelegate::Combine(s_OnInterstitialWasLoaded, handler);
}
void ADInterstitialAd::remove_onInterstitialWasLoaded(const scripting::Ref<InterstitialDelegate>& handler)
{
    s_OnInterstitialWasLoaded = InterstitialDelegate::Remove(s_OnInterstitialWasLoaded, handler);
}
} // namespace QuarnEngine::iOS

SCRIPT_REGISTER_CLASS(QuarnEngine::iOS::ADBannerView, "QuarnEngine.dll", "QuarnEngine.iOS", "ADBannerView")
{
    using QuarnEngine::iOS::ADBannerView;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    // The backing field is registered under the event's own name and kept private, so scripts
    // subscribe through the add and remove methods below.
    c.StaticField("onBannerWasClicked", &ADBannerView::s_OnBannerWasClicked, scripting::kFieldPrivate);
    c.StaticField("onBannerWasLoaded", &ADBannerView::s_OnBannerWasLoaded, scripting::kFieldPrivate);
    c.Method<&ADBannerView::FireBannerWasClicked>("FireBannerWasClicked", scripting::kMethodPrivate);
    c.Method<&ADBannerView::FireBannerWasLoaded>("FireBannerWasLoaded", scripting::kMethodPrivate);
    // These accessors carry the special-name flag, which marks them as the event's accessors
    // rather than ordinary methods.
    c.Method<&ADBannerView::add_onBannerWasClicked>("add_onBannerWasClicked", kSpecial);
    c.Method<&ADBannerView::remove_onBannerWasClicked>("remove_onBannerWasClicked", kSpecial);
    c.Method<&ADBannerView::add_onBannerWasLoaded>("add_onBannerWasLoaded", kSpecial);
    c.Method<&ADBannerView::remove_onBannerWasLoaded>("remove_onBannerWasLoaded", kSpecial);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::iOS::ADInterstitialAd, "QuarnEngine.dll", "QuarnEngine.iOS", "ADInterstitialAd")
{
    using QuarnEngine::iOS::ADInterstitialAd;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.StaticField("onInterstitialWasLoaded", &ADInterstitialAd::s_OnInterstitialWasLoaded, scripting::kFieldPrivate);
    c.Method<&ADInterstitialAd::FireInterstitialWasLoaded>("FireInterstitialWasLoaded", scripting::kMethodPrivate);
    c.Method<&ADInterstitialAd::add_onInterstitialWasLoaded>("add_onInterstitialWasLoaded", kSpecial);
    c.Method<&ADInterstitialAd::remove_onInterstitialWasLoaded>("remove_onInterstitialWasLoaded", kSpecial);
}
