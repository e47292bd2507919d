/*
 * Implements a transition's copying, its checked setters and its comparison, then registers the
 * link and its two drawing enums with the script runtime. Comparison goes through the event's
 * name, so it works across copies and separate event objects.
 */
#include "Scripts/StateMachine/FsmStateLink.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
FsmStateLink::FsmStateLink() = default;

FsmStateLink::FsmStateLink(const FsmStateLink* source)
{
    // A state copying its transitions passes each entry here, so a null entry in its array ends
    // that copy with this exception.
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    event = source->event;
    targetState = source->targetState;
    linkStyle = source->linkStyle;
    linkConstraint = source->linkConstraint;
    colourIndex = source->colourIndex;
}

FsmStateLink::~FsmStateLink() = default;

void FsmStateLink::SetEvent(scripting::Ref<FsmNamedEvent> value)
{
    event = std::move(value);
}

void FsmStateLink::SetColourIndex(int32_t value)
{
    // Clamped before narrowing: 256 cast first would wrap to 0, while here it gives the last
    // index; -3 gives 0.
    colourIndex = static_cast<uint8_t>(std::clamp(value, 0, FsmInstance::kColourCount - 1));
}

std::string FsmStateLink::GetEventName() const
{
    // Null is a valid event, as in a new link.
    if (!event)
        return std::string();
    return event->GetName();
}

bool FsmStateLink::Matches(const FsmStateLink* other) const
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (targetState != other->targetState)
        return false;
    // Two different event objects with equal names match, and a link without an event matches one
    // whose event has an empty name. Style, constraint and colour play no part.
    // FsmStateNode::GetTransitionIndex is stricter: it finds only the very same link object.
    return GetEventName() == other->GetEventName();
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmLinkStyle, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmLinkStyle")
{
    using Quarn::StateMachine::FsmLinkStyle;
    c.Item("Default", FsmLinkStyle::Default);
    c.Item("Bezier", FsmLinkStyle::Bezier);
    c.Item("Circuit", FsmLinkStyle::Circuit);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmLinkConstraint, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmLinkConstraint")
{
    using Quarn::StateMachine::FsmLinkConstraint;
    c.Item("None", FsmLinkConstraint::None);
    c.Item("LockLeft", FsmLinkConstraint::LockLeft);
    c.Item("LockRight", FsmLinkConstraint::LockRight);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmStateLink, FsmStoredNames::kStateMachineLibrary, "FsmStateLink",
                               FSM_STATE_LINK_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
