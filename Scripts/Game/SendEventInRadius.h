#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace QuarnEngine
{
class Collider;
}

namespace Quarn::Game
{
// The send target is stored and loaded with the action but read by nothing: each event goes to its
// machine's own default target.
#define SEND_EVENT_IN_RADIUS_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmSendTarget>, sendTarget,                                          \
          scripting::MakeRef<Quarn::StateMachine::FsmSendTarget>())                                                        \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmOwnerOrObject>, centre, ,                                         \
          .Attr<Quarn::StateMachine::FsmTooltipAttribute>("The owner object.")                                             \
          .Attr<Quarn::StateMachine::FsmRequiredFieldAttribute>())                                                         \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmFloat>, radius, ,                                                 \
          .Attr<Quarn::StateMachine::FsmTooltipAttribute>("The radius to search for objects within.")                      \
          .Attr<Quarn::StateMachine::FsmUiHintAttribute>(static_cast<Quarn::StateMachine::FsmUiHint>(17)))                 \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmString>, tag, ,                                                   \
          .Attr<Quarn::StateMachine::FsmTooltipAttribute>("Tagged objects to use.")                                        \
          .Attr<Quarn::StateMachine::FsmUiHintAttribute>(static_cast<Quarn::StateMachine::FsmUiHint>(7)))                  \
    FIELD(public, scripting::Ref<Quarn::StateMachine::FsmNamedEvent>, sendEvent, ,                                         \
          .Attr<Quarn::StateMachine::FsmRequiredFieldAttribute>()                                                          \
          .Attr<Quarn::StateMachine::FsmTooltipAttribute>("Event to raise on objects."))

// The game's own state action: on entering its state it finds every 3D collider within a sphere around
// the centre object and raises the event in the first machine component of each collider's object, in
// the query's order, optionally only for colliders whose object carries the tag. An object with two
// colliders in the sphere gets the event twice. A centre that resolves to no object queries nothing.
//
// It never finishes: it stays active until its state is left, so a state holding it does not finish
// by itself. Stored machines rely on that.
class SendEventInRadius final : public Quarn::StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendEventInRadius, SEND_EVENT_IN_RADIUS_FIELDS);
    static constexpr float kDefaultRadius = 10.0f;
    static constexpr int32_t kEveryLayer = -1;

    SendEventInRadius() = default;
    ~SendEventInRadius() override;

    // The send target keeps its object, only its kind is set (to broadcast).
    void RestoreDefaults() override;
    void Enter() override;

    // The collider's object carries the tag parameter's text, compared ordinally (letter case counts).
    bool HasTag(QuarnEngine::Collider& collider) const;
};
} // namespace Quarn::Game
