#pragma once
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace VitraneToolkit
{
class VitraneBar;
class VitraneBarSpawner;
class VitraneNotifier;
class VitraneRendererBase;
}

// State actions over the bar kit: read and change a bar, set a renderer's smooth effect, wait for a
// renderer's smooth or burn animation to finish, and spawn owners that carry a bar spawner. The
// component actions look their component up when the target object changes and keep it; a target
// without one fails with a null reference when the work runs.
namespace Quarn::StateMachine::Actions
{
// The category of every bar action and the texts they log.
inline constexpr const char* kVitraneCategory = "Vitrane Toolkit";
inline constexpr const char* kVitraneSpawnerHasNoBar = "The bar spawner has not spawned a bar: nothing is stored";

#define VITRANE_TIP(text) .Attr<FsmTooltipAttribute>(text)
#define VITRANE_VARIABLE .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)
#define VITRANE_SLIDER(low, high) .Attr<FsmFloatRangeAttribute>(low, high)
#define VITRANE_TARGET(Component) .Attr<FsmRequiredFieldAttribute>().Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<Component>())
#define VITRANE_EVERY_FRAME(FIELD) FIELD(public, bool, everyFrame, false)
inline constexpr const char* kVitraneBarTip = "Energy bar on which action should be done";
inline constexpr const char* kVitraneAmountTip = "Amount to add to current energy bar value. Set amount below zero to decrease the value.";
inline constexpr const char* kVitraneSpawnerTip = "Prefab or Game Object with Spawner attached.";

// The target cache of the component actions: the object last resolved and its component of type T.
// Reading the target with another object than the cached one looks the component up again; a missing
// object or component raises NullReferenceException.
template<class T>
class VitraneComponentAction : public FsmAction
{
public:
    ~VitraneComponentAction() override = default;

protected:
    T& Target(const scripting::Ref<FsmGameObject>& gameObject);
    void ClearCache()
    {
        m_CachedObject = nullptr;
        m_CachedComponent = nullptr;
    }
    scripting::Ref<QuarnEngine::GameObject> m_CachedObject;
    scripting::Ref<T> m_CachedComponent;
};

// The shape of the component actions: RestoreDefaults, and Enter doing the work once (finishing unless
// everyFrame, or always for the read actions without it), Tick repeating it.
#define VITRANE_COMPONENT_ACTION(Type, Component, FIELDS)     \
    class Type : public VitraneComponentAction<Component>     \
    {                                                         \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);                  \
        ~Type() override;                                     \
        void RestoreDefaults() override;                      \
        void Enter() override;                                \
        void Tick() override;                                 \
                                                              \
    private:                                                  \
        void Work();                                          \
    };

#define VITRANE_BAR_SET_SMOOTH_EFFECT_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneRendererBase) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmBool>, enable, )                                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, speed, )                                                                        \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarSetSmoothEffect, VitraneToolkit::VitraneRendererBase, VITRANE_BAR_SET_SMOOTH_EFFECT_FIELDS)

#define VITRANE_BAR_ADD_VALUE_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmInteger>, amount, , VITRANE_TIP(kVitraneAmountTip))                                     \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarAddValue, VitraneToolkit::VitraneBar, VITRANE_BAR_ADD_VALUE_FIELDS)

#define VITRANE_BAR_ADD_PERCENT_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmFloat>, amount, , VITRANE_TIP(kVitraneAmountTip) VITRANE_SLIDER(-1.0f, 1.0f))           \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarAddPercent, VitraneToolkit::VitraneBar, VITRANE_BAR_ADD_PERCENT_FIELDS)

#define VITRANE_BAR_FINISHED_EVENT_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneRendererBase))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )                                                               \
    VITRANE_EVERY_FRAME(FIELD)

// Waits for a finished notification of the renderer on its target, on the notifier of the other
// effect: the smooth action listens on burnFinished and the burn action on smoothFinished. Every enter
// adds one more handler; they all set the one raised flag, also while the state is not active, and
// the first tick that sees it raises sendEvent in the action's machine and finishes. Without
// everyFrame the action looks once, on its first tick. The handlers hold the action by plain pointer,
// so the action takes them all out of their notifiers when it goes; left in, a notifier would call
// into a freed action.
class VitraneFinishedEventWaiter : public FsmAction
{
public:
    ~VitraneFinishedEventWaiter() override;
    bool IsRaised() const { return m_Raised; }

protected:
    void EnterOn(const scripting::Ref<FsmOwnerOrObject>& target, bool burn);
    void TickWith(const scripting::Ref<FsmNamedEvent>& event, bool everyFrame);

private:
    void Subscribe(const scripting::Ref<VitraneToolkit::VitraneNotifier>& notifier);
    void UnsubscribeAll();
    struct Subscription
    {
        scripting::Ref<VitraneToolkit::VitraneNotifier> notifier;
        scripting::Ref<scripting::ScriptObject> handler;
    };
    std::vector<Subscription> m_Subscriptions;
    bool m_Raised = false;
};

#define VITRANE_FINISHED_EVENT_ACTION(Type)               \
    class Type final : public VitraneFinishedEventWaiter \
    {                                                    \
        SCRIPT_DECLARE_FIELDS(Type, VITRANE_BAR_FINISHED_EVENT_FIELDS); \
        ~Type() override;                                \
        void RestoreDefaults() override;                 \
        void Enter() override;                           \
        void Tick() override;                            \
    };
