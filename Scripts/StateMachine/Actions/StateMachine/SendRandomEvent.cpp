#include "Scripts/StateMachine/Actions/StateMachine/SendRandomEvent.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
SendRandomEvent::~SendRandomEvent() = default;

void SendRandomEvent::RestoreDefaults()
{
    events = FsmNamedEventRefArray::New(3);
    weights = FsmFloatRefArray::New(3);
    for (int32_t i = 0; i < weights->Length(); ++i)
        (*weights)[i] = FsmFloat::FromFloat(1.0f);
    delay = nullptr;
}

void SendRandomEvent::Enter()
{
    delayedEvent = nullptr;
    if (!events || events->Length() == 0 || !weights)
    {
        MarkFinished();
        return;
    }
    // Data edits the two arrays as one list; should they differ, a weight without an event picks
    // nothing rather than reading past the events.
    const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
    if (index < 0 || index >= events->Length())
    {
        MarkFinished();
        return;
    }
    const scripting::Ref<FsmNamedEvent> picked = (*events)[index];
    delayedEvent = RaiseAtOnceOrQueue(*this, picked, ValueOr(delay, 0.0f));
}

void SendRandomEvent::Tick()
{
    if (FsmDelayedEvent::IsDone(delayedEvent.Get()))
        MarkFinished();
}

// The queued event belongs to the machine; the handle, which holds the event data and through it the
// sending machine, is let go so that nothing keeps the machine alive after a kill.
void SendRandomEvent::Leave()
{
    delayedEvent = nullptr;
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::SendRandomEvent, FsmStoredNames::kStandardActionsLibrary, "SendRandomEvent",
                               SEND_RANDOM_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Sends a Random Event picked from an array of Events. Optionally set the relative weight of each event.");
}
