#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// State actions that start tweens of the tweening library on a game object and finish when the tween
// completes. The library reports a tween's start and completion by message to the tweened object; the
// relay each action adds there picks out its own tween by id and raises the action's events.
namespace Quarn::StateMachine::Actions
{
// Where the editing tools list the tween actions.
inline constexpr const char* kGlidraCategory = "Glidra";
// The handler names the relay answers to.
inline constexpr const char* kTweenStartedHandler = "OnTweenStarted";
inline constexpr const char* kTweenCompletedHandler = "OnTweenCompleted";

class GlidraEventRelay;

#define GLIDRA_TWEEN_ACTION_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, startEvent, , .Attr<FsmSectionAttribute>("Events").Attr<FsmTooltipAttribute>("Sent when the tween starts.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , .Attr<FsmTooltipAttribute>("Sent when the tween completes."))                \
    FIELD(public, scripting::Ref<FsmBool>, realTime, , .Attr<FsmTooltipAttribute>("Run the tween on real time, so that it keeps running while the game is paused.")) \
    FIELD(public, scripting::Ref<FsmBool>, stopOnExit, , .Attr<FsmTooltipAttribute>("Stop the tweens of this kind on the object when the state is left.")) \
    FIELD(public, scripting::Ref<FsmBool>, loopDontFinish, , .Attr<FsmTooltipAttribute>("A looping tween's completion does not finish the action.")) \
    FIELD(private, scripting::Ref<GlidraEventRelay>, relay, )                                                                              \
    FIELD(private, std::string, kindText, )                                                                                               \
    FIELD(private, int32_t, tweenId, -1)

// The base of every action that starts a tween. A derived Enter prepares the tween (a new relay on the
// target and a new id), marks the relay looping when its loop type loops, then starts its tween; its
// Leave ends the tween. Only the relay finishes the action.
class GlidraTweenAction : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GlidraTweenAction, GLIDRA_TWEEN_ACTION_FIELDS);
    ~GlidraTweenAction() override = 0;
    void RestoreDefaults() override;

    // Resolves the target; with one, adds a new relay to it watching a newly drawn id. Without one
    // nothing changes.
    void PrepareTween(const scripting::Ref<FsmOwnerOrObject>& target);
    void SetRelayLooping(bool looping);
    // Destroys the relay and, unless stopOnExit is false, stops the tweens of this action's kind on the
    // target. Without a target nothing happens.
    void EndTween(const scripting::Ref<FsmOwnerOrObject>& target);

    int32_t GetTweenId() const { return tweenId; }
    const std::string& GetKindText() const { return kindText; }
    const scripting::Ref<GlidraEventRelay>& GetRelay() const { return relay; }
    // The relay's notices, in the action's machine.
    void TweenStarted();
    void TweenCompleted();

    // The id the next prepared tween gets minus one.
    static int32_t nextTweenId;

protected:
    GlidraTweenAction() = default;
    // The whole of a derived Enter: PrepareTween, SetRelayLooping when the loop type loops, StartTween.
    void EnterTween(const scripting::Ref<FsmOwnerOrObject>& target, GlidraKit::GlidraLoopType loopType);
    // Resolves the target again, builds the table, sets the kind and calls the library.
    virtual void StartTween() = 0;
    void SetKind(const char* kind) { kindText = kind; }
    // The target the selector names, when it exists.
    scripting::Ref<QuarnEngine::GameObject> LiveTarget(const scripting::Ref<FsmOwnerOrObject>& target) const;
};

#define GLIDRA_EVENT_RELAY_FIELDS(FIELD)                                  \
    FIELD(public, int32_t, tweenId, 0)                                    \
    FIELD(public, scripting::Ref<GlidraTweenAction>, action, )            \
    FIELD(public, bool, holdFinish, false)                                \
    FIELD(public, bool, looping, false)

// Added to the tweened object by a tween action: hears the library's start and completion messages and
// passes those of its own tween to the action.
class GlidraEventRelay final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GlidraEventRelay, GLIDRA_EVENT_RELAY_FIELDS);
    GlidraEventRelay() = default;
    ~GlidraEventRelay() override;
    void OnTweenStarted(int32_t id);
    void OnTweenCompleted(int32_t id);
    // The action holds its relay: going, the relay lets go of the action.
    void OnDestroy();
};

