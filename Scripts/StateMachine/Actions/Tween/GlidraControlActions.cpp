// The per-frame follow actions and the pause, resume and stop actions over the tweening library.
#include "Scripts/StateMachine/Actions/Tween/GlidraControlActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenSupport.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using GlidraKit::Glidra;
namespace Keys = GlidraKit::GlidraKeys;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
using Operation = void (*)(const Ref<QuarnEngine::GameObject>&, const Ref<GlidraKit::GlidraArgs>&);

// The target value of a follow step: the vector alone (zero when None) without an object; the object's
// transform itself, so that its current values count at each step, without a vector; else the
// object's value plus the vector. An object field that holds no object counts as not set.
template<class Compute>
scripting::Value FollowValue(const Ref<FsmGameObject>& objectField, const Ref<FsmVector3>& vectorField, Compute&& combined)
{
    // Resolved through the field rather than tested with IsGiven, so a field that is set but holds
    // nothing takes the vector-only path below.
    const Ref<QuarnEngine::GameObject> object = ObjectOf(objectField);
    if (!object)
        return scripting::Box(VectorOr(vectorField));
    // A vector given as (0, 0, 0) is not the same as None: it goes on to the sum and yields a
    // plain value, while None hands over the transform.
    if (!IsGiven(vectorField.Get()))
        return scripting::Value(object->get_transform());
    // Component by component: an object value of (1, 2, 3) with a vector of (0, 2, 0) gives (1, 4,
    // 3). Which value is read, and in which space, is up to the caller's function.
    return scripting::Box(combined(*object->get_transform()) + vectorField->ReadValue());
}
} // namespace

// Shared Enter and Tick bodies of the four follow actions. It reaches args, targetObject and
// gameObject by name, so every action passed in must have fields with those names. It stands
// outside the unnamed namespace because the actions befriend the struct of this name in the
// enclosing namespace; one declared inside would be another type, with no access to the private
// fields.
struct GlidraFollowSteps
{
// Enter of every follow action: a new table, the target resolved once, the entries, the first step.
// Without a target the action finishes.
    template<class A, class Fill>
    static void EnterFollow(A& action, const char* mainKey, Operation operation, Fill&& fill)
{
    // A fresh table on each entering, since some entries are written only when their field is
    // given. A reused table would keep such an entry from an earlier run after the field had
    // become None.
    action.args = scripting::MakeRef<GlidraKit::GlidraArgs>();
    // Must come before TargetValueFor, because the move action reads targetObject there to find
    // the parent.
    action.targetObject = ResolveTarget(action, action.gameObject.Get());
    if (!IsLive(action.targetObject))
    {
        // The table already exists on this path, so it is the target check in TickFollow, not the
        // args check, that holds the step back.
        action.targetObject = nullptr;
        action.MarkFinished();
        return;
    }
    // The main entry and the action's own entries all have to be in the table before the operation
    // receives it.
    action.args->Set(mainKey, action.TargetValueFor(true));
    fill(*action.args);
    operation(action.targetObject, action.args);
}
// Tick: the main entry again from the current fields and objects, the step again. A target destroyed
// since entering is left alone.
    template<class A>
    static void TickFollow(A& action, const char* mainKey, Operation operation)
{
    if (!action.args || !IsLive(action.targetObject))
        return;
    // Only the main entry is renewed. Duration, axis and the other entries stay as written on
    // entering, so a change to the time field during the state takes effect at the next Enter. The
    // old entry is taken out first so that Set does not meet one under the same key.
    action.args->Remove(mainKey);
    action.args->Set(mainKey, action.TargetValueFor(false));
    operation(action.targetObject, action.args);
}
};

GlidraLookUpdate::~GlidraLookUpdate() = default;

// With both targets None, FollowValue gives the zero vector, so an action left at its defaults
// looks at the point (0, 0, 0). The time of 1 equals the fallback in Enter, which makes a None
// time act like the default; change both together.
void GlidraLookUpdate::RestoreDefaults()
{
    transformTarget = NoneOf<FsmGameObject>();
    vectorTarget = NoneOf<FsmVector3>();
    time = FsmFloat::FromFloat(1.0f);
    axis = GlidraKit::GlidraAxisRestriction::None;
}

