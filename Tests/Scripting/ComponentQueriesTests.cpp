/*
 * Checks component queries by type against a small tree of four game objects. The components carry
 * short labels, and results are turned back into labels, so an expected answer is a plain list
 * that also fixes the order. The fixture builds the tree anew for a test, and Query fills in the
 * common fields of a request while the tests set the rest. GetComponentsOfType answers with an
 * array, a single component or a refilled list, depending on the request; GetComponentOfType is
 * the short way to one component on one object.
 */
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "ScriptComponentTestSupport.h"

namespace Game
{
// The classes are empty because only their inheritance counts: a query for Enemy also finds a
// Boss, while one for Boss passes over a plain Enemy.
class Enemy : public QuarnEngine::ScriptBehaviour
{
};
class Boss : public Enemy
{
};
class Pickup : public QuarnEngine::ScriptBehaviour
{
};
}

// The names given here are the ones GameClass looks up, and the bases must repeat the C++
// inheritance, as the script runtime matches by them.
SCRIPT_REGISTER_CLASS(Game::Enemy, "Game.dll", "Game", "Enemy") { c.Base<QuarnEngine::ScriptBehaviour>(); }
SCRIPT_REGISTER_CLASS(Game::Boss, "Game.dll", "Game", "Boss") { c.Base<Game::Enemy>(); }
SCRIPT_REGISTER_CLASS(Game::Pickup, "Game.dll", "Game", "Pickup") { c.Base<QuarnEngine::ScriptBehaviour>(); }

namespace
{
using Labels = std::vector<std::string>;
using ComponentList = scripting::List<scripting::Ref<QuarnEngine::Component>>;

const scripting::ScriptClass* GameClass(const char* name) { return FindClassInAssemblies("Game.dll", "Game", name); }
const scripting::ScriptClass* EngineClass(const char* name) { return FindClassInAssemblies("QuarnEngine.dll", "QuarnEngine", name); }

std::string LabelOfWrapper(const scripting::ScriptObject* wrapper)
{
    // Labels belong to instance IDs, so the wrapper is resolved to its ID first. Null gets a label
    // of its own, which lets a test expect "nothing found" with the same comparison.
    return wrapper == nullptr ? "null" : LabelOf(GetWrapperInstanceID(wrapper));
}

Labels LabelsOf(scripting::ScriptObject* collection)
{
    Labels labels;
    // The operations come from the object's class, so arrays and lists are read the same way. Null
    // or an object that is no collection yields a marker that no expected list contains, and the
    // comparison fails with a readable text.
    const scripting::CollectionOps* ops = collection != nullptr ? ManagedObjectClass(collection)->GetCollectionOps() : nullptr;
    if (ops == nullptr)
        return {"<no collection>"};
    for (int32_t i = 0; i < ops->count(collection); ++i)
        labels.push_back(LabelOfWrapper(ops->get(collection, i).GetObject()));
    return labels;
}

// Root (transform "rT", scripts "rE" Enemy, "rP" Pickup)
//   A ("aT", "aB" Boss)
//     A1 ("a1T", "a1E" Enemy)
//   B ("bT", "bE" Enemy, "bP" Pickup)
class ComponentQueries : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // The array classes the queries answer with.
        scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::Component>>>();
        scripting::ClassOf<scripting::Array<scripting::Ref<Game::Enemy>>>();
        scripting::ClassOf<scripting::Array<scripting::Ref<QuarnEngine::ScriptBehaviour>>>();
        root = Make("Root", nullptr, "r");
        // The order of these calls fixes the expected lists: an object's components in the order
        // added, a parent before its children, and A with everything below it before B.
        AddScriptOfClass(*root, GameClass("Enemy"), "rE");
        AddScriptOfClass(*root, GameClass("Pickup"), "rP");
        a = Make("A", root, "a");
        AddScriptOfClass(*a, GameClass("Boss"), "aB");
        a1 = Make("A1", a, "a1");
        AddScriptOfClass(*a1, GameClass("Enemy"), "a1E");
        b = Make("B", root, "b");
        AddScriptOfClass(*b, GameClass("Enemy"), "bE");
        AddScriptOfClass(*b, GameClass("Pickup"), "bP");
    }

    GameObject* Make(const char* name, GameObject* parent, const std::string& label)
    {
        GameObject* gameObject = MakeGameObject(name);
        // The transform comes with the object, so it is labelled here: "a1" gives "a1T". Scripts
        // get their full label where they are added.
        LabelInstance(QueryTransform(*gameObject)->GetInstanceID(), label + "T");
        if (parent != nullptr)
            QueryTransform(*gameObject)->SetParent(QueryTransform(*parent));
        return gameObject;
    }

    static ComponentQuery Query(GameObject* start, const scripting::ScriptClass* type, bool hierarchy, int32_t direction = kQueryChildren)
    {
        // The fields not set here keep their defaults, so a test that assigns a new Query also
        // drops options it set on the old one.
        ComponentQuery query;
        query.start = start;
        query.type = scripting::Value::FromType(type);
        query.searchHierarchy = hierarchy;
        query.direction = direction;
        return query;
    }

    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* a1 = nullptr;
    GameObject* b = nullptr;
};

