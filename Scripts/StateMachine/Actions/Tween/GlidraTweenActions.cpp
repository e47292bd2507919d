// The tween actions' shared steps (relay, id, table entries, stopping on leave) and the move, look,
// rotate, scale, punch and shake actions.
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenActions.h"

#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Tween/GlidraTweenSupport.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using GlidraKit::Glidra;
namespace GlidraKinds = GlidraKit::GlidraKinds;
namespace Keys = GlidraKit::GlidraKeys;
using QuarnEngine::Vector3;
using scripting::Ref;

// One counter for all tween actions. PrepareTween raises it before use, so the first tween gets id
// 1, which matches neither the action's initial -1 nor a fresh relay's initial 0.
int32_t GlidraTweenAction::nextTweenId = 0;

// The destructor is pure virtual in the class, yet the destructors of the derived actions still
// call it, so this definition has to exist.
GlidraTweenAction::~GlidraTweenAction() = default;

// The derived RestoreDefaults call this first and then set their own fields. The relay and the
// tween id are run state rather than settings and are left as they are.
void GlidraTweenAction::RestoreDefaults()
{
    startEvent = nullptr;
    finishEvent = nullptr;
    realTime = FsmBool::FromBool(false);
    stopOnExit = FsmBool::FromBool(true);
    // A restored action holds back the finish of a looping tween. An unset value is read the other
    // way in PrepareTween, where it counts as false.
    loopDontFinish = FsmBool::FromBool(true);
    kindText.clear();
}

// Folds a selector that resolves to nothing and an object that is no longer live into one null
// result, so callers need a single test. Enter, start and leave each resolve the target afresh
// instead of keeping it in a field.
Ref<QuarnEngine::GameObject> GlidraTweenAction::LiveTarget(const Ref<FsmOwnerOrObject>& target) const
{
    Ref<QuarnEngine::GameObject> object = ResolveTarget(*this, target.Get());
    return IsLive(object) ? object : nullptr;
}

// Has to run before StartTween, because the argument table carries the id drawn here and the relay
// compares incoming messages with that same id.
void GlidraTweenAction::PrepareTween(const Ref<FsmOwnerOrObject>& target)
{
    const Ref<QuarnEngine::GameObject> object = LiveTarget(target);
    if (!object)
        return;
    // Each entry adds its own relay, so an object tweened by several actions carries several
    // relays that hear the same messages. Only the id tells them whose tween is meant.
    relay = object->AddComponent<GlidraEventRelay>();
    // From here the action and the relay hold references to each other. The relay's OnDestroy
    // clears this one, which undoes the circle.
    relay->action = Ref<GlidraTweenAction>(this);
    // With the counter at 4, the action and its relay both get 5. The two copies must stay equal,
    // or the relay would drop its own tween's messages.
    tweenId = ++nextTweenId;
    relay->tweenId = tweenId;
    // Read once per entry: changing loopDontFinish while the tween runs has no effect on this
    // relay.
    relay->holdFinish = BoolOr(loopDontFinish, false);
}

// Marks the relay only. How the tween itself repeats is set by the loop type that PutTweenBlock
// writes into the table.
void GlidraTweenAction::SetRelayLooping(bool looping)
{
    if (IsLive(relay))
        relay->looping = looping;
}

// The order matters: the relay must be on the object, with its id and looping mark set, before the
// library is called, so that it is ready for the first message. StartTween resolves the target
// itself and returns early without one, so this method needs no test of its own.
void GlidraTweenAction::EnterTween(const Ref<FsmOwnerOrObject>& target, GlidraKit::GlidraLoopType loopType)
{
    PrepareTween(target);
    // A new relay starts with looping false, so the None case needs no call.
    if (loopType != GlidraKit::GlidraLoopType::None)
        SetRelayLooping(true);
    StartTween();
}

// Run from a derived Leave. The relay goes first and the tweens are stopped afterwards. The start
// and finish events are not raised from here.
void GlidraTweenAction::EndTween(const Ref<FsmOwnerOrObject>& target)
{
    const Ref<QuarnEngine::GameObject> object = LiveTarget(target);
    if (!object)
        return;
    if (IsLive(relay))
        QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(relay), 0.0f);
    // An unset stopOnExit counts as true. The stop goes by object and kind, not by tween id, so it
    // reaches beyond this action's own tween: leaving a GlidraMoveTo also stops a GlidraMoveBy
    // tween on the same object, since both set kMove. The kind is the one the last StartTween set.
    if (BoolOr(stopOnExit, true))
        Glidra::Stop(object, kindText);
}

