/*
 * Declares state actions of two sorts, built by macros from field lists. The follow actions fill
 * an argument table and resolve their target on entering, then renew the table's main entry and
 * make one more library step in each tick, so the table and the target are state shared between
 * Enter and Tick. The control actions keep no such state: they do their work in Enter and finish
 * at once. Each field list serves twice, to declare the members here and to register them with the
 * script runtime in the source file, so both uses must name the same list.
 */
#pragma once
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenActions.h"

// State actions that steer an object each frame with the tweening library's follow steps, and those
// that pause, resume and stop tweens already running.
namespace Quarn::StateMachine::Actions
{
// The per-frame actions: the library's follow step on entering and in every frame, towards a target
// that may move. They start no tween and never finish by themselves (except without an object).
#define GLIDRA_UPDATE_STATE_FIELDS(FIELD)                                      \
    FIELD(private, scripting::Ref<GlidraKit::GlidraArgs>, args, )              \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, targetObject, )

// Named ahead of the classes because each follow action makes it a friend. It holds the common
// Enter and Tick bodies as templates, and these write the private args and targetObject directly.
// The definition must stay in this same namespace for the friendship to apply.
struct GlidraFollowSteps;

// FIELDS must supply gameObject, args and targetObject under exactly these names, as the shared
// follow steps use them. TargetValueFor is the part that differs most between the actions: it is
// called with true once the target is resolved and with false in each tick, and for the move
// action the call with true relies on targetObject being set already. GetArgs returns a reference
// to the member, not a copy, so after another Enter it shows the new table; copy the Ref to hold
// on to an earlier one.
#define GLIDRA_DECLARE_UPDATE_ACTION(Type, FIELDS)                                          \
    class Type final : public FsmAction                                                     \
    {                                                                                       \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);                                                \
        ~Type() override;                                                                   \
        void RestoreDefaults() override;                                                    \
        void Enter() override;                                                              \
        void Tick() override;                                                               \
        void Leave() override;                                                              \
        /* The table handed to the library, kept between frames. */                         \
        const scripting::Ref<GlidraKit::GlidraArgs>& GetArgs() const { return args; }       \
        /* The main entry's value, computed again on entering and in each frame. */         \
        scripting::Value TargetValueFor(bool entering) const;                               \
                                                                                            \
    private:                                                                                \
        friend struct GlidraFollowSteps;                                                    \
    };

// Each FIELD entry gives access, type, name, initial value and the attributes for registration. An
// empty fourth place means no initial value is stated; for the target, time and axis fields
// RestoreDefaults assigns one. A field added here is declared and registered through the same
// list, but it still needs its default in RestoreDefaults and, if the library is to receive it, an
// entry written in Enter. The private state entries come last, through the macro that all four
// follow actions share.
#define GLIDRA_LOOK_UPDATE_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object to turn.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, transformTarget, , .Attr<FsmTooltipAttribute>("An object to look at.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorTarget, , .Attr<FsmTooltipAttribute>("The point to look at, or an offset added to the object's position.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , .Attr<FsmTooltipAttribute>("Smoothing time in seconds."))           \
    GLIDRA_AXIS_FIELD(FIELD)                                                                                             \
    GLIDRA_UPDATE_STATE_FIELDS(FIELD)
// The two targets work together: the vector alone is a world point, the object alone is followed
// through its transform, and with both the vector is an offset. An object at (0, 1, 0) with a
// vector of (0, 0.5, 0) is looked at in (0, 1.5, 0). The offset is added along world axes and does
// not turn with the object. The move, rotate and scale actions below combine their pairs by the
// same rule, with position, angles or local scale as the object's value.
GLIDRA_DECLARE_UPDATE_ACTION(GlidraLookUpdate, GLIDRA_LOOK_UPDATE_FIELDS)

