// The bar kit's state actions: each reads or writes one member of a bar, a renderer or a spawner.
#include "Scripts/StateMachine/Actions/Vitrane/VitraneActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneBarSpawner.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;
using VitraneToolkit::VitraneBar;
using VitraneToolkit::VitranePresent;
using VitraneToolkit::VitraneRendererBase;

// Parameters are held by reference and can be null, for instance after RestoreDefaults has reset
// them. Going through this helper turns a null into a NullReferenceException, where a bare
// dereference would be undefined.
template<class V>
V& VitraneParameter(const Ref<V>& parameter)
{
    if (!parameter)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *parameter;
}

// A parameter that starts unset: a variable parameter with no variable chosen.
template<class V>
Ref<V> VitraneUnset()
{
    Ref<V> variable = scripting::MakeRef<V>();
    variable->SetUseVariable(true);
    return variable;
}

// Work once on entering; finish then unless the action repeats every frame.
template<class Action>
void VitraneEnter(Action& action, bool repeats)
{
    action.Work();
    if (!repeats)
        action.MarkFinished();
}
} // namespace

// Resolves the parameter to a live object and returns its component of type T. The cache is keyed
// by the object, so an action that repeats every frame pays for GetComponent only when its target
// changes. The cached object starts null, so the first call with an existing object does the
// lookup.
template<class T>
T& VitraneComponentAction<T>::Target(const Ref<FsmGameObject>& gameObject)
{
    const Ref<QuarnEngine::GameObject> object = VitraneParameter(gameObject).ReadValue();
    if (!Object::OperatorBool(object))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Only a change of object triggers a lookup. A component added to the same object afterwards
    // is not seen until ClearCache runs or the target has pointed elsewhere.
    if (Object::OperatorNotEqual(Ref<Object>(object), Ref<Object>(m_CachedObject)))
    {
        m_CachedObject = object;
        m_CachedComponent = object->GetComponent<T>();
    }
    // The presence check stands outside the branch, so it runs on every call, including those
    // answered from the cache.
    return VitranePresent(m_CachedComponent);
}

// The second argument is pasted into the member function as an expression, so everyFrame there
// names the action's own field and is read on each Enter. Work runs before the finish test: a
// one-shot action has done its job by the time it is marked finished, and a Work that throws
// leaves it unfinished. Tick never finishes the action.
#define VITRANE_DEFINE_STEPS(Type, repeats)                    \
    Type::~Type() = default;                                   \
    void Type::Enter()                                         \
    {                                                          \
        Work();                                                \
        if (!(repeats))                                        \
            MarkFinished();                                    \
    }                                                          \
    void Type::Tick() { Work(); }

// ---- renderer settings and reads ----

VITRANE_DEFINE_STEPS(VitraneBarSetSmoothEffect, everyFrame)
void VitraneBarSetSmoothEffect::RestoreDefaults()
{
    enable = FsmBool::FromBool(true);
    speed = FsmFloat::FromFloat(0.5f);
}
void VitraneBarSetSmoothEffect::Work()
{
    // The target is resolved before the settings are read, so a missing renderer throws with
    // nothing changed. The two settings are then written one after the other: a null speed throws
    // when smoothEffect has already been set.
    VitraneRendererBase& renderer = Target(gameObject);
    renderer.smoothEffect = VitraneParameter(enable).ReadValue();
    renderer.smoothSpeed = VitraneParameter(speed).ReadValue();
}

VITRANE_DEFINE_STEPS(VitraneBarGetDisplayedPercent, everyFrame)
void VitraneBarGetDisplayedPercent::RestoreDefaults()
{
    gameObject = nullptr;
    // Dropping the cache makes the next Target call look the component up afresh, even for the
    // same object.
    ClearCache();
}
// This reads the renderer's displayed value, whereas VitraneBarGetPercent reads the bar's own
// fraction, so the two actions need not store the same number.
void VitraneBarGetDisplayedPercent::Work() { VitraneParameter(storeResult).WriteValue(Target(gameObject).get_DisplayedValue()); }

// ---- bar changes ----

