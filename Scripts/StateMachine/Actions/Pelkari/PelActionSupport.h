#pragma once
// What the level flow's state actions share: their categories, parameter reads and writes that treat
// a missing parameter object as the script failure it is, the wait for a loading operation, and the
// shorthands their field lists and registrations are written with.
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kPelLevelsCategory = "Pel Level Manager - Levels";
inline constexpr const char* kPelExtensionsCategory = "Pel Level Manager - Extensions";
inline constexpr const char* kPelStreamingCategory = "Pel Level Manager - Streaming";
inline constexpr const char* kPelLayoutCategory = "Pel Level Manager - Layout Intefrace";
inline constexpr const char* kPelProfilesCategory = "Pel Level Manager - Profiles";
inline constexpr const char* kPelQueryCategory = "Pel Level Manager - Query";
inline constexpr const char* kPelInterfaceCategory = "Pel Level Manager - User Intefrace";

// A parameter's value; a parameter object missing altogether raises System.NullReferenceException.
template<class V>
auto PelRead(const scripting::Ref<V>& variable) -> std::decay_t<decltype(variable->ReadValue())>
{
    if (!variable)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return variable->ReadValue();
}
// Writes a result; a missing parameter object raises System.NullReferenceException.
template<class V, class T>
void PelWrite(const scripting::Ref<V>& variable, T&& value)
{
    if (!variable)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    variable->WriteValue(std::forward<T>(value));
}

// The wait of the asynchronous load actions: on each tick, a done operation raises the event once
// and finishes the action. A load that gave no operation (nothing was loaded) finishes on the next
// tick without raising anything.
class PelLoadWait
{
public:
    void Start(const scripting::Ref<QuarnEngine::AsyncOperation>& operation) { m_Operation = operation; }
    void Tick(FsmAction& action, const scripting::Ref<FsmNamedEvent>& loadedEvent);
    void Clear() { m_Operation = nullptr; }

private:
    scripting::Ref<QuarnEngine::AsyncOperation> m_Operation;
};

// The operations of an action that does its work on entering and finishes there.
#define PEL_ONCE_OPS                 \
    void RestoreDefaults() override; \
    void Enter() override;
// ... that may wait for a loading operation.
#define PEL_LOAD_OPS                 \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
    void Leave() override;           \
                                     \
private:                             \
    PelLoadWait m_Wait;              \
                                     \
public:
// ... that works on entering and, with everyFrame, on every tick.
#define PEL_EVERY_FRAME_OPS          \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

#define PEL_ACTION(Type, BaseType, FIELDS, OPS) \
    class Type : public BaseType                \
    {                                           \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);    \
        ~Type() override;                       \
        OPS                                     \
    };

#define PEL_REQUIRED .Attr<FsmRequiredFieldAttribute>()
#define PEL_RESULT .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable)
#define PEL_TIP(text) .Attr<FsmTooltipAttribute>(text)

// Registers an action under the kit actions' library with its base, category text and tooltip.
#define PEL_REGISTER_ACTION(Type, BaseType, FIELDS, category, tooltip)                                                     \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        using namespace Quarn::StateMachine;                                                                              \
        using namespace Quarn::StateMachine::Actions;                                                                     \
        c.Base<BaseType>();                                                                                               \
        c.ClassAttr<FsmCategoryAttribute>(std::string(category));                                                         \
        c.ClassAttr<FsmTooltipAttribute>(std::string(tooltip));                                                           \
    }
// An abstract base of a family.
#define PEL_REGISTER_ABSTRACT(Type, BaseType, FIELDS)                                                                      \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kKitActionsLibrary, #Type, FIELDS) \
    {                                                                                                                     \
        c.Base<BaseType>();                                                                                               \
        c.Flags(scripting::kClassAbstract);                                                                               \
    }
} // namespace Quarn::StateMachine::Actions
