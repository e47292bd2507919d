#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// One class of variable, seen through the base: how to make it each way, and its value as text
// (so that one table covers the thirteen classes).
struct VariableClassCase
{
    // Goes to SCOPED_TRACE, so a failure inside the shared loops tells which class it came from.
    const char* name;
    std::function<Ref<FsmVariableBase>()> makeUnnamed;
    std::function<Ref<FsmVariableBase>(FsmNameArg)> makeNamed;
    // The argument must be null or an object of the row's own class: the closure casts it down
    // with static_cast, which checks nothing at run time.
    std::function<Ref<FsmVariableBase>(const FsmVariableBase*)> copy;
    std::function<std::string(FsmVariableBase&)> value;
    std::function<void(FsmVariableBase&)> writeSample;
    // Written in the same text form that the value closure produces, since the tests compare the
    // two strings.
    std::string defaultValue;
    // True where copying from null must throw; the other classes give a variable with a null name
    // instead.
    bool copyOfNullRaises;
};

// Erases the type T: the closures take the base and cast down, so the test loops need no
// templates. The two callables are captured by value because the row outlives this call. Callers
// must spell out T, as a lambda converts to std::function only once the signature is known.
template<class T>
VariableClassCase VariableCase(const char* name, std::function<std::string(T&)> value, std::function<void(T&)> write,
                               std::string defaultValue, bool copyOfNullRaises = false)
{
    // A null source stays null through the cast but keeps the type const T*, so it reaches the
    // constructor that copies and not the one that takes a name.
    return VariableClassCase{
        name,
        [] { return Ref<FsmVariableBase>(MakeRef<T>()); },
        [](FsmNameArg n) { return Ref<FsmVariableBase>(MakeRef<T>(n)); },
        [](const FsmVariableBase* source) { return Ref<FsmVariableBase>(MakeRef<T>(static_cast<const T*>(source))); },
        [value](FsmVariableBase& v) { return value(static_cast<T&>(v)); },
        [write](FsmVariableBase& v) { write(static_cast<T&>(v)); },
        std::move(defaultValue),
        copyOfNullRaises,
    };
}

std::string VariableObjectText(const Ref<QuarnEngine::Object>& object)
{
    return object ? "object " + std::to_string(object->GetObjectId()) : "null";
}

