/*
 * Installs a settable clock and a delayed-call manager as engine globals, steps them by hand one
 * frame at a time, and takes them down again. StartScriptFrames comes first, and the manager it
 * returns is the one to hand to StopScriptFrames.
 */
#include "Tests/Support/ScriptFrames.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/ManagerTable.h"

DelayedCallManager* StartScriptFrames(SettableEngineClock& clock)
{
    SetEngineClock(&clock);
    auto* calls = static_cast<DelayedCallManager*>(ProduceObject(ClassIDs::DelayedCallManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kDelayedCallManagerSlot, calls);
    return calls;
}

void StopScriptFrames(DelayedCallManager* calls)
{
    // The slot is cleared first so that it never points at a destroyed manager.
    SetGlobalManager(kDelayedCallManagerSlot, nullptr);
    DestroyObjectNow(calls);
    SetEngineClock(nullptr);
}

void RunScriptFrame(SettableEngineClock& clock, DelayedCallManager& calls)
{
    clock.frameCount += 1;
    clock.frameTime += 0.1;
    calls.Update(kRunAtFrameStart);
    GetBehaviourManager().Update();
    calls.Update(kRunAfterUpdate);
    GetLateBehaviourManager().Update();
    calls.Update(kRunAfterUpdate);
    calls.Update(kRunAtEndOfFrame);
}