// Reached through the relay once the id has matched. It raises the event and leaves the action
// running, as only completion finishes it.
void GlidraTweenAction::TweenStarted() { RaiseInMachine(*this, startEvent.Get()); }

void GlidraTweenAction::TweenCompleted()
{
    // The event first: the finish comes after whatever the event changed.
    RaiseInMachine(*this, finishEvent.Get());
    MarkFinished();
}

GlidraEventRelay::~GlidraEventRelay() = default;

// Drops messages about other tweens on the same object, and everything once OnDestroy has cleared
// the action. The looping flags play no part here; they hold back completions only.
void GlidraEventRelay::OnTweenStarted(int32_t id)
{
    if (id == tweenId && action)
        action->TweenStarted();
}

// After this both handlers return without doing anything, even if a message still reaches the
// relay.
void GlidraEventRelay::OnDestroy() { action = nullptr; }

void GlidraEventRelay::OnTweenCompleted(int32_t id)
{
    if (id != tweenId || !action)
        return;
    // Both flags are needed to hold the finish back. With loop type None, looping is false and the
    // completion goes through even though loopDontFinish defaults to true. With a looping type and
    // loopDontFinish false, the first completion finishes the action. With both set, the action
    // runs on until its state is left some other way.
    if (looping && holdFinish)
        return;
    // Keep the action while it finishes: a state change inside may let go of this relay.
    const Ref<GlidraTweenAction> notified = action;
    notified->TweenCompleted();
}

// Adds the entries common to all tweens of these actions. The id is read from the action, so
// PrepareTween must have drawn it already. Null speed and easeType pointers mean that the action
// has no such field.
void PutTweenBlock(GlidraTweenTable& table, const GlidraTweenAction& action, const TweenTiming& timing)
{
    // Speed and duration exclude each other, so exactly one of them goes into the table. With time
    // 2 and speed 5 only the speed of 5 is put in and the time is ignored. With speed left at None
    // the duration is 2, or 1 if the time is unset too.
    if (timing.speed == nullptr || !IsGiven(timing.speed->Get()))
        table.Put(Keys::kDuration, FloatOr(timing.time, 1.0f));
    else
        table.Put(Keys::kSpeed, (*timing.speed)->ReadValue());
    table.Put(Keys::kDelay, FloatOr(timing.delay, 0.0f));
    // Punches and shakes pass null here, so their tables carry no easing entry at all.
    if (timing.easeType != nullptr)
        table.Put(Keys::kEaseType, static_cast<int32_t>(*timing.easeType));
    table.Put(Keys::kLoopType, static_cast<int32_t>(timing.loopType));
    // These names are the ones the relay's methods are registered under at the end of the file,
    // which is how the library's messages find them. The id goes along as the parameter of both
    // messages, and the relay checks it against its own. Names, parameters and registration must
    // change together.
    table.Put(Keys::kOnComplete, kTweenCompletedHandler);
    table.Put(Keys::kOnCompleteParam, action.GetTweenId());
    table.Put(Keys::kOnStart, kTweenStartedHandler);
    table.Put(Keys::kOnStartParam, action.GetTweenId());
    table.Put(Keys::kIgnoreTimeScale, BoolOr(action.realTime, false));
}

// Copies the collected items, in the order they were put in, to a new script array of exactly that
// size and lets the library build its arguments from it. An entry put in after this call does not
// reach the arguments already made, so callers complete the table first.
Ref<GlidraKit::GlidraArgs> GlidraTweenTable::Make() const
{
    Ref<scripting::Array<scripting::Value>> array = scripting::Array<scripting::Value>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return Glidra::MakeArgs(array);
}