// Builds fresh rows for each caller. Every sample value must differ in text from its class
// default, or the copy test could not tell a copied value from a default one. That is why the
// quaternion row writes (0, 0, 0, 1): its default is all zeros.
std::vector<VariableClassCase> VariableClassCases()
{
    const Ref<QuarnEngine::Object> sampleObject = MakeStandInObject<QuarnEngine::Material>(501);
    const Ref<QuarnEngine::GameObject> sampleGameObject = MakeStandInObject<QuarnEngine::GameObject>(502);
    // std::to_string prints a bool as 0 or 1 and a float with six decimals, hence the defaults "0"
    // and "0.000000". The texture row is written with a material, which the class's own ReadValue
    // would turn into null; it therefore reads through FsmObject::ReadValue, which returns what
    // was stored.
    return {
        VariableCase<FsmBool>("bool", [](FsmBool& v) { return std::to_string(v.ReadValue()); }, [](FsmBool& v) { v.WriteValue(true); }, "0"),
        VariableCase<FsmInteger>("integer", [](FsmInteger& v) { return std::to_string(v.ReadValue()); },
                                 [](FsmInteger& v) { v.WriteValue(-7); }, "0"),
        VariableCase<FsmFloat>("float", [](FsmFloat& v) { return std::to_string(v.ReadValue()); }, [](FsmFloat& v) { v.WriteValue(2.5f); },
                               "0.000000"),
        VariableCase<FsmString>("text", [](FsmString& v) { return "'" + v.ReadValue() + "'"; }, [](FsmString& v) { v.WriteValue("hi"); },
                                "''"),
        VariableCase<FsmVector2>("2-vector", [](FsmVector2& v) { return v.ReadValue().ToString(); },
                                 [](FsmVector2& v) { v.WriteValue(QuarnEngine::Vector2(1, 2)); }, QuarnEngine::Vector2(0, 0).ToString()),
        VariableCase<FsmVector3>("3-vector", [](FsmVector3& v) { return v.ReadValue().ToString(); },
                                 [](FsmVector3& v) { v.WriteValue(QuarnEngine::Vector3(1, 2, 3)); }, QuarnEngine::Vector3(0, 0, 0).ToString()),
        VariableCase<FsmColor>("colour", [](FsmColor& v) { return v.ReadValue().ToString(); },
                               [](FsmColor& v) { v.WriteValue(QuarnEngine::Color(0.5f, 0.25f, 1, 0)); },
                               QuarnEngine::Color(0, 0, 0, 1).ToString()),
        VariableCase<FsmRect>("rectangle", [](FsmRect& v) { return v.ReadValue().ToString(); },
                              [](FsmRect& v) { v.WriteValue(QuarnEngine::Rect(1, 2, 3, 4)); }, QuarnEngine::Rect(0, 0, 0, 0).ToString()),
        VariableCase<FsmQuaternion>("quaternion", [](FsmQuaternion& v) { return v.ReadValue().ToString(); },
                                    [](FsmQuaternion& v) { v.WriteValue(QuarnEngine::Quaternion(0, 0, 0, 1)); },
                                    QuarnEngine::Quaternion(0, 0, 0, 0).ToString()),
        VariableCase<FsmGameObject>("game object", [](FsmGameObject& v) { return VariableObjectText(v.ReadValue()); },
                                    [sampleGameObject](FsmGameObject& v) { v.WriteValue(sampleGameObject); }, "null"),
        VariableCase<FsmObject>("object", [](FsmObject& v) { return VariableObjectText(v.ReadValue()); },
                                [sampleObject](FsmObject& v) { v.WriteValue(sampleObject); }, "null", true),
        VariableCase<FsmMaterialObject>("material", [](FsmMaterialObject& v) { return VariableObjectText(v.ReadValue()); },
                                        [sampleObject](FsmMaterialObject& v) { v.WriteValue(sampleObject); }, "null", true),
        VariableCase<FsmTextureObject>("texture", [](FsmTextureObject& v) { return VariableObjectText(v.FsmObject::ReadValue()); },
                                       [sampleObject](FsmTextureObject& v) { v.WriteValue(sampleObject); }, "null", true),
    };
}

// A non-empty name sets the use flag at construction, and no name leaves it clear. The value
// starts at the class default either way.
TEST(FsmVariable, ConstructorsSetNameFlagAndClassDefault)
{
    for (const VariableClassCase& c : VariableClassCases())
    {
        SCOPED_TRACE(c.name);
        Ref<FsmVariableBase> unnamed = c.makeUnnamed();
        EXPECT_EQ(c.value(*unnamed), c.defaultValue);
        EXPECT_EQ(unnamed->GetName(), "");
        // An empty name and a null name are different states, and IsNameNull is what tells them
        // apart.
        EXPECT_FALSE(unnamed->IsNameNull());
        EXPECT_EQ(unnamed->GetTooltip(), "");
        EXPECT_FALSE(unnamed->GetUseVariable());

        Ref<FsmVariableBase> named = c.makeNamed(FsmNameArg("speed"));
        EXPECT_EQ(named->GetName(), "speed");
        EXPECT_TRUE(named->GetUseVariable());
        EXPECT_EQ(c.value(*named), c.defaultValue);

        // Both blank names leave the flag clear, yet the difference between them is kept:
        // IsNameNull is true for the one built from std::nullopt and false for the one built from
        // "".
        for (FsmNameArg empty : {FsmNameArg(""), FsmNameArg(std::nullopt)})
        {
            Ref<FsmVariableBase> blank = c.makeNamed(empty);
            EXPECT_FALSE(blank->GetUseVariable());
            EXPECT_EQ(blank->IsNameNull(), !empty.has_value());
        }
    }
}