// The fields every tween-starting action opens with, and the timing ones most carry.
#define GLIDRA_TARGET_FIELDS(FIELD, what)                                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>(what))   \
    FIELD(public, scripting::Ref<FsmString>, id, , .Attr<FsmTooltipAttribute>("A name for the tween, so that a stop action can stop it by name."))
#define GLIDRA_TIME_DELAY_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, time, , .Attr<FsmTooltipAttribute>("The tween's length in seconds."))                         \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmTooltipAttribute>("Seconds to wait before the tween starts."))
#define GLIDRA_SPEED_FIELD(FIELD) \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , .Attr<FsmTooltipAttribute>("Units or degrees per second, used instead of the time when set."))
#define GLIDRA_EASE_FIELD(FIELD) \
    FIELD(public, GlidraKit::GlidraEaseType, easeType, GlidraKit::GlidraEaseType::Linear, .Attr<FsmTooltipAttribute>("The easing curve."))
#define GLIDRA_LOOP_FIELD(FIELD) \
    FIELD(public, GlidraKit::GlidraLoopType, loopType, GlidraKit::GlidraLoopType::None, .Attr<FsmTooltipAttribute>("How the tween repeats."))
#define GLIDRA_TIMING_FIELDS(FIELD) \
    GLIDRA_TIME_DELAY_FIELDS(FIELD) \
    GLIDRA_SPEED_FIELD(FIELD)       \
    GLIDRA_EASE_FIELD(FIELD)        \
    GLIDRA_LOOP_FIELD(FIELD)
#define GLIDRA_SPACE_FIELD(FIELD, initial) FIELD(public, QuarnEngine::Space, space, initial, )
#define GLIDRA_SPACE_FIELD_TIP(FIELD) \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, .Attr<FsmTooltipAttribute>("Animate in local or world space."))
#define GLIDRA_AXIS_FIELD(FIELD)                                                                                                              \
    FIELD(public, GlidraKit::GlidraAxisRestriction, axis, GlidraKit::GlidraAxisRestriction::None,                                            \
          .Attr<FsmTooltipAttribute>("The axes any turning is restricted to."))
#define GLIDRA_LOOK_AT_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<FsmGameObject>, lookAtObject, , .Attr<FsmTooltipAttribute>("An object to look at while moving."))           \
    FIELD(public, scripting::Ref<FsmVector3>, lookAtVector, , .Attr<FsmTooltipAttribute>("A point to look at, or an offset added to the look-at object's position.")) \
    FIELD(public, scripting::Ref<FsmFloat>, lookTime, , .Attr<FsmTooltipAttribute>("Seconds to turn to the look target or the path direction.")) \
    GLIDRA_AXIS_FIELD(FIELD)
#define GLIDRA_ORIENT_FIELD(FIELD) \
    FIELD(public, scripting::Ref<FsmBool>, orientToPath, , .Attr<FsmSectionAttribute>("LookAt").Attr<FsmTooltipAttribute>("Turn the object to its direction of travel."))

// One tween-starting action class: its fields, defaults, Enter, Leave and start routine.
#define GLIDRA_DECLARE_TWEEN_ACTION(Type, FIELDS)   \
    class Type final : public GlidraTweenAction     \
    {                                               \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);        \
        Type();                                     \
        ~Type() override;                           \
        void RestoreDefaults() override;            \
        void Enter() override;                      \
        void Leave() override;                      \
                                                    \
    protected:                                      \
        void StartTween() override;                 \
    };

// Moves: by an offset to an end point (add) or frame by frame (by); from a point back; to a point or
// along a path through nodes.
#define GLIDRA_MOVE_ADD_FIELDS(FIELD)                                                                                    \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to move.")                                                                   \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The translation.")) \
    GLIDRA_TIMING_FIELDS(FIELD)                                                                                          \
    GLIDRA_SPACE_FIELD(FIELD, QuarnEngine::Space::World)                                                                 \
    GLIDRA_ORIENT_FIELD(FIELD)                                                                                           \
    GLIDRA_LOOK_AT_FIELDS(FIELD)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraMoveAdd, GLIDRA_MOVE_ADD_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraMoveBy, GLIDRA_MOVE_ADD_FIELDS)

