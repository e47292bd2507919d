/*
 * Keeps one process-wide pause number and runs the steps that belong to a change of it: the audio
 * hook, then the time manager, then the screen hook, with the number itself stored last. Focus
 * changes and the shell's deferred messages go out as boolean broadcasts to active game objects,
 * while display and ad events call script methods without arguments. InstallShellEventBroadcast
 * puts the sending functions into the shell's action table, and they take effect there only once
 * it has run.
 */
#include "Runtime/PlayerLifecycle/PlayerPause.h"

#include <cstring>

#include "Platform/Shell/DeferredShellEvents.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/Core/VersionNumber.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
int g_PlayerPause = 0;

// Focus messages reach scripts only in builds made after the version that introduced them; fixed
// once known.
bool PauseFocusEventsEnabled(const BuildSettings& settings)
{
    // The comparison runs on the first call alone; later calls get the stored answer whatever
    // settings they pass. It is strict, so a build numbered exactly 2.6.1f3 gets no focus message.
    static const bool s_Enabled = settings.numericVersion > ParseVersionNumber("2.6.1f3");
    return s_Enabled;
}

void PauseBroadcastBool(const MessageDefinition& message, bool value)
{
    MessagePayload data;
    data.type = kMessageParameterBool;
    data.boolValue = value;
    SendMessageToAllActiveGameObjects(message, data);
}

void PauseSendDeferredMessage(const char* message, bool argument)
{
    // Names are compared by text, not by pointer. One that matches neither message is dropped
    // without a log line.
    for (const MessageDefinition* known : {&EngineMessages::OnApplicationPause, &EngineMessages::OnApplicationFocus})
        if (std::strcmp(known->name, message) == 0)
            PauseBroadcastBool(*known, argument);
}

// The script side's displays-updated event; quietly nothing without the script class.
void PauseFireDisplaysUpdated()
{
    ScriptingInvocationNoArgs fire("QuarnEngine.dll", "QuarnEngine", "Display", "FireDisplaysUpdated");
    if (fire.method != nullptr)
        fire.Invoke();
}

// The ad views' events through the script bridge's cached methods, looked up by name when the bridge
// has none cached; likewise nothing without the script classes.
void PauseFireAdEvent(const scripting::ScriptMethod* CommonScriptingClasses::*cached, const char* className, const char* method)
{
    const ScriptingManager* manager = GetScriptingManager();
    // The member pointer picks the cached method, so one function serves all three ad events. A
    // missing manager and an empty cache entry both give null and lead to the lookup by name
    // below.
    if (const scripting::ScriptMethod* known = manager != nullptr ? manager->GetCommonClasses().*cached : nullptr)
    {
        ScriptingInvocationNoArgs fire(known);
        fire.Invoke();
        return;
    }
    ScriptingInvocationNoArgs fire("QuarnEngine.dll", "QuarnEngine.iOS", className, method);
    if (fire.method != nullptr)
        fire.Invoke();
}
void PauseFireBannerWasClicked() { PauseFireAdEvent(&CommonScriptingClasses::bannerWasClicked, "ADBannerView", "FireBannerWasClicked"); }
void PauseFireBannerWasLoaded() { PauseFireAdEvent(&CommonScriptingClasses::bannerWasLoaded, "ADBannerView", "FireBannerWasLoaded"); }
void PauseFireInterstitialWasLoaded()
{
    PauseFireAdEvent(&CommonScriptingClasses::interstitialWasLoaded, "ADInterstitialAd", "FireInterstitialWasLoaded");
}
}

int GetPlayerPause() { return g_PlayerPause; }
void StorePlayerPause(int state) { g_PlayerPause = state; }

void SetPlayerPause(int state)
{
    // A full pause cannot be weakened to 1, but 1 can be raised to 2, and the audio hook then
    // hears true a second time.
    if (state == g_PlayerPause || (g_PlayerPause == 2 && state == 1))
        return;
    if (GetBuildSettings() == nullptr)
        return;
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.audioSetPause != nullptr)
        hooks.audioSetPause(state != 0);
    if (TimeManager* time = GetTimeManager())
        time->SetFirstFrameAfterPause();
    if (state == 2 && hooks.screenManagerPause != nullptr)
        hooks.screenManagerPause();
    // Stored after the hooks have run, so a hook that asks GetPlayerPause still sees the old
    // state.
    g_PlayerPause = state;
}

void SetPlayerFocus(bool focus)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr)
        return;
    if (PauseFocusEventsEnabled(*settings))
        PauseBroadcastBool(EngineMessages::OnApplicationFocus, focus);
}

void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettings();
    // When the setting is already on, a call with true ends here and does not resume a paused
    // player.
    if (settings == nullptr || settings->GetRunInBackground() == run)
        return;
    settings->SetRunInBackground(run);
    if (run)
        SetPlayerPause(0);
}

void InstallShellEventBroadcast()
{
    // The table is read, changed in five places and stored back, so its other actions keep what
    // they had.
    DeferredShellEventActions actions = GetDeferredShellEventActions();
    actions.sendMessageToAllActiveGameObjects = &PauseSendDeferredMessage;
    actions.displaysUpdated = &PauseFireDisplaysUpdated;
    actions.bannerActionFinished = &PauseFireBannerWasClicked;
    actions.bannerLoaded = &PauseFireBannerWasLoaded;
    actions.interstitialLoaded = &PauseFireInterstitialWasLoaded;
    SetDeferredShellEventActions(actions);
}