// A copy is a separate object that takes over name, tooltip, flags and value. Copying from null
// either throws or gives an unbound variable with a null name, depending on the row.
TEST(FsmVariable, CopyTakesEverythingAndCopyOfNullHasNullNameOrRaises)
{
    for (const VariableClassCase& c : VariableClassCases())
    {
        SCOPED_TRACE(c.name);
        Ref<FsmVariableBase> source = c.makeNamed(FsmNameArg("hp"));
        source->SetTooltip("health");
        source->SetShowInEditor(true);
        source->SetNetworkSync(true);
        c.writeSample(*source);

        Ref<FsmVariableBase> copy = c.copy(source.Get());
        EXPECT_NE(copy.Get(), source.Get());
        EXPECT_EQ(copy->GetName(), "hp");
        EXPECT_EQ(copy->GetTooltip(), "health");
        EXPECT_TRUE(copy->GetUseVariable());
        EXPECT_TRUE(copy->GetShowInEditor());
        EXPECT_TRUE(copy->GetNetworkSync());
        EXPECT_EQ(c.value(*copy), c.value(*source));
        // Backs up the check above: had the sample never been stored, source and copy would both
        // hold the default and still compare equal.
        EXPECT_NE(c.value(*copy), c.defaultValue);

        // A throwing copy leaves no result to inspect, so the loop moves on to the next class.
        if (c.copyOfNullRaises)
        {
            EXPECT_THROW(c.copy(nullptr), System::NullReferenceException);
            continue;
        }
        Ref<FsmVariableBase> fromNull = c.copy(nullptr);
        EXPECT_TRUE(fromNull->IsNameNull());
        // A null name does not match the empty text; it matches a null query, as the next line
        // shows.
        EXPECT_FALSE(fromNull->HasName(""));
        EXPECT_TRUE(fromNull->HasName(std::nullopt));
        EXPECT_FALSE(fromNull->GetUseVariable());
        EXPECT_EQ(c.value(*fromNull), c.defaultValue);
    }
}

// Looks at the components themselves, where the table compares printed text that depends on each
// ToString. The colour starts as opaque black with alpha 1, while the rotation starts with w at 0.
TEST(FsmVariable, UnnamedDefaultsOfQuaternionColourAndText)
{
    const QuarnEngine::Quaternion rotation = MakeRef<FsmQuaternion>()->ReadValue();
    EXPECT_EQ(rotation.x, 0.0f);
    EXPECT_EQ(rotation.w, 0.0f) << "an unnamed rotation is all zeros, not the identity";
    const QuarnEngine::Color colour = MakeRef<FsmColor>()->ReadValue();
    EXPECT_EQ(colour.r, 0.0f);
    EXPECT_EQ(colour.g, 0.0f);
    EXPECT_EQ(colour.b, 0.0f);
    EXPECT_EQ(colour.a, 1.0f);
    EXPECT_EQ(MakeRef<FsmString>()->ReadValue(), "");
}

// Both answers need the flag. With it set, a non-empty name means the variable refers to a machine
// variable, and an empty or null name means it is unset. With it clear both answers are false, for
// "x" as for the empty name.
TEST(FsmVariable, UnsetAndRefersToVariableFollowFlagAndName)
{
    struct Case
    {
        const char* what;
        FsmNameArg name;
        bool useVariable;
        bool unset;
        bool refers;
    };
    const Case cases[] = {
        {"named, flag set", FsmNameArg("x"), true, false, true},
        {"empty name, flag clear", FsmNameArg(""), false, false, false},
        {"empty name, flag set", FsmNameArg(""), true, true, false},
        {"null name, flag set", std::nullopt, true, true, false},
        {"named, flag clear", FsmNameArg("x"), false, false, false},
    };
    for (const Case& c : cases)
    {
        Ref<FsmInteger> variable = MakeRef<FsmInteger>(c.name);
        // Overrides the flag that the constructor derived from the name. The mixed rows depend on
        // this: "x" would otherwise start with the flag set and "" with it clear.
        variable->SetUseVariable(c.useVariable);
        EXPECT_EQ(variable->IsUnset(), c.unset) << c.what;
        EXPECT_EQ(variable->RefersToVariable(), c.refers) << c.what;
    }
}

