/*
 * Declares tree nodes that do logic and arithmetic on shared variables, together with the codes
 * that choose an operation. The nodes share one pattern: a macro lists the fields,
 * SCRIPT_DECLARE_FIELDS brings that list into the class, and the class overrides Step and
 * RestoreDefaults. Nodes that ask a question derive from TreeCondition and declare no result
 * variable, so their answer travels in the returned TaskStatus. Nodes that produce or change a
 * value derive from TreeAction and hand it on through a shared variable. A value passes from one
 * node to another when both refer to the same variable.
 */
#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Compare, combine, clamp, interpolate, set and randomise bool, float and int variables. No task
// touches a game object or logs; every Step completes at once.
namespace Quarn::BehaviourTree::Tasks::MathTasks
{
// The operation codes the operation fields hold, stored as plain ints. Other stored values are
// possible: comparisons then fail, combinations succeed and change nothing.
enum class BoolOperationKind : int32_t
{
    // The numbers are written out because the operation fields store them as plain integers.
    // Renumbering or reordering with new values would give already stored operations another
    // meaning; a new operation should take the next free number, here 4.
    And = 0,
    Or = 1,
    // Nand is the negation of And, so it is false just for two true inputs. Xor is true when the
    // inputs differ: true and false give true, true and true give false.
    Nand = 2,
    Xor = 3,
};

// The same codes serve the float and the int combination. The underlying type is fixed, so casting
// a stored integer such as 9 to this enum is well defined; it simply equals none of the
// enumerators.
enum class ArithmeticKind : int32_t
{
    Add = 0,
    // Subtract and Divide depend on the order of the operands, the other four do not: 7 and 2
    // subtract to 5, but swapped they give -5.
    Subtract = 1,
    Multiply = 2,
    Divide = 3,
    Min = 4,
    Max = 5,
};

// Shared by the float and int comparisons. The codes run from less to greater, with the two
// equality tests in the middle, so they cannot be swapped for the ArithmeticKind numbers: a stored
// 2 means EqualTo here and Multiply there.
enum class ComparisonKind : int32_t
{
    LessThan = 0,
    LessThanOrEqualTo = 1,
    // EqualTo and NotEqualTo are sensitive to rounding when the operands are floats: in binary
    // floating point 0.1 and 0.2 do not add up to exactly 0.3 in general, so computed floats are
    // better compared with the ordering codes.
    EqualTo = 2,
    NotEqualTo = 3,
    GreaterThanOrEqualTo = 4,
    GreaterThan = 5,
};

// Each FIELD entry gives the access, type, name, initial value and attributes, in that order. The
// fourth argument is left empty for the references, which therefore get no initial value from the
// list. The backslashes join the lines before comments are removed, so a line comment placed
// inside the list would swallow the entries after it.
#define MATH_COMPARE_BOOLS_FIELDS(FIELD)                                                      \
    FIELD(public, scripting::Ref<SharedBool>, bool1, , .Attr<TooltipNote>("The first bool"))  \
    FIELD(public, scripting::Ref<SharedBool>, bool2, , .Attr<TooltipNote>("The second bool"))

// Takes two variables and no operation code, so unlike CompareFloats and CompareInts the kind of
// test is fixed by the class and cannot be chosen in the tree.
class CompareBools : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareBools, MATH_COMPARE_BOOLS_FIELDS);
    // The override compiles only because a base class has a virtual destructor, so deleting a node
    // through a base pointer also runs the derived destructor.
    ~CompareBools() override;
    TaskStatus Step() override;
    // This is a separate override rather than something the field list supplies here, so check it
    // whenever a field is added to or removed from the list.
    void RestoreDefaults() override;
};

#define MATH_FLIP_BOOL_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<SharedBool>, boolVariable, , .Attr<TooltipNote>("The bool to flip the value of"))

// An action with a single variable and no storeResult: there is no second place for the flipped
// value, so a tree that still needs the old one has to copy it first, for example with SetBool.
class FlipBool : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(FlipBool, MATH_FLIP_BOOL_FIELDS);
    ~FlipBool() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The operation is a plain int32_t starting at 0, which is BoolOperationKind::And, so a new node
// combines with And until another code is set. The preprocessor splits arguments at commas outside
// parentheses, so a field type such as a template with two arguments would need an alias before it
// could be listed here.
#define MATH_COMBINE_BOOLS_FIELDS(FIELD)                                                                                                        \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))                                                        \
    FIELD(public, scripting::Ref<SharedBool>, bool1, , .Attr<TooltipNote>("The first bool"))                                                    \
    FIELD(public, scripting::Ref<SharedBool>, bool2, , .Attr<TooltipNote>("The second bool"))                                                   \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// Unlike CompareBools, this node puts its answer in storeResult, which carries OutputVariableNote.
