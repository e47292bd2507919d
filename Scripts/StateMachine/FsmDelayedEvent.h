#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmEventData;
class FsmInstance;
class FsmNamedEvent;
class FsmSendTarget;
class PlovanFSM;

// An event a machine raises after some seconds of frame time, with the event data that was current
// when it was asked for. The machine counts its records down in its update and owns them.
class FsmDelayedEvent final : public scripting::ScriptObject
{
public:
    FsmDelayedEvent();
    FsmDelayedEvent(FsmInstance* machine, scripting::Ref<FsmNamedEvent> event, float delay);
    // The name is registered at once, not when the record fires.
    FsmDelayedEvent(FsmInstance* machine, const std::string& eventName, float delay);
    FsmDelayedEvent(FsmInstance* machine, scripting::Ref<FsmSendTarget> target, scripting::Ref<FsmNamedEvent> event, float delay);
    FsmDelayedEvent(FsmInstance* machine, scripting::Ref<FsmSendTarget> target, const std::string& eventName, float delay);
    // The component's machine, whose owner becomes the component; a null component or one without
    // a machine raises System.NullReferenceException.
    FsmDelayedEvent(PlovanFSM* component, scripting::Ref<FsmNamedEvent> event, float delay);
    FsmDelayedEvent(PlovanFSM* component, const std::string& eventName, float delay);
    ~FsmDelayedEvent() override;

    FsmNamedEvent* GetEvent() const { return event.Get(); }
    float GetDelay() const { return delay; }
    bool GetDone() const { return done; }
    static bool IsDone(const FsmDelayedEvent* record) { return record == nullptr || record->done; }

    // Counts the frame time down; fires once the delay is below zero.
    void Update();

private:
    // Non-owning: the machine that raises the event.
    FsmInstance* fsm = nullptr;
    scripting::Ref<FsmNamedEvent> event;
    // Null: the machine's event target when the record fires.
    scripting::Ref<FsmSendTarget> target;
    scripting::Ref<FsmEventData> eventData;
    float delay = 0.0f;
    bool done = false;
};
} // namespace Quarn::StateMachine