TEST_F(ComponentQueries, AllMatchesByNativeAndScriptType)
{
    struct Case
    {
        const char* what;
        const scripting::ScriptClass* type;
        bool hierarchy;
        int32_t direction;
        bool startAtA1;
        Labels expected;
    };
    // The upward search shows the matching best. From A1 it meets "a1E", then "aB" on A, since a
    // Boss is an Enemy, then "rE" on Root. B lies off that path, so "bE" is missing.
    const Case cases[] = {
        {"native base finds derived native classes", EngineClass("Component"), false, kQueryChildren, false, {"rT", "rE", "rP"}},
        {"Behaviour finds script components", EngineClass("Behaviour"), true, kQueryChildren, false, {"rE", "rP", "aB", "a1E", "bE", "bP"}},
        {"ScriptBehaviour finds every script", EngineClass("ScriptBehaviour"), true, kQueryChildren, false,
         {"rE", "rP", "aB", "a1E", "bE", "bP"}},
        {"script base finds derived scripts", GameClass("Enemy"), true, kQueryChildren, false, {"rE", "aB", "a1E", "bE"}},
        {"exact script class", GameClass("Boss"), true, kQueryChildren, false, {"aB"}},
        {"script class on one object", GameClass("Pickup"), false, kQueryChildren, false, {"rP"}},
        {"parents, nearest first", GameClass("Enemy"), true, kQueryParents, true, {"a1E", "aB", "rE"}},
        {"parents reach the root", GameClass("Pickup"), true, kQueryParents, true, {"rP"}},
        {"nothing matches", GameClass("Boss"), false, kQueryChildren, false, {}},
    };
    for (const Case& c : cases)
    {
        const scripting::Ref<scripting::ScriptObject> result = GetComponentsOfType(Query(c.startAtA1 ? a1 : root, c.type, c.hierarchy, c.direction));
        // Holds for the last row too: no match gives an empty array, not null.
        ASSERT_TRUE(result) << c.what;
        // The array is one of Component whatever type was asked for; only typedResult, tested
        // next, changes that.
        EXPECT_EQ(ManagedObjectClass(result.Get())->GetElementClass(), EngineClass("Component")) << c.what;
        EXPECT_EQ(LabelsOf(result.Get()), c.expected) << c.what;
    }
}

TEST_F(ComponentQueries, FirstOnlyTypedResultAndFastPath)
{
    ComponentQuery query = Query(root, GameClass("Enemy"), true);
    query.typedResult = true;
    const scripting::Ref<scripting::ScriptObject> typed = GetComponentsOfType(query);
    ASSERT_TRUE(typed);
    EXPECT_EQ(ManagedObjectClass(typed.Get())->GetElementClass(), GameClass("Enemy"));
    EXPECT_EQ(LabelsOf(typed.Get()), (Labels{"rE", "aB", "a1E", "bE"}));

    query = Query(a1, GameClass("Boss"), true, kQueryParents);
    // Now the answer is the component itself and no array. The search up from A1 passes "a1E",
    // which is an Enemy but no Boss, and stops at "aB".
    query.firstOnly = true;
    EXPECT_EQ(LabelOfWrapper(GetComponentsOfType(query).Get()), "aB");
    query.type = scripting::Value::FromType(GameClass("Pickup"));
    // The first-only setting is still in force from the query before. On B the Enemy "bE" comes
    // first but doesn't match, so "bP" is the answer.
    query.start = b;
    query.direction = kQueryChildren;
    EXPECT_EQ(LabelOfWrapper(GetComponentsOfType(query).Get()), "bP");

    b->SetActive(false); // the fast path looks at inactive game objects too
    EXPECT_EQ(LabelOfWrapper(GetComponentOfType(*b, scripting::Value::FromType(GameClass("Enemy")))), "bE");
    // Both scripts on B are Behaviours; the one added first is returned.
    EXPECT_EQ(LabelOfWrapper(GetComponentOfType(*b, scripting::Value::FromType(EngineClass("Behaviour")))), "bE");
    EXPECT_EQ(LabelOfWrapper(GetComponentOfType(*b, scripting::Value::FromType(GameClass("Boss")))), "null");
}