// The returned status therefore says nothing about whether the combined value is true; a later
// condition has to read the variable.
class CombineBools : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(CombineBools, MATH_COMBINE_BOOLS_FIELDS);
    ~CombineBools() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_ABS_FLOAT_FIELDS(FIELD)                                                                                             \
    FIELD(public, scripting::Ref<SharedFloat>, floatVariable, , .Attr<TooltipNote>("The float to return the absolute value of"))

// Like FlipBool, it declares one variable and no separate result, so the sign of the original
// value is lost to later nodes unless it was copied beforehand.
class AbsFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(AbsFloat, MATH_ABS_FLOAT_FIELDS);
    ~AbsFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_CLAMP_FLOAT_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<SharedFloat>, floatVariable, , .Attr<TooltipNote>("The float to clamp"))        \
    FIELD(public, scripting::Ref<SharedFloat>, minValue, , .Attr<TooltipNote>("The minimum value of the float")) \
    FIELD(public, scripting::Ref<SharedFloat>, maxValue, , .Attr<TooltipNote>("The maximum value of the float"))

// The limits are shared variables too, so other nodes can change them while the tree runs. For
// limits 0 and 10, clamping turns 12 into 10 and -3 into 0 and leaves 4 alone; this has a meaning
// only while minValue is not above maxValue.
class ClampFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(ClampFloat, MATH_CLAMP_FLOAT_FIELDS);
    ~ClampFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Operation 0 is ComparisonKind::LessThan, so that is the test of a node whose code was never set.
// The order of float1 and float2 matters for the four ordering codes and not for EqualTo and
// NotEqualTo.
#define MATH_COMPARE_FLOATS_FIELDS(FIELD)                                                        \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))         \
    FIELD(public, scripting::Ref<SharedFloat>, float1, , .Attr<TooltipNote>("The first float"))  \
    FIELD(public, scripting::Ref<SharedFloat>, float2, , .Attr<TooltipNote>("The second float"))

class CompareFloats : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareFloats, MATH_COMPARE_FLOATS_FIELDS);
    ~CompareFloats() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Operation 0 is ArithmeticKind::Add. The operands and the result are separate fields, and nothing
// in the list stops storeResult from naming the same variable as float1, which makes the node an
// accumulator: 5 combined with 2 leaves 7, and a second run 9.
#define MATH_COMBINE_FLOATS_FIELDS(FIELD)                                                                                                        \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))                                                         \
    FIELD(public, scripting::Ref<SharedFloat>, float1, , .Attr<TooltipNote>("The first float"))                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, float2, , .Attr<TooltipNote>("The second float"))                                                 \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

class CombineFloats : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(CombineFloats, MATH_COMBINE_FLOATS_FIELDS);
    ~CombineFloats() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_ABS_INT_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<SharedInt>, intVariable, , .Attr<TooltipNote>("The int to return the absolute value of"))

// The int counterpart of AbsFloat. SharedInt and SharedFloat are different types, so one node
// cannot serve both kinds of variable.
class AbsInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(AbsInt, MATH_ABS_INT_FIELDS);
    ~AbsInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_CLAMP_INT_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<SharedInt>, intVariable, , .Attr<TooltipNote>("The int to clamp"))          \
    FIELD(public, scripting::Ref<SharedInt>, minValue, , .Attr<TooltipNote>("The minimum value of the int")) \
    FIELD(public, scripting::Ref<SharedInt>, maxValue, , .Attr<TooltipNote>("The maximum value of the int"))

// Both limits are whole numbers and belong to the clamped range, as in any clamp: limits 1 and 3
// allow 1, 2 and 3.
class ClampInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(ClampInt, MATH_CLAMP_INT_FIELDS);
    ~ClampInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_COMPARE_INTS_FIELDS(FIELD)                                                            \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))           \
    FIELD(public, scripting::Ref<SharedInt>, integer1, , .Attr<TooltipNote>("The first integer"))  \
    FIELD(public, scripting::Ref<SharedInt>, integer2, , .Attr<TooltipNote>("The second integer"))

// Uses the same ComparisonKind codes as CompareFloats, so an operation number keeps its meaning
// when a node is exchanged for its counterpart; the operand fields, however, are named integer1
// and integer2 rather than float1 and float2.
class CompareInts : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareInts, MATH_COMPARE_INTS_FIELDS);
    ~CompareInts() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_COMBINE_INTS_FIELDS(FIELD)                                                                                                        \
    FIELD(public, int32_t, operation, 0, .Attr<TooltipNote>("The operation to perform"))                                                       \
    FIELD(public, scripting::Ref<SharedInt>, integer1, , .Attr<TooltipNote>("The first integer"))                                              \
    FIELD(public, scripting::Ref<SharedInt>, integer2, , .Attr<TooltipNote>("The second integer"))                                             \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// The result variable is a SharedInt, so a quotient such as 7 divided by 2 cannot keep its half,
