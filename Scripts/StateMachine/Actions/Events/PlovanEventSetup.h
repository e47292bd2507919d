#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class GameObject;
class Object;
}

namespace Quarn::StateMachine
{
class PlovanFSM;
}

namespace Quarn::StateMachine::Actions
{
// Where an event named by an event setup goes. The sending component puts its own object into
// gameObject for Owner; sending treats Owner and GameObject alike.
enum class PlovanEventTargetKind : int32_t
{
    Owner = 0,
    GameObject = 1,
    BroadcastAll = 2,
    FsmComponent = 3,
};

#define PLOVAN_EVENT_TARGET_FIELDS(FIELD)                                                       \
    FIELD(public, PlovanEventTargetKind, kind, PlovanEventTargetKind::Owner)                    \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, gameObject, )                        \
    FIELD(public, bool, includeChildren, true)                                                  \
    FIELD(public, scripting::Ref<PlovanFSM>, fsmComponent, )

// The machines that receive an event sent by a component outside the state machines, stored with
// that component.
class PlovanEventTarget final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PlovanEventTarget, PLOVAN_EVENT_TARGET_FIELDS);
    PlovanEventTarget() = default;
    explicit PlovanEventTarget(bool includeChildrenValue) : includeChildren(includeChildrenValue) {}
    PlovanEventTarget(PlovanEventTargetKind kindValue, bool includeChildrenValue) : kind(kindValue), includeChildren(includeChildrenValue) {}
    ~PlovanEventTarget() override;

    // For logs: the kind, the object's name and the include-children choice.
    std::string ToString() const;
};

#define PLOVAN_EVENT_SETUP_FIELDS(FIELD)                                                        \
    FIELD(public, std::string, eventName, )                                                     \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, reference, )                             \
    FIELD(public, std::string, eventLabel, )

// The event a component outside the state machines sends, stored with that component. Only the name
// is read here; the reference and the label are kept for the editor.
class PlovanEventSetup final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PlovanEventSetup, PLOVAN_EVENT_SETUP_FIELDS);
    PlovanEventSetup() = default;
    explicit PlovanEventSetup(const std::string& name) : eventName(name), eventLabel(name) {}
    ~PlovanEventSetup() override;

    // Sends the event from the sender's machine to the target's machines; a missing (or destroyed)
    // sender sends from the fallback machine, made on first need on an object of its own. A null
    // target raises System.NullReferenceException, as does a component target without a component.
    // Always true.
    bool SendEvent(PlovanFSM* sender, const PlovanEventTarget* target) const;

    // For logs: the event's name, or a fixed text without one.
    std::string ToString() const;

    // The machine that sends on behalf of no one; null until first needed.
    static const scripting::Ref<PlovanFSM>& FallbackFsm();

    static constexpr const char* kFallbackObjectName = "Event Setup Sender";
    static constexpr const char* kFallbackMachineName = "Event Setup Sender";
    static constexpr const char* kFallbackMachineDescription = "Sends the events of components that have no machine of their own.";
};
} // namespace Quarn::StateMachine::Actions
