#pragma once
// Shorthands for declaring and registering standard actions, for the action folders whose classes
// share one step pattern. Each expands to plain declarations; read a class's comment for what it does.
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

// The operations of an action that works once in Enter (and finishes unless everyFrame) and again
// in every Tick: Work is the one step both run.
#define FSM_EVERY_FRAME_ACTION_OPS   \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

// The operations of an action that works once in Enter and finishes there.
#define FSM_ONCE_ACTION_OPS          \
    void RestoreDefaults() override; \
    void Enter() override;

// Enter and Tick of an FSM_EVERY_FRAME_ACTION_OPS action.
#define FSM_DEFINE_EVERY_FRAME_STEPS(Action) \
    void Action::Enter()                     \
    {                                        \
        Work();                              \
        if (!everyFrame)                     \
            MarkFinished();                  \
    }                                        \
    void Action::Tick()                      \
    {                                        \
        Work();                              \
    }

// The whole of an FSM_EVERY_FRAME_ACTION_OPS action that copies the source parameter's value into
// the target variable; both default to absent, everyFrame to off.
#define FSM_DEFINE_COPY_VALUE_ACTION(Action, target, source) \
    void Action::RestoreDefaults()                            \
    {                                                         \
        target = nullptr;                                     \
        source = nullptr;                                     \
        everyFrame = false;                                   \
    }                                                         \
    FSM_DEFINE_EVERY_FRAME_STEPS(Action)                      \
    void Action::Work()                                       \
    {                                                         \
        target->WriteValue(source->ReadValue());              \
    }

// Registers an action of the library declared through its field list, with its script base class,
// its category (a category code or a category text) and its tooltip; the shared fields of its C++
// base (SCRIPT_DECLARE_SHARED_FIELDS) follow its own. Used at file scope.
#define FSM_REGISTER_ACTION_SHARING(library, Type, FIELDS, SHARED_FIELDS, BaseType, category, tooltip)                    \
    SCRIPT_REGISTER_DECLARED_CLASS_SHARING(Quarn::StateMachine::Actions::Type, library, #Type, FIELDS, SHARED_FIELDS) \
    {                                                                                                                 \
        using namespace Quarn::StateMachine;                                                                          \
        c.Base<BaseType>();                                                                                           \
        c.ClassAttr<FsmCategoryAttribute>(category);                                                                  \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                    \
    }

// A standard action with fields of its own only.
#define FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, BaseType, category, tooltip) \
    FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kStandardActionsLibrary, Type, FIELDS, SCRIPT_NO_SHARED_FIELDS, BaseType, category, tooltip)

// The same for an action of the add-on library (its own assembly and namespace).
#define FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, BaseType, category, tooltip) \
    FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kAddOnActionsLibrary, Type, FIELDS, SCRIPT_NO_SHARED_FIELDS, BaseType, category, tooltip)

// Field metadata shorthands for field lists: the required mark, the result-variable hint, a tooltip,
// a title and the multi-line text hint.
#define FSM_REQUIRED .Attr<FsmRequiredFieldAttribute>()
#define FSM_RESULT .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)
#define FSM_TIP(text) .Attr<FsmTooltipAttribute>(text)
#define FSM_TITLE(text) .Attr<FsmTitleAttribute>(text)
#define FSM_UI_TEXT_AREA .Attr<FsmUiHintAttribute>(FsmUiHint::TextArea)

namespace Quarn::StateMachine::Actions
{
// The tag the engine gives untagged objects; as a filter it means no filter, and a main camera that
// gives up its place gets it.
inline constexpr const char* kUntaggedTag = "Untagged";
} // namespace Quarn::StateMachine::Actions
