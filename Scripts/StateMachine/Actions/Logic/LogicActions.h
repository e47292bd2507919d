/*
 * Declares a family of actions that turn a variable or an object into an event and, in many of
 * them, a stored bool. For each action a field list macro comes first and the class expands it
 * through SCRIPT_DECLARE_FIELDS, so those members do not appear in the class body. Three shapes
 * recur: the Changed classes keep a previousValue between Enter and Tick, the Switch classes pair
 * two arrays, and the others work out a yes/no or three-way answer in Test. The actions share no
 * state here; they meet through the variables and events that their fields refer to.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Actions that test variables and game objects and branch by raising events on the machine (to its
// current event target). Unless said otherwise each tests once in Enter and finishes, or with
// everyFrame tests again in every Tick until the state is left. A missing input tests nothing.
namespace Quarn::StateMachine::Actions
{
// FIELD receives access, type, name, initial value and, where given, a chain of attributes. Angle
// brackets do not shield commas from the preprocessor, so a type with a comma in it would fall
// apart into two arguments; commas inside the parentheses of an attribute are fine. Each line but
// the last must end in a backslash, and a // comment inside the list would swallow the lines
// spliced after it. The fourth argument is empty for the Ref fields, while everyFrame starts as
// false.
#define BOOL_ALL_TRUE_FIELDS(FIELD)                                                                                                                                                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmBool>>>, boolVariables, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The Bool variables to check."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send if all the Bool variables are True."))                                                                                             \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a Bool variable."))                                                                \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame while the state is active."))                                                                                                                   

// Raises sendEvent and stores true when every listed bool is true; stores false at the first false one.
// An empty list neither stores nor raises.
class BoolAllTrue : public FsmAction
{
    // Turns the list above into members, which is why the methods can use boolVariables,
    // sendEvent, storeResult and everyFrame. The destructor and overrides below have no access
    // label of their own, so they get the access that this macro leaves in force.
    SCRIPT_DECLARE_FIELDS(BoolAllTrue, BOOL_ALL_TRUE_FIELDS);
    ~BoolAllTrue() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The list true, false, true is decided at its second entry, so the third has no influence on
    // the result.
    void Test();
};

// The same four names and types as in the list for BoolAllTrue, with another meaning for
// sendEvent. Macros take no notice of the namespace around them, so each field list needs a name
// that is unique among all headers included together.
#define BOOL_ANY_TRUE_FIELDS(FIELD)                                                                                                                                                                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmBool>>>, boolVariables, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The Bool variables to check."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send if any of the Bool variables are True."))                                                                                          \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a Bool variable."))                                                                \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame while the state is active."))                                                                                                                   

// Stores false, then at the first true bool of the list raises sendEvent and stores true.
// An empty list neither stores nor raises.
class BoolAnyTrue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BoolAnyTrue, BOOL_ANY_TRUE_FIELDS);
    ~BoolAnyTrue() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Since false is written before the walk, the list false, true, true ends with true at its
    // second entry, and a list holding just false values keeps the false.
    void Test();
};

// The same fields once more. Here sendEvent stands for the case that no variable is true, so the
// three list actions can be told apart only by class and tooltip, not by the shape of their
// fields.
#define BOOL_ALL_FALSE_FIELDS(FIELD)                                                                                                                                                                                                       \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmBool>>>, boolVariables, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The Bool variables to check."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmTooltipAttribute>("Event to send if none of the Bool variables are True."))                                                                                         \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a Bool variable."))                                                                \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame while the state is active."))                                                                                                                   

// Raises sendEvent and stores true when no listed bool is true; stores false at the first true one.
// An empty list neither stores nor raises.
class BoolAllFalse : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BoolAllFalse, BOOL_ALL_FALSE_FIELDS);
    ~BoolAllFalse() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The list false, false raises the event, while false, true stores false at the second entry.
    // This is not the opposite of BoolAllTrue: for the mixed list true, false both actions store
    // false.
    void Test();
};

// One variable takes the place of the array, so there is no empty-list case. There is no
// storeResult either: the outcome leaves this action as an event and cannot be picked up from a
// bool afterwards.
#define BOOL_TEST_FIELDS(FIELD)                                                                                                                                                                       \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The Bool variable to test."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isTrue, , .Attr<FsmTooltipAttribute>("Event to send if the Bool variable is True."))                                                                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isFalse, , .Attr<FsmTooltipAttribute>("Event to send if the Bool variable is False."))                                                               \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame while the state is active."))                                                                              

// Raises isTrue or isFalse by the bool's value.
class BoolTest : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BoolTest, BOOL_TEST_FIELDS);
    ~BoolTest() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Each value has an event of its own, so with everyFrame set and a variable that stays true,
    // isTrue is raised again on every test and not just once.
    void Test();
};

// There is no everyFrame field, because noticing a change takes more than one frame. storeResult
// works as a flag for the current frame and not as a lasting record that a change took place.
#define BOOL_CHANGED_FIELDS(FIELD)                                                                                                                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The Bool variable to watch for changes."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, , .Attr<FsmTooltipAttribute>("Event to send if the variable changes."))                                                                             \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set to True if changed."))                                                    

// Stores false each frame; in every frame in which the value differs from the one taken on entering the
// state, stores true and raises changedEvent.
// Stays active until the state is left; an unset variable finishes it at once.
class BoolChanged : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BoolChanged, BOOL_CHANGED_FIELDS);
    ~BoolChanged() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The value found on entering the state, which then stays fixed. Entered with false, frames of
    // true, true and false store true, true and false, and the event is raised in the first two of
    // them. The braces make it false until Enter has run.
    bool previousValue{};
};

// Takes the same roles as the bool list above, with a float as the watched value: an input, an
// event for a change and a flag for the current frame. The flag is itself a bool variable whatever
// the type of the input.
#define FLOAT_CHANGED_FIELDS(FIELD)                                                                                                                                                                                    \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The Float variable to watch for a change."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, , .Attr<FsmTooltipAttribute>("Event to send if the float variable changes."))                                                                           \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set to True if the float variable changes."))                                     

// Stores false each frame; when the value changed since the last frame (or since entering the state),
// stores true and raises changedEvent, once per change.
// Stays active until the state is left; an unset variable finishes it at once.
class FloatChanged : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatChanged, FLOAT_CHANGED_FIELDS);
    ~FloatChanged() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The value last seen, which moves along with the variable, unlike the fixed value in
    // BoolChanged. Entered with 1.5, frames of 1.5, 2.0 and 2.0 store false, true and false, with
    // one event in the second frame. The braces make it 0 until Enter has run.
    float previousValue{};
};

// changedEvent ends after its empty fourth argument while the other two entries go on with
// attributes, so FIELD has to accept both forms.
#define INT_CHANGED_FIELDS(FIELD)                                                                                                               \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )                                                                                \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                                      

// Stores false each frame; when the value changed since the last frame (or since entering the state),
// stores true and raises changedEvent, once per change.
// Stays active until the state is left; an unset variable finishes it at once.
class IntChanged : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(IntChanged, INT_CHANGED_FIELDS);
    ~IntChanged() override;
    void RestoreDefaults() override;
    // Records the starting value, or finishes the action when the variable is unset. The first
    // Tick therefore has a value to compare with, and a value already present on entry does not
    // count as a change.
    void Enter() override;
    void Tick() override;

private:
    // Written by Enter and again by Tick on a change; the second write is what limits the event to
    // once per change. It is a plain member outside the field list, so the registration does not
    // receive it through that list, and RestoreDefaults does not reset it.
    int32_t previousValue{};
};

// The same three roles as for integers, with text as the watched value. stringVariable and
// storeResult both carry the Variable hint, since one is read from a variable and the other is
// written to one.
#define STRING_CHANGED_FIELDS(FIELD)                                                                                                              \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, )                                                                                  \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                                        

// Raises changedEvent and stores true in every frame in which the text differs from the one taken on
// entering the state; while it is the same, stores nothing.
// Stays active until the state is left; an unset variable finishes it at once.
class StringChanged : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StringChanged, STRING_CHANGED_FIELDS);
    ~StringChanged() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // A string held by value, so the action keeps its own text from the time of entry. Entered
    // with "open", frames of "open", "shut" and "shut" leave storeResult untouched, then store
    // true twice and raise the event twice.
    std::string previousValue{};
};

// The watched field is an FsmGameObject and is read directly, without the owner lookup through the
// machine instance that GameObjectCompare uses for its first operand.
#define GAME_OBJECT_CHANGED_FIELDS(FIELD)                                                                                                                                                                                             \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The GameObject variable to watch for a change."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, changedEvent, , .Attr<FsmTooltipAttribute>("Event to send if the variable changes."))                                                                                                \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set to True if the variable changes."))                                                          

// Stores false each frame; in every frame in which the value differs from the one taken on entering the
// state, stores true and raises changedEvent.
// Stays active until the state is left; an unset variable finishes it at once.
class GameObjectChanged : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectChanged, GAME_OBJECT_CHANGED_FIELDS);
    ~GameObjectChanged() override;
    void RestoreDefaults() override;
    // Takes the snapshot, and finishes without one when the field is null or its variable is
    // unset. In that case previousValue keeps whatever an earlier entry left in it.
    void Enter() override;
    void Tick() override;

private:
    // Refers to the object from entry and is compared by the engine's object equality. What counts
    // is which object the variable holds: a new tag or new children on the same object are no
    // change.
    scripting::Ref<QuarnEngine::GameObject> previousValue{};
};

// tolerance is an FsmFloat like the two operands and not a plain number, so all three are read
// through the same kind of field. The \n in its tooltip belongs to the string literal and does not
// break the macro line.
#define FLOAT_COMPARE_FIELDS(FIELD)                                                                                                                                                                                                                                                  \
    FIELD(public, scripting::Ref<FsmFloat>, float1, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The first float variable."))                                                                                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, float2, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The second float variable."))                                                                                                                                    \
    FIELD(public, scripting::Ref<FsmFloat>, tolerance, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Tolerance for the Equal test (almost equal).\nNOTE: Floats that look the same are often not exactly the same, so you often need to use a small tolerance."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, equal, , .Attr<FsmTooltipAttribute>("Event sent if Float 1 equals Float 2 (within Tolerance)"))                                                                                                                                     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, lessThan, , .Attr<FsmTooltipAttribute>("Event sent if Float 1 is less than Float 2"))                                                                                                                                               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, greaterThan, , .Attr<FsmTooltipAttribute>("Event sent if Float 1 is greater than Float 2"))                                                                                                                                         \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the variables are changing and you're waiting for a particular result."))                                                                                                      

// Raises equal when the two floats lie within tolerance of each other, else lessThan or greaterThan;
// nothing when either is not a number.
class FloatCompare : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatCompare, FLOAT_COMPARE_FIELDS);
    ~FloatCompare() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    std::string ProblemText() override;
    
    // Points to a string literal, which lives as long as the program. A static constexpr member is
    // implicitly inline from C++17 on, so it needs no definition in a .cpp file.
    static constexpr const char* kNoEventsText = "Action sends no events!";

private:
    // Equality within tolerance takes precedence over order. With a tolerance of 0.1, the values
    // 1.0 and 1.05 count as equal although the first is smaller, while 1.0 and 1.5 give lessThan.
    // Comparisons with not-a-number come out false, which is why such an input reaches none of the
    // three events.
    void Test();
};

// Integer equality is exact, so this list has no tolerance. It has no storeResult either, which
// leaves the three events as the one way to see the outcome. The operands carry no Variable hint,
// in contrast to the watched field of IntChanged.
#define INT_COMPARE_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmInteger>, integer1, , .Attr<FsmRequiredFieldAttribute>())                                             \
    FIELD(public, scripting::Ref<FsmInteger>, integer2, , .Attr<FsmRequiredFieldAttribute>())                                             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, equal, , .Attr<FsmTooltipAttribute>("Event sent if Int 1 equals Int 2"))                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, lessThan, , .Attr<FsmTooltipAttribute>("Event sent if Int 1 is less than Int 2"))        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, greaterThan, , .Attr<FsmTooltipAttribute>("Event sent if Int 1 is greater than Int 2"))  \
    FIELD(public, bool, everyFrame, false)                                                                                               

// Raises equal, lessThan or greaterThan by how integer1 compares with integer2.
class IntCompare : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(IntCompare, INT_COMPARE_FIELDS);
    ~IntCompare() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    // Gives kNoEventsText when equal, lessThan and greaterThan are all null or empty, and
    // otherwise an empty string, which means that there is nothing to report. It changes no field
    // and raises no event.
    std::string ProblemText() override;
    
    // FloatCompare and FloatSignTest hold constants with the same name and text, but each class
    // has its own, so a change here does not reach them.
    static constexpr const char* kNoEventsText = "Action sends no events!";

private:
    // With both operands set, exactly one branch is taken: 3 against 5 raises lessThan, 5 against
    // 5 raises equal and 7 against 5 raises greaterThan. The values are compared and not
    // subtracted, so operands at opposite ends of the int32_t range cannot overflow. A null
    // operand ends the test without an event.
    void Test();
};

// compareTo carries no attributes at all, so unlike stringVariable it is not marked as required.
// Its entry still needs the comma after the name, because that comma introduces the empty initial
// value.
#define STRING_COMPARE_FIELDS(FIELD)                                                                                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                                        \
    FIELD(public, scripting::Ref<FsmString>, compareTo, )                                                                                                                               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, equalEvent, )                                                                                                                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notEqualEvent, )                                                                                                                       \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the true/false result in a bool variable."))  \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if any of the strings are changing over time."))                                     

// Stores whether the two texts are equal (ordinal, case-sensitive) and raises equalEvent or notEqualEvent.
class StringCompare : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StringCompare, STRING_COMPARE_FIELDS);
    ~StringCompare() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // An ordinal comparison looks at the characters alone, without language rules: "Door" equals
    // "Door" but neither "door" nor "Door" with a space after it.
    void Test();
};

// The two texts have different roles that cannot be swapped: stringVariable is the text that is
// searched, containsString the piece that is looked for. Both are marked as required.
#define STRING_CONTAINS_FIELDS(FIELD)                                                                                                                                                                       \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The String variable to test."))  \
    FIELD(public, scripting::Ref<FsmString>, containsString, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Test if the String variable contains this string."))                           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , .Attr<FsmTooltipAttribute>("Event to send if true."))                                                                                         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , .Attr<FsmTooltipAttribute>("Event to send if false."))                                                                                       \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the true/false result in a bool variable."))                      \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if any of the strings are changing over time."))                                                         

// Stores whether the text contains containsString (ordinal; the empty text is always contained) and
// raises trueEvent or falseEvent.
class StringContains : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StringContains, STRING_CONTAINS_FIELDS);
    ~StringContains() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The text "Doorway" contains "way" but not "Way", because upper and lower case differ in an
    // ordinal search. Asked the other way round, "way" does not contain "Doorway", so exchanging
    // the two fields changes the answer.
    void Test();
};

// Both operands are FsmObject fields and both are required, though just the first carries the
// Variable hint. Neither is an FsmOwnerOrObject, so no operand here can stand for the machine's
// owner.
#define OBJECT_COMPARE_FIELDS(FIELD)                                                                                                                                    \
    FIELD(public, scripting::Ref<FsmObject>, objectVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                        \
    FIELD(public, scripting::Ref<FsmObject>, compareTo, , .Attr<FsmRequiredFieldAttribute>())                                                                           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, equalEvent, , .Attr<FsmTooltipAttribute>("Event to send if the 2 object values are equal."))                           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notEqualEvent, , .Attr<FsmTooltipAttribute>("Event to send if the 2 object values are not equal."))                    \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a variable."))  \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                          

// Stores whether the two objects are the same (two empty or destroyed objects are) and raises
// equalEvent or notEqualEvent.
class ObjectCompare : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ObjectCompare, OBJECT_COMPARE_FIELDS);
    ~ObjectCompare() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // One live object against an empty operand is unequal, as are two different live objects.
    // Equality concerns which object it is, so two separate objects with the same contents still
    // raise notEqualEvent.
    void Test();
};

// The title attribute shows the first field as "Game Object", while the member is called
// gameObjectVariable; a search for the shown title will not lead to the member. The operands have
// different types, because just the first can stand for the owner.
#define GAME_OBJECT_COMPARE_FIELDS(FIELD)                                                                                                                                                                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObjectVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTitleAttribute>("Game Object").Attr<FsmTooltipAttribute>("A Game Object variable to compare."))  \
    FIELD(public, scripting::Ref<FsmGameObject>, compareTo, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Compare the variable with this Game Object"))                                                                                           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, equalEvent, , .Attr<FsmTooltipAttribute>("Send this event if Game Objects are equal"))                                                                                                                             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notEqualEvent, , .Attr<FsmTooltipAttribute>("Send this event if Game Objects are not equal"))                                                                                                                      \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result of the check in a Bool Variable. (True if equal, false if not equal)."))                                       \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if you're waiting for a true or false result."))                                                                                                                 

// Stores whether the selected game object is compareTo's and raises equalEvent or notEqualEvent.
class GameObjectCompare : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectCompare, GAME_OBJECT_COMPARE_FIELDS);
    ~GameObjectCompare() override;
    void RestoreDefaults() override;
    // Runs Test before it looks at everyFrame, so a one-shot action also gets its one test. With
    // everyFrame set the action is left unfinished and Tick carries on.
    void Enter() override;
    void Tick() override;

private:
    // Either field being null ends the test with storeResult and both events untouched. A field
    // that is set but holds no object is a different case: it still takes part in the comparison
    // and leads to an event.
    void Test();
};

// Two events cover the whole number line, so zero has no event of its own and a tolerance around
// zero cannot be given.
#define FLOAT_SIGN_TEST_FIELDS(FIELD)                                                                                                                                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The float variable to test."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isPositive, , .Attr<FsmTooltipAttribute>("Event to send if the float variable is positive."))                                                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNegative, , .Attr<FsmTooltipAttribute>("Event to send if the float variable is negative."))                                                        \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the variable is changing and you're waiting for a particular result."))                         

// Raises isNegative for a value below 0, else isPositive (0, -0 and not-a-number included).
class FloatSignTest : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatSignTest, FLOAT_SIGN_TEST_FIELDS);
    ~FloatSignTest() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    // Returns text about the setup of the action and takes no part in testing the number, as
    // ProblemText does in the compare classes.
    std::string ProblemText() override;
    
    static constexpr const char* kNoEventsText = "Action sends no events!";

private:
    // A single question, whether the value is below 0, decides the outcome: -0.5 raises isNegative
    // and 0.5 raises isPositive. Negative zero compares equal to 0 and not-a-number compares false
    // with everything, so both fall to the second event.
    void Test();
};

// lessThan and sendEvent are parallel arrays: an entry and its event share the same index, so
// adding, removing or moving an entry has to be done in both. The compound attribute stands on the
// first array and gives the titles for both columns.
#define FLOAT_SWITCH_FIELDS(FIELD)                                                                                                                                                                       \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The float variable to test."))  \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, lessThan, , .Attr<FsmCompoundArrayAttribute>("Float Switches", "Less Than", "Send Event"))                                 \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, sendEvent, )                                                                                                          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if the variable is changing."))                                                                       

// Raises the event of the first threshold the value is below: the list reads as ascending upper bounds.
// An entry without a paired event raises nothing.
class FloatSwitch : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatSwitch, FLOAT_SWITCH_FIELDS);
    ~FloatSwitch() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // With bounds 10, 20 and 30, a value of 5 picks the first event and 15 the second. A value of
    // 20 picks the third, as it is not below 20, and 30 picks none. If 30 stood first, 5 would
    // already match there and the smaller bounds would have no effect.
    void Test();
};

// Built like the list for FloatSwitch, but compareTo holds exact values and not upper bounds. The
// order of the entries therefore matters just for duplicates, where the earlier one wins.
#define INT_SWITCH_FIELDS(FIELD)                                                                                                                                             \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                               \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmInteger>>>, compareTo, , .Attr<FsmCompoundArrayAttribute>("Int Switches", "Compare Int", "Send Event"))  \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, sendEvent, )                                                                              \
    FIELD(public, bool, everyFrame, false)                                                                                                                                  

// Raises the event of the first entry equal to the value.
// An entry without a paired event raises nothing.
class IntSwitch : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(IntSwitch, INT_SWITCH_FIELDS);
    ~IntSwitch() override;
    // Gives compareTo and sendEvent a fresh array with one slot each and not null, so the two
    // lists start out the same length. intVariable goes back to null, which makes Test do nothing
    // until it is set.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // There is no default case: with entries 3 and 7, a value of 4 raises nothing. An unset
    // variable or a null compareTo ends the test before the list is looked at.
    void Test();
};

// Follows the integer list with text on both sides. The first array is again the one that carries
// the compound attribute, and sendEvent stands next to it without attributes of its own.
#define STRING_SWITCH_FIELDS(FIELD)                                                                                                                                               \
    FIELD(public, scripting::Ref<FsmString>, stringVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable))                                  \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, compareTo, , .Attr<FsmCompoundArrayAttribute>("String Switches", "Compare String", "Send Event"))  \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, sendEvent, )                                                                                   \
    FIELD(public, bool, everyFrame, false)                                                                                                                                       

// Raises the event of the first entry equal to the text (ordinal).
// An entry without a paired event raises nothing.
class StringSwitch : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StringSwitch, STRING_SWITCH_FIELDS);
    ~StringSwitch() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // With the entries "red", "Red" and "Red", the text "Red" skips the first because of its case,
    // takes the event of the second and never gets to the third. A text that is not in the list
    // raises no event.
    void Test();
};

// compareTo carries two attributes: the column titles that it needs as the first of a pair of
// arrays, and the Tag hint that GameObjectHasTag puts on its single tag.
#define GAME_OBJECT_TAG_SWITCH_FIELDS(FIELD)                                                                                                                                                                         \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The GameObject to test."))                \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, compareTo, , .Attr<FsmCompoundArrayAttribute>("Tag Switches", "Compare Tag", "Send Event").Attr<FsmUiHintAttribute>(FsmUiHint::Tag))  \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, sendEvent, )                                                                                                                      \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                                                                       

// Raises the event of the first entry equal to the object's tag; nothing for no object.
// An entry without a paired event raises nothing.
class GameObjectTagSwitch : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectTagSwitch, GAME_OBJECT_TAG_SWITCH_FIELDS);
    ~GameObjectTagSwitch() override;
    // Leaves gameObject null but gives both arrays one slot, so Test passes its check of compareTo
    // after a reset and stops at the missing object.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The tag is read only after the object was found to be live. With the entries "Enemy" and
    // "Player", an object tagged "Player" raises the second event, and one with a tag outside the
    // list raises none.
    void Test();
};

// gameObject is an FsmGameObject here, while GameObjectHasChildren takes an FsmOwnerOrObject. The
// tested object is therefore read straight from the field and does not go through the machine
// instance.
#define GAME_OBJECT_HAS_TAG_FIELDS(FIELD)                                                                                                                                            \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject to test."))                              \
    FIELD(public, scripting::Ref<FsmString>, tag, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Tag).Attr<FsmTooltipAttribute>("The Tag to check for."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , .Attr<FsmTooltipAttribute>("Event to send if the GameObject has the Tag."))                                            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , .Attr<FsmTooltipAttribute>("Event to send if the GameObject does not have the Tag."))                                 \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a Bool variable."))          \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                                       

// Stores whether the object has the tag (no object has none) and raises trueEvent or falseEvent.
class GameObjectHasTag : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectHasTag, GAME_OBJECT_HAS_TAG_FIELDS);
    ~GameObjectHasTag() override;
    // Sets tag to the text "Untagged" and not to null, so after a reset just the missing
    // gameObject holds Test back. The events and storeResult go back to null and everyFrame to
    // false.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // A missing object is an answer here: it stores false and selects falseEvent, where
    // GameObjectHasChildren and GameObjectTagSwitch do nothing. A machine can depend on this to
    // leave its state once the object is gone. A null gameObject or tag field still ends the test
    // silently.
    void Test();
};

// The tested object is an FsmOwnerOrObject, which has to be resolved through the machine instance
// before use. storeResult is optional: Test writes to it only when it is set.
#define GAME_OBJECT_HAS_CHILDREN_FIELDS(FIELD)                                                                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject to test."))                   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , .Attr<FsmTooltipAttribute>("Event to send if the GameObject has children."))                                   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , .Attr<FsmTooltipAttribute>("Event to send if the GameObject does not have children."))                        \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a bool variable."))  \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                               

// Stores whether the object's transform has children and raises trueEvent or falseEvent.
class GameObjectHasChildren : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectHasChildren, GAME_OBJECT_HAS_CHILDREN_FIELDS);
    ~GameObjectHasChildren() override;
    void RestoreDefaults() override;
    void Enter() override;
    // Resolves the object anew and counts again each time, so children that are added or removed
    // while the state is active show up in the next test.
    void Tick() override;

private:
    // No live object means no answer. storeResult then keeps the value of an earlier test, so a
    // true left there does not prove that the object still exists.
    void Test();
};

// storeResult is marked as required here, unlike in the other lists of this header, yet Test still
// checks it for null before writing. The list has no everyFrame field, in keeping with an action
// that tests once.
#define GAME_OBJECT_IS_CHILD_OF_FIELDS(FIELD)                                                                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("GameObject to test."))                                                    \
    FIELD(public, scripting::Ref<FsmGameObject>, isChildOf, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Is it a child of this GameObject?"))                                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , .Attr<FsmTooltipAttribute>("Event to send if GameObject is a child."))                                                                      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , .Attr<FsmTooltipAttribute>("Event to send if GameObject is NOT a child."))                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store result in a bool variable")) 

// Once, on entering: stores whether the object lies below isChildOf's object in the hierarchy and
// raises trueEvent or falseEvent.
class GameObjectIsChildOf : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectIsChildOf, GAME_OBJECT_IS_CHILD_OF_FIELDS);
    ~GameObjectIsChildOf() override;
    void RestoreDefaults() override;
    // Finishes the action whatever Test found, so there is no Tick to override. An object that
    // gets a new parent later in the same state is not noticed until the state is entered again.
    void Enter() override;

private:
    // Stores and raises only when both objects are live. If either is missing there is no event at
    // all, not even falseEvent, so "not a child" and "could not be tested" remain different
    // outcomes.
    void Test();
};

// isNull and isNotNull are events and not flags, despite names that read like bools; the bool
// answer goes to storeResult.
#define GAME_OBJECT_IS_NULL_FIELDS(FIELD)                                                                                                                                                                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectVariable, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("The GameObject variable to test."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNull, , .Attr<FsmTooltipAttribute>("Event to send if the GamObject is null."))                                                                                       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotNull, , .Attr<FsmTooltipAttribute>("Event to send if the GamObject is NOT null."))                                                                                \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a bool variable."))                                             \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                                                                                          

// Stores whether the variable holds no object (a destroyed one counts) and raises isNull or isNotNull.
class GameObjectIsNull : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectIsNull, GAME_OBJECT_IS_NULL_FIELDS);
    ~GameObjectIsNull() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Three cases are kept apart. A null field does nothing, a field without a live object stores
    // true and raises isNull, and a field with a live object stores false and raises isNotNull.
    void Test();
};

// The attribute on gameObject names the component class that the action works with, the same
// Renderer that the base class is instantiated with; the two have to agree. everyFrame stops after
// its initial value and has no tooltip.
#define GAME_OBJECT_IS_VISIBLE_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Renderer>()).Attr<FsmTooltipAttribute>("The GameObject to test.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, , .Attr<FsmTooltipAttribute>("Event to send if the GameObject is visible."))    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, , .Attr<FsmTooltipAttribute>("Event to send if the GameObject is NOT visible.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a bool variable.")) \
    FIELD(public, bool, everyFrame, false)

// Stores whether the object's renderer is visible and raises trueEvent or falseEvent; an object
// without a renderer is warned about and tested no further.
class GameObjectIsVisible : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(GameObjectIsVisible, GAME_OBJECT_IS_VISIBLE_FIELDS);
    ~GameObjectIsVisible() override;
    void RestoreDefaults() override;
    void Enter() override;
    // Resolves the target again through Test and does not rely on the one from Enter, so a
    // gameObject field that changes during the state is followed.
    void Tick() override;

private:
    // Uses the renderer held by CachedComponentAction, so the refresh has to succeed before the
    // component is read. A failed refresh stores nothing and raises neither event, which keeps "no
    // renderer" distinct from "not visible".
    void Test();
};
} // namespace Quarn::StateMachine::Actions