VITRANE_DEFINE_STEPS(VitraneBarAddValue, everyFrame)
void VitraneBarAddValue::RestoreDefaults()
{
    gameObject = nullptr;
    amount = FsmInteger::FromInt(0);
    ClearCache();
}
// The amount is added on every call. With everyFrame, an amount of 5 on a bar at 10 gives 15 on
// entering and 20 after the first tick, as long as the bar's range allows it.
void VitraneBarAddValue::Work()
{
    VitraneBar& bar = Target(gameObject);
    // The sum is saturated before it is clamped. A plain int sum of 90 and 2147483647 would
    // overflow before Clamp could bring it back into range.
    bar.currentValue = bar.Clamp(VitraneToolkit::VitraneMath::AddSaturated(bar.get_Value(), VitraneParameter(amount).ReadValue()));
}

VITRANE_DEFINE_STEPS(VitraneBarAddPercent, everyFrame)
void VitraneBarAddPercent::RestoreDefaults()
{
    gameObject = nullptr;
    amount = FsmFloat::FromFloat(0.0f);
    ClearCache();
}
// The amount is a fraction of the bar, not a number out of a hundred: 0.25 on a bar at 0.5 passes
// 0.75 to set_Fraction. The sum is handed over as it is, so 0.9 plus 0.25 passes 1.15. With
// everyFrame the amount is added again on each tick.
void VitraneBarAddPercent::Work()
{
    VitraneBar& bar = Target(gameObject);
    bar.set_Fraction(bar.get_Fraction() + VitraneParameter(amount).ReadValue());
}

VITRANE_DEFINE_STEPS(VitraneBarSetMinMax, everyFrame)
void VitraneBarSetMinMax::RestoreDefaults()
{
    gameObject = nullptr;
    minimum = FsmInteger::FromInt(0);
    maximum = FsmInteger::FromInt(100);
    ClearCache();
}
// An unset parameter leaves its bound as it was, so one action can change just the minimum or just
// the maximum. A bound that is set is written directly, and currentValue is not touched here.
void VitraneBarSetMinMax::Work()
{
    VitraneBar& bar = Target(gameObject);
    // The check in the condition also covers the plain dereference below it: a null parameter
    // throws here, while one that exists but is unset is skipped.
    if (!VitraneParameter(minimum).IsUnset())
        bar.minValue = minimum->ReadValue();
    if (!VitraneParameter(maximum).IsUnset())
        bar.maxValue = maximum->ReadValue();
}

VITRANE_DEFINE_STEPS(VitraneBarSetValue, everyFrame)
void VitraneBarSetValue::RestoreDefaults()
{
    gameObject = nullptr;
    value = FsmInteger::FromInt(0);
    ClearCache();
}
void VitraneBarSetValue::Work()
{
    VitraneBar& bar = Target(gameObject);
    // currentValue is a member written from outside the bar, so the clamp has to be applied here
    // before the value is stored.
    bar.currentValue = bar.Clamp(VitraneParameter(value).ReadValue());
}

VITRANE_DEFINE_STEPS(VitraneBarSetPercent, everyFrame)
void VitraneBarSetPercent::RestoreDefaults()
{
    gameObject = nullptr;
    percent = FsmFloat::FromFloat(0.0f);
    ClearCache();
}
// The percent is a fraction, so 0.25 means a quarter. The 0 to 1 slider is an attribute on the
// field; a number outside it is passed on to set_Fraction unchanged.
void VitraneBarSetPercent::Work() { Target(gameObject).set_Fraction(VitraneParameter(percent).ReadValue()); }

// ---- bar reads ----

VITRANE_DEFINE_STEPS(VitraneBarGetMinMax, false)
void VitraneBarGetMinMax::RestoreDefaults()
{
    gameObject = nullptr;
    ClearCache();
}
// Either store may be left unset when only the other bound is wanted, but neither may be null. The
// bar is resolved first, so a missing one throws even when both stores are unset.
void VitraneBarGetMinMax::Work()
{
    VitraneBar& bar = Target(gameObject);
    if (!VitraneParameter(storeMin).IsUnset())
        storeMin->WriteValue(bar.minValue);
    if (!VitraneParameter(storeMax).IsUnset())
        storeMax->WriteValue(bar.maxValue);
}

