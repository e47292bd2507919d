#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::StateMachine
{
class FsmNamedEvent;

// How the editing tools draw a transition; carried and copied only.
enum class FsmLinkStyle : uint8_t
{
    Default = 0,
    Bezier = 1,
    Circuit = 2,
};
enum class FsmLinkConstraint : uint8_t
{
    None = 0,
    LockLeft = 1,
    LockRight = 2,
};

#define FSM_STATE_LINK_FIELDS(FIELD)                                                                              \
    FIELD(protected, scripting::Ref<FsmNamedEvent>, event, , .Attr<QuarnEngine::SerializeField>())               \
    FIELD(protected, std::string, targetState, , .Attr<QuarnEngine::SerializeField>())                            \
    FIELD(protected, FsmLinkStyle, linkStyle, FsmLinkStyle::Default, .Attr<QuarnEngine::SerializeField>())        \
    FIELD(protected, FsmLinkConstraint, linkConstraint, FsmLinkConstraint::None, .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, uint8_t, colourIndex, 0, .Attr<QuarnEngine::SerializeField>())

// One transition: the event that fires it and the name of the state it leads to. The event is the
// registered object of its name, compared by identity while machines run.
class FsmStateLink final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmStateLink, FSM_STATE_LINK_FIELDS);
    FsmStateLink();
    // All five fields; the event object is shared. A null source raises System.NullReferenceException.
    explicit FsmStateLink(const FsmStateLink* source);
    ~FsmStateLink() override;

    const scripting::Ref<FsmNamedEvent>& GetEvent() const { return event; }
    void SetEvent(scripting::Ref<FsmNamedEvent> value);
    const std::string& GetTargetState() const { return targetState; }
    void SetTargetState(std::string value) { targetState = std::move(value); }
    FsmLinkStyle GetLinkStyle() const { return linkStyle; }
    void SetLinkStyle(FsmLinkStyle value) { linkStyle = value; }
    FsmLinkConstraint GetLinkConstraint() const { return linkConstraint; }
    void SetLinkConstraint(FsmLinkConstraint value) { linkConstraint = value; }
    uint8_t GetColourIndex() const { return colourIndex; }
    // Clamped into the machine colour table's indices.
    void SetColourIndex(int32_t value);

    // The event's name; the empty text without an event.
    std::string GetEventName() const;
    // Same object, or the same target and the same event name.
    bool Matches(const FsmStateLink* other) const;
};
} // namespace Quarn::StateMachine