#define GLIDRA_MOVE_FROM_FIELDS(FIELD)                                                                                   \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to move.")                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, transformPosition, , .Attr<FsmTooltipAttribute>("An object whose position is the start point.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorPosition, , .Attr<FsmTooltipAttribute>("The start point, or an offset added to the object's position.")) \
    GLIDRA_TIMING_FIELDS(FIELD)                                                                                          \
    GLIDRA_SPACE_FIELD_TIP(FIELD)                                                                                        \
    GLIDRA_ORIENT_FIELD(FIELD)                                                                                           \
    GLIDRA_LOOK_AT_FIELDS(FIELD)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraMoveFrom, GLIDRA_MOVE_FROM_FIELDS)

#define GLIDRA_MOVE_TO_FIELDS(FIELD)                                                                                     \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to move.")                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, transformPosition, , .Attr<FsmTooltipAttribute>("An object whose position is the destination.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorPosition, , .Attr<FsmTooltipAttribute>("The destination, or an offset added to the object's position.")) \
    GLIDRA_TIME_DELAY_FIELDS(FIELD)                                                                                      \
    GLIDRA_SPEED_FIELD(FIELD)                                                                                            \
    GLIDRA_SPACE_FIELD_TIP(FIELD)                                                                                        \
    GLIDRA_EASE_FIELD(FIELD)                                                                                             \
    GLIDRA_LOOP_FIELD(FIELD)                                                                                             \
    GLIDRA_ORIENT_FIELD(FIELD)                                                                                           \
    GLIDRA_LOOK_AT_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmBool>, moveToPath, , .Attr<FsmSectionAttribute>("Path").Attr<FsmTooltipAttribute>("First move along a curve from where the object is to the start of the path.")) \
    FIELD(public, scripting::Ref<FsmFloat>, lookAhead, , .Attr<FsmTooltipAttribute>("How far (0 to 1) to look ahead on the path when turning to it.")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmGameObject>>>, transforms, ,                      \
          .Attr<FsmCompoundArrayAttribute>("Path Nodes", "Transform", "Vector").Attr<FsmTooltipAttribute>("Path nodes given by objects.")) \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmVector3>>>, vectors, ,                            \
          .Attr<FsmTooltipAttribute>("Path nodes given by positions, or offsets added to the node objects' positions.")) \
    FIELD(public, scripting::Ref<FsmBool>, reverse, , .Attr<FsmTooltipAttribute>("Run the path from its last node to its first.")) \
    FIELD(private, scripting::Ref<scripting::List<QuarnEngine::Vector3>>, pathPoints, )

class GlidraMoveTo final : public GlidraTweenAction
{
    SCRIPT_DECLARE_FIELDS(GlidraMoveTo, GLIDRA_MOVE_TO_FIELDS);
    GlidraMoveTo();
    ~GlidraMoveTo() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
    // The editor's preview of the path through the nodes.
    void DrawGizmos() override;
    // The path the last start computed (empty until one had two nodes or more).
    const scripting::Ref<scripting::List<QuarnEngine::Vector3>>& GetPathPoints() const { return pathPoints; }

protected:
    void StartTween() override;
};

// Turns to face a point, or faces it at once and turns back.
#define GLIDRA_LOOK_FIELDS(FIELD)                                                                                        \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to turn.")                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, transformTarget, , .Attr<FsmTooltipAttribute>("An object whose position is looked at.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorTarget, , .Attr<FsmTooltipAttribute>("The point looked at, or an offset added to the object's position.")) \
    GLIDRA_TIMING_FIELDS(FIELD)                                                                                          \
    GLIDRA_AXIS_FIELD(FIELD)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraLookTo, GLIDRA_LOOK_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraLookFrom, GLIDRA_LOOK_FIELDS)

