// Wrappers whose natives the engine registers only with later work, against natives the test
// registers: keeping objects across level loads, resources, text assets and scriptable objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "LaterNativesTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Transform.h"

namespace ScriptEngineTests
{
// Adds nothing to its base; it gives the creation tests a derived class to name.
class ScriptApiSettings : public QuarnEngine::ScriptableObject
{
};
} // namespace ScriptEngineTests

// Declaring the base ties the class to ScriptableObject in the script type system, which does not
// learn of it from the C++ inheritance alone.
SCRIPT_REGISTER_CLASS(ScriptEngineTests::ScriptApiSettings, "ScriptEngineTests.dll", "ScriptEngineTests", "ScriptApiSettings")
{
    c.Base<QuarnEngine::ScriptableObject>();
}

namespace
{
namespace qe = QuarnEngine;

class EngineAssetApi : public EngineSceneTest
{
protected:
    // The natives are registered once for the suite, after the base has done its own setup, while
    // the record they write to is renewed for each test.
    static void SetUpTestSuite()
    {
        EngineSceneTest::SetUpTestSuite();
        RegisterLaterNativesForTests();
    }
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        // Comes after the base setup, so anything recorded during that setup is dropped, together
        // with results left by an earlier test.
        LaterNatives() = LaterNativesRecord();
    }
};

TEST_F(EngineAssetApi, KeepingAcrossLevelLoadsPassesTheObjectOn)
{
    auto keeper = Make("Keeper");
    qe::Object::DontDestroyOnLoad(keeper);
    // Null is handed to the native like any other object; the wrapper does not filter it out.
    qe::Object::DontDestroyOnLoad(nullptr);
    EXPECT_EQ(LaterNatives().keptAcrossLoads, (std::vector<scripting::ScriptObject*>{keeper.Get(), nullptr}));
}

TEST_F(EngineAssetApi, LoadingPassesPathAndTypeAndRequestsLoadAgainOnEveryRead)
{
    auto prop = Make("Prop");
    LaterNatives().loadResult = prop;
    EXPECT_EQ(qe::Resources::Load("Props/Crate").Get(), prop.Get());
    EXPECT_EQ(qe::Resources::Load("Props/Crate", scripting::ClassOf<qe::GameObject>()).Get(), prop.Get());
    // Only the types are compared here: the one-argument form must ask for Object and the other
    // for exactly the class it was given.
    EXPECT_EQ(LaterNatives().loadedTypes,
              (std::vector<const scripting::ScriptClass*>{scripting::ClassOf<qe::Object>(), scripting::ClassOf<qe::GameObject>()}))
        << "the short form asks for any engine object";

    auto request = qe::Resources::LoadAsync("Props/Barrel");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->assetType, scripting::ClassOf<qe::Object>());
    // Clearing the paths leaves only those caused by reading the asset. Two reads then give two
    // equal entries, which shows that the request keeps no result.
    LaterNatives().loadedPaths.clear();
    EXPECT_EQ(request->get_asset().Get(), prop.Get());
    LaterNatives().loadResult = nullptr;
    EXPECT_FALSE(request->get_asset()) << "read again, it loads again";
    EXPECT_EQ(LaterNatives().loadedPaths, (std::vector<std::string>{"Props/Barrel", "Props/Barrel"}));

    // A native answer that is not an engine object is a cast error, not a wrong reference.
    LaterNatives().loadResult = scripting::MakeRef<QuarnEngine::TransformChildEnumerator>();
    EXPECT_THROW(qe::Resources::Load("Odd"), System::InvalidCastException);

    // The native receives the same object that was loaded, not a wrapper made for the call.
    qe::Resources::UnloadAsset(prop);
    EXPECT_EQ(LaterNatives().unloaded, std::vector<scripting::ScriptObject*>{prop.Get()});
}

TEST_F(EngineAssetApi, TheTypedLoadAsksForItsClassAndGivesTheObjectAsOne)
{
    auto prop = Make("Prop");
    LaterNatives().loadResult = prop;
    const scripting::Ref<qe::GameObject> loaded = qe::Resources::Load<qe::GameObject>("Props/Crate");
    EXPECT_EQ(loaded.Get(), prop.Get());
    EXPECT_EQ(LaterNatives().loadedTypes, (std::vector<const scripting::ScriptClass*>{scripting::ClassOf<qe::GameObject>()}));

    // A null answer is passed on as an empty reference; only an object of the wrong class throws.
    LaterNatives().loadResult = nullptr;
    EXPECT_FALSE(qe::Resources::Load<qe::GameObject>("Props/Missing"));

    // A Transform is an engine object, but not a GameObject, so it fails the typed form.
    LaterNatives().loadResult = prop->get_transform();
    EXPECT_THROW(qe::Resources::Load<qe::GameObject>("Props/Odd"), System::InvalidCastException);
}