// whereas CombineFloats can store 3.5. Choose the float node where fractions matter.
class CombineInts : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(CombineInts, MATH_COMBINE_INTS_FIELDS);
    ~CombineInts() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_IS_FLOAT_POSITIVE_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, floatVariable, , .Attr<TooltipNote>("The float to check if positive"))

// The test is fixed and has a single operand. For a threshold other than zero use CompareFloats,
// which takes its second operand from a variable.
class IsFloatPositive : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsFloatPositive, MATH_IS_FLOAT_POSITIVE_FIELDS);
    ~IsFloatPositive() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_IS_INT_POSITIVE_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<SharedInt>, intVariable, , .Attr<TooltipNote>("The int to check if positive"))

class IsIntPositive : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsIntPositive, MATH_IS_INT_POSITIVE_FIELDS);
    ~IsIntPositive() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_LERP_FLOAT_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, fromValue, , .Attr<TooltipNote>("The from value"))                              \
    FIELD(public, scripting::Ref<SharedFloat>, toValue, , .Attr<TooltipNote>("The to value"))                                  \
    FIELD(public, scripting::Ref<SharedFloat>, lerpAmount, , .Attr<TooltipNote>("The amount to lerp"))                         \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The lerp resut").Attr<OutputVariableNote>())

// Interpolation follows from + (to - from) * amount: from 10 to 20 with an amount of 0.25 gives
// 12.5. The amount is a fraction of the way, not a step size, so feeding the result back in as
// fromValue covers less ground on every run.
class LerpFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(LerpFloat, MATH_LERP_FLOAT_FIELDS);
    ~LerpFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_LERP_ANGLE_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, fromValue, , .Attr<TooltipNote>("The from value"))                              \
    FIELD(public, scripting::Ref<SharedFloat>, toValue, , .Attr<TooltipNote>("The to value"))                                  \
    FIELD(public, scripting::Ref<SharedFloat>, lerpAmount, , .Attr<TooltipNote>("The amount to lerp"))                         \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The lerp resut").Attr<OutputVariableNote>())

// Declares the same four fields as LerpFloat but is meant for values that wrap round. Halfway from
// 350 to 10 is 180 by plain interpolation, although as degrees the two are only 20 apart and meet
// at 0.
class LerpAngle : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(LerpAngle, MATH_LERP_ANGLE_FIELDS);
    ~LerpAngle() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_SET_RANDOM_BOOL_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// Takes no input besides the variable to fill, so there is no field for weighting the outcome; a
// weighted choice can be built from SetRandomFloat followed by CompareFloats.
class SetRandomBool : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomBool, MATH_SET_RANDOM_BOOL_FIELDS);
    ~SetRandomBool() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_SET_RANDOM_FLOAT_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedFloat>, min, , .Attr<TooltipNote>("The minimum amount"))                                                  \
    FIELD(public, scripting::Ref<SharedFloat>, max, , .Attr<TooltipNote>("The maximum amount"))                                                  \
    FIELD(public, bool, inclusive, false, .Attr<TooltipNote>("Is the maximum value inclusive?"))                                                 \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// The flag inclusive is a bare bool, not a shared variable, so it belongs to the node's own
// settings while min and max can be supplied by other nodes. It starts as false.
class SetRandomFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomFloat, MATH_SET_RANDOM_FLOAT_FIELDS);
    ~SetRandomFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_SET_RANDOM_INT_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedInt>, min, , .Attr<TooltipNote>("The minimum amount"))                                                  \
    FIELD(public, scripting::Ref<SharedInt>, max, , .Attr<TooltipNote>("The maximum amount"))                                                  \
    FIELD(public, bool, inclusive, false, .Attr<TooltipNote>("Is the maximum value inclusive?"))                                               \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// For whole numbers the inclusive flag changes the set of outcomes visibly: with min 1 and max 6,
// an exclusive maximum means 1 to 5 and an inclusive one 1 to 6, as for a die.
class SetRandomInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomInt, MATH_SET_RANDOM_INT_FIELDS);
    ~SetRandomInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_SET_BOOL_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<SharedBool>, boolValue, , .Attr<TooltipNote>("The bool value to set"))                                         \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// Source and destination are both variables, so the node serves for copying one variable to
// another as well as for setting a value.
class SetBool : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetBool, MATH_SET_BOOL_FIELDS);
    ~SetBool() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_SET_FLOAT_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<SharedFloat>, floatValue, , .Attr<TooltipNote>("The float value to set"))                                       \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

class SetFloat : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetFloat, MATH_SET_FLOAT_FIELDS);
    ~SetFloat() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define MATH_SET_INT_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<SharedInt>, intValue, , .Attr<TooltipNote>("The int value to set"))                                           \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The variable to store the result").Attr<OutputVariableNote>())

// Both sides are SharedInt, so no conversion between int and float variables takes place in this
// node or in SetFloat.
class SetInt : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetInt, MATH_SET_INT_FIELDS);
    ~SetInt() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::MathTasks
