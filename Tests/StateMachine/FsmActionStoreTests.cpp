/*
 * Checks how a state's actions are written into flat lists of kinds, slots, names and values, and
 * how they are built back as new objects bound to the machine's variables. The action classes
 * declared first are small samples, each shaped for one situation such as a changed field list, a
 * missing nested field or a type that cannot be stored. The plain tests store and build through a
 * fixture with one state, often editing the stored lists in between to imitate older data. The
 * scene tests let a running player build the actions and then look at the notes and the rewritten
 * store. The registrations at the end are what allow the store to find the sample classes by name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/StateMachine/FsmActionReport.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "StateMachineTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/StateMachine/FsmSubMachineControl.h"
#include "Tests/Harness/HarnessLog.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

namespace storetest
{
using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

// The sample classes are registered under this namespace, except StoreTestRenamedProbe.
// StoreClassName builds full names from the same constant, so the names the tests write into a
// store agree with the registry.
inline constexpr scripting::ScriptLibrary kStoreTestLibrary{"Quarn.StateMachine.Tests.dll", "Quarn.StateMachine.Tests"};
// Where the rename fallback looks for a bare stored class name.
inline constexpr scripting::ScriptLibrary kStoreTestActionsNamespace{"Quarn.StateMachine.Tests.dll", "Quarn.StateMachine.Actions"};

// The values are 3 and 7 rather than 0 and 1, so a store that kept a member's position instead of
// its value would give 1 for Second and fail the round trip.
enum class StoreTestMode : int32_t
{
    First = 3,
    Second = 7,
};
// The underlying type is what matters here. StoreTestMode has int32_t values and is stored, while
// a field of this type makes StoreActions throw InvalidCastException.
enum class StoreTestByteMode : uint8_t
{
    Low = 0,
    High = 1,
};

// The pre-order test counts on three fields here, both in its parameter total and in the stored
// nested field count. A field added to this list needs those numbers changed too.
#define STORE_TEST_NESTED_FIELDS(FIELD)   \
    FIELD(public, float, weight, 0.0f)    \
    FIELD(public, std::string, label, )   \
    FIELD(public, int32_t, count, 0)

class StoreTestNested final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(StoreTestNested, STORE_TEST_NESTED_FIELDS);
    StoreTestNested() = default;
};

// The nested type after it lost its text field.
#define STORE_TEST_NESTED_SLIM_FIELDS(FIELD) \
    FIELD(public, float, weight, 0.0f)       \
    FIELD(public, int32_t, count, 0)

// The missing label stood between weight and count. Reading by position would therefore offer the
// text where count is expected, so a correct count shows that nested fields are matched by name.
class StoreTestNestedSlim final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(StoreTestNestedSlim, STORE_TEST_NESTED_SLIM_FIELDS);
    StoreTestNestedSlim() = default;
};

using StoreFloatArray = scripting::Array<float>;
using StoreFsmFloatArray = scripting::Array<Ref<FsmFloat>>;

// One public field of every kind the store keeps.
#define STORE_TEST_ALL_KINDS_FIELDS(FIELD)                                       \
    FIELD(public, int32_t, intValue, 0)                                          \
    FIELD(public, bool, boolValue, false)                                        \
    FIELD(public, float, floatValue, 0.0f)                                       \
    FIELD(public, std::string, textValue, )                                      \
    FIELD(public, QuarnEngine::Color, colorValue, )                              \
    FIELD(public, Ref<QuarnEngine::Object>, objectValue, )                       \
    FIELD(public, Ref<QuarnEngine::GameObject>, gameObjectValue, )               \
    FIELD(public, StoreTestMode, modeValue, StoreTestMode::First)                \
    FIELD(public, QuarnEngine::Vector2, vector2Value, )                          \
    FIELD(public, QuarnEngine::Vector3, vector3Value, )                          \
    FIELD(public, QuarnEngine::Vector4, vector4Value, )                          \
    FIELD(public, QuarnEngine::Rect, rectValue, )                                \
    FIELD(public, QuarnEngine::Quaternion, quaternionValue, )                    \
    FIELD(public, QuarnEngine::LayerMask, maskValue, )                           \
    FIELD(public, Ref<StoreFloatArray>, floatArray, )                            \
    FIELD(public, Ref<StoreTestNested>, nested, )                                \
    FIELD(public, Ref<QuarnEngine::AnimationCurve>, curve, )                     \
    FIELD(public, Ref<FsmFloat>, fsmFloat, )                                     \
    FIELD(public, Ref<FsmInteger>, fsmInteger, )                                 \
    FIELD(public, Ref<FsmBool>, fsmBool, )                                       \
    FIELD(public, Ref<FsmString>, fsmString, )                                   \
    FIELD(public, Ref<FsmGameObject>, fsmGameObject, )                           \
    FIELD(public, Ref<FsmOwnerOrObject>, selector, )                             \
    FIELD(public, Ref<FsmMethodCall>, methodCall, )                              \
    FIELD(public, Ref<FsmCurveHolder>, curveHolder, )                            \
    FIELD(public, Ref<FsmNamedEvent>, event, )                                   \
    FIELD(public, Ref<FsmObject>, fsmObject, )                                   \
    FIELD(public, Ref<FsmColor>, fsmColor, )                                     \
    FIELD(public, Ref<FsmVector3>, fsmVector3, )                                 \
    FIELD(public, Ref<FsmLayoutArg>, layoutArg, )                                \
    FIELD(public, Ref<FsmRect>, fsmRect, )                                       \
    FIELD(public, Ref<FsmSendTarget>, sendTarget, )                              \
    FIELD(public, Ref<FsmMaterialObject>, fsmMaterial, )                         \
    FIELD(public, Ref<FsmTextureObject>, fsmTexture, )                           \
    FIELD(public, Ref<FsmQuaternion>, fsmQuaternion, )                           \
    FIELD(public, Ref<FsmPropertyAccess>, propertyAccess, )                      \
    FIELD(public, Ref<FsmVector2>, fsmVector2, )                                 \
    FIELD(public, Ref<FsmAnyValue>, anyValue, )                                  \
    FIELD(public, Ref<FsmSubMachineControl>, subMachine, scripting::MakeRef<FsmSubMachineControl>())

// Some tests index the stored lists directly and so depend on this field list. floatArray is the
// one array field, so its length and element type are at index 0; fsmString is the one direct text
// variable; and objectValue comes before the other engine objects. Adding a field of those kinds
// ahead of them moves the indices.
class StoreTestAllKinds final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestAllKinds, STORE_TEST_ALL_KINDS_FIELDS);
    StoreTestAllKinds() = default;
};

// With no registered fields this action adds no parameters and has a signature of 0. It covers the
// case where two neighbouring actions begin at the same parameter index.
class StoreTestNoFields final : public FsmAction
{
public:
    StoreTestNoFields() = default;
    // This is a plain member outside any field list, so it is not stored. A built object starts at
    // 0, and a value of 1 afterwards means that the build called AfterLoad exactly once on it.
    int afterLoads = 0;
    void AfterLoad() override { ++afterLoads; }
};

// A class before and after a change: a float became a float variable, a game object a selector, two
// fields swapped places, an array's elements became variables, a field was renamed.
#define STORE_TEST_BEFORE_FIELDS(FIELD)                   \
    FIELD(public, float, amount, 0.0f)                    \
    FIELD(public, Ref<QuarnEngine::GameObject>, target, ) \
    FIELD(public, int32_t, first, 0)                      \
    FIELD(public, int32_t, second, 0)                     \
    FIELD(public, Ref<FsmAnyValue>, any, )                \
    FIELD(public, Ref<FsmSubMachineControl>, control, scripting::MakeRef<FsmSubMachineControl>()) \
    FIELD(public, Ref<StoreFloatArray>, weights, )        \
    FIELD(public, std::string, oldName, )

// first and second have the same type, so if they were read by position after the swap their
// values would change places without any error. Only the different values 1 and 2 in the test make
// that visible.
class StoreTestBefore final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestBefore, STORE_TEST_BEFORE_FIELDS);
    StoreTestBefore() = default;
};

// The list pairs with STORE_TEST_BEFORE_FIELDS by field name. newName has no partner there, so it
// must keep "default", and the stored oldName finds no field to go to.
#define STORE_TEST_AFTER_FIELDS(FIELD)                   \
    FIELD(public, Ref<FsmFloat>, amount, )               \
    FIELD(public, Ref<FsmOwnerOrObject>, target, )       \
    FIELD(public, int32_t, second, 0)                    \
    FIELD(public, int32_t, first, 0)                     \
    FIELD(public, Ref<FsmSubMachineControl>, control, scripting::MakeRef<FsmSubMachineControl>()) \
    FIELD(public, Ref<FsmAnyValue>, any, )               \
    FIELD(public, Ref<StoreFsmFloatArray>, weights, )    \
    FIELD(public, std::string, newName, "default")

class StoreTestAfter final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestAfter, STORE_TEST_AFTER_FIELDS);
    StoreTestAfter() = default;
};

// The one field is a variable, so the rename test can also see that parameters of a class found
// under its new name are still bound to the machine.
#define STORE_TEST_RENAMED_FIELDS(FIELD) FIELD(public, Ref<FsmFloat>, amount, )

// Stored under its bare name by older data.
class StoreTestRenamedProbe final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestRenamedProbe, STORE_TEST_RENAMED_FIELDS);
    StoreTestRenamedProbe() = default;
};

#define STORE_TEST_BYTE_ENUM_FIELDS(FIELD) FIELD(public, StoreTestByteMode, mode, StoreTestByteMode::Low)

// An enumeration without int32 values cannot be stored.
class StoreTestByteEnum final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestByteEnum, STORE_TEST_BYTE_ENUM_FIELDS);
    StoreTestByteEnum() = default;
};

// Counts the operations a counted action receives while it is built, in order.
#define STORE_TEST_COUNTED_FIELDS(FIELD) \
    FIELD(public, int32_t, number, 0)    \
    FIELD(public, std::string, note, )

class StoreTestCounted final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestCounted, STORE_TEST_COUNTED_FIELDS);
    StoreTestCounted() = default;
    // The default of -1 differs from the declared initial value 0. A test can therefore tell a
    // field that kept its default from one whose stored 0 was read.
    void RestoreDefaults() override { number = -1; }
};

#define STORE_TEST_NESTED_HOLDER_FIELDS(FIELD) \
    FIELD(public, int32_t, intValue, 0)          \
    FIELD(public, Ref<StoreTestNested>, nested, )

// This is the stored side of the nested-type test: its data is written with StoreTestNested and
// then read as StoreTestSlimHolder.
class StoreTestNestedHolder final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestNestedHolder, STORE_TEST_NESTED_HOLDER_FIELDS);
    StoreTestNestedHolder() = default;
};

// The field after is protected, so it is not part of the public fields that are stored. It must
// still hold 11 after a build, whatever the stored data contains.
#define STORE_TEST_SLIM_HOLDER_FIELDS(FIELD) \
    FIELD(public, int32_t, intValue, 0)        \
    FIELD(public, Ref<StoreTestNestedSlim>, nested, ) \
    FIELD(protected, int32_t, after, 11)

class StoreTestSlimHolder final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestSlimHolder, STORE_TEST_SLIM_HOLDER_FIELDS);
    StoreTestSlimHolder() = default;
    // The field list makes the member protected, so the test needs this accessor to look at it.
    int32_t After() const { return after; }
};

// Two actions that change machine variables through their bound parameters.
#define STORE_TEST_ADD_FIELDS(FIELD)          \
    FIELD(public, Ref<FsmFloat>, target, )    \
    FIELD(public, float, amount, 0.0f)

class StoreTestAddToFloat final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestAddToFloat, STORE_TEST_ADD_FIELDS);
    StoreTestAddToFloat() = default;
    // The write goes through the variable object, so when target is bound to the machine's own
    // variable the machine sees the change. Finishing at once leaves a single addition per entry:
    // a speed of 1 with an amount of 2.5 ends at 3.5.
    void Enter() override
    {
        target->WriteValue(target->ReadValue() + amount);
        MarkFinished();
    }
};

#define STORE_TEST_COUNT_FIELDS(FIELD)          \
    FIELD(public, Ref<FsmInteger>, counter, )   \
    FIELD(public, Ref<FsmString>, message, )

class StoreTestCountFrames final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StoreTestCountFrames, STORE_TEST_COUNT_FIELDS);
    StoreTestCountFrames() = default;
    // The action does not mark itself finished, so it goes on adding the message's length on every
    // tick. With "abc" the counter grows by 3 each time and stays a multiple of 3, whatever the
    // number of ticks.
    void Tick() override { counter->WriteValue(counter->ReadValue() + static_cast<int32_t>(message->ReadValue().size())); }
};

// Order is kept and null entries are passed on as null elements. The pre-order test relies on this
// to hand StoreActions an array with a gap in it.
Ref<FsmActionArray> StoreActionsOf(std::initializer_list<Ref<FsmAction>> actions)
{
    Ref<FsmActionArray> array = FsmActionArray::New(static_cast<int32_t>(actions.size()));
    int32_t i = 0;
    for (const Ref<FsmAction>& action : actions)
        (*array)[i++] = action;
    return array;
}

// The variable set takes arrays, even for a single variable. The element refers to the same object
// that was passed in, so a test can later compare a built parameter with its own variable by
// address.
template<class T>
Ref<FsmArray<T>> StoreOne(const Ref<T>& variable)
{
    Ref<FsmArray<T>> array = FsmArray<T>::New(1);
    (*array)[0] = variable;
    return array;
}

// A machine with one state, and variables the tests bind parameters to.
struct StoreTestMachine
{
    Ref<FsmInstance> machine = MakeRef<FsmInstance>();
    // The state is given the machine's address, so machine has to be declared above it: members
    // are initialised in the order of their declaration.
    Ref<FsmStateNode> state = MakeRef<FsmStateNode>(machine.Get());
    // These are the objects that named parameters must end up as. The tests store separate
    // variables that merely have the same names, so equal addresses after a build can only come
    // from a lookup in this machine.
    Ref<FsmFloat> speed = MakeRef<FsmFloat>(FsmNameArg("speed"));
    Ref<FsmColor> tint = MakeRef<FsmColor>(FsmNameArg("tint"));
    Ref<FsmGameObject> player = MakeRef<FsmGameObject>(FsmNameArg("player"));
    Ref<FsmMaterialObject> skin = MakeRef<FsmMaterialObject>(FsmNameArg("skin"));
    Ref<FsmString> title = MakeRef<FsmString>(FsmNameArg("title"));

    StoreTestMachine()
    {
        EnsureEngineLogBindings();
        Ref<FsmVariableSet> variables = MakeRef<FsmVariableSet>();
        variables->SetFloatArray(StoreOne(speed));
        variables->SetColorArray(StoreOne(tint));
        variables->SetGameObjectArray(StoreOne(player));
        variables->SetMaterialArray(StoreOne(skin));
        variables->SetStringArray(StoreOne(title));
        machine->SetVariableSet(variables);
        state->SetName("Idle");
        Ref<FsmStateNodeArray> states = FsmStateNodeArray::New(1);
        (*states)[0] = state;
        machine->SetStates(states);
        // The start state is given by name, so this text has to equal the one passed to SetName
        // above.
        machine->SetStartStateName("Idle");
    }

    // Stores the actions into the state's store and builds them back.
    Ref<FsmActionArray> RoundTrip(std::initializer_list<Ref<FsmAction>> actions)
    {
        // The result holds new action objects, not the ones passed in. Building with the fixture's
        // own state matters, because named parameters are looked up in the machine that state
        // belongs to.
        state->GetActionStore()->StoreActions(StoreActionsOf(actions).Get());
        return state->GetActionStore()->BuildActions(state.Get());
    }
};

// A null element fails the cast as well, and so does a placeholder for a missing class, so both
// end the test with an exception instead of a wrong read. The reference points into an object
// owned by the array, which has to outlive it.
template<class T>
T& StoreBuilt(const Ref<FsmActionArray>& actions, int32_t index)
{
    T* action = dynamic_cast<T*>((*actions)[index].Get());
    if (action == nullptr)
        throw std::runtime_error("built action of another class");
    return *action;
}

// The bytes are copied out, so a snapshot taken before a store operation stays as it was and can
// be compared with == afterwards.
std::vector<uint8_t> StoreBytesOf(const FsmByteList& list)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < list.Count(); ++i)
        bytes.push_back(list[i]);
    return bytes;
}

// The names live in eight static slots used in turn, so several results can be used in one
// expression. The first call fills slot 0 and the ninth fills it again, so a reference holds its
// text for the next seven calls and must be copied to be kept longer.
const std::string& StoreClassName(const char* name)
{
    static std::string s_Names[8];
    static int s_Next = 0;
    std::string& slot = s_Names[s_Next++ % 8];
    slot = std::string(kStoreTestLibrary.nameSpace) + "." + name;
    return slot;
}
} // namespace storetest

using namespace storetest;

// quaternionValue, maskValue and curve are filled in but not compared after the build, because
// their contents are not kept. QuaternionsAndMasksAreNotKeptAndAPlainCurveComesBackEmpty covers
// what happens to them.
TEST(FsmActionStore, EveryWrittenKindComesBackFromTheBuild)
{
    EnsureEngineLogBindings();
    StoreTestMachine fixture;
    Ref<QuarnEngine::Object> someObject = MakeStandInObject<QuarnEngine::Object>(41);
    Ref<QuarnEngine::GameObject> someGameObject = MakeStandInObject<QuarnEngine::GameObject>(42);
    Ref<QuarnEngine::Texture2D> someTexture = MakeStandInObject<QuarnEngine::Texture2D>(43);

    Ref<StoreTestAllKinds> source = MakeRef<StoreTestAllKinds>();
    StoreTestAllKinds& a = *source;
    a.SetName("everything");
    // Both flags are set to false because true is what a build gives when a flag is absent, so a
    // lost flag would show.
    a.SetEnabled(false);
    a.SetIsOpen(false);
    a.intValue = -12;
    a.boolValue = true;
    a.floatValue = 2.5f;
    // The accented letter takes two bytes in UTF-8, giving 5 bytes for 4 characters. A length
    // counted in characters would cut off the last byte.
    a.textValue = "t\xC3\xA9xt";
    a.colorValue = QuarnEngine::Color(0.1f, 0.2f, 0.3f, 0.4f);
    a.objectValue = someObject;
    a.gameObjectValue = someGameObject;
    a.modeValue = StoreTestMode::Second;
    a.vector2Value = QuarnEngine::Vector2(1.0f, 2.0f);
    a.vector3Value = QuarnEngine::Vector3(3.0f, 4.0f, 5.0f);
    a.vector4Value = QuarnEngine::Vector4(6.0f, 7.0f, 8.0f, 9.0f);
    a.rectValue = QuarnEngine::Rect(1.0f, 2.0f, 30.0f, 40.0f);
    a.quaternionValue = QuarnEngine::Quaternion(0.0f, 0.6f, 0.0f, 0.8f);
    a.maskValue = QuarnEngine::LayerMask::FromInt(0x105);
    a.floatArray = StoreFloatArray::New(3);
    (*a.floatArray)[0] = 0.5f;
    (*a.floatArray)[2] = -1.0f;
    a.nested = MakeRef<StoreTestNested>();
    a.nested->weight = 4.0f;
    a.nested->label = "inner";
    a.nested->count = 9;
    a.curve = MakeRef<QuarnEngine::AnimationCurve>();
    a.curve->AddKey(1.0f, 3.0f);
    // This is a new variable that shares just the name "speed" with the fixture's. The same is
    // done for player, tint, title and skin, so that binding by name can be told from handing back
    // the stored object.
    a.fsmFloat = MakeRef<FsmFloat>(FsmNameArg("speed"));
    a.fsmInteger = FsmInteger::FromInt(77);
    a.fsmBool = FsmBool::FromBool(true);
    a.fsmString = FsmString::FromString("plain");
    a.fsmGameObject = MakeRef<FsmGameObject>(FsmNameArg("player"));
    a.selector = MakeRef<FsmOwnerOrObject>();
    a.selector->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
    a.selector->SetObjectVariable(MakeRef<FsmGameObject>(FsmNameArg("player")));
    a.methodCall = MakeRef<FsmMethodCall>();
    a.methodCall->methodName = "Call";
    a.methodCall->colorParameter = MakeRef<FsmColor>(FsmNameArg("tint"));
    a.curveHolder = MakeRef<FsmCurveHolder>();
    a.event = FsmNamedEvent::GetOrCreate("STORE ROUND TRIP");
    a.fsmObject = FsmObject::FromObject(someObject);
    a.fsmColor = FsmColor::FromColor(0.5f, 0.25f, 0.125f, 1.0f);
    a.fsmVector3 = FsmVector3::FromVector3(1.0f, 2.0f, 3.0f);
    a.layoutArg = MakeRef<FsmLayoutArg>();
    a.layoutArg->kind = FsmLayoutOptionKind::MaxHeight;
    a.fsmRect = FsmRect::FromRect(5.0f, 6.0f, 7.0f, 8.0f);
    a.sendTarget = MakeRef<FsmSendTarget>();
    a.sendTarget->kind = FsmSendTargetKind::BroadcastAll;
    a.sendTarget->machineName = MakeRef<FsmString>(FsmNameArg("title"));
    a.fsmMaterial = MakeRef<FsmMaterialObject>(FsmNameArg("skin"));
    a.fsmTexture = MakeRef<FsmTextureObject>();
    a.fsmTexture->WriteValue(someTexture);
    a.fsmQuaternion = FsmQuaternion::FromQuaternion(0.0f, 0.0f, 0.6f, 0.8f);
    a.propertyAccess = MakeRef<FsmPropertyAccess>();
    a.propertyAccess->propertyName = "x";
    a.propertyAccess->floatParameter = MakeRef<FsmFloat>(FsmNameArg("speed"));
    a.fsmVector2 = FsmVector2::FromVector2(-1.0f, -2.0f);
    a.anyValue = MakeRef<FsmAnyValue>();
    // An any-value is bound through three separate settings: its kind, the variable's name and the
    // flag that says to use the variable.
    a.anyValue->SetKind(FsmVariableKind::Float);
    a.anyValue->variableName = "speed";
    a.anyValue->useVariable = true;
    a.subMachine = MakeRef<FsmSubMachineControl>();
    // The override wraps its variable in an any-value, so the lookup by name has to reach through
    // the control, its list of overrides and that value.
    Ref<FsmVariableOverride> entry = MakeRef<FsmVariableOverride>(Ref<FsmVariableBase>(MakeRef<FsmFloat>(FsmNameArg("speed"))));
    entry->value->useVariable = true;
    a.subMachine->overrides = FsmVariableOverrideArray::New(1);
    (*a.subMachine->overrides)[0] = entry;

    const Ref<FsmActionArray> built = fixture.RoundTrip({source});
    ASSERT_EQ(built->Length(), 1);
    const StoreTestAllKinds& b = StoreBuilt<StoreTestAllKinds>(built, 0);
    EXPECT_NE(&b, source.Get());
    // The class name and field signature still match, so the build has no reason to ask for the
    // store to be written again.
    EXPECT_FALSE(FsmActionStore::GetRewriteNeeded());
    EXPECT_EQ(b.GetName(), "everything");
    EXPECT_FALSE(b.GetEnabled());
    EXPECT_FALSE(b.GetIsOpen());
    EXPECT_EQ(b.GetState(), fixture.state.Get());

    EXPECT_EQ(b.intValue, -12);
    EXPECT_TRUE(b.boolValue);
    EXPECT_EQ(b.floatValue, 2.5f);
    EXPECT_EQ(b.textValue, "t\xC3\xA9xt");
    EXPECT_EQ(b.colorValue.a, 0.4f);
    EXPECT_EQ(b.objectValue.Get(), someObject.Get());
    EXPECT_EQ(b.gameObjectValue.Get(), someGameObject.Get());
    EXPECT_EQ(b.modeValue, StoreTestMode::Second);
    EXPECT_EQ(b.vector2Value.y, 2.0f);
    EXPECT_EQ(b.vector3Value.z, 5.0f);
    EXPECT_EQ(b.vector4Value.w, 9.0f);
    EXPECT_EQ(b.rectValue.height, 40.0f);
    ASSERT_TRUE(b.floatArray);
    ASSERT_EQ(b.floatArray->Length(), 3);
    EXPECT_EQ((*b.floatArray)[0], 0.5f);
    EXPECT_EQ((*b.floatArray)[2], -1.0f);
    ASSERT_TRUE(b.nested);
    EXPECT_NE(b.nested.Get(), source->nested.Get());
    EXPECT_EQ(b.nested->weight, 4.0f);
    EXPECT_EQ(b.nested->label, "inner");
    EXPECT_EQ(b.nested->count, 9);

    // Named parameters are the machine's own variable objects.
    EXPECT_EQ(b.fsmFloat.Get(), fixture.speed.Get());
    EXPECT_EQ(b.fsmGameObject.Get(), fixture.player.Get());
    EXPECT_EQ(b.selector->GetObjectVariable().Get(), fixture.player.Get());
    EXPECT_EQ(b.selector->GetMode(), FsmOwnerOrObjectMode::SpecifyGameObject);
    EXPECT_EQ(b.methodCall->colorParameter.Get(), fixture.tint.Get());
    EXPECT_EQ(b.methodCall->methodName, "Call");
    EXPECT_EQ(b.sendTarget->machineName.Get(), fixture.title.Get());
    EXPECT_EQ(b.sendTarget->kind, FsmSendTargetKind::BroadcastAll);
    EXPECT_EQ(b.fsmMaterial.Get(), fixture.skin.Get());
    EXPECT_EQ(b.propertyAccess->floatParameter.Get(), fixture.speed.Get());
    EXPECT_EQ(b.anyValue->GetVariable().Get(), fixture.speed.Get());
    ASSERT_TRUE(b.subMachine);
    EXPECT_EQ((*b.subMachine->GetOverrides())[0]->value->GetVariable().Get(), fixture.speed.Get());
    // Unnamed ones hold the stored values.
    EXPECT_EQ(b.fsmInteger->ReadValue(), 77);
    EXPECT_NE(b.fsmInteger.Get(), source->fsmInteger.Get());
    EXPECT_TRUE(b.fsmBool->ReadValue());
    // An unnamed text variable comes back as the very object that was stored, unlike the integer
    // variable above, which is made anew. Writing to the built text therefore also changes the
    // source action's text.
    EXPECT_EQ(b.fsmString.Get(), source->fsmString.Get());
    EXPECT_EQ(b.fsmString->ReadValue(), "plain");
    // Events are shared by name through GetOrCreate, so the built action must refer to the same
    // event object and not to a copy.
    EXPECT_EQ(b.event.Get(), source->event.Get());
    EXPECT_EQ(b.fsmObject->ReadValue().Get(), someObject.Get());
    EXPECT_EQ(b.fsmColor->ReadValue().g, 0.25f);
    EXPECT_EQ(b.fsmVector3->ReadValue().y, 2.0f);
    EXPECT_EQ(b.layoutArg->kind, FsmLayoutOptionKind::MaxHeight);
    EXPECT_EQ(b.fsmRect->ReadValue().width, 7.0f);
    // An unnamed texture kept in the object list comes back as a texture variable of its own.
    ASSERT_TRUE(b.fsmTexture);
    EXPECT_NE(b.fsmTexture.Get(), source->fsmTexture.Get());
    EXPECT_EQ(b.fsmTexture->ReadValue().Get(), someTexture.Get());
    EXPECT_EQ(b.fsmQuaternion->ReadValue().z, 0.6f);
    EXPECT_EQ(b.fsmVector2->ReadValue().x, -1.0f);
    EXPECT_TRUE(b.curveHolder);
}

// nested is left null on the first action, yet its three fields are still expected in the total,
// because the store writes the shape of the declared type. The four array elements are added to
// the field list in the same way.
TEST(FsmActionStore, ParametersFollowEachActionInPreOrder)
{
    StoreTestMachine fixture;
    Ref<StoreTestAllKinds> first = MakeRef<StoreTestAllKinds>();
    first->floatArray = StoreFloatArray::New(4);
    Ref<StoreTestNoFields> empty = MakeRef<StoreTestNoFields>();
    Ref<StoreTestCounted> last = MakeRef<StoreTestCounted>();
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({first, nullptr, empty, last}).Get());

    // Null actions are skipped; the field list, the array's elements and the nested object's fields
    // all count towards the next action's first parameter.
    const int32_t firstCount = static_cast<int32_t>(FsmActionStore::PublicFields(first->GetClass()).size()) + 4 + 3;
    // Four entries were passed in and one was null, so three actions remain and their indices
    // close up over the gap.
    ASSERT_EQ(store.ActionCount(), 3);
    EXPECT_EQ((*store.GetFirstParams())[0], 0);
    // The second action has no fields, so it and the third begin at the same index. The
    // first-parameter list may repeat a value but does not go down.
    EXPECT_EQ((*store.GetFirstParams())[1], firstCount);
    EXPECT_EQ((*store.GetFirstParams())[2], firstCount);
    // The 2 stands for number and note of the last action. Kinds and slots have one entry per
    // parameter, so both lists have the same length.
    EXPECT_EQ(store.GetParamKinds()->Count(), firstCount + 2);
    EXPECT_EQ(store.GetParamSlots()->Count(), firstCount + 2);
    EXPECT_EQ((*store.GetSignatures())[1], 0);
    EXPECT_EQ((*store.GetClassNames())[1], StoreClassName("StoreTestNoFields"));
    EXPECT_EQ((*store.GetSignatures())[2], FsmActionStore::FieldSignature(last->GetClass()));
    // A null array and nested object write their shape; a null float variable its empty run.
    EXPECT_EQ((*store.GetArrayLengths())[0], 4);
    // Element types are kept under names such as System.Single, not the C++ name float. The
    // conversion test later replaces this text to imitate other stored data.
    EXPECT_EQ((*store.GetArrayElementTypes())[0], "System.Single");
    EXPECT_EQ((*store.GetNestedTypeNames())[0], StoreClassName("StoreTestNested"));
    EXPECT_EQ((*store.GetNestedFieldCounts())[0], 3);

    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    ASSERT_EQ(built->Length(), 3);
    EXPECT_EQ(StoreBuilt<StoreTestNoFields>(built, 1).afterLoads, 1);
    // The stored 0 must win over the -1 that RestoreDefaults sets, so stored values are applied
    // after the defaults.
    EXPECT_EQ(StoreBuilt<StoreTestCounted>(built, 2).number, 0);
}

// The same action is stored twice, so both entries start with equal data. Cutting the second label
// and flags leaves lists shorter than the action count, and the build must then give an empty
// name, enabled and open, although the stored action had neither flag set.
TEST(FsmActionStore, ShortFlagListsGiveDefaults)
{
    StoreTestMachine fixture;
    Ref<StoreTestCounted> action = MakeRef<StoreTestCounted>();
    action->SetName("named");
    action->SetEnabled(false);
    action->SetIsOpen(false);
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action, action}).Get());
    store.GetLabels()->RemoveAt(1);
    store.GetEnabledFlags()->RemoveAt(1);
    store.GetOpenFlags()->RemoveAt(1);

    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    ASSERT_EQ(built->Length(), 2);
    EXPECT_EQ((*built)[0]->GetName(), "named");
    EXPECT_FALSE((*built)[0]->GetEnabled());
    EXPECT_EQ((*built)[1]->GetName(), "");
    EXPECT_TRUE((*built)[1]->GetEnabled());
    EXPECT_TRUE((*built)[1]->GetIsOpen());
}

// A store that was never filled gives an empty array and not null, so callers can read its length
// without a check.
TEST(FsmActionStore, EmptyStoreBuildsNothing)
{
    StoreTestMachine fixture;
    const Ref<FsmActionArray> built = fixture.state->GetActionStore()->BuildActions(fixture.state.Get());
    EXPECT_EQ(built->Length(), 0);
    EXPECT_FALSE(FsmActionStore::GetRewriteNeeded());
}

// Once a state's actions are built, neither the build context nor the codec holds anything of them:
// the machine, its states and their actions go when their owners let them go, not at the process's exit.
TEST(FsmActionStore, ABuildLeavesNothingInTheBuildContext)
{
    StoreTestMachine fixture;
    const Ref<FsmActionArray> built = fixture.RoundTrip({MakeRef<StoreTestNoFields>(), MakeRef<StoreTestAddToFloat>()});
    ASSERT_EQ(built->Length(), 2);
    // The built actions are still held by this test, so the empty context shows that the build
    // itself let go of its references, not that the objects have gone.
    const FsmActionBuildContext& context = FsmActionStore::BuildContext();
    EXPECT_FALSE(context.machine);
    EXPECT_FALSE(context.state);
    EXPECT_FALSE(context.action);
    EXPECT_EQ(FsmParamCodec::GetCurrentMachine(), nullptr);
}

// Machines, states and actions are aligned to a cache line, so that the fields every update reads
// share as few as they can; however one is made (in code, by class name, from stored data, as a copy
// of another), it starts on its type's alignment.
TEST(FsmActionStore, MachinesStatesAndActionsStartOnTheirAlignmentHoweverTheyAreMade)
{
    StoreTestMachine fixture;
    const Ref<FsmActionArray> built = fixture.RoundTrip({MakeRef<StoreTestNoFields>(), MakeRef<StoreTestAddToFloat>()});
    ASSERT_EQ(built->Length(), 2);
    const Ref<FsmInstance> copied = MakeRef<FsmInstance>(fixture.machine.Get(), nullptr);
    const Ref<scripting::ScriptObject> byName = fixture.machine->GetClass()->CreateObject();
    const Ref<FsmAction> inCode = MakeRef<StoreTestNoFields>();
    const Ref<FsmStateNode> copiedState = MakeRef<FsmStateNode>(static_cast<const FsmStateNode*>(fixture.state.Get()));
    const Ref<scripting::ScriptObject> stateByName = fixture.state->GetClass()->CreateObject();
    struct Case
    {
        const char* made;
        // The pointer does not own its object. The Refs declared before the table keep the objects
        // alive while the loop looks at them.
        const void* object;
        size_t alignment;
    };
    const Case cases[] = {
        {"machine in code", fixture.machine.Get(), alignof(FsmInstance)},
        {"machine copied", copied.Get(), alignof(FsmInstance)},
        {"machine by class name", byName.Get(), alignof(FsmInstance)},
        {"state in code", fixture.state.Get(), alignof(FsmStateNode)},
        {"state copied", copiedState.Get(), alignof(FsmStateNode)},
        {"state by class name", stateByName.Get(), alignof(FsmStateNode)},
        {"action in code", inCode.Get(), alignof(FsmAction)},
        {"action built from the store", (*built)[0].Get(), alignof(FsmAction)},
        {"action with fields built from the store", (*built)[1].Get(), alignof(FsmAction)},
    };
    for (const Case& c : cases)
    {
        // The null check has to come first: a null address leaves no remainder for any alignment
        // and would pass the next check.
        ASSERT_NE(c.object, nullptr) << c.made;
        // The remainder is the distance from the last aligned address. With an alignment of 64, an
        // object at 0x1040 gives 0 and one at 0x1050 gives 16.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(c.object) % c.alignment, 0u) << c.made;
    }
}

// A failed StoreActions must leave the earlier contents complete. The bad array begins with a
// storable action, so the failure comes after some work has been done and a half-written result
// would differ from the snapshot.
TEST(FsmActionStore, StoringFailsWithoutLosingTheStoredActions)
{
    StoreTestMachine fixture;
    Ref<StoreTestCounted> kept = MakeRef<StoreTestCounted>();
    kept->number = 5;
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({kept}).Get());
    const std::vector<uint8_t> bytesBefore = StoreBytesOf(*store.GetValueBytes());

    Ref<StoreTestByteEnum> unstorable = MakeRef<StoreTestByteEnum>();
    EXPECT_THROW(store.StoreActions(StoreActionsOf({kept, unstorable}).Get()), System::InvalidCastException);
    // A null array is an error and not a request to empty the store; Clear does that.
    EXPECT_THROW(store.StoreActions(nullptr), System::NullReferenceException);
    ASSERT_EQ(store.ActionCount(), 1);
    EXPECT_EQ(StoreBytesOf(*store.GetValueBytes()), bytesBefore);
    // Equal bytes alone do not prove that the lists still fit together, so the kept action is
    // built once more and its value read.
    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    EXPECT_EQ(StoreBuilt<StoreTestCounted>(built, 0).number, 5);
}

// Variables are duplicated by Copy while references to engine objects are shared. Writing "after"
// into the copy's text must therefore not reach the original, but both refer to the same engine
// object.
TEST(FsmActionStore, CopyOwnsItsVariablesAndSharesEngineObjects)
{
    StoreTestMachine fixture;
    Ref<QuarnEngine::Object> shared = MakeStandInObject<QuarnEngine::Object>(51);
    Ref<StoreTestAllKinds> action = MakeRef<StoreTestAllKinds>();
    action->fsmString = FsmString::FromString("before");
    action->objectValue = shared;
    // This is the only object, material or texture variable set on the action, so exactly one
    // element of the object-variable list is filled and the others are null.
    action->fsmMaterial = MakeRef<FsmMaterialObject>();
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action}).Get());

    Ref<FsmActionStore> copy = store.Copy();
    (*copy->GetTextVars())[0]->WriteValue("after");
    EXPECT_EQ((*store.GetTextVars())[0]->ReadValue(), "before");
    EXPECT_EQ((*copy->GetEngineObjects())[0].Get(), shared.Get());
    EXPECT_EQ(copy->GetParamKinds()->Count(), store.GetParamKinds()->Count());
    // Material variables copy as plain object variables; reading them gives their class back.
    // A field that held no record stays without one in the copy.
    int32_t copied = 0;
    // The condition also does the counting: ++copied gives at least 1 and so cannot make the test
    // fail, and it is reached only for an element that is not null. The else branch thus sees the
    // null elements and checks that the original has null at the same index.
    for (int32_t i = 0; i < copy->GetObjectVars()->Count(); ++i)
        if (const Ref<FsmObject> element = (*copy->GetObjectVars())[i]; element && ++copied)
        {
            const FsmObject& copiedObject = *element;
            EXPECT_EQ(typeid(copiedObject), typeid(FsmObject));
        }
        else
        {
            EXPECT_FALSE((*store.GetObjectVars())[i]);
        }
    EXPECT_EQ(copied, 1);
    // Copying a state copies its store as well. The new store comes from the original and not from
    // copy, so its text is still "before".
    Ref<FsmStateNode> copiedState = MakeRef<FsmStateNode>(fixture.state.Get());
    EXPECT_NE(copiedState->GetActionStore().Get(), fixture.state->GetActionStore().Get());
    // The copied record is a plain FsmObject, yet the field asks for a material variable, so the
    // build must make one of the field's class.
    const Ref<FsmActionArray> built = copiedState->GetActionStore()->BuildActions(copiedState.Get());
    const FsmObject& builtMaterial = *StoreBuilt<StoreTestAllKinds>(built, 0).fsmMaterial;
    EXPECT_EQ(typeid(builtMaterial), typeid(FsmMaterialObject));
    EXPECT_EQ(StoreBuilt<StoreTestAllKinds>(built, 0).fsmString->ReadValue(), "before");

    store.Clear();
    EXPECT_EQ(store.ActionCount(), 0);
    // After Clear the engine-object list itself is gone, whereas the parameter kinds remain as an
    // empty list that can still be counted.
    EXPECT_FALSE(store.GetEngineObjects());
    EXPECT_EQ(store.GetParamKinds()->Count(), 0);
}

// How a null element is copied depends on the kind of record. Some lists get a fresh unnamed
// record in its place and others keep the null, so code that reads a copied store cannot assume
// one rule for all lists.
TEST(FsmActionStore, CopyMakesRecordsFromNullElementsWhereTheirCopiesTakeNull)
{
    StoreTestMachine fixture;
    Ref<StoreTestAllKinds> action = MakeRef<StoreTestAllKinds>();
    // Unlike the other record fields, subMachine has a default object, so it has to be set to null
    // to store a null element.
    action->subMachine = nullptr;
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action}).Get());
    // These two checks make sure the store really holds nulls before the copy; without them the
    // records found in the copy could have been there from the start.
    ASSERT_FALSE((*store.GetTextVars())[0]);
    ASSERT_FALSE((*store.GetSubMachineControls())[0]);

    Ref<FsmActionStore> copy;
    // The variable is declared outside the macro, so that the copy made inside it is still
    // available to the checks that follow.
    ASSERT_NO_THROW(copy = store.Copy());
    // Text variables, game-object variables and sub-machine controls come from null as new unnamed
    // records.
    ASSERT_TRUE((*copy->GetTextVars())[0]);
    EXPECT_EQ((*copy->GetTextVars())[0]->GetName(), "");
    ASSERT_TRUE((*copy->GetGameObjectVars())[0]);
    EXPECT_FALSE((*copy->GetGameObjectVars())[0]->ReadValue());
    ASSERT_TRUE((*copy->GetSubMachineControls())[0]);
    EXPECT_EQ((*copy->GetSubMachineControls())[0]->GetTemplate(), nullptr);
    // The records whose copies refuse null, and the selector, keep their null elements.
    EXPECT_FALSE((*copy->GetTargetSelectors())[0]);
    EXPECT_FALSE((*copy->GetMethodCalls())[0]);
    EXPECT_FALSE((*copy->GetCurveHolders())[0]);
    EXPECT_FALSE((*copy->GetSendTargets())[0]);
    EXPECT_FALSE((*copy->GetPropertyAccesses())[0]);
    EXPECT_FALSE((*copy->GetLayoutArgs())[0]);
    EXPECT_FALSE((*copy->GetAnyValues())[0]);
    for (int32_t i = 0; i < copy->GetObjectVars()->Count(); ++i)
        EXPECT_FALSE((*copy->GetObjectVars())[i]);
}

// The kind follows from the field's type alone, with the more particular class deciding:
// GameObject has a kind of its own, while Material falls under the general engine object.
// LayerMask, Quaternion and AnimationCurve have kinds here too, although StoreActions writes
// fields of those types as Unsupported or Nested.
TEST(FsmActionStore, ParamKindOfGivesTheKindEachFieldTypeExpects)
{
    struct Case
    {
        const scripting::ScriptClass* type;
        FsmParamKind kind;
    } cases[] = {
        {scripting::ClassOf<int32_t>(), FsmParamKind::Int},
        {scripting::ClassOf<QuarnEngine::LayerMask>(), FsmParamKind::LayerMask},
        {scripting::ClassOf<QuarnEngine::Quaternion>(), FsmParamKind::Quaternion},
        {scripting::ClassOf<QuarnEngine::AnimationCurve>(), FsmParamKind::Curve},
        {scripting::ClassOf<FsmTextureObject>(), FsmParamKind::TextureVar},
        {scripting::ClassOf<QuarnEngine::GameObject>(), FsmParamKind::GameObject},
        {scripting::ClassOf<QuarnEngine::Object>(), FsmParamKind::EngineObject},
        {scripting::ClassOf<QuarnEngine::Material>(), FsmParamKind::EngineObject},
        {scripting::ClassOf<FsmAnyValue>(), FsmParamKind::AnyValue},
        {scripting::ClassOf<StoreTestMode>(), FsmParamKind::Enum},
        {scripting::ClassOf<StoreFloatArray>(), FsmParamKind::Array},
        {scripting::ClassOf<StoreTestNested>(), FsmParamKind::Nested},
        {scripting::ClassOf<double>(), FsmParamKind::Unsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FsmActionStore::ParamKindOf(c.type), c.kind) << c.type->GetFullName();
    // Two rules apply to old names. A known rename gives the new name in full, as BoolFlip gives
    // FlipBool, and a bare name such as Wander gets the actions namespace put in front.
    EXPECT_EQ(FsmActionStore::RenamedClassName("Quarn.StateMachine.Actions.BoolFlip"), "Quarn.StateMachine.Actions.FlipBool");
    EXPECT_EQ(FsmActionStore::RenamedClassName("Wander"), "Quarn.StateMachine.Actions.Wander");
}

// The base fixture supplies the log that these tests read messages from. The class adds nothing
// except a suite name of its own.
class FsmActionStoreLogTest : public StateMachineSceneTest
{
};

TEST_F(FsmActionStoreLogTest, AFieldThatFailsToReadKeepsItsDefaultAndTheRestIsFilled)
{
    StoreTestMachine fixture;
    Ref<StoreTestCounted> action = MakeRef<StoreTestCounted>();
    action->number = 8;
    action->note = "kept";
    action->SetName("label");
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action}).Get());
    // Parameter 0 is number, the first field of the only action. A slot of 1000 lies far beyond
    // what this small action stored, so reading that one parameter must fail.
    store.GetParamSlots()->Set(0, 1000);

    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    const StoreTestCounted& b = StoreBuilt<StoreTestCounted>(built, 0);
    // The failed field shows the -1 set by RestoreDefaults and not the stored 8. The note after it
    // is still read, so one bad parameter does not stop the others.
    EXPECT_EQ(b.number, -1);
    EXPECT_EQ(b.note, "kept");
    EXPECT_EQ(b.GetName(), "label");
    // A message adds at most one however often it holds the text, so the sum is the number of
    // messages about unreadable parameters. One bad field must give exactly one.
    size_t fieldErrors = 0;
    for (const std::string& message : log.messages)
        fieldErrors += message.find("Could not read an action parameter") != std::string::npos ? 1 : 0;
    EXPECT_EQ(fieldErrors, 1u);
}

TEST_F(FsmActionStoreLogTest, ANestedTypeThatLostAFieldKeepsTheOthers)
{
    StoreTestMachine fixture;
    Ref<StoreTestNestedHolder> action = MakeRef<StoreTestNestedHolder>();
    action->intValue = 3;
    action->nested = MakeRef<StoreTestNested>();
    action->nested->weight = 2.0f;
    action->nested->label = "gone";
    action->nested->count = 4;
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action}).Get());
    // The same data read by the class as it is now, whose nested type has no text field.
    store.GetClassNames()->Set(0, StoreClassName("StoreTestSlimHolder"));
    // The signature is made to match the new class, so the holder itself does not look changed.
    // The difference is left to the nested type, whose name is replaced in the next line.
    store.GetSignatures()->Set(0, FsmActionStore::FieldSignature(scripting::ClassOf<StoreTestSlimHolder>()));
    store.GetNestedTypeNames()->Set(0, StoreClassName("StoreTestNestedSlim"));

    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    const StoreTestSlimHolder& b = StoreBuilt<StoreTestSlimHolder>(built, 0);
    EXPECT_EQ(b.intValue, 3);
    ASSERT_TRUE(b.nested);
    EXPECT_EQ(b.nested->weight, 2.0f);
    // count was stored as the third nested field and is now the second, so the value 4 shows that
    // the stored label was passed over and not read in its place.
    EXPECT_EQ(b.nested->count, 4);
    // Nothing stored belongs to this protected field, so its declared value must survive the
    // build.
    EXPECT_EQ(b.After(), 11);
}

TEST_F(FsmActionStoreLogTest, QuaternionsAndMasksAreNotKeptAndAPlainCurveComesBackEmpty)
{
    StoreTestMachine fixture;
    Ref<StoreTestAllKinds> action = MakeRef<StoreTestAllKinds>();
    action->quaternionValue = QuarnEngine::Quaternion(0.0f, 0.6f, 0.0f, 0.8f);
    action->maskValue = QuarnEngine::LayerMask::FromInt(0x105);
    action->curve = MakeRef<QuarnEngine::AnimationCurve>();
    action->curve->AddKey(1.0f, 3.0f);
    action->intValue = 5;
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action}).Get());
    // Field names and kinds are read with the same index. The three kinds are collected in the
    // order of the fields, which is why the expected list has the quaternion first and the curve
    // last.
    const FsmParamKindList& kinds = *store.GetParamKinds();
    std::vector<FsmParamKind> written;
    for (int32_t i = 0; i < kinds.Count(); ++i)
        if (store.GetParamFieldNames()->Get(i) == "quaternionValue" || store.GetParamFieldNames()->Get(i) == "maskValue" ||
            store.GetParamFieldNames()->Get(i) == "curve")
            written.push_back(kinds[i]);
    EXPECT_EQ(written, (std::vector<FsmParamKind>{FsmParamKind::Unsupported, FsmParamKind::Unsupported, FsmParamKind::Nested}));
    EXPECT_EQ(log.Count("An action parameter of this type cannot be stored: QuarnEngine.Quaternion") +
                  log.Count("An action parameter of this type cannot be stored: QuarnEngine.LayerMask"),
              2u);

    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    const StoreTestAllKinds& b = StoreBuilt<StoreTestAllKinds>(built, 0);
    // A newly made action supplies the default quaternion, so the test does not depend on what
    // that default is.
    const Ref<StoreTestAllKinds> fresh = MakeRef<StoreTestAllKinds>();
    EXPECT_EQ(b.quaternionValue.y, fresh->quaternionValue.y);
    EXPECT_EQ(b.quaternionValue.w, fresh->quaternionValue.w);
    EXPECT_EQ(QuarnEngine::LayerMask::ToInt(b.maskValue), 0);
    // The curve is written as a nested object without its keys. The build therefore makes a new
    // curve that is not null but has no keys, although the stored one had a key at 1.
    ASSERT_TRUE(b.curve);
    EXPECT_NE(b.curve.Get(), action->curve.Get());
    EXPECT_EQ(b.curve->get_length(), 0);
    EXPECT_EQ(b.intValue, 5);
    // The two types are reported again when they are read, with a message of their own, so storing
    // and building together leave four messages.
    EXPECT_EQ(log.Count("An action parameter of this type cannot be read: QuarnEngine.Quaternion") +
                  log.Count("An action parameter of this type cannot be read: QuarnEngine.LayerMask"),
              2u);
}

// A stored length must be checked against the parameters that follow it before it is used. The
// array field is then left null, and the fields around it still get their values.
TEST_F(FsmActionStoreLogTest, AnArrayLongerThanItsStoredElementsIsRefused)
{
    StoreTestMachine fixture;
    Ref<StoreTestAllKinds> action = MakeRef<StoreTestAllKinds>();
    action->intValue = 3;
    action->floatArray = StoreFloatArray::New(2);
    action->textValue = "after the array";
    FsmActionStore& store = *fixture.state->GetActionStore();
    store.StoreActions(StoreActionsOf({action}).Get());
    // The length becomes 2147483632 while two elements are stored. Allocating first and checking
    // later would ask for more than 8 GB of floats.
    store.GetArrayLengths()->Set(0, 0x7FFFFFF0);

    const Ref<FsmActionArray> built = store.BuildActions(fixture.state.Get());
    const StoreTestAllKinds& b = StoreBuilt<StoreTestAllKinds>(built, 0);
    EXPECT_FALSE(b.floatArray);
    EXPECT_EQ(b.intValue, 3);
    EXPECT_EQ(b.textValue, "after the array");
    EXPECT_EQ(log.Count("A stored array has more elements than stored parameters follow it."), 1u);
}

namespace storetest
{
// Machines on game objects of the running player, their problems reported while in the editor.
class FsmActionStoreSceneTest : public fsmtest::FsmSceneTest
{
protected:
    void SetUp() override
    {
        fsmtest::FsmSceneTest::SetUp();
        // Editor mode is switched on after the base set-up and before a machine is added, because
        // the notes these tests count are made while building.
        harness.SetIsEditor(true);
        // The report list is static and shared by the whole process. It is cleared before and
        // after a test, since notes left by another test would change the counts.
        FsmActionReport::Clear();
    }
    void TearDown() override
    {
        FsmActionReport::Clear();
        fsmtest::FsmSceneTest::TearDown();
    }

    // A machine of one state "Idle" with the variable "speed", whose store holds the actions.
    Ref<FsmInstance> MachineStoring(std::initializer_list<Ref<FsmAction>> actions)
    {
        Ref<FsmInstance> machine = fsmtest::MakeMachine("Stored", {{"Idle", {}, {}}});
        Ref<FsmVariableSet> variables = MakeRef<FsmVariableSet>();
        variables->SetFloatArray(StoreOne(speed));
        machine->SetVariableSet(variables);
        FsmStateNode* idle = (*machine->GetStates())[0].Get();
        // The state's own array is removed, so the actions found after AddMachine must have been
        // built from the store.
        idle->SetActions(nullptr);
        idle->GetActionStore()->StoreActions(StoreActionsOf(actions).Get());
        return machine;
    }

    // rfind with position 0 looks at the start of the message and nowhere else, which makes it a
    // prefix test. Entries marked as errors are left out.
    static size_t NotesStartingWith(const std::string& start)
    {
        size_t count = 0;
        const FsmActionReportList& reports = *FsmActionReport::Reports();
        for (int32_t i = 0; i < reports.Count(); ++i)
            if (!reports[i]->isError && reports[i]->message.rfind(start, 0) == 0)
                ++count;
        return count;
    }
    // Tests compare this total with the notes they expect by text, so an unexpected extra note
    // fails them too.
    static size_t Notes()
    {
        size_t count = 0;
        const FsmActionReportList& reports = *FsmActionReport::Reports();
        for (int32_t i = 0; i < reports.Count(); ++i)
            count += reports[i]->isError ? 0 : 1;
        return count;
    }

    // The machine's variable set refers to this same object, so a bound parameter can be compared
    // with it by address.
    Ref<FsmFloat> speed = MakeRef<FsmFloat>(FsmNameArg("speed"));
};
} // namespace storetest

// Three actions are stored and the outer two are of one class, so the damage done to the first two
// entries can be checked against an untouched third. Building has to replace, rename and then
// write the corrected names back.
TEST_F(FsmActionStoreSceneTest, MissingAndRenamedClassesBuildAndTheStoreCatchesUp)
{
    Ref<StoreTestCounted> first = MakeRef<StoreTestCounted>();
    first->number = 4;
    Ref<StoreTestRenamedProbe> renamed = MakeRef<StoreTestRenamedProbe>();
    renamed->amount = MakeRef<FsmFloat>(FsmNameArg("speed"));
    Ref<StoreTestCounted> last = MakeRef<StoreTestCounted>();
    last->number = 6;
    Ref<FsmInstance> machine = MachineStoring({first, renamed, last});
    FsmStateNode* idle = (*machine->GetStates())[0].Get();
    FsmActionStore& store = *idle->GetActionStore();
    // No class has this name, so a placeholder must take its place. The next line strips the
    // namespace from the second entry, which imitates data stored under a bare name.
    store.GetClassNames()->Set(0, "Quarn.Gone.Vanished");
    store.GetClassNames()->Set(1, "StoreTestRenamedProbe");

    // The expected error has to be announced before AddMachine, because the actions are built
    // during that call.
    harness.Log().ExpectError("Missing action class: ");
    ASSERT_TRUE(AddMachine("Owner", machine));

    const Ref<FsmActionArray>& actions = idle->GetActions();
    ASSERT_EQ(actions->Length(), 3);
    FsmMissingAction* missing = dynamic_cast<FsmMissingAction*>((*actions)[0].Get());
    ASSERT_NE(missing, nullptr);
    // The placeholder keeps the part after the last dot: "Quarn.Gone.Vanished" becomes "Vanished".
    EXPECT_EQ(missing->actionName, "Vanished");
    EXPECT_EQ(StoreBuilt<StoreTestRenamedProbe>(actions, 1).amount.Get(), speed.Get());
    // The parameter of the missing class is skipped as a whole, so the third action still reads
    // its own value, 6, and not one left over from the first.
    EXPECT_EQ(StoreBuilt<StoreTestCounted>(actions, 2).number, 6);

    // The missing class is reported as an error and does not count here, which leaves the rename
    // as the single note.
    EXPECT_EQ(Notes(), 1u);
    EXPECT_EQ(NotesStartingWith("Action class renamed: StoreTestRenamedProbe"), 1u);
    EXPECT_EQ((*store.GetClassNames())[1], "Quarn.StateMachine.Actions.StoreTestRenamedProbe");
    // After the rewrite the entry names the placeholder's class, which does exist. That is why the
    // second build below neither fails nor asks for another rewrite.
    EXPECT_EQ((*store.GetClassNames())[0], "Quarn.StateMachine.FsmMissingAction");
    EXPECT_FALSE(FsmActionStore::GetRewriteNeeded());
    // The placeholder keeps its name through the rewrite.
    const Ref<FsmActionArray> again = store.BuildActions(idle);
    EXPECT_EQ(dynamic_cast<FsmMissingAction*>((*again)[0].Get())->actionName, "Vanished");
    EXPECT_FALSE(FsmActionStore::GetRewriteNeeded());
}

// Data written by StoreTestBefore is read as StoreTestAfter by changing only the class name. The
// signature is left as it was and no longer fits, which sends the build to matching by field name
// with conversion.
TEST_F(FsmActionStoreSceneTest, AChangedClassTakesItsStoredValuesByName)
{
    Ref<QuarnEngine::GameObject> target = QuarnEngine::GameObject::New("Target");
    Ref<StoreTestBefore> before = MakeRef<StoreTestBefore>();
    before->amount = 2.5f;
    before->target = target;
    before->first = 1;
    before->second = 2;
    before->any = MakeRef<FsmAnyValue>();
    before->any->variableName = "speed";
    before->any->useVariable = true;
    before->weights = StoreFloatArray::New(2);
    (*before->weights)[0] = 0.25f;
    (*before->weights)[1] = 0.75f;
    before->oldName = "dropped";
    before->control = MakeRef<FsmSubMachineControl>();
    Ref<FsmInstance> machine = MachineStoring({before});
    FsmStateNode* idle = (*machine->GetStates())[0].Get();
    FsmActionStore& store = *idle->GetActionStore();
    store.GetClassNames()->Set(0, StoreClassName("StoreTestAfter"));

    ASSERT_TRUE(AddMachine("Owner", machine));
    const StoreTestAfter& after = StoreBuilt<StoreTestAfter>(idle->GetActions(), 0);
    ASSERT_TRUE(after.amount);
    EXPECT_EQ(after.amount->ReadValue(), 2.5f);
    // The converted number becomes a variable of its own that holds 2.5. It must not be tied to
    // the machine's speed just because both are float variables.
    EXPECT_NE(after.amount.Get(), speed.Get());
    EXPECT_FALSE(after.amount->GetUseVariable());
    ASSERT_TRUE(after.target);
    // A plain game object turns into a selector, and its mode has to be the one for a specified
    // object; otherwise the stored target would not be the one selected.
    EXPECT_EQ(after.target->GetMode(), FsmOwnerOrObjectMode::SpecifyGameObject);
    EXPECT_EQ(after.target->GetObjectVariable()->ReadValue().Get(), target.Get());
    EXPECT_EQ(after.first, 1);
    EXPECT_EQ(after.second, 2);
    // Any-values match by name like the other records, and stay bound.
    ASSERT_TRUE(after.any);
    EXPECT_EQ(after.any->GetVariable().Get(), speed.Get());
    ASSERT_TRUE(after.weights);
    ASSERT_EQ(after.weights->Length(), 2);
    EXPECT_EQ((*after.weights)[1]->ReadValue(), 0.75f);
    EXPECT_EQ(after.newName, "default");
    // A control that needs no conversion is the same object that was stored, even though the field
    // changed places with any.
    EXPECT_EQ(after.control.Get(), before->control.Get());

    EXPECT_EQ(NotesStartingWith("amount "), 1u);
    EXPECT_EQ(NotesStartingWith("target "), 1u);
    // One note per converted element; the report list keeps equal notes once.
    EXPECT_EQ(NotesStartingWith("weights: an element stored as System.Single was converted to FloatVar"), 1u);
    EXPECT_EQ(NotesStartingWith("No stored value for the parameter newName"), 1u);
    // The four notes are for amount, target, weights and newName. The swapped fields and the
    // dropped oldName produce none.
    EXPECT_EQ(Notes(), 4u);
    // Rewritten for the class as it is now: the next build takes the direct path.
    EXPECT_EQ((*store.GetSignatures())[0], FsmActionStore::FieldSignature(scripting::ClassOf<StoreTestAfter>()));
    // This build runs on the rewritten store. The flag is static, so checking it right after the
    // call shows the outcome of this build.
    store.BuildActions(idle);
    EXPECT_FALSE(FsmActionStore::GetRewriteNeeded());
}

TEST_F(FsmActionStoreSceneTest, AnArrayWhoseElementsCannotConvertIsLeftUnassigned)
{
    Ref<StoreTestBefore> before = MakeRef<StoreTestBefore>();
    before->weights = StoreFloatArray::New(1);
    Ref<FsmInstance> machine = MachineStoring({before});
    FsmStateNode* idle = (*machine->GetStates())[0].Get();
    FsmActionStore& store = *idle->GetActionStore();
    store.GetClassNames()->Set(0, StoreClassName("StoreTestAfter"));
    // Elements stored as texts have no conversion to float variables.
    store.GetArrayElementTypes()->Set(0, "System.String");

    // As in the other scene tests, the error is announced first because AddMachine triggers the
    // build that logs it.
    harness.Log().ExpectError("Could not convert the elements of the array parameter weights");
    ASSERT_TRUE(AddMachine("Owner", machine));
    // Left unassigned, then rewritten as the empty array an unassigned array field stores.
    const StoreTestAfter& after = StoreBuilt<StoreTestAfter>(idle->GetActions(), 0);
    // The field is not null in the end, because the rewritten store holds an array of length 0.
    // The single stored element is not carried over.
    ASSERT_TRUE(after.weights);
    EXPECT_EQ(after.weights->Length(), 0);
}

// A scene written by the Tools writer with a machine whose state holds two actions: the player loads
// it, binds the named parameters to the machine's variables and runs the actions.
TEST(FsmActionStoreWrittenScene, StoredActionsLoadBindAndRun)
{
    SceneHarness harness;
    // The scene is written inside this function, which Start calls with the data folder. The local
    // variables are gone afterwards, so what the test reads later has to come from the loaded
    // scene.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& owner = scene.AddGameObject("Counter");
        Ref<FsmInstance> machine = fsmtest::MakeMachine("Stored", {{"Idle", {}, {}}});
        Ref<FsmVariableSet> variables = MakeRef<FsmVariableSet>();
        Ref<FsmFloat> speed = MakeRef<FsmFloat>(FsmNameArg("speed"));
        // Starting at 1 instead of 0 lets the final sum show that the variable's stored value was
        // loaded as well as the action's amount.
        speed->WriteValue(1.0f);
        variables->SetFloatArray(StoreOne(speed));
        variables->SetIntegerArray(StoreOne(MakeRef<FsmInteger>(FsmNameArg("frames"))));
        machine->SetVariableSet(variables);
        Ref<StoreTestAddToFloat> add = MakeRef<StoreTestAddToFloat>();
        // The parameter is a separate variable with the same name, so the machine's variable
        // changes only if loading binds the two together.
        add->target = MakeRef<FsmFloat>(FsmNameArg("speed"));
        add->amount = 2.5f;
        Ref<StoreTestCountFrames> count = MakeRef<StoreTestCountFrames>();
        count->counter = MakeRef<FsmInteger>(FsmNameArg("frames"));
        count->message = FsmString::FromString("abc");
        (*machine->GetStates())[0]->SetActions(StoreActionsOf({add, count}));
        // A fatal assertion returns from the enclosing function, which is allowed here because the
        // lambda returns nothing. It ends the lambda and not the test, so Start's own result is
        // asserted as well.
        ASSERT_NE(AddStateMachine(scene, owner, machine), nullptr) << scene.GetError();
    })) << harness.GetError();
    harness.StepFrames(3);

    GameObject* native = SceneHarness::FindGameObject("Counter");
    ASSERT_NE(native, nullptr);
    Ref<QuarnEngine::GameObject> owner(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
    const Ref<QuarnEngine::ComponentArray<PlovanFSM>> components = owner->GetComponents<PlovanFSM>();
    ASSERT_EQ(components->Length(), 1);
    FsmInstance& machine = *(*components)[0]->GetMachine();
    FsmStateNode& idle = *(*machine.GetStates())[0];
    ASSERT_EQ(idle.GetActionStore()->ActionCount(), 2);
    const Ref<FsmActionArray>& actions = idle.GetActions();
    ASSERT_EQ(actions->Length(), 2);
    const StoreTestAddToFloat& add = StoreBuilt<StoreTestAddToFloat>(actions, 0);
    const StoreTestCountFrames& count = StoreBuilt<StoreTestCountFrames>(actions, 1);
    // The address comparison is the real proof of binding: a copy with the same name and value
    // would look alike until one of them is written to.
    EXPECT_EQ(add.target.Get(), machine.GetFsmFloat("speed").Get());
    EXPECT_EQ(count.counter.Get(), machine.GetFsmInteger("frames").Get());
    EXPECT_EQ(add.amount, 2.5f);
    EXPECT_EQ(count.message->ReadValue(), "abc");
    // One entry adds 2.5 to the stored 1, giving 3.5. Three frames have been stepped, so any
    // repeated run of the action would give 6 or more.
    EXPECT_EQ(machine.GetFsmFloat("speed")->ReadValue(), 3.5f);
    EXPECT_GT(machine.GetFsmInteger("frames")->ReadValue(), 0);
    // The exact number of ticks is left open, since it depends on the frame in which the state is
    // entered. A remainder of 0 after division by 3 still shows that the whole text "abc" was
    // counted each time.
    EXPECT_EQ(machine.GetFsmInteger("frames")->ReadValue() % 3, 0);
    harness.Stop();
    fsmtest::ResetMachineRuntime();
}

// The member names are registered with their values, which is how the registry can describe the
// enumeration. Its type stays int32-based, as the store requires.
SCRIPT_REGISTER_CLASS(storetest::StoreTestMode, storetest::kStoreTestLibrary.assembly, storetest::kStoreTestLibrary.nameSpace,
                      "StoreTestMode")
{
    c.Item("First", storetest::StoreTestMode::First);
    c.Item("Second", storetest::StoreTestMode::Second);
}
SCRIPT_REGISTER_CLASS(storetest::StoreTestByteMode, storetest::kStoreTestLibrary.assembly, storetest::kStoreTestLibrary.nameSpace,
                      "StoreTestByteMode")
{
    c.Item("Low", storetest::StoreTestByteMode::Low);
    c.Item("High", storetest::StoreTestByteMode::High);
}
// No base is named, because this type is a plain object held by an action and not an action
// itself.
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestNested, storetest::kStoreTestLibrary, "StoreTestNested", STORE_TEST_NESTED_FIELDS)
{
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestNestedSlim, storetest::kStoreTestLibrary, "StoreTestNestedSlim",
                               STORE_TEST_NESTED_SLIM_FIELDS)
{
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestAllKinds, storetest::kStoreTestLibrary, "StoreTestAllKinds", STORE_TEST_ALL_KINDS_FIELDS)
{
    // The registry learns the parent class from this call, separately from the C++ inheritance, so
    // both have to name FsmAction.
    c.Base<Quarn::StateMachine::FsmAction>();
}
// There is no field list to pass, so the plain registration is used. The class is still
// registered, because the store builds it from its name.
SCRIPT_REGISTER_CLASS(storetest::StoreTestNoFields, storetest::kStoreTestLibrary.assembly, storetest::kStoreTestLibrary.nameSpace,
                      "StoreTestNoFields")
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestBefore, storetest::kStoreTestLibrary, "StoreTestBefore", STORE_TEST_BEFORE_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestAfter, storetest::kStoreTestLibrary, "StoreTestAfter", STORE_TEST_AFTER_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
// The namespace is what makes the rename test work. A stored "StoreTestRenamedProbe" is completed
// to "Quarn.StateMachine.Actions.StoreTestRenamedProbe", and that has to be the full name
// registered here.
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestRenamedProbe, storetest::kStoreTestActionsNamespace, "StoreTestRenamedProbe",
                               STORE_TEST_RENAMED_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
// Registering the byte-sized enumeration field is accepted; the refusal comes later, when
// StoreActions meets the field.
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestByteEnum, storetest::kStoreTestLibrary, "StoreTestByteEnum", STORE_TEST_BYTE_ENUM_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestCounted, storetest::kStoreTestLibrary, "StoreTestCounted", STORE_TEST_COUNTED_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestNestedHolder, storetest::kStoreTestLibrary, "StoreTestNestedHolder",
                               STORE_TEST_NESTED_HOLDER_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
// The protected field is registered along with the public ones, since it is part of the same list.
// Its access level is what keeps it out of the stored parameters.
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestSlimHolder, storetest::kStoreTestLibrary, "StoreTestSlimHolder",
                               STORE_TEST_SLIM_HOLDER_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
// The written scene refers to this class and to StoreTestCountFrames by name, so both must be
// registered for the loaded store to build them.
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestAddToFloat, storetest::kStoreTestLibrary, "StoreTestAddToFloat", STORE_TEST_ADD_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
SCRIPT_REGISTER_DECLARED_CLASS(storetest::StoreTestCountFrames, storetest::kStoreTestLibrary, "StoreTestCountFrames",
                               STORE_TEST_COUNT_FIELDS)
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
