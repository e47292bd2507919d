/*
 * Checks how script-side engine objects behave when their native object is alive, destroyed or was
 * never there. The first group uses hand-made wrappers and needs no engine. The EngineObjectNative
 * fixture sets up a ScriptManager and a log listener for each test, so that real game objects can
 * be created, cloned, found and destroyed through their wrappers. Further tests cover parsing
 * enumeration text and looking up internal calls by name.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ParseEnum.h"
#include "Scripts/Engine/TextAsset.h"
#include "Tests/Support/LogCapture.h"
#include "EngineSceneTestSupport.h"

using ScriptObjectClass = QuarnEngine::Object;
using ObjectRef = scripting::Ref<QuarnEngine::Object>;

namespace
{
// A script object standing for the native object with the ID; `alive` gives it
// a (never followed) native pointer.
ObjectRef MakeWrapper(int32_t objectId, bool alive)
{
    // Only the address is used, as a non-null value that marks a wrapper as alive. Such wrappers
    // must not reach code that follows nativePtr.
    static int s_Anchor = 0;
    ObjectRef wrapper = scripting::MakeRef<ScriptObjectClass>();
    wrapper->objectId = objectId;
    wrapper->nativePtr = alive ? reinterpret_cast<::Object*>(&s_Anchor) : nullptr;
    return wrapper;
}

// A dead reference equals null, and two references are equal when their IDs match. The relation is
// therefore not transitive: 12 and 13 are both dead and both equal null, but they do not equal
// each other.
TEST(EngineObject, EqualityTreatsDeadReferencesAsNullButKeepsTheirIdentity)
{
    const ObjectRef liveA = MakeWrapper(10, true);
    const ObjectRef liveA2 = MakeWrapper(10, true);
    const ObjectRef liveB = MakeWrapper(11, true);
    const ObjectRef deadC = MakeWrapper(12, false);
    const ObjectRef deadC2 = MakeWrapper(12, false);
    const ObjectRef deadD = MakeWrapper(13, false);
    const ObjectRef none;
    struct Case
    {
        const char* what;
        ObjectRef a, b;
        bool equal;
    };
    const Case cases[] = {
        {"null, null", none, none, true},
        {"live, null", liveA, none, false},
        {"null, live", none, liveA, false},
        {"dead, null", deadC, none, true},
        {"null, dead", none, deadC, true},
        {"dead, itself", deadC, deadC, true},
        {"dead, same ID", deadC, deadC2, true},
        {"two different dead", deadC, deadD, false},
        {"live, same ID", liveA, liveA2, true},
        {"live, other ID", liveA, liveB, false},
        // The IDs decide between two references; liveness is not looked at.
        {"live, dead of another ID", liveA, deadC, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ScriptObjectClass::OperatorEqual(c.a, c.b), c.equal) << c.what;
        // Inequality is checked on every row as the exact opposite of equality, so the two
        // operators cannot drift apart.
        EXPECT_EQ(ScriptObjectClass::OperatorNotEqual(c.a, c.b), !c.equal) << c.what;
    }
}

TEST(EngineObject, TruthHashAndEqualsFollowTheNativeObject)
{
    const ObjectRef live = MakeWrapper(21, true);
    const ObjectRef dead = MakeWrapper(22, false);
    EXPECT_TRUE(ScriptObjectClass::OperatorBool(live));
    EXPECT_FALSE(ScriptObjectClass::OperatorBool(dead));
    EXPECT_FALSE(ScriptObjectClass::OperatorBool(ObjectRef()));
    // Unlike the truth operator, which answers false for null, this call needs an actual script
    // object.
    EXPECT_THROW(ScriptObjectClass::HasNativeObject(ObjectRef()), System::NullReferenceException);
    // The hash code is the object ID and does not depend on the native object, so it stays the
    // same after destruction.
    EXPECT_EQ(dead->GetHashCode(), 22);
    EXPECT_EQ(dead->GetObjectId(), 22);
    EXPECT_EQ(dead->GetNativePtr(), 0);

    // Anything that is not an engine object counts as null.
    EXPECT_TRUE(dead->EqualsObject(scripting::Value(std::string("text"))));
    // The text counts as null, and a live object does not equal null; the dead one above does.
    EXPECT_FALSE(live->EqualsObject(scripting::Value(std::string("text"))));
    EXPECT_TRUE(dead->EqualsObject(scripting::Value()));
    // Live and dead wrappers with the same ID 21 are equal, because the ID decides once both sides
    // are engine objects.
    EXPECT_TRUE(live->EqualsObject(scripting::Value(scripting::Ref<scripting::ScriptObject>(MakeWrapper(21, false).Get()))));
}

TEST(EngineObject, InstantiatingNullIsAnArgumentError)
{
    EXPECT_THROW(ScriptObjectClass::Instantiate(ObjectRef()), System::ArgumentException);
    EXPECT_THROW(ScriptObjectClass::Instantiate(ObjectRef(), QuarnEngine::Vector3(1, 2, 3), QuarnEngine::Quaternion(0, 0, 0, 1)),
                 System::ArgumentException);
}

// The log listener is a plain function and cannot carry a fixture pointer, so this global leads it
// to the running test's list. It is null outside a fixture test, and messages are then dropped.
std::vector<std::string>* g_Logged = nullptr;

void CaptureLog(const std::string& message, const std::string&, int)
{
    if (g_Logged != nullptr)
        g_Logged->push_back(message);
}

// Native objects behind script objects: the object model, the script manager
// and the bindings.
class EngineObjectNative : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureScriptEngineTestEnvironment(); }
    // The listener is installed before the manager loads, so messages from loading land in the
    // list as well. Clearing it at the end lets each test count its own messages from zero.
    void SetUp() override
    {
        g_Logged = &logged;
        SetLogListener(&CaptureLog);
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
        logged.clear();
    }
    // The manager goes first, while the listener and the list it writes to are still in place. The
    // list is a fixture member, so the global pointer must be reset before the fixture is gone.
    void TearDown() override
    {
        DestroyObjectNow(m_Manager);
        SetLogListener(nullptr);
        g_Logged = nullptr;
    }

    static ObjectRef WrapperOf(::Object* object)
    {
        // Gives an empty reference if the wrapper is not an engine object, which is why tests
        // check the result before using it.
        return ObjectRef(dynamic_cast<ScriptObjectClass*>(GetOrCreateScriptingWrapper(object)));
    }

    std::vector<std::string> logged;
    ScriptManager* m_Manager = nullptr;
};

TEST_F(EngineObjectNative, NamesTextAndDestructionGoThroughTheNativeObject)
{
    const ObjectRef first = WrapperOf(CreateGameObject("Crate", "Transform", nullptr));
    const ObjectRef second = WrapperOf(CreateGameObject("Barrel", "Transform", nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get_name(), "Crate");
    first->set_name("Box");
    EXPECT_EQ(first->get_name(), "Box");
    EXPECT_EQ(first->ToString(), "Box (QuarnEngine.GameObject)");
    first->set_hideFlags(QuarnEngine::HideFlags::NotEditable);
    EXPECT_EQ(first->get_hideFlags(), QuarnEngine::HideFlags::NotEditable);

    // Kept from before the destruction, to show that the wrapper holds on to its ID when the
    // native object goes away.
    const int32_t firstID = first->objectId;
    ScriptObjectClass::DestroyImmediate(first);
    ScriptObjectClass::DestroyImmediate(second, true);
    EXPECT_EQ(first->objectId, firstID);
    EXPECT_TRUE(ScriptObjectClass::OperatorEqual(first, ObjectRef()));
    EXPECT_TRUE(ScriptObjectClass::OperatorEqual(ObjectRef(), second));
    // Both equal null now, but they still have different IDs.
    EXPECT_FALSE(ScriptObjectClass::OperatorEqual(first, second));
    EXPECT_EQ(first->ToString(), "null");

    // Members that need the native object raise an empty null-reference error;
    // destroying accepts it.
    try
    {
        first->get_name();
        ADD_FAILURE() << "a dead object has no name";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_EQ(e.GetMessage(), "");
    }
    // A destroyed source gives a null reference error, whereas a null source gives an argument
    // error.
    EXPECT_THROW(ScriptObjectClass::Instantiate(first), System::NullReferenceException);
    EXPECT_NO_THROW(ScriptObjectClass::Destroy(first));
    EXPECT_NO_THROW(ScriptObjectClass::Destroy(ObjectRef(), 0.0f));
    EXPECT_NO_THROW(ScriptObjectClass::DestroyImmediate(ObjectRef()));
}

TEST_F(EngineObjectNative, CloneCopiesUnderANewIdentity)
{
    const ObjectRef source = WrapperOf(CreateGameObject("Coin", "Transform", nullptr));
    const ObjectRef copy = ScriptObjectClass::Instantiate(source);
    ASSERT_TRUE(ScriptObjectClass::OperatorBool(copy));
    EXPECT_NE(copy->objectId, source->objectId);
    EXPECT_EQ(copy->get_name(), "Coin(Clone)");
    // Cleans up explicitly, as the fixture's TearDown destroys the manager but not the objects a
    // test creates.
    ScriptObjectClass::DestroyImmediate(copy);
    ScriptObjectClass::DestroyImmediate(source);
}

// A null type is logged and yields a null array, while a type outside the engine classes is logged
// and then throws. The message count is asserted before each access by index.
TEST_F(EngineObjectNative, FindingRejectsTypesOutsideTheEngineClasses)
{
    EXPECT_FALSE(ScriptObjectClass::FindObjectsOfType(nullptr));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "FindAllObjectsOfType: Invalid Type");

    EXPECT_THROW(ScriptObjectClass::FindObjectOfType(scripting::ClassOf<QuarnEngine::HideFlags>()), System::NullReferenceException);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1], "FindAllObjectsOfType: The type has to be derived from "
                         "QuarnEngine.Object. Type is HideFlags.");
}

TEST_F(EngineObjectNative, FindingGivesActiveSceneObjects)
{
    const ObjectRef lamp = WrapperOf(CreateGameObject("Lamp", "Transform", nullptr));
    auto found = ScriptObjectClass::FindObjectsOfType(scripting::ClassOf<ScriptObjectClass>());
    ASSERT_TRUE(found);
    bool seen = false;
    // Searches for the lamp instead of expecting an exact count, since other objects may exist.
    // Comparing pointers also shows that the search returns the existing wrapper, not a second one
    // for the same native object.
    for (const ObjectRef& each : *found)
        seen = seen || each.Get() == lamp.Get();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ScriptObjectClass::OperatorBool(ScriptObjectClass::FindObjectOfType(scripting::ClassOf<ScriptObjectClass>())));
    ScriptObjectClass::DestroyImmediate(lamp);
}

TEST_F(EngineObjectNative, FindingATypeWithNoObjectGivesNull)
{
    EXPECT_FALSE(ScriptObjectClass::FindObjectOfType(scripting::ClassOf<QuarnEngine::TextAsset>()));
    EXPECT_FALSE(ScriptObjectClass::FindObjectOfType<QuarnEngine::TextAsset>());
    auto none = ScriptObjectClass::FindObjectsOfType<QuarnEngine::TextAsset>();
    // Finding no objects gives an empty array, not null, so callers can loop over the result
    // directly.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Length(), 0);
}

TEST_F(EngineObjectNative, TypedFindingAndCloningGiveTheClassAskedFor)
{
    auto lamp = scripting::RefCast<QuarnEngine::GameObject>(WrapperOf(CreateGameObject("Lamp", "Transform", nullptr)));
    ASSERT_TRUE(lamp);
    // The native side answers with an array of the class asked for.
    scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::GameObject>>> found = ScriptObjectClass::FindObjectsOfType<QuarnEngine::GameObject>();
    ASSERT_TRUE(found);
    bool seen = false;
    for (const auto& each : *found)
        seen = seen || each.Get() == lamp.Get();
    EXPECT_TRUE(seen);
    auto all = ScriptObjectClass::FindObjectsOfType(scripting::ClassOf<QuarnEngine::GameObject>());
    ASSERT_TRUE(all) << "an array of game objects is an array of engine objects";
    // The typed and the untyped search must see the same objects; only the element type of the
    // reference differs.
    EXPECT_EQ(all->Length(), found->Length());
    EXPECT_TRUE(ScriptObjectClass::OperatorBool(ScriptObjectClass::FindObjectOfType<QuarnEngine::GameObject>()));

    scripting::Ref<QuarnEngine::GameObject> copy = ScriptObjectClass::Instantiate(lamp);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_name(), "Lamp(Clone)");
    EXPECT_THROW(ScriptObjectClass::Instantiate(scripting::Ref<QuarnEngine::GameObject>()), System::ArgumentException);
    ScriptObjectClass::DestroyImmediate(copy);
    ScriptObjectClass::DestroyImmediate(lamp);
}

// Covers the two inputs with nothing to destroy, a dead wrapper and a null reference; the result
// tests false for both.
TEST(EngineObject, DestroyIfAliveAlwaysClearsTheReference)
{
    const ObjectRef dead = MakeWrapper(31, false);
    EXPECT_FALSE(QuarnEngine::DestroyIfAlive(dead));
    EXPECT_FALSE(QuarnEngine::DestroyIfAlive(ObjectRef()));
}

TEST(EngineObject, ParsingEnumerationTextFallsBackToZeroWithOneError)
{
    struct Case
    {
        const char* text;
        QuarnEngine::PrimitiveType expected;
        size_t errors;
    };
    // Names match regardless of case, so "qUAD" gives Quad without an error. Unknown and empty
    // texts both give Sphere, the enumeration's zero value, and log one error.
    const Case cases[] = {
        {"Cube", QuarnEngine::PrimitiveType::Cube, 0},
        {"qUAD", QuarnEngine::PrimitiveType::Quad, 0},
        {"Pyramid", QuarnEngine::PrimitiveType::Sphere, 1},
        {"", QuarnEngine::PrimitiveType::Sphere, 1},
    };
    for (const Case& c : cases)
    {
        // Created anew for each row, so the message count starts at zero every time.
        LogCapture capture;
        EXPECT_EQ(QuarnEngine::ParseEnumOrDefault<QuarnEngine::PrimitiveType>(c.text), c.expected) << c.text;
        ASSERT_EQ(capture.messages.size(), c.errors) << c.text;
        if (c.errors != 0)
        {
            // rfind with start position 0 can match only at the beginning, which makes this a
            // prefix test; the rest of the message is left open.
            EXPECT_EQ(capture.messages[0].rfind("Could not parse enumeration value: ", 0), 0u) << capture.messages[0];
            EXPECT_EQ(capture.types[0], kLogTypeError);
        }
    }
}

TEST(EngineObjectBinding, FullAndBareRegistrationsResolve)
{
    EXPECT_NE(scripting::ResolveInternalCall("QuarnEngine.Object::Destroy(QuarnEngine.Object,System.Single)"), nullptr);
    // The bare name must lead to the same function as the full signature. The check above rules
    // out that the two agree merely because both are null.
    EXPECT_EQ(scripting::ResolveInternalCall("QuarnEngine.Object::Destroy(QuarnEngine.Object,System.Single)"),
              scripting::ResolveInternalCall("QuarnEngine.Object::Destroy"));
}
} // namespace