namespace
{
// Speed and easeType are passed by address, so the result must not outlive the action. The callers
// use it only within the PutTweenBlock call.
template<class A>
TweenTiming TimingOf(const A& action)
{
    return TweenTiming{action.time, action.delay, &action.speed, &action.easeType, action.loopType};
}
// For actions that declare neither speed nor easeType, for which TimingOf would not compile. With
// a null speed PutTweenBlock always writes a duration.
template<class A>
TweenTiming UneasedTimingOf(const A& action)
{
    return TweenTiming{action.time, action.delay, nullptr, nullptr, action.loopType};
}

// The look-at entries of the move actions.
template<class A>
void PutLookAt(GlidraTweenTable& table, const A& action)
{
    // An unset value leaves the entry out altogether, which is not the same as putting in false.
    if (IsGiven(action.orientToPath.Get()))
        table.Put(Keys::kOrientToPath, action.orientToPath->ReadValue());
    // The object and the vector combine in three ways: the object alone gives its position, the
    // vector alone is a point in its own right, and both give the sum. An object at (1, 0, 0) with
    // the vector (0, 2, 0) gives the look target (1, 2, 0).
    const bool hasObject = IsGiven(action.lookAtObject.Get());
    const bool hasVector = IsGiven(action.lookAtVector.Get());
    if (hasObject)
    {
        Vector3 point;
        const Ref<QuarnEngine::GameObject> object = action.lookAtObject->ReadValue();
        // The field can be set while the object it names is gone. The point then stays at its
        // initial value, the vector is still added, and a look target is still written.
        if (IsLive(object))
            point = object->get_transform()->get_position();
        if (hasVector)
            point = point + action.lookAtVector->ReadValue();
        table.Put(Keys::kLookTarget, scripting::Box(point));
    }
    else if (hasVector)
    {
        table.Put(Keys::kLookTarget, scripting::Box(action.lookAtVector->ReadValue()));
    }
    // The look time is written only together with a look target.
    if (hasObject || hasVector)
        table.Put(Keys::kLookTime, FloatOr(action.lookTime, 0.0f));
}

// The start point of a move from, or the destination of a move to.
template<class A>
Vector3 MovePoint(const A& action, QuarnEngine::GameObject& moving)
{
    // The vector has two meanings: the point itself when no object is given, or an offset from the
    // object's position. The object is read once, at the start, so moving it later does not shift
    // the tween's point.
    Vector3 point = VectorOr(action.vectorPosition);
    const Ref<QuarnEngine::GameObject> object = ObjectOf(action.transformPosition);
    if (!object)
        return point;
    const Vector3 world = object->get_transform()->get_position();
    const Ref<QuarnEngine::Transform> parent = moving.get_transform()->get_parent();
    // In local space the object's world position is first turned into the coordinates of the
    // moving object's parent, and the offset is added there. For an unrotated, unscaled parent at
    // (10, 0, 0), an object at (12, 0, 0) and the vector (0, 1, 0), the result is (2, 1, 0),
    // against (12, 1, 0) in world space. Without a parent, local and world coordinates are the
    // same, so the world sum serves both.
    if (action.space == QuarnEngine::Space::Self && IsLive(parent))
        return parent->InverseTransformPoint(world) + point;
    return world + point;
}

const char* AxisOf(GlidraKit::GlidraAxisRestriction axis) { return Glidra::AxisText(axis); }

using Operation = void (*)(const Ref<QuarnEngine::GameObject>&, const Ref<GlidraKit::GlidraArgs>&);

// Serves both MoveAdd and MoveBy, which differ only in the library operation passed in. The amount
// is an offset, so the space is sent as the enum's number under kSpace, whereas the moves from and
// to a point send a kLocal flag.
template<class A>
void StartMoveAdd(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    GlidraTweenTable table;
    table.Put(Keys::kAmount, scripting::Box(VectorOr(action.vector)));
    PutTweenBlock(table, action, TimingOf(action));
    table.Put(Keys::kSpace, static_cast<int32_t>(action.space));
    table.Put(Keys::kName, TextOr(action.id));
    table.Put(Keys::kAxis, AxisOf(action.axis));
    PutLookAt(table, action);
    operation(object, table.Make());
}

// Works in world space, as the look actions have no space field. An object at (0, 0, 5) with the
// vector (0, 1, 0) gives the point (0, 1, 5). The table holds that fixed point, so the turn does
// not follow the object if it moves afterwards.
template<class A>
void StartLook(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    Vector3 point = VectorOr(action.vectorTarget);
    if (const Ref<QuarnEngine::GameObject> looked = ObjectOf(action.transformTarget))
        point = looked->get_transform()->get_position() + point;
    GlidraTweenTable table;
    table.Put(Keys::kLookTarget, scripting::Box(point));
    table.Put(Keys::kName, TextOr(action.id));
    PutTweenBlock(table, action, TimingOf(action));
    table.Put(Keys::kAxis, AxisOf(action.axis));
    operation(object, table.Make());
}

// The operation decides the unit of the amount. The vector (0, 0.5, 0) means half a degree to
// RotateAdd and half a turn to RotateBy, so nothing is converted here.
template<class A>
void StartRotateAdd(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    GlidraTweenTable table;
    table.Put(Keys::kAmount, scripting::Box(VectorOr(action.vector)));
    table.Put(Keys::kName, TextOr(action.id));
    PutTweenBlock(table, action, TimingOf(action));
    table.Put(Keys::kSpace, static_cast<int32_t>(action.space));
    operation(object, table.Make());
}

template<class A>
void StartRotateTo(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    Vector3 angles = VectorOr(action.vectorRotation);
    if (const Ref<QuarnEngine::GameObject> source = ObjectOf(action.transformRotation))
    {
        const Ref<QuarnEngine::Transform> transform = source->get_transform();
        // The angles are added axis by axis as plain Euler degrees, not combined as rotations: a
        // source at (0, 90, 0) with the vector (0, 45, 0) gives (0, 135, 0). The choice between
        // local and world angles has to agree with the kLocal entry below.
        angles = (action.space == QuarnEngine::Space::Self ? transform->get_localEulerAngles() : transform->get_eulerAngles()) + angles;
    }
    GlidraTweenTable table;
    table.Put(Keys::kRotation, scripting::Box(angles));
    table.Put(Keys::kName, TextOr(action.id));
    PutTweenBlock(table, action, TimingOf(action));
    table.Put(Keys::kLocal, action.space == QuarnEngine::Space::Self);
    operation(object, table.Make());
}

// Scale has no space or axis entry. For an object at scale (3, 3, 3) and the vector (2, 2, 2),
// ScaleAdd leads to (5, 5, 5) and ScaleBy to (6, 6, 6).
template<class A>
void StartScaleAdd(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    GlidraTweenTable table;
    table.Put(Keys::kAmount, scripting::Box(VectorOr(action.vector)));
    table.Put(Keys::kName, TextOr(action.id));
    PutTweenBlock(table, action, TimingOf(action));
    operation(object, table.Make());
}

template<class A>
void StartScaleTo(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    Vector3 scale = VectorOr(action.vectorScale);
    // Uses the source's local scale, without the scale of its parents. A source at (1, 1, 1) with
    // the vector (0.5, 0, 0) gives (1.5, 1, 1).
    if (const Ref<QuarnEngine::GameObject> source = ObjectOf(action.transformScale))
        scale = source->get_transform()->get_localScale() + scale;
    GlidraTweenTable table;
    table.Put(Keys::kScale, scripting::Box(scale));
    table.Put(Keys::kName, TextOr(action.id));
    PutTweenBlock(table, action, TimingOf(action));
    operation(object, table.Make());
}

// Punches and shakes: the amount, the name, then the block without speed or easing.
template<class A>
GlidraTweenTable DisturbTable(const A& action)
{
    // Returned unfinished so that the callers can add space and axis entries before they call
    // Make.
    GlidraTweenTable table;
    table.Put(Keys::kAmount, scripting::Box(VectorOr(action.vector)));
    table.Put(Keys::kName, TextOr(action.id));
    PutTweenBlock(table, action, UneasedTimingOf(action));
    return table;
}
// The position variants are the only punches and shakes with an axis field, so the axis entry is
// added here and not in DisturbTable.
template<class A>
void StartDisturbPosition(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    GlidraTweenTable table = DisturbTable(action);
    table.Put(Keys::kSpace, static_cast<int32_t>(action.space));
    table.Put(Keys::kAxis, AxisOf(action.axis));
    operation(object, table.Make());
}
template<class A>
void StartDisturbRotation(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    GlidraTweenTable table = DisturbTable(action);
    table.Put(Keys::kSpace, static_cast<int32_t>(action.space));
    operation(object, table.Make());
}
template<class A>
void StartDisturbScale(A& action, const Ref<QuarnEngine::GameObject>& object, Operation operation)
{
    // Scale needs no further entries, so the shared table is turned into arguments as it is.
    operation(object, DisturbTable(action).Make());
}

// The defaults of the fields the families share.
template<class A>
void RestoreTiming(A& action)
{
    // The easing curve is left out on purpose: the constructors set it, and restoring defaults
    // must not change it.
    action.time = FsmFloat::FromFloat(1.0f);
    action.delay = FsmFloat::FromFloat(0.0f);
    // None, not zero: a speed that is given, whatever its value, would make PutTweenBlock ignore
    // the time.
    action.speed = NoneOf<FsmFloat>();
    action.loopType = GlidraKit::GlidraLoopType::None;
}
// The orient flag is the one default in which the moves differ: MoveAdd and MoveBy pass false,
// MoveFrom and MoveTo pass true.
template<class A>
void RestoreLookAt(A& action, bool orient)
{
    action.orientToPath = FsmBool::FromBool(orient);
    action.lookAtObject = NoneOf<FsmGameObject>();
    action.lookAtVector = NoneOf<FsmVector3>();
    action.lookTime = FsmFloat::FromFloat(0.0f);
    action.axis = GlidraKit::GlidraAxisRestriction::None;
}
} // namespace