// The field list of this action has no everyFrame, hence the literal false: it reads once on
// entering and finishes.
VITRANE_DEFINE_STEPS(VitraneBarGetValue, false)
void VitraneBarGetValue::RestoreDefaults()
{
    gameObject = nullptr;
    ClearCache();
}
void VitraneBarGetValue::Work() { VitraneParameter(storeResult).WriteValue(Target(gameObject).get_Value()); }

VITRANE_DEFINE_STEPS(VitraneBarGetPercent, everyFrame)
void VitraneBarGetPercent::RestoreDefaults()
{
    gameObject = nullptr;
    ClearCache();
}
void VitraneBarGetPercent::Work() { VitraneParameter(storeResult).WriteValue(Target(gameObject).get_Fraction()); }

// ---- spawners ----

VITRANE_DEFINE_STEPS(VitraneBarGetFromSpawner, everyFrame)
void VitraneBarGetFromSpawner::RestoreDefaults()
{
    gameObject = nullptr;
    storeBar = nullptr;
}
// A missing object or spawner throws, but a spawner that has no bar yet is treated as an ordinary
// case: it is logged and the work ends.
void VitraneBarGetFromSpawner::Work()
{
    const Ref<QuarnEngine::GameObject> object = VitraneParameter(gameObject).ReadValue();
    const Ref<VitraneToolkit::VitraneBarSpawner> spawner = VitranePresent(object).GetComponent<VitraneToolkit::VitraneBarSpawner>();
    const Ref<QuarnEngine::Component> spawned = VitranePresent(spawner).get_spawnedBar();
    if (!Object::OperatorBool(spawned))
    {
        QuarnEngine::Debug::LogError(scripting::Value(kVitraneSpawnerHasNoBar), Ref<Object>(spawner));
        // storeBar keeps its earlier value here. Enter still goes on to finish a one-shot action,
        // while with everyFrame the error is logged again on each tick until a bar exists.
        return;
    }
    // The spawner hands out a component, and the parameter holds a game object, so the bar's owner
    // is what gets stored.
    VitraneParameter(storeBar).WriteValue(spawned->get_gameObject());
}

VITRANE_DEFINE_STEPS(VitraneBarSpawn, everyFrame)
void VitraneBarSpawn::RestoreDefaults()
{
    prefab = nullptr;
    // Position and rotation start as variable parameters with none chosen. Work does not test them
    // for being unset; it uses whatever they read as.
    position = VitraneUnset<FsmVector3>();
    rotation = VitraneUnset<FsmQuaternion>();
    networkInstantiate = FsmBool::FromBool(false);
    networkGroup = FsmInteger::FromInt(0);
    storeBar = nullptr;
}
// Each call makes another object, so with everyFrame there is one on entering and one more per
// tick. The prefab, position, rotation and network switch are read before anything is made, so a
// null among them throws without leaving an object behind. The network group is read only on the
// network path.
void VitraneBarSpawn::Work()
{
    const Ref<QuarnEngine::GameObject> source = VitraneParameter(prefab).ReadValue();
    const QuarnEngine::Vector3 at = VitraneParameter(position).ReadValue();
    const QuarnEngine::Quaternion turn = VitraneParameter(rotation).ReadValue();
    Ref<Object> made;
    if (VitraneParameter(networkInstantiate).ReadValue())
        made = QuarnEngine::Network::Instantiate(Ref<Object>(source), at, turn, VitraneParameter(networkGroup).ReadValue());
    else
        made = Object::Instantiate(Ref<Object>(source), at, turn);
    const Ref<QuarnEngine::GameObject> object = scripting::RefCast<QuarnEngine::GameObject>(made);
    // storeObject is optional and may be null. It is written before the test below, so a spawn
    // that made nothing overwrites the earlier object with an empty one.
    if (storeObject)
        storeObject->WriteValue(object);
    if (!Object::OperatorBool(object))
        return;
    const Ref<VitraneToolkit::VitraneBarSpawner> spawner = object->GetComponent<VitraneToolkit::VitraneBarSpawner>();
    // The spawner is not checked until a bar is asked for, so with storeBar unset an object
    // without a spawner is accepted. A null storeBar still throws, after the object has been made
    // and stored.
    if (VitraneParameter(storeBar).IsUnset())
        return;
    // The spawner must already have its bar at this point, straight after instantiation. Unlike
    // VitraneBarGetFromSpawner, a missing spawner or bar throws here instead of being logged.
    storeBar->WriteValue(VitranePresent(VitranePresent(spawner).get_spawnedBar()).get_gameObject());
}