// The order comes from the names alone, so variables of different classes can be sorted together
// and a null name goes before "apple". Null, or an object that is not a variable, also compares as
// 0, so a result of 0 does not by itself prove equal names.
TEST(FsmVariable, CompareToOrdersNamesOrdinallyAndIgnoresOtherObjects)
{
    Ref<FsmFloat> apple = MakeRef<FsmFloat>(FsmNameArg("apple"));
    Ref<FsmBool> banana = MakeRef<FsmBool>(FsmNameArg("banana"));
    Ref<FsmBool> upper = MakeRef<FsmBool>(FsmNameArg("Zebra"));
    // FsmString accepts a copy from null, and the result carries a null name.
    Ref<FsmString> nullName = MakeRef<FsmString>(static_cast<const FsmString*>(nullptr));
    EXPECT_LT(apple->CompareTo(banana.Get()), 0);
    EXPECT_GT(banana->CompareTo(apple.Get()), 0);
    EXPECT_EQ(apple->CompareTo(MakeRef<FsmVector3>(FsmNameArg("apple")).Get()), 0);
    EXPECT_LT(upper->CompareTo(apple.Get()), 0) << "ordinal: capitals before small letters";
    EXPECT_LT(nullName->CompareTo(apple.Get()), 0);
    // A character beyond U+FFFF sorts before one from U+E000 up, as UTF-16 units compare.
    Ref<FsmBool> high = MakeRef<FsmBool>(FsmNameArg("\xF0\x9F\x98\x80"));
    // This name begins with byte EE, below the F0 that begins the other, so a plain comparison of
    // UTF-8 bytes would give the opposite order. In UTF-16 the other name begins with a surrogate
    // in the range D800 to DBFF, which is below E000.
    Ref<FsmBool> privateUse = MakeRef<FsmBool>(FsmNameArg("\xEE\x80\x80"));
    EXPECT_LT(high->CompareTo(privateUse.Get()), 0);

    EXPECT_EQ(apple->CompareTo(nullptr), 0);
    EXPECT_EQ(apple->CompareTo(MakeRef<FsmVariableSet>().Get()), 0);
}

// The factories wrap a constant in a variable with an empty name and a clear flag, so
// RefersToVariable and IsUnset are both false for it.
TEST(FsmVariable, FromValueMakesUnboundVariables)
{
    Ref<FsmColor> colour = FsmColor::FromColor(1, 0.5f, 0.25f, 0);
    EXPECT_EQ(colour->ReadValue().ToString(), QuarnEngine::Color(1, 0.5f, 0.25f, 0).ToString());
    Ref<FsmRect> rect = FsmRect::FromRect(1, 2, 3, 4);
    // The four arguments all differ, so a height of 4 shows that the fourth argument reached the
    // last component. The checks below use the same idea.
    EXPECT_EQ(rect->ReadValue().height, 4.0f);
    Ref<FsmQuaternion> rotation = FsmQuaternion::FromQuaternion(1, 2, 3, 4);
    EXPECT_EQ(rotation->ReadValue().w, 4.0f);
    EXPECT_EQ(FsmVector2::FromVector2(5, 6)->ReadValue().y, 6.0f);
    EXPECT_EQ(FsmVector3::FromVector3(5, 6, 7)->ReadValue().z, 7.0f);
    EXPECT_EQ(FsmString::FromString("abc")->ReadValue(), "abc");
    EXPECT_EQ(FsmInteger::FromInt(-3)->ReadValue(), -3);
    EXPECT_TRUE(FsmBool::FromBool(true)->ReadValue());
    for (Ref<FsmVariableBase> made : {Ref<FsmVariableBase>(colour), Ref<FsmVariableBase>(FsmFloat::FromFloat(1.5f))})
    {
        EXPECT_EQ(made->GetName(), "");
        EXPECT_FALSE(made->IsNameNull());
        EXPECT_FALSE(made->GetUseVariable());
    }
    // Each call is a new variable: a default given by one action never leaks into another.
    EXPECT_NE(FsmFloat::FromFloat(1.0f).Get(), FsmFloat::FromFloat(1.0f).Get());

    Ref<FsmObject> object = FsmObject::FromObject(MakeStandInObject<QuarnEngine::Texture>(7));
    EXPECT_EQ(object->GetTypeName(), "") << "no type filter";
    EXPECT_EQ(object->ReadValue()->GetObjectId(), 7);
}