scripting::Value GlidraLookUpdate::TargetValueFor(bool) const
{
    // World position in every case, as this action has no space field. The flag for entering makes
    // no difference here.
    return FollowValue(transformTarget, vectorTarget, [](QuarnEngine::Transform& transform) { return transform.get_position(); });
}

void GlidraLookUpdate::Enter()
{
    GlidraFollowSteps::EnterFollow(*this, Keys::kLookTarget, &Glidra::LookUpdate, [this](GlidraKit::GlidraArgs& table) {
        table.Set(Keys::kDuration, FloatOr(time, 1.0f));
        table.Set(Keys::kAxis, Glidra::AxisText(axis));
    });
}

// Key and operation must be the ones used in Enter; with another key the first target would stay
// in the table beside the new one.
void GlidraLookUpdate::Tick() { GlidraFollowSteps::TickFollow(*this, Keys::kLookTarget, &Glidra::LookUpdate); }
// Nothing to undo, since steps are made only from Enter and Tick. The table and the target stay
// referenced until the next Enter replaces them.
void GlidraLookUpdate::Leave() {}

GlidraMoveUpdate::~GlidraMoveUpdate() = default;

void GlidraMoveUpdate::RestoreDefaults()
{
    transformPosition = NoneOf<FsmGameObject>();
    vectorPosition = NoneOf<FsmVector3>();
    time = FsmFloat::FromFloat(1.0f);
    space = QuarnEngine::Space::World;
    orientToPath = FsmBool::FromBool(true);
    lookAtObject = NoneOf<FsmGameObject>();
    lookAtVector = NoneOf<FsmVector3>();
    lookTime = FsmFloat::FromFloat(0.0f);
    axis = GlidraKit::GlidraAxisRestriction::None;
}

scripting::Value GlidraMoveUpdate::TargetValueFor(bool entering) const
{
    const bool self = space == QuarnEngine::Space::Self;
    // Runs only when both an object and a vector are given. With the object alone its transform is
    // passed on, and neither the space nor the entering flag changes the value.
    return FollowValue(transformPosition, vectorPosition, [this, self, entering](QuarnEngine::Transform& transform) {
        if (!entering)
            return self ? transform.get_localPosition() : transform.get_position();
        // On entering, a local destination is the followed object's place seen from the moving
        // object's parent.
        const Ref<QuarnEngine::Transform> parent = IsLive(targetObject) ? targetObject->get_transform()->get_parent() : nullptr;
        // With an unrotated, unscaled parent at (10, 0, 0) and the followed object at (12, 0, 0)
        // this gives (2, 0, 0), and an offset of (0, 1, 0) then makes it (2, 1, 0). Without a
        // parent, local and world positions are the same, so the world position below serves.
        if (self && IsLive(parent))
            return parent->InverseTransformPoint(transform.get_position());
        return transform.get_position();
    });
}

void GlidraMoveUpdate::Enter()
{
    GlidraFollowSteps::EnterFollow(*this, Keys::kPosition, &Glidra::MoveUpdate, [this](GlidraKit::GlidraArgs& table) {
        table.Set(Keys::kDuration, FloatOr(time, 1.0f));
        table.Set(Keys::kLocal, space == QuarnEngine::Space::Self);
        table.Set(Keys::kAxis, Glidra::AxisText(axis));
        // When the field is None the key is left out altogether, which is not the same as writing
        // false.
        if (IsGiven(orientToPath.Get()))
            table.Set(Keys::kOrientToPath, orientToPath->ReadValue());
        const bool hasObject = IsGiven(lookAtObject.Get());
        const bool hasVector = IsGiven(lookAtVector.Get());
        // The object wins over the vector here; unlike the main target, the two are not added.
        // Tick does not write this entry again, so a vector keeps the value it had on entering,
        // while a transform still refers to the moving object.
        if (const Ref<QuarnEngine::GameObject> looked = ObjectOf(lookAtObject))
            table.Set(Keys::kLookTarget, scripting::Value(looked->get_transform()));
        else if (hasVector)
            table.Set(Keys::kLookTarget, scripting::Box(lookAtVector->ReadValue()));
        if (hasObject || hasVector)
            table.Set(Keys::kLookTime, FloatOr(lookTime, 0.0f));
    });
}