// ---- finished events ----

VitraneFinishedEventWaiter::~VitraneFinishedEventWaiter() { UnsubscribeAll(); }

// Registers a handler and records it with its notifier. The lambda captures this, so the action
// must stay at the same address for as long as the handler is registered.
void VitraneFinishedEventWaiter::Subscribe(const Ref<VitraneToolkit::VitraneNotifier>& notifier)
{
    // The handler holds the action by plain pointer: the notifier must not keep the action (and its
    // machine) alive, and the action takes the handler back out before it goes.
    auto handler = VitraneToolkit::VitraneNotifierHandler::FromFunction([this](Ref<VitraneRendererBase>) { m_Raised = true; });
    notifier->AddHandler(handler);
    // The record holds a reference to the notifier, so it can still be reached for removal when
    // the renderer has let go of it. Entering twice on one target leaves two records, each with
    // its own handler.
    m_Subscriptions.push_back({notifier, handler});
}

// Called from the destructor and not on finishing, so handlers outlive a single visit to the
// state. The handler is stored under its base type and has to be cast back for RemoveHandler.
void VitraneFinishedEventWaiter::UnsubscribeAll()
{
    for (const Subscription& subscription : m_Subscriptions)
        subscription.notifier->RemoveHandler(scripting::RefCast<VitraneToolkit::VitraneNotifierHandler>(subscription.handler));
    m_Subscriptions.clear();
}

// Follows the chain from target to variable, object, renderer and notifier, and throws at the
// first missing link, before anything is subscribed. m_Raised is not reset, so a notification from
// before this entry is answered on the next tick.
void VitraneFinishedEventWaiter::EnterOn(const Ref<FsmOwnerOrObject>& target, bool burn)
{
    const Ref<FsmGameObject>& variable = VitraneParameter(target).GetObjectVariable();
    const Ref<QuarnEngine::GameObject> object = VitraneParameter(variable).ReadValue();
    const Ref<VitraneRendererBase> renderer = VitranePresent(object).GetComponent<VitraneRendererBase>();
    VitraneRendererBase& shown = VitranePresent(renderer);
    Ref<VitraneToolkit::VitraneNotifier> notifier = burn ? shown.burnFinished : shown.smoothFinished;
    // The notifier has to exist when the state is entered; a null one throws here and is not
    // created.
    Subscribe(Ref<VitraneToolkit::VitraneNotifier>(&VitranePresent(notifier)));
}

// The handler only sets a flag, and the event goes out from here, so the machine is driven from
// its own tick and not from inside the notifier's call. Several notifications between two ticks
// give one event.
void VitraneFinishedEventWaiter::TickWith(const Ref<FsmNamedEvent>& event, bool everyFrame)
{
    if (m_Raised)
    {
        // The flag is lowered before the event is raised, so whatever RaiseEvent sets off finds it
        // down, and a notification arriving during that call is kept for a later tick.
        m_Raised = false;
        // With no machine or no event to send, the notification is still used up and the action
        // finishes.
        if (FsmInstance* machine = GetInstance(); machine != nullptr && event)
            machine->RaiseEvent(event.Get());
        MarkFinished();
    }
    if (!everyFrame)
        MarkFinished();
}

// These steps call the FsmAction versions first, which VITRANE_DEFINE_STEPS does not.
// RestoreDefaults resets the fields but leaves the subscriptions and the raised flag alone. The
// burn argument goes straight to EnterOn, where true picks burnFinished.
#define VITRANE_DEFINE_FINISHED_EVENT(Type, burn) \
    Type::~Type() = default;                      \
    void Type::RestoreDefaults()                  \
    {                                             \
        FsmAction::RestoreDefaults();             \
        gameObject = nullptr;                     \
        sendEvent = nullptr;                      \
        everyFrame = false;                       \
    }                                             \
    void Type::Enter()                            \
    {                                             \
        FsmAction::Enter();                       \
        EnterOn(gameObject, burn);                \
    }                                             \
    void Type::Tick()                             \
    {                                             \
        FsmAction::Tick();                        \
        TickWith(sendEvent, everyFrame);          \
    }