TEST_F(EngineAssetApi, ArraysOfAnyEngineClassConvert)
{
    auto first = Make("First");
    auto second = Make("Second");
    // Slot 1 is left null on purpose, so the checks below can see that conversion keeps gaps and
    // positions.
    auto gameObjects = QuarnEngine::GameObjectArray::New(3);
    (*gameObjects)[0] = first;
    (*gameObjects)[2] = second;
    LaterNatives().arrayResult = gameObjects;

    // An array the native side makes for a derived class is an array of engine objects too.
    scripting::Ref<QuarnEngine::ObjectArray> all = qe::Resources::LoadAll("Level", scripting::ClassOf<qe::GameObject>());
    ASSERT_TRUE(all);
    ASSERT_EQ(all->Length(), 3);
    EXPECT_EQ((*all)[0].Get(), first.Get());
    EXPECT_FALSE((*all)[1]);

    // The same native array now comes back typed. Index 2 still holds the second object, so the
    // null before it was not squeezed out.
    auto typed = qe::Resources::FindObjectsOfTypeAll<qe::GameObject>();
    ASSERT_TRUE(typed);
    EXPECT_EQ((*typed)[2].Get(), second.Get());

    // A null array must stay null and an empty one must stay an array, so the two are separate
    // cases.
    struct Case
    {
        const char* what;
        scripting::Ref<QuarnEngine::ObjectArray> objects;
        bool castFails;
    };
    auto withNull = QuarnEngine::ObjectArray::New(2);
    (*withNull)[1] = first;
    // The first element fits and the second is a Transform, so the cast fails partway through and
    // no partly filled array is returned.
    auto mixed = QuarnEngine::ObjectArray::New(2);
    (*mixed)[0] = first;
    (*mixed)[1] = TransformOf(first);
    const Case cases[] = {
        {"null", nullptr, false},
        {"empty", QuarnEngine::ObjectArray::New(0), false},
        {"a null element keeps its place", withNull, false},
        {"an element of another class", mixed, true},
    };
    for (const Case& c : cases)
    {
        if (c.castFails)
        {
            EXPECT_THROW(qe::Resources::ConvertObjects<qe::GameObject>(c.objects), System::InvalidCastException) << c.what;
            continue;
        }
        auto converted = qe::Resources::ConvertObjects<qe::GameObject>(c.objects);
        // Stops the test if null and non-null do not match, since the lines below dereference both
        // arrays.
        ASSERT_EQ(static_cast<bool>(converted), static_cast<bool>(c.objects)) << c.what;
        if (!converted)
            continue;
        // Both sides are cast to the common base because the array types differ. The identity
        // check covers the empty array too, which also has to be a new one.
        EXPECT_NE(static_cast<scripting::ScriptObject*>(converted.Get()), static_cast<scripting::ScriptObject*>(c.objects.Get()))
            << c.what << ": a new array";
        ASSERT_EQ(converted->Length(), c.objects->Length()) << c.what;
        // The elements are compared by identity: the array is new, but the objects in it are the
        // same ones.
        for (int32_t i = 0; i < converted->Length(); ++i)
            EXPECT_EQ(static_cast<scripting::ScriptObject*>((*converted)[i].Get()), static_cast<scripting::ScriptObject*>((*c.objects)[i].Get()))
                << c.what << " element " << i;
    }
}

TEST_F(EngineAssetApi, TextAssetsShowTheirText)
{
    LaterNatives().text = "first line";
    auto asset = scripting::MakeRef<QuarnEngine::TextAsset>();
    EXPECT_EQ(asset->get_text(), "first line");
    // Going through a reference to the base shows that ToString is chosen by the object's real
    // class.
    scripting::Ref<qe::Object> asObject = asset;
    EXPECT_EQ(asObject->ToString(), "first line") << "the text asset's own text form";
}

TEST_F(EngineAssetApi, ScriptableObjectsAreBoundWhenMadeAndCreatedByType)
{
    auto settings = QuarnEngine::ScriptableObject::New<ScriptEngineTests::ScriptApiSettings>();
    // Exactly one entry, and it is the new object itself, so making it binds it once.
    EXPECT_EQ(LaterNatives().createdScriptableObjects, std::vector<scripting::ScriptObject*>{settings.Get()});

    auto created = QuarnEngine::ScriptableObject::CreateInstance<ScriptEngineTests::ScriptApiSettings>();
    EXPECT_TRUE(created);
    // The cast picks the overload that takes a class over the one that takes a name. A null class
    // gives an empty reference and does not throw.
    EXPECT_FALSE(QuarnEngine::ScriptableObject::CreateInstance(static_cast<const scripting::ScriptClass*>(nullptr)));
    EXPECT_FALSE(QuarnEngine::ScriptableObject::CreateInstance("Missing"));
    // Only the unknown name is listed, so creating by class does not go through the native that
    // takes names.
    EXPECT_EQ(LaterNatives().createdByName, std::vector<std::string>{"Missing"});
}
} // namespace