// Each action: the constructor sets the curve once, restoring defaults keeps it; Enter and Leave are
// the base's; the start routine resolves the target again.
#define GLIDRA_DEFINE_TWEEN_ACTION(Type, kind, start, operation, restore)                \
    Type::Type() { StartOnTheLinearCurve(*this); }                                            \
    Type::~Type() = default;                                                              \
    void Type::RestoreDefaults()                                                          \
    {                                                                                     \
        GlidraTweenAction::RestoreDefaults();                                             \
        id = NoneOf<FsmString>();                                                         \
        restore                                                                           \
    }                                                                                     \
    void Type::Enter() { EnterTween(gameObject, loopType); }                              \
    void Type::Leave() { EndTween(gameObject); }                                          \
    void Type::StartTween()                                                               \
    {                                                                                     \
        const Ref<QuarnEngine::GameObject> object = LiveTarget(gameObject);               \
        if (!object)                                                                      \
            return;                                                                       \
        SetKind(kind);                                                                    \
        start(*this, object, &Glidra::operation);                                         \
    }

namespace
{
// The eased actions start on the linear curve; punches and shakes have no curve.
template<class A>
void StartOnTheLinearCurve(A& action)
{
    // The test is made per type at compile time, and the assignment is discarded for types without
    // the field. That lets one constructor body in the macro serve both groups. The template must
    // stand above the first use of the macro, though not above its definition.
    if constexpr (requires { action.easeType; })
        action.easeType = GlidraKit::GlidraEaseType::Linear;
}
} // namespace