// These forms are not those of std::to_string: a bool prints as True or False and 1.5 has no
// trailing zeros. Vectors and colours must print just as the engine type does.
TEST(FsmVariable, TextFormsOfValuesAndOfMissingObjects)
{
    EXPECT_EQ(FsmBool::FromBool(true)->ToString(), "True");
    EXPECT_EQ(FsmBool::FromBool(false)->ToString(), "False");
    EXPECT_EQ(FsmInteger::FromInt(-42)->ToString(), "-42");
    EXPECT_EQ(FsmFloat::FromFloat(1.5f)->ToString(), "1.5");
    EXPECT_EQ(FsmString::FromString("plain")->ToString(), "plain");
    EXPECT_EQ(FsmVector3::FromVector3(1, 2, 3)->ToString(), QuarnEngine::Vector3(1, 2, 3).ToString());
    EXPECT_EQ(FsmColor::FromColor(1, 0, 0, 1)->ToString(), QuarnEngine::Color(1, 0, 0, 1).ToString());

    const std::string none = FsmStoredNames::kNoneText;
    EXPECT_EQ(MakeRef<FsmGameObject>()->ToString(), none);
    EXPECT_EQ(FsmGameObject::FromGameObject(MakeStandInObject<QuarnEngine::GameObject>(9, false))->ToString(), none)
        << "a destroyed object prints as none";
    EXPECT_EQ(MakeRef<FsmObject>()->ToString(), none);
    EXPECT_EQ(FsmObject::FromObject(MakeStandInObject<QuarnEngine::Material>(9, false))->ToString(), none);
}

TEST(FsmVariable, BoundHoldersShareOneObject)
{
    // Two actions bound to one machine variable hold the same object: a write through one is what
    // the other reads, at once.
    Ref<FsmFloat> machineVariable = MakeRef<FsmFloat>(FsmNameArg("speed"));
    // Copying a Ref copies the handle and not the variable, so all three handles point at one
    // FsmFloat.
    Ref<FsmFloat> firstAction = machineVariable;
    Ref<FsmFloat> secondAction = machineVariable;
    firstAction->WriteValue(4.0f);
    EXPECT_EQ(secondAction->ReadValue(), 4.0f);
    // Read and write never look at the flag or the name.
    Ref<FsmFloat> unset = MakeRef<FsmFloat>(FsmNameArg(""));
    // Flag set with an empty name is the state in which IsUnset is true, and the value is still
    // stored and returned.
    unset->SetUseVariable(true);
    unset->WriteValue(3.0f);
    EXPECT_EQ(unset->ReadValue(), 3.0f);
}

// The typed classes take any object on write and filter on read. A mismatch makes ReadValue give
// null but leaves the stored object in place.
TEST(FsmObjectVariable, FilteredReadsKeepOnlyTheirClass)
{
    const Ref<QuarnEngine::Object> texture = MakeStandInObject<QuarnEngine::Texture2D>(31);
    const Ref<QuarnEngine::Object> material = MakeStandInObject<QuarnEngine::Material>(32);

    Ref<FsmMaterialObject> materialVariable = MakeRef<FsmMaterialObject>();
    materialVariable->WriteValue(texture);
    EXPECT_EQ(materialVariable->ReadValue(), nullptr);
    // Going through the base picks FsmObject's own ReadValue, which holds only while ReadValue is
    // not virtual. The texture is still there, so the null above came from the read and not from
    // the write.
    EXPECT_EQ(static_cast<FsmObject&>(*materialVariable).ReadValue(), texture) << "the plain read gives what was stored";
    materialVariable->WriteValue(material);
    EXPECT_EQ(materialVariable->ReadValue(), material);

    Ref<FsmTextureObject> textureVariable = MakeRef<FsmTextureObject>();
    textureVariable->WriteValue(texture);
    EXPECT_EQ(textureVariable->ReadValue(), texture) << "a texture subclass is a texture";
    textureVariable->WriteValue(material);
    EXPECT_EQ(textureVariable->ReadValue(), nullptr);
}