void GlidraMoveUpdate::Tick() { GlidraFollowSteps::TickFollow(*this, Keys::kPosition, &Glidra::MoveUpdate); }
void GlidraMoveUpdate::Leave() {}

GlidraRotateUpdate::~GlidraRotateUpdate() = default;

void GlidraRotateUpdate::RestoreDefaults()
{
    transformRotation = NoneOf<FsmGameObject>();
    vectorRotation = NoneOf<FsmVector3>();
    time = FsmFloat::FromFloat(1.0f);
    space = QuarnEngine::Space::World;
}

scripting::Value GlidraRotateUpdate::TargetValueFor(bool) const
{
    const bool self = space == QuarnEngine::Space::Self;
    return FollowValue(transformRotation, vectorRotation, [self](QuarnEngine::Transform& transform) {
        // Angles are added per axis, not combined as rotations: (0, 30, 0) with an offset of (0,
        // 90, 0) gives (0, 120, 0). The space chosen here has to agree with the local entry
        // written in Enter.
        return self ? transform.get_localEulerAngles() : transform.get_eulerAngles();
    });
}

void GlidraRotateUpdate::Enter()
{
    GlidraFollowSteps::EnterFollow(*this, Keys::kRotation, &Glidra::RotateUpdate, [this](GlidraKit::GlidraArgs& table) {
        table.Set(Keys::kDuration, FloatOr(time, 1.0f));
        table.Set(Keys::kLocal, space == QuarnEngine::Space::Self);
    });
}

void GlidraRotateUpdate::Tick() { GlidraFollowSteps::TickFollow(*this, Keys::kRotation, &Glidra::RotateUpdate); }
void GlidraRotateUpdate::Leave() {}

GlidraScaleUpdate::~GlidraScaleUpdate() = default;

// With both targets left None the target scale is (0, 0, 0), so the object shrinks towards
// nothing.
void GlidraScaleUpdate::RestoreDefaults()
{
    transformScale = NoneOf<FsmGameObject>();
    vectorScale = NoneOf<FsmVector3>();
    time = FsmFloat::FromFloat(1.0f);
}

scripting::Value GlidraScaleUpdate::TargetValueFor(bool) const
{
    return FollowValue(transformScale, vectorScale, [](QuarnEngine::Transform& transform) { return transform.get_localScale(); });
}

void GlidraScaleUpdate::Enter()
{
    GlidraFollowSteps::EnterFollow(*this, Keys::kScale, &Glidra::ScaleUpdate,
                [this](GlidraKit::GlidraArgs& table) { table.Set(Keys::kDuration, FloatOr(time, 1.0f)); });
}

void GlidraScaleUpdate::Tick() { GlidraFollowSteps::TickFollow(*this, Keys::kScale, &Glidra::ScaleUpdate); }
void GlidraScaleUpdate::Leave() {}

namespace
{
// The three selections of the control actions: every tween; every tween of the kind in the scene;
// the kind on the object (and its children). Without an object nothing is touched.
template<class A>
void ControlTweens(A& action, void (*everything)(), void (*ofKind)(const std::string&),
                   void (*onObject)(const Ref<QuarnEngine::GameObject>&, const std::string&, bool))
{
    // Tested first, so with All the scene flag, the object and the children flag are not looked
    // at: an action with an object chosen but the kind left at All still affects every tween.
    if (action.tweenType == GlidraKit::GlidraTweenKind::All)
    {
        everything();
        return;
    }
    const std::string kind = Glidra::KindText(action.tweenType);
    // The scene choice comes before the object is resolved, so a missing object does not matter
    // here.
    if (action.inScene)
    {
        ofKind(kind);
        return;
    }
    const Ref<QuarnEngine::GameObject> object = ResolveTarget(action, action.gameObject.Get());
    if (IsLive(object))
        onObject(object, kind, action.includeChildren);
}
// The same values as the initial ones in the field list of the header; keep the two in step. As
// the kind returns to All, the object has no effect until another kind is picked.
template<class A>
void RestoreSelection(A& action)
{
    action.tweenType = GlidraKit::GlidraTweenKind::All;
    action.includeChildren = false;
    action.inScene = false;
}
} // namespace