// The last macro argument is a list of statements pasted to the end of RestoreDefaults, so it runs
// after the base defaults and the id. Commas inside parentheses are fine there, but a bare comma
// would split the argument. Two actions that share a start routine differ in the library operation
// they name, so a change to that routine affects both.
GLIDRA_DEFINE_TWEEN_ACTION(GlidraMoveAdd, GlidraKinds::kMove, StartMoveAdd, MoveAdd, vector = NoneOf<FsmVector3>(); RestoreTiming(*this);
                           space = QuarnEngine::Space::World; RestoreLookAt(*this, false);)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraMoveBy, GlidraKinds::kMove, StartMoveAdd, MoveBy, vector = NoneOf<FsmVector3>(); RestoreTiming(*this);
                           space = QuarnEngine::Space::World; RestoreLookAt(*this, false);)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraLookTo, GlidraKinds::kRotate, StartLook, LookTo, transformTarget = NoneOf<FsmGameObject>();
                           vectorTarget = NoneOf<FsmVector3>(); RestoreTiming(*this); axis = GlidraKit::GlidraAxisRestriction::None;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraLookFrom, GlidraKinds::kRotate, StartLook, LookFrom, transformTarget = NoneOf<FsmGameObject>();
                           vectorTarget = NoneOf<FsmVector3>(); RestoreTiming(*this); axis = GlidraKit::GlidraAxisRestriction::None;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraRotateAdd, GlidraKinds::kRotate, StartRotateAdd, RotateAdd, vector = NoneOf<FsmVector3>(); RestoreTiming(*this);
                           space = QuarnEngine::Space::World;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraRotateBy, GlidraKinds::kRotate, StartRotateAdd, RotateBy, vector = NoneOf<FsmVector3>(); RestoreTiming(*this);
                           space = QuarnEngine::Space::World;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraRotateTo, GlidraKinds::kRotate, StartRotateTo, RotateTo, transformRotation = NoneOf<FsmGameObject>();
                           vectorRotation = NoneOf<FsmVector3>(); RestoreTiming(*this); space = QuarnEngine::Space::World;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraRotateFrom, GlidraKinds::kRotate, StartRotateTo, RotateFrom, transformRotation = NoneOf<FsmGameObject>();
                           vectorRotation = NoneOf<FsmVector3>(); RestoreTiming(*this); space = QuarnEngine::Space::World;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraScaleAdd, GlidraKinds::kScale, StartScaleAdd, ScaleAdd, vector = NoneOf<FsmVector3>(); RestoreTiming(*this);)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraScaleBy, GlidraKinds::kScale, StartScaleAdd, ScaleBy, vector = NoneOf<FsmVector3>(); RestoreTiming(*this);)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraScaleTo, GlidraKinds::kScale, StartScaleTo, ScaleTo, transformScale = NoneOf<FsmGameObject>();
                           vectorScale = NoneOf<FsmVector3>(); RestoreTiming(*this);)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraScaleFrom, GlidraKinds::kScale, StartScaleTo, ScaleFrom, transformScale = NoneOf<FsmGameObject>();
                           vectorScale = NoneOf<FsmVector3>(); RestoreTiming(*this);)