// The filter can be asked for as a class or as a type name, and the two must agree. Constructing
// with a name sets it to the base engine class even for material and texture variables, whose
// narrowing happens in ReadValue instead.
TEST(FsmObjectVariable, TypeFilterOfConstructorsAndTypeNames)
{
    const scripting::ScriptClass* engineObject = scripting::ClassOf<QuarnEngine::Object>();
    for (Ref<FsmObject> named : {MakeRef<FsmObject>(FsmNameArg("o")), Ref<FsmObject>(MakeRef<FsmMaterialObject>(FsmNameArg("m"))),
                                 Ref<FsmObject>(MakeRef<FsmTextureObject>(FsmNameArg("t")))})
    {
        EXPECT_EQ(named->GetTypeName(), "QuarnEngine.Object");
        EXPECT_EQ(named->GetObjectType(), engineObject);
    }

    // Without a name the type is found from the type name on first use and then kept.
    Ref<FsmObject> unnamed = MakeRef<FsmObject>();
    EXPECT_EQ(unnamed->GetTypeName(), "");
    // Must stay between the two name checks: this call resolves the empty type name to the base
    // class and stores it, which is why GetTypeName answers differently afterwards.
    EXPECT_EQ(unnamed->GetObjectType(), engineObject);
    EXPECT_EQ(unnamed->GetTypeName(), "QuarnEngine.Object");

    Ref<FsmObject> source = MakeRef<FsmObject>(FsmNameArg("o"));
    // Moves the filter off its default first, so the copy is shown to take the source's filter and
    // not to set up its own.
    source->SetObjectType(scripting::ClassOf<QuarnEngine::Texture>());
    Ref<FsmObject> copy = MakeRef<FsmObject>(source.Get());
    EXPECT_EQ(copy->GetTypeName(), "QuarnEngine.Texture");
    EXPECT_EQ(copy->GetObjectType(), scripting::ClassOf<QuarnEngine::Texture>());
}

// Changing the filter also re-examines the stored object. A Texture2D survives the filters
// Texture2D, Texture and null, and is dropped for Material, from which it does not derive. Null is
// recorded as the base class, so the type name becomes "QuarnEngine.Object".
TEST(FsmObjectVariable, SetObjectTypeKeepsMatchingObjectsAndDropsOthers)
{
    struct Case
    {
        const char* what;
        const scripting::ScriptClass* type;
        bool kept;
        const char* typeName;
    };
    const Case cases[] = {
        {"its own class", scripting::ClassOf<QuarnEngine::Texture2D>(), true, "QuarnEngine.Texture2D"},
        {"a base class", scripting::ClassOf<QuarnEngine::Texture>(), true, "QuarnEngine.Texture"},
        {"null, meaning any engine object", nullptr, true, "QuarnEngine.Object"},
        {"an unrelated class", scripting::ClassOf<QuarnEngine::Material>(), false, "QuarnEngine.Material"},
    };
    for (const Case& c : cases)
    {
        Ref<FsmObject> variable = MakeRef<FsmObject>(FsmNameArg("o"));
        // The object has to be stored before the type is set, because the check happens inside
        // SetObjectType and not on the write.
        variable->WriteValue(MakeStandInObject<QuarnEngine::Texture2D>(40));
        variable->SetObjectType(c.type);
        EXPECT_EQ(variable->ReadValue() != nullptr, c.kept) << c.what;
        EXPECT_EQ(variable->GetTypeName(), c.typeName) << c.what;
    }
    // A destroyed object is not looked at.
    Ref<FsmObject> dead = MakeRef<FsmObject>();
    // The same mismatch as in the Material row, yet here the reference survives, so setting a
    // filter does not clear out destroyed objects.
    dead->WriteValue(MakeStandInObject<QuarnEngine::Texture2D>(41, false));
    dead->SetObjectType(scripting::ClassOf<QuarnEngine::Material>());
    EXPECT_NE(dead->ReadValue(), nullptr);
}

// Provides a running scene, where a game object has a real name and can be destroyed at once.
class FsmGameObjectVariableScene : public StateMachineSceneTest
{
};

// The text is worked out on each call and not kept in the variable. Nothing writes to the variable
// between the two checks, so the change comes from the state of the object it still refers to.
TEST_F(FsmGameObjectVariableScene, TextFormIsTheObjectNameUntilDestroyed)
{
    Ref<QuarnEngine::GameObject> hero = MakeGameObject("Hero");
    Ref<FsmGameObject> variable = FsmGameObject::FromGameObject(hero);
    EXPECT_EQ(variable->ToString(), "Hero");
    DestroyNow(hero);
    EXPECT_EQ(variable->ToString(), FsmStoredNames::kNoneText);
}
} // namespace