// Euler angles: add degrees, rotate by whole turns, to angles, from angles back.
#define GLIDRA_ROTATE_ADD_FIELDS(FIELD)                                                                                  \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to turn.")                                                                   \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Degrees to add, or turns to rotate by.")) \
    GLIDRA_TIMING_FIELDS(FIELD)                                                                                          \
    GLIDRA_SPACE_FIELD(FIELD, QuarnEngine::Space::World)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraRotateAdd, GLIDRA_ROTATE_ADD_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraRotateBy, GLIDRA_ROTATE_ADD_FIELDS)

#define GLIDRA_ROTATE_TO_FIELDS(FIELD)                                                                                   \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to turn.")                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, transformRotation, , .Attr<FsmTooltipAttribute>("An object whose Euler angles are the target or start angles.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorRotation, , .Attr<FsmTooltipAttribute>("The angles in degrees, or an offset added to the object's angles.")) \
    GLIDRA_TIMING_FIELDS(FIELD)                                                                                          \
    GLIDRA_SPACE_FIELD_TIP(FIELD)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraRotateTo, GLIDRA_ROTATE_TO_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraRotateFrom, GLIDRA_ROTATE_TO_FIELDS)

// Local scale: plus a vector, times a vector, to a scale, from a scale back.
#define GLIDRA_SCALE_ADD_FIELDS(FIELD)                                                                                   \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to scale.")                                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The vector added to or multiplied into the scale.")) \
    GLIDRA_TIMING_FIELDS(FIELD)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraScaleAdd, GLIDRA_SCALE_ADD_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraScaleBy, GLIDRA_SCALE_ADD_FIELDS)

#define GLIDRA_SCALE_TO_FIELDS(FIELD)                                                                                    \
    GLIDRA_TARGET_FIELDS(FIELD, "The object to scale.")                                                                  \
    FIELD(public, scripting::Ref<FsmGameObject>, transformScale, , .Attr<FsmTooltipAttribute>("An object whose local scale is the target or start scale.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorScale, , .Attr<FsmTooltipAttribute>("The scale, or an offset added to the object's scale.")) \
    GLIDRA_TIMING_FIELDS(FIELD)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraScaleTo, GLIDRA_SCALE_TO_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraScaleFrom, GLIDRA_SCALE_TO_FIELDS)

// Punches and shakes: no speed and no easing.
#define GLIDRA_DISTURB_FIELDS(FIELD, what)                                                                               \
    GLIDRA_TARGET_FIELDS(FIELD, what)                                                                                    \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The range per axis.")) \
    GLIDRA_TIME_DELAY_FIELDS(FIELD)                                                                                      \
    GLIDRA_LOOP_FIELD(FIELD)
#define GLIDRA_DISTURB_POSITION_FIELDS(FIELD)                     \
    GLIDRA_DISTURB_FIELDS(FIELD, "The object to disturb.")        \
    GLIDRA_SPACE_FIELD(FIELD, QuarnEngine::Space::World)          \
    GLIDRA_AXIS_FIELD(FIELD)
#define GLIDRA_DISTURB_ROTATION_FIELDS(FIELD)                     \
    GLIDRA_DISTURB_FIELDS(FIELD, "The object to disturb.")        \
    GLIDRA_SPACE_FIELD(FIELD, QuarnEngine::Space::World)
#define GLIDRA_DISTURB_SCALE_FIELDS(FIELD) GLIDRA_DISTURB_FIELDS(FIELD, "The object to disturb.")
GLIDRA_DECLARE_TWEEN_ACTION(GlidraPunchPosition, GLIDRA_DISTURB_POSITION_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraPunchRotation, GLIDRA_DISTURB_ROTATION_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraPunchScale, GLIDRA_DISTURB_SCALE_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraShakePosition, GLIDRA_DISTURB_POSITION_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraShakeRotation, GLIDRA_DISTURB_ROTATION_FIELDS)
GLIDRA_DECLARE_TWEEN_ACTION(GlidraShakeScale, GLIDRA_DISTURB_SCALE_FIELDS)
} // namespace Quarn::StateMachine::Actions