TEST_F(ComponentQueries, InactiveGameObjectsAndTheirChildrenAreSkippedUnlessIncluded)
{
    a->SetActive(false); // A1 stays active itself but is not active in the hierarchy
    ComponentQuery query = Query(root, GameClass("Enemy"), true);
    EXPECT_EQ(LabelsOf(GetComponentsOfType(query).Get()), (Labels{"rE", "bE"}));
    query.includeInactive = true;
    EXPECT_EQ(LabelsOf(GetComponentsOfType(query).Get()), (Labels{"rE", "aB", "a1E", "bE"}));
    // The new query leaves inactive objects out again. A1 and A are passed over, but the walk goes
    // on above them and still reaches "rE" on the active Root.
    query = Query(a1, GameClass("Enemy"), true, kQueryParents);
    EXPECT_EQ(LabelsOf(GetComponentsOfType(query).Get()), (Labels{"rE"}));
}

TEST_F(ComponentQueries, ResultListIsRefilledInPlace)
{
    const scripting::Ref<ComponentList> list = ComponentList::New();
    // Six entries give the list more room than the two results need, and old content that the
    // refill has to remove.
    for (int i = 0; i < 6; ++i)
        list->Add(nullptr);
    // The address is kept for comparison after the refill: an equal one means that the list's
    // storage was reused and not replaced.
    const auto* storage = static_cast<const ComponentList&>(*list).Items().data();
    ComponentQuery query = Query(root, GameClass("Pickup"), true);
    query.resultList = list.Get();
    // With a list supplied, the results go there and the return value is null.
    EXPECT_FALSE(GetComponentsOfType(query));
    EXPECT_EQ(LabelsOf(list.Get()), (Labels{"rP", "bP"}));
    EXPECT_EQ(static_cast<const ComponentList&>(*list).Items().data(), storage);

    // A walk over the list sees the change.
    auto walk = list->begin();
    // Component matches transforms as well as scripts: 3 on Root, 2 on A, 2 on A1 and 3 on B make
    // the 10 expected below.
    query.type = scripting::Value::FromType(EngineClass("Component"));
    EXPECT_FALSE(GetComponentsOfType(query));
    EXPECT_EQ(list->Count(), 10);
    // The walk began before the second refill. Filling the list counts as a change to it, so the
    // next step throws instead of reading on.
    EXPECT_THROW(++walk, System::InvalidOperationException);
}

TEST_F(ComponentQueries, NullTypeAndNonListAreArgumentErrors)
{
    ComponentQuery query = Query(root, nullptr, true);
    // Replaces the type with a value that holds nothing at all.
    query.type = scripting::Value();
    try
    {
        GetComponentsOfType(query);
        ADD_FAILURE() << "no exception";
    }
    catch (const System::ArgumentException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Type cannot be null.");
    }
    EXPECT_THROW(GetComponentOfType(*root, scripting::Value()), System::ArgumentException);

    const scripting::Ref<scripting::ScriptObject> notAList = NewManagedObject(GameClass("Pickup"));
    // The type is valid this time, so the exception can only come from the result object, which is
    // a script object but no list.
    query = Query(root, GameClass("Pickup"), true);
    query.resultList = notAList.Get();
    EXPECT_THROW(GetComponentsOfType(query), System::ArgumentException);
}
}