// Each action waits on the other effect's notifier: the smooth one on burnFinished, the burn one on
// smoothFinished.
VITRANE_DEFINE_FINISHED_EVENT(VitraneBarSmoothFinishedEvent, true)
VITRANE_DEFINE_FINISHED_EVENT(VitraneBarBurnFinishedEvent, false)
#undef VITRANE_DEFINE_FINISHED_EVENT
#undef VITRANE_DEFINE_STEPS
} // namespace Quarn::StateMachine::Actions

// The class is registered under the text of its own name, so renaming an action also changes its
// registered name. FIELDS must be the list the class was declared with. The registered base is
// FsmAction, even for actions that derive from it through VitraneComponentAction or
// VitraneFinishedEventWaiter.
#define VITRANE_REGISTER_ACTION(Type, FIELDS, tooltip)                                                                    \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        c.Base<FsmAction>();                                                                                              \
        c.ClassAttr<FsmCategoryAttribute>(std::string(Quarn::StateMachine::Actions::kVitraneCategory));                   \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                        \
    }
// A new action needs a line here as well as its declaration and its steps. The two finished event
// actions share one field list, so a change to it affects both.
VITRANE_REGISTER_ACTION(VitraneBarSetSmoothEffect, VITRANE_BAR_SET_SMOOTH_EFFECT_FIELDS, "Changed energy bar effect smooth change settings.")
VITRANE_REGISTER_ACTION(VitraneBarAddValue, VITRANE_BAR_ADD_VALUE_FIELDS, "Changed energy bar value by given amount.")
VITRANE_REGISTER_ACTION(VitraneBarAddPercent, VITRANE_BAR_ADD_PERCENT_FIELDS, "Changed energy bar value by given percentage amount.")
VITRANE_REGISTER_ACTION(VitraneBarSmoothFinishedEvent, VITRANE_BAR_FINISHED_EVENT_FIELDS,
                        "Sends an Event when the specified bar smooth effect animation is finished.")
VITRANE_REGISTER_ACTION(VitraneBarBurnFinishedEvent, VITRANE_BAR_FINISHED_EVENT_FIELDS,
                        "Sends an Event when the specified bar burn effect animation is finished.")
VITRANE_REGISTER_ACTION(VitraneBarGetDisplayedPercent, VITRANE_BAR_GET_DISPLAYED_PERCENT_FIELDS,
                        "Gets the energy bar's displayed value as a percentage: 0 is empty and 1 is full.")
VITRANE_REGISTER_ACTION(VitraneBarGetMinMax, VITRANE_BAR_GET_MIN_MAX_FIELDS, "Gets the energy bar's minimum and maximum values.")
VITRANE_REGISTER_ACTION(VitraneBarGetValue, VITRANE_BAR_GET_VALUE_FIELDS, "Gets the energy bar's value.")
VITRANE_REGISTER_ACTION(VitraneBarGetPercent, VITRANE_BAR_GET_PERCENT_FIELDS, "Gets the energy bar's value as a percentage: 0 is empty and 1 is full.")
VITRANE_REGISTER_ACTION(VitraneBarGetFromSpawner, VITRANE_BAR_GET_FROM_SPAWNER_FIELDS, "Retreives energy bar object from spawner object.")
VITRANE_REGISTER_ACTION(VitraneBarSetMinMax, VITRANE_BAR_SET_MIN_MAX_FIELDS, "Sets energy bar min and max values.")
VITRANE_REGISTER_ACTION(VitraneBarSetValue, VITRANE_BAR_SET_VALUE_FIELDS, "Sets energy bar value to given value.")
VITRANE_REGISTER_ACTION(VitraneBarSetPercent, VITRANE_BAR_SET_PERCENT_FIELDS, "Sets energy bar value to given percentage value.")
VITRANE_REGISTER_ACTION(VitraneBarSpawn, VITRANE_BAR_SPAWN_FIELDS, "Spawns a canvas energy bar that has a spawner attached.")
#undef VITRANE_REGISTER_ACTION
