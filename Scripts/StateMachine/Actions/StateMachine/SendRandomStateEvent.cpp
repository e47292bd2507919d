#include "Scripts/StateMachine/Actions/StateMachine/SendRandomStateEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateLink.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SendRandomStateEvent::~SendRandomStateEvent() = default;

void SendRandomStateEvent::RestoreDefaults()
{
    delay = nullptr;
}

void SendRandomStateEvent::Enter()
{
    const scripting::Ref<FsmStateLinkArray>& transitions = GetState()->GetTransitions();
    const int32_t count = transitions ? transitions->Length() : 0;
    if (count == 0)
        return;
    // The first pick with noRepeat also avoids one transition, chosen here at random.
    if (lastEventIndex == -1)
        lastEventIndex = QuarnEngine::Random::RandomRangeInt(0, count);
    const bool avoidRepeat = ValueOr(noRepeat, false);
    randomEventIndex = QuarnEngine::Random::RandomRangeInt(0, count);
    while (avoidRepeat && count > 1 && randomEventIndex == lastEventIndex)
        randomEventIndex = QuarnEngine::Random::RandomRangeInt(0, count);
    lastEventIndex = randomEventIndex;

    const scripting::Ref<FsmStateLink>& transition = (*transitions)[randomEventIndex];
    const scripting::Ref<FsmNamedEvent> picked = transition ? transition->GetEvent() : nullptr;
    const float seconds = ValueOr(delay, 0.0f);
    delayedEvent = RaiseAtOnceOrQueue(*this, picked, seconds);
}

void SendRandomStateEvent::Tick()
{
    if (FsmDelayedEvent::IsDone(delayedEvent.Get()))
        MarkFinished();
}

// The queued event belongs to the machine; the handle, which holds the event data and through it the
// sending machine, is let go so that nothing keeps the machine alive after a kill.
void SendRandomStateEvent::Leave()
{
    delayedEvent = nullptr;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendRandomStateEvent, FsmStoredNames::kStandardActionsLibrary,
                               "SendRandomStateEvent", SEND_RANDOM_STATE_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Sends a Random State Event after an optional delay. Use this to transition to a random state from the current state.");
}