#define GLIDRA_DISTURB_RESTORE                   \
    vector = NoneOf<FsmVector3>();               \
    time = FsmFloat::FromFloat(1.0f);            \
    delay = FsmFloat::FromFloat(0.0f);           \
    loopType = GlidraKit::GlidraLoopType::None;
GLIDRA_DEFINE_TWEEN_ACTION(GlidraPunchPosition, GlidraKinds::kPunch, StartDisturbPosition, PunchPosition, GLIDRA_DISTURB_RESTORE
                           space = QuarnEngine::Space::World; axis = GlidraKit::GlidraAxisRestriction::None;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraPunchRotation, GlidraKinds::kPunch, StartDisturbRotation, PunchRotation, GLIDRA_DISTURB_RESTORE
                           space = QuarnEngine::Space::World;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraPunchScale, GlidraKinds::kPunch, StartDisturbScale, PunchScale, GLIDRA_DISTURB_RESTORE)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraShakePosition, GlidraKinds::kShake, StartDisturbPosition, ShakePosition, GLIDRA_DISTURB_RESTORE
                           space = QuarnEngine::Space::World; axis = GlidraKit::GlidraAxisRestriction::None;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraShakeRotation, GlidraKinds::kShake, StartDisturbRotation, ShakeRotation, GLIDRA_DISTURB_RESTORE
                           space = QuarnEngine::Space::World;)
GLIDRA_DEFINE_TWEEN_ACTION(GlidraShakeScale, GlidraKinds::kShake, StartDisturbScale, ShakeScale, GLIDRA_DISTURB_RESTORE)
#undef GLIDRA_DISTURB_RESTORE
#undef GLIDRA_DEFINE_TWEEN_ACTION

GlidraMoveFrom::GlidraMoveFrom() { easeType = GlidraKit::GlidraEaseType::Linear; }
GlidraMoveFrom::~GlidraMoveFrom() = default;

// The easing curve set in the constructor is not touched, as in the actions the macro defines.
void GlidraMoveFrom::RestoreDefaults()
{
    GlidraTweenAction::RestoreDefaults();
    id = NoneOf<FsmString>();
    transformPosition = NoneOf<FsmGameObject>();
    vectorPosition = NoneOf<FsmVector3>();
    RestoreTiming(*this);
    space = QuarnEngine::Space::World;
    RestoreLookAt(*this, true);
}

void GlidraMoveFrom::Enter() { EnterTween(gameObject, loopType); }
void GlidraMoveFrom::Leave() { EndTween(gameObject); }

void GlidraMoveFrom::StartTween()
{
    const Ref<QuarnEngine::GameObject> object = LiveTarget(gameObject);
    if (!object)
        return;
    GlidraTweenTable table;
    // The moving object is passed along because a local point is relative to that object's parent.
    table.Put(Keys::kPosition, scripting::Box(MovePoint(*this, *object)));
    PutTweenBlock(table, *this, TimingOf(*this));
    // Tells the library how to read the position above, so it must follow the same space test as
    // MovePoint.
    table.Put(Keys::kLocal, space == QuarnEngine::Space::Self);
    table.Put(Keys::kName, TextOr(id));
    table.Put(Keys::kAxis, AxisOf(axis));
    PutLookAt(table, *this);
    // EndTween stops tweens by this text, so it has to be set before the action can be left. An
    // early return above leaves the former text in place.
    SetKind(GlidraKinds::kMove);
    Glidra::MoveFrom(object, table.Make());
}

GlidraMoveTo::GlidraMoveTo() { easeType = GlidraKit::GlidraEaseType::Linear; }
GlidraMoveTo::~GlidraMoveTo() = default;

void GlidraMoveTo::RestoreDefaults()
{
    GlidraTweenAction::RestoreDefaults();
    id = NoneOf<FsmString>();
    transformPosition = NoneOf<FsmGameObject>();
    vectorPosition = NoneOf<FsmVector3>();
    RestoreTiming(*this);
    space = QuarnEngine::Space::World;
    RestoreLookAt(*this, true);
    // Must come after RestoreLookAt, which sets the look time to 0. An unset look time is still
    // read as 0 when a look target is written.
    lookTime = NoneOf<FsmFloat>();
    moveToPath = FsmBool::FromBool(true);
    // Read as 1 when the path is put into the table.
    lookAhead = NoneOf<FsmFloat>();
    // Empty arrays make the node count 0, so a restored action moves straight to its position and
    // draws no preview.
    transforms = scripting::Array<Ref<FsmGameObject>>::New(0);
    vectors = scripting::Array<Ref<FsmVector3>>::New(0);
    reverse = FsmBool::FromBool(false);
    pathPoints = scripting::List<Vector3>::New();
}