VITRANE_FINISHED_EVENT_ACTION(VitraneBarSmoothFinishedEvent)
VITRANE_FINISHED_EVENT_ACTION(VitraneBarBurnFinishedEvent)

#define VITRANE_BAR_GET_DISPLAYED_PERCENT_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneRendererBase) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , VITRANE_VARIABLE)                                                \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarGetDisplayedPercent, VitraneToolkit::VitraneRendererBase, VITRANE_BAR_GET_DISPLAYED_PERCENT_FIELDS)

#define VITRANE_BAR_GET_MIN_MAX_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmInteger>, storeMin, , VITRANE_VARIABLE VITRANE_TIP("Variable to store minimum bar value"))  \
    FIELD(public, scripting::Ref<FsmInteger>, storeMax, , VITRANE_VARIABLE VITRANE_TIP("Variable to store maximum bar value"))
VITRANE_COMPONENT_ACTION(VitraneBarGetMinMax, VitraneToolkit::VitraneBar, VITRANE_BAR_GET_MIN_MAX_FIELDS)

#define VITRANE_BAR_GET_VALUE_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , VITRANE_VARIABLE)
VITRANE_COMPONENT_ACTION(VitraneBarGetValue, VitraneToolkit::VitraneBar, VITRANE_BAR_GET_VALUE_FIELDS)

#define VITRANE_BAR_GET_PERCENT_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP(kVitraneBarTip)) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , VITRANE_VARIABLE)                                                \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarGetPercent, VitraneToolkit::VitraneBar, VITRANE_BAR_GET_PERCENT_FIELDS)

#define VITRANE_BAR_GET_FROM_SPAWNER_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBarSpawner) VITRANE_TIP(kVitraneSpawnerTip)) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeBar, , VITRANE_VARIABLE VITRANE_TIP("Spawned bar object will be stored here.")) \
    VITRANE_EVERY_FRAME(FIELD)

// Looks the spawner up on every call.
class VitraneBarGetFromSpawner final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(VitraneBarGetFromSpawner, VITRANE_BAR_GET_FROM_SPAWNER_FIELDS);
    ~VitraneBarGetFromSpawner() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
};

#define VITRANE_BAR_SET_MIN_MAX_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP("Energy bar object to modify.")) \
    FIELD(public, scripting::Ref<FsmInteger>, minimum, , VITRANE_TIP("Minimum allowed value."))                             \
    FIELD(public, scripting::Ref<FsmInteger>, maximum, , VITRANE_TIP("Maximum allowed value."))                             \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarSetMinMax, VitraneToolkit::VitraneBar, VITRANE_BAR_SET_MIN_MAX_FIELDS)

#define VITRANE_BAR_SET_VALUE_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP("Energy bar on which action should be done.")) \
    FIELD(public, scripting::Ref<FsmInteger>, value, , VITRANE_TIP("Value of energy bar to set."))                          \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarSetValue, VitraneToolkit::VitraneBar, VITRANE_BAR_SET_VALUE_FIELDS)

#define VITRANE_BAR_SET_PERCENT_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , VITRANE_TARGET(VitraneToolkit::VitraneBar) VITRANE_TIP("Energy bar on which action should be done.")) \
    FIELD(public, scripting::Ref<FsmFloat>, percent, , VITRANE_TIP("Percentage value of energy bar to set.") VITRANE_SLIDER(0.0f, 1.0f)) \
    VITRANE_EVERY_FRAME(FIELD)
VITRANE_COMPONENT_ACTION(VitraneBarSetPercent, VitraneToolkit::VitraneBar, VITRANE_BAR_SET_PERCENT_FIELDS)

#define VITRANE_BAR_SPAWN_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmGameObject>, prefab, , VITRANE_TARGET(VitraneToolkit::VitraneBarSpawner) VITRANE_TIP(kVitraneSpawnerTip)) \
    FIELD(public, scripting::Ref<FsmVector3>, position, )                                                                   \
    FIELD(public, scripting::Ref<FsmQuaternion>, rotation, )                                                                \
    FIELD(public, scripting::Ref<FsmBool>, networkInstantiate, ,                                                            \
          VITRANE_TIP("Use Network.Instantiate to create a Game Object on all clients in a networked game."))               \
    FIELD(public, scripting::Ref<FsmInteger>, networkGroup, ,                                                               \
          VITRANE_TIP("Usually 0. The group number allows you to group together network messages which allows you to filter them if so desired.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeObject, , VITRANE_VARIABLE VITRANE_TIP("Spawned object will be stored here.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeBar, , VITRANE_VARIABLE VITRANE_TIP("Spawner bar object will be stored here.")) \
    VITRANE_EVERY_FRAME(FIELD)

// Makes an object from the prefab at the position and rotation (every frame with everyFrame) and
// stores it and the bar its spawner made. The legacy network layer is not in this program: asked to
// instantiate through it, the action logs one error and makes nothing.
class VitraneBarSpawn final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(VitraneBarSpawn, VITRANE_BAR_SPAWN_FIELDS);
    ~VitraneBarSpawn() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
};
} // namespace Quarn::StateMachine::Actions