GlidraPause::~GlidraPause() = default;
void GlidraPause::RestoreDefaults() { RestoreSelection(*this); }
void GlidraPause::Enter()
{
    // The casts pick one overload of the same name for each of the three selections.
    ControlTweens(*this, static_cast<void (*)()>(&Glidra::Pause), static_cast<void (*)(const std::string&)>(&Glidra::Pause),
                  static_cast<void (*)(const Ref<QuarnEngine::GameObject>&, const std::string&, bool)>(&Glidra::Pause));
    // Finishes whether or not a target was found, so a missing object does not hold up the state.
    MarkFinished();
}

GlidraResume::~GlidraResume() = default;
void GlidraResume::RestoreDefaults() { RestoreSelection(*this); }
void GlidraResume::Enter()
{
    ControlTweens(*this, static_cast<void (*)()>(&Glidra::Resume), static_cast<void (*)(const std::string&)>(&Glidra::Resume),
                  static_cast<void (*)(const Ref<QuarnEngine::GameObject>&, const std::string&, bool)>(&Glidra::Resume));
    MarkFinished();
}

GlidraStop::~GlidraStop() = default;
void GlidraStop::RestoreDefaults()
{
    id = NoneOf<FsmString>();
    RestoreSelection(*this);
}
void GlidraStop::Enter()
{
    // A given name takes precedence over the whole selection, including the kind All.
    if (IsGiven(id.Get()))
        Glidra::StopByName(id->ReadValue());
    else
        ControlTweens(*this, static_cast<void (*)()>(&Glidra::Stop), static_cast<void (*)(const std::string&)>(&Glidra::Stop),
                      static_cast<void (*)(const Ref<QuarnEngine::GameObject>&, const std::string&, bool)>(&Glidra::Stop));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Used outside the namespace, hence the full qualification. The class is registered under the text
// of Type, so renaming a class also changes its registered name. FIELDS must be the list the class
// was declared with.
#define GLIDRA_REGISTER_ACTION(Type, FIELDS, tooltip)                                                                     \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<FsmAction>();                                                                                              \
        c.ClassAttr<FsmCategoryAttribute>(Actions::kGlidraCategory);                                                      \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                        \
    }
GLIDRA_REGISTER_ACTION(GlidraLookUpdate, GLIDRA_LOOK_UPDATE_FIELDS, "Turns an object towards a point or object a step every frame.")
GLIDRA_REGISTER_ACTION(GlidraMoveUpdate, GLIDRA_MOVE_UPDATE_FIELDS, "Moves an object towards a position or object a step every frame.")
GLIDRA_REGISTER_ACTION(GlidraRotateUpdate, GLIDRA_ROTATE_UPDATE_FIELDS, "Turns an object towards given angles or an object's angles a step every frame.")
GLIDRA_REGISTER_ACTION(GlidraScaleUpdate, GLIDRA_SCALE_UPDATE_FIELDS, "Scales an object towards a given scale or an object's scale a step every frame.")
GLIDRA_REGISTER_ACTION(GlidraPause, GLIDRA_PAUSE_FIELDS, "Pauses running tweens: every one, one kind in the scene, or one kind on an object.")
GLIDRA_REGISTER_ACTION(GlidraResume, GLIDRA_PAUSE_FIELDS, "Resumes paused tweens: every one, one kind in the scene, or one kind on an object.")
GLIDRA_REGISTER_ACTION(GlidraStop, GLIDRA_STOP_FIELDS, "Stops running tweens by name, or every one, one kind in the scene, or one kind on an object.")
#undef GLIDRA_REGISTER_ACTION