void GlidraMoveTo::Enter() { EnterTween(gameObject, loopType); }
void GlidraMoveTo::Leave() { EndTween(gameObject); }

namespace
{
// Node j's offset or absolute point; a vectors list shorter than the nodes gives zero for the rest.
Vector3 NodeVector(const Ref<scripting::Array<Ref<FsmVector3>>>& vectors, int32_t j)
{
    // The vectors run parallel to the transforms, whose length alone sets the number of nodes.
    // Vectors beyond that length are never read.
    if (!vectors || j >= vectors->Length())
        return Vector3();
    return VectorOr((*vectors)[j]);
}
Ref<QuarnEngine::GameObject> NodeObject(const Ref<scripting::Array<Ref<FsmGameObject>>>& transforms, int32_t j)
{
    // There is no check here: the array must exist and j must lie within it. Both callers keep to
    // this by counting j up to the array's own length.
    return ObjectOf((*transforms)[j]);
}
} // namespace

void GlidraMoveTo::StartTween()
{
    const Ref<QuarnEngine::GameObject> object = LiveTarget(gameObject);
    if (!object)
        return;
    GlidraTweenTable table;
    // The position is written even when a path follows below.
    table.Put(Keys::kPosition, scripting::Box(MovePoint(*this, *object)));
    PutTweenBlock(table, *this, TimingOf(*this));
    table.Put(Keys::kName, TextOr(id));
    table.Put(Keys::kLocal, space == QuarnEngine::Space::Self);
    table.Put(Keys::kAxis, AxisOf(axis));
    PutLookAt(table, *this);
    const int32_t count = transforms ? transforms->Length() : 0;
    // A path takes at least two nodes. A single node is ignored, and the tween goes to the
    // position alone.
    if (count >= 2)
    {
        const bool reversed = BoolOr(reverse, false);
        const Ref<QuarnEngine::Transform> parent = object->get_transform()->get_parent();
        // Sized in advance, because a reversed path is filled from the back.
        std::vector<Vector3> points(static_cast<size_t>(count));
        for (int32_t j = 0; j < count; ++j)
        {
            Vector3 point = NodeVector(vectors, j);
            // Without a node object the vector stands as the node's point and is not converted, so
            // in local space it must already be given in local coordinates.
            if (const Ref<QuarnEngine::GameObject> node = NodeObject(transforms, j))
            {
                const Ref<QuarnEngine::Transform> nodeTransform = node->get_transform();
                Vector3 base = nodeTransform->get_position();
                if (space == QuarnEngine::Space::Self)
                {
                    if (reversed)
                        base = nodeTransform->get_localPosition();
                    else if (IsLive(parent))
                        base = parent->InverseTransformPoint(base);
                }
                point = base + point;
            }
            // Each node is computed in its listed order and only its place is mirrored: with three
            // nodes reversed, 0, 1 and 2 go to places 2, 1 and 0.
            points[static_cast<size_t>(reversed ? count - 1 - j : j)] = point;
        }
        // A new list for each start, so a list passed to an earlier tween is not changed under it.
        pathPoints = scripting::List<Vector3>::New();
        for (const Vector3& point : points)
            pathPoints->Add(point);
        table.Put(Keys::kPath, pathPoints);
        // These fallbacks cover fields left unset: moveToPath counts as true and the look-ahead as
        // 1.
        table.Put(Keys::kMoveToPath, BoolOr(moveToPath, true));
        table.Put(Keys::kLookAhead, FloatOr(lookAhead, 1.0f));
    }
    SetKind(GlidraKinds::kMove);
    Glidra::MoveTo(object, table.Make());
}

// Needs neither a target nor a running tween. The preview takes world positions in listed order
// and leaves the space and reverse settings out of account.
void GlidraMoveTo::DrawGizmos()
{
    const int32_t count = transforms ? transforms->Length() : 0;
    if (count < 2)
        return;
    // This is the same field StartTween fills, so after a preview GetPathPoints returns the
    // preview's points.
    pathPoints = scripting::List<Vector3>::New();
    for (int32_t j = 0; j < count; ++j)
    {
        Vector3 point = NodeVector(vectors, j);
        if (const Ref<QuarnEngine::GameObject> node = NodeObject(transforms, j))
            point = node->get_transform()->get_position() + point;
        pathPoints->Add(point);
    }
    Glidra::DrawPathGizmos(pathPoints, QuarnEngine::Color::get_yellow());
}
} // namespace Quarn::StateMachine::Actions