#define GLIDRA_MOVE_UPDATE_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object to move.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, transformPosition, , .Attr<FsmTooltipAttribute>("An object whose position is the destination.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorPosition, , .Attr<FsmTooltipAttribute>("The destination, or an offset added to the object's position.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , .Attr<FsmTooltipAttribute>("Smoothing time in seconds."))           \
    GLIDRA_SPACE_FIELD_TIP(FIELD)                                                                                        \
    GLIDRA_ORIENT_FIELD(FIELD)                                                                                           \
    GLIDRA_LOOK_AT_FIELDS(FIELD)                                                                                         \
    GLIDRA_UPDATE_STATE_FIELDS(FIELD)
GLIDRA_DECLARE_UPDATE_ACTION(GlidraMoveUpdate, GLIDRA_MOVE_UPDATE_FIELDS)

#define GLIDRA_ROTATE_UPDATE_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object to turn.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, transformRotation, , .Attr<FsmTooltipAttribute>("An object whose angles are the target.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorRotation, , .Attr<FsmTooltipAttribute>("Target Euler angles in degrees, or an offset added to the object's angles.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , .Attr<FsmTooltipAttribute>("Smoothing time in seconds."))           \
    GLIDRA_SPACE_FIELD_TIP(FIELD)                                                                                        \
    GLIDRA_UPDATE_STATE_FIELDS(FIELD)
GLIDRA_DECLARE_UPDATE_ACTION(GlidraRotateUpdate, GLIDRA_ROTATE_UPDATE_FIELDS)

#define GLIDRA_SCALE_UPDATE_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object to scale.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, transformScale, , .Attr<FsmTooltipAttribute>("An object whose local scale is the target.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vectorScale, , .Attr<FsmTooltipAttribute>("The target scale, or an offset added to the object's scale.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , .Attr<FsmTooltipAttribute>("Smoothing time in seconds."))           \
    GLIDRA_UPDATE_STATE_FIELDS(FIELD)
GLIDRA_DECLARE_UPDATE_ACTION(GlidraScaleUpdate, GLIDRA_SCALE_UPDATE_FIELDS)

// One-shot control of running tweens: every kind everywhere, one kind in the scene, or one kind on an
// object (with its children or not). The stop also stops a tween by its name.
#define GLIDRA_CONTROL_SELECTION_FIELDS(FIELD)                                                                           \
    FIELD(public, GlidraKit::GlidraTweenKind, tweenType, GlidraKit::GlidraTweenKind::All, .Attr<FsmTooltipAttribute>("Which kind of tween; all of them affects every tween in the scene.")) \
    FIELD(public, bool, includeChildren, false, .Attr<FsmTooltipAttribute>("Also affect the tweens of the object's children.")) \
    FIELD(public, bool, inScene, false, .Attr<FsmTooltipAttribute>("Affect the tweens of the kind on every object in the scene."))
#define GLIDRA_PAUSE_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object whose tweens are affected.")) \
    GLIDRA_CONTROL_SELECTION_FIELDS(FIELD)
#define GLIDRA_STOP_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The object whose tweens are stopped.")) \
    FIELD(public, scripting::Ref<FsmString>, id, , .Attr<FsmTooltipAttribute>("The name of the tween to stop; when set, the other fields are not looked at.")) \
    GLIDRA_CONTROL_SELECTION_FIELDS(FIELD)

#define GLIDRA_DECLARE_CONTROL_ACTION(Type, FIELDS) \
    class Type final : public FsmAction             \
    {                                               \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);        \
        ~Type() override;                           \
        void RestoreDefaults() override;            \
        void Enter() override;                      \
    };
GLIDRA_DECLARE_CONTROL_ACTION(GlidraPause, GLIDRA_PAUSE_FIELDS)
GLIDRA_DECLARE_CONTROL_ACTION(GlidraResume, GLIDRA_PAUSE_FIELDS)
GLIDRA_DECLARE_CONTROL_ACTION(GlidraStop, GLIDRA_STOP_FIELDS)
} // namespace Quarn::StateMachine::Actions