// The field list is the macro that also declares the members, so a field added there reaches both
// the class and its registration.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GlidraTweenAction, FsmStoredNames::kKitActionsLibrary, "GlidraTweenAction",
                               GLIDRA_TWEEN_ACTION_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(Actions::kGlidraCategory);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GlidraEventRelay, FsmStoredNames::kKitActionsLibrary, "GlidraEventRelay",
                               GLIDRA_EVENT_RELAY_FIELDS)
{
    using Quarn::StateMachine::Actions::GlidraEventRelay;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registered under the constants that PutTweenBlock puts into the table. A literal name here
    // could drift from them, and the action would then never hear of its tween's start or end.
    c.Method<&GlidraEventRelay::OnTweenStarted>(Quarn::StateMachine::Actions::kTweenStartedHandler);
    c.Method<&GlidraEventRelay::OnTweenCompleted>(Quarn::StateMachine::Actions::kTweenCompletedHandler);
    // Registered by name so that the engine can call it when the relay goes. Without it the relay
    // would keep its reference to the action.
    c.Method<&GlidraEventRelay::OnDestroy>("OnDestroy");
}

// The class name itself becomes the registered name, so renaming a class changes the name it is
// registered under. FIELDS must be the same list the class was declared with.
#define GLIDRA_REGISTER_TWEEN_ACTION(Type, FIELDS, tooltip)                                                               \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<Actions::GlidraTweenAction>();                                                                             \
        c.ClassAttr<FsmCategoryAttribute>(Actions::kGlidraCategory);                                                      \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                        \
    }
// Each concrete action needs its line here as well as its declaration and definition. Actions with
// the same fields share one list, so a field added for one of them appears in the others too.
GLIDRA_REGISTER_TWEEN_ACTION(GlidraMoveAdd, GLIDRA_MOVE_ADD_FIELDS, "Moves an object by a vector to the point it gives, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraMoveBy, GLIDRA_MOVE_ADD_FIELDS, "Adds a vector to an object's position over time, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraMoveFrom, GLIDRA_MOVE_FROM_FIELDS, "Puts an object at a position, then moves it back to where it was, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraMoveTo, GLIDRA_MOVE_TO_FIELDS, "Moves an object to a position, or along a path through nodes, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraLookTo, GLIDRA_LOOK_FIELDS, "Turns an object to face a point, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraLookFrom, GLIDRA_LOOK_FIELDS, "Turns an object to face a point at once, then back, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraRotateAdd, GLIDRA_ROTATE_ADD_FIELDS, "Adds degrees to an object's Euler angles, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraRotateBy, GLIDRA_ROTATE_ADD_FIELDS, "Rotates an object by whole turns per axis, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraRotateTo, GLIDRA_ROTATE_TO_FIELDS, "Turns an object to given Euler angles, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraRotateFrom, GLIDRA_ROTATE_TO_FIELDS, "Puts an object at given Euler angles, then turns it back, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraScaleAdd, GLIDRA_SCALE_ADD_FIELDS, "Adds a vector to an object's scale, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraScaleBy, GLIDRA_SCALE_ADD_FIELDS, "Multiplies an object's scale by a vector, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraScaleTo, GLIDRA_SCALE_TO_FIELDS, "Scales an object to a given scale, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraScaleFrom, GLIDRA_SCALE_TO_FIELDS, "Puts an object at a given scale, then scales it back, with a tween.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraPunchPosition, GLIDRA_DISTURB_POSITION_FIELDS, "Jolts an object's position and lets it wobble back.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraPunchRotation, GLIDRA_DISTURB_ROTATION_FIELDS, "Jolts an object's rotation and lets it wobble back.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraPunchScale, GLIDRA_DISTURB_SCALE_FIELDS, "Jolts an object's scale and lets it wobble back.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraShakePosition, GLIDRA_DISTURB_POSITION_FIELDS, "Shakes an object's position by a diminishing amount.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraShakeRotation, GLIDRA_DISTURB_ROTATION_FIELDS, "Shakes an object's rotation by a diminishing amount.")
GLIDRA_REGISTER_TWEEN_ACTION(GlidraShakeScale, GLIDRA_DISTURB_SCALE_FIELDS, "Shakes an object's scale by a diminishing amount.")
#undef GLIDRA_REGISTER_TWEEN_ACTION
