// The script-side game object and component: lookups on one object, down the hierarchy and up it,
// the general query into arrays and lists, creation, messages and layers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace ScriptEngineTests
{
// A component class no object of these tests holds.
class AbsentComponent : public QuarnEngine::Component
{
};
} // namespace ScriptEngineTests

SCRIPT_REGISTER_CLASS(ScriptEngineTests::AbsentComponent, "ScriptEngineTests.dll", "ScriptEngineTests", "AbsentComponent")
{
    // The base makes the class a component for the script runtime, so the lookups below ask for a
    // valid component class that simply has no instance.
    c.Base<QuarnEngine::Component>();
}

namespace
{
namespace qe = QuarnEngine;

// Serves the overloads that take the class as a run-time argument; the template forms name the
// type instead.
const scripting::ScriptClass* TransformScriptClass()
{
    return scripting::ClassOf<qe::Transform>();
}

// The names of the game objects owning the components, in order.
template<class Components>
std::vector<std::string> ComponentOwnerNames(const Components& components)
{
    std::vector<std::string> names;
    // A null entry is written as "<null>" rather than followed, so it shows up in the comparison
    // as a wrong name. The container reference itself must be set.
    for (const auto& component : *components)
        names.push_back(component ? component->get_gameObject()->get_name() : std::string("<null>"));
    return names;
}

using GameObjectApi = EngineSceneTest;

// The same absent class is asked for through each form of lookup, since the template, run-time
// class and name forms are separate entry points. Single lookups answer null, while the array form
// answers an empty array that can still be measured.
TEST_F(GameObjectApi, MissingComponentsAreNullEverywhere)
{
    auto crate = Make("Crate");
    auto transform = TransformOf(crate);
    EXPECT_FALSE(crate->GetComponent<ScriptEngineTests::AbsentComponent>());
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(crate->GetComponent<ScriptEngineTests::AbsentComponent>(), nullptr));
    EXPECT_FALSE(transform->GetComponent<ScriptEngineTests::AbsentComponent>());
    EXPECT_FALSE(crate->GetComponent(scripting::ClassOf<ScriptEngineTests::AbsentComponent>()));
    EXPECT_FALSE(crate->GetComponentInDescendants(scripting::ClassOf<ScriptEngineTests::AbsentComponent>()));
    EXPECT_FALSE(transform->GetComponentInAncestors<ScriptEngineTests::AbsentComponent>());
    EXPECT_EQ(crate->GetComponents<ScriptEngineTests::AbsentComponent>()->Length(), 0);
    EXPECT_FALSE(crate->GetComponent(std::string("AbsentComponent")));

    // The lookups that do find: the generic forms give the class asked for without a cast.
    scripting::Ref<qe::Transform> found = crate->GetComponent<qe::Transform>();
    EXPECT_EQ(found.Get(), transform.Get());
    EXPECT_EQ(transform->GetComponent<qe::Transform>().Get(), transform.Get());
    EXPECT_EQ(crate->GetComponent(std::string("Transform")).Get(), transform.Get());
    // The second get_gameObject is called on a game object, which answers with itself.
    EXPECT_EQ(transform->get_gameObject()->get_gameObject().Get(), crate.Get());
}

// Being active in the hierarchy is what counts, not the object's own flag. In the second row the
// child's flag is true, yet nothing is found because its parent is off.
TEST_F(GameObjectApi, DescendantSearchSkipsWhatIsInactiveInTheHierarchy)
{
    struct Case
    {
        const char* what;
        bool parentActive;
        bool childActive;
        const char* found; // owner of the first transform found below the parent, or null
    };
    const Case cases[] = {
        {"both active: the parent's own comes first", true, true, "Parent"},
        {"inactive parent: its active child is inactive in the hierarchy too", false, true, nullptr},
        {"inactive child of an active parent: the parent's own", true, false, "Parent"},
    };
    for (const Case& c : cases)
    {
        // Each row makes a new pair and the old ones live on until TearDown. The repeated names do
        // no harm, as the search starts from the parent reference and not from a name.
        auto parent = Make("Parent");
        auto child = Make("Child", parent);
        SetSelfActive(child, c.childActive);
        SetSelfActive(parent, c.parentActive);
        scripting::Ref<qe::Component> found = parent->GetComponentInDescendants(TransformScriptClass());
        // A null expected name is turned into text first, because comparing a std::string with a
        // null character pointer is undefined.
        EXPECT_EQ(found ? found->get_gameObject()->get_name() : std::string("<null>"), c.found ? c.found : "<null>") << c.what;
        // The template form on the component must agree with the run-time form on the game object,
        // also when both find nothing.
        EXPECT_EQ(TransformOf(parent)->GetComponentInDescendants<qe::Transform>().Get(), found.Get()) << c.what;
    }
}

// The search walks from the leaf to the root and tests each object separately, so an inactive one
// is passed over without ending the walk. Only when the root is off as well does it come back
// empty.
TEST_F(GameObjectApi, AncestorSearchSkipsInactiveObjectsAndGoesOnAbove)
{
    auto root = Make("Root");
    auto middle = Make("Middle", root);
    auto leaf = Make("Leaf", middle);

    EXPECT_EQ(leaf->GetComponentInAncestors(TransformScriptClass())->get_gameObject()->get_name(), "Leaf") << "its own first";
    // The leaf's own flag stays true, but it is now inactive in the hierarchy, which is why it is
    // skipped along with Middle.
    SetSelfActive(middle, false);
    EXPECT_EQ(leaf->GetComponentInAncestors(TransformScriptClass())->get_gameObject()->get_name(), "Root")
        << "the leaf and its inactive parent are skipped, the active root above them is not";
    EXPECT_EQ(TransformOf(leaf)->GetComponentInAncestors<qe::Transform>()->get_gameObject()->get_name(), "Root");
    SetSelfActive(root, false);
    EXPECT_FALSE(leaf->GetComponentInAncestors(TransformScriptClass()));
}

// Results come parent first, then children in the order they were made: Root, Active, Inactive,
// Below. Without the flag, Inactive drops out and takes Below with it, although Below's own flag
// is still on. The query on a single object ignores activity altogether.
TEST_F(GameObjectApi, ArrayQueriesIncludeOrLeaveOutInactiveObjects)
{
    auto root = Make("Root");
    auto active = Make("Active", root);
    auto inactive = Make("Inactive", root);
    Make("Below", inactive);
    SetSelfActive(inactive, false);

    using Names = std::vector<std::string>;
    EXPECT_EQ(ComponentOwnerNames(inactive->GetComponents(TransformScriptClass())), Names{"Inactive"}) << "inactive objects count";
    EXPECT_EQ(ComponentOwnerNames(inactive->GetComponentsInDescendants(TransformScriptClass())), Names{}) << "inactive objects do not";
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(ComponentOwnerNames(root->GetComponentsInDescendants(TransformScriptClass())), (Names{"Root", "Active"}));
    EXPECT_EQ(ComponentOwnerNames(root->GetComponentsInDescendants(TransformScriptClass(), true)), (Names{"Root", "Active", "Inactive", "Below"}));
    EXPECT_EQ(ComponentOwnerNames(root->GetComponentsInDescendants<qe::Transform>(true)), (Names{"Root", "Active", "Inactive", "Below"}));
    EXPECT_EQ(ComponentOwnerNames(TransformOf(root)->GetComponentsInDescendants<qe::Transform>()), (Names{"Root", "Active"}));
    EXPECT_EQ(ComponentOwnerNames(TransformOf(inactive)->GetComponents<qe::Transform>()), Names{"Inactive"});
    EXPECT_EQ(ComponentOwnerNames(TransformOf(active)->GetComponents(TransformScriptClass())), Names{"Active"});
}

TEST_F(GameObjectApi, FilledListsHoldExactlyTheComponentsFound)
{
    auto root = Make("Root");
    auto child = Make("Child", root);
    auto grandchild = Make("Grandchild", child);
    // Made after Grandchild under the same parent, so it comes last wherever inactive objects are
    // included.
    SetSelfActive(Make("Hidden", child), false);
    auto stale = TransformOf(Make("Stale"));
    using Names = std::vector<std::string>;

    struct Case
    {
        const char* what;
        std::function<void(const scripting::Ref<QuarnEngine::ComponentList<qe::Transform>>&)> fill;
        Names expected;
    };
    const Case cases[] = {
        {"game object, own", [&](const auto& list) { child->GetComponents<qe::Transform>(list); }, {"Child"}},
        {"component, own", [&](const auto& list) { TransformOf(child)->GetComponents<qe::Transform>(list); }, {"Child"}},
        {"game object, descendants", [&](const auto& list) { root->GetComponentsInDescendants<qe::Transform>(false, list); },
         {"Root", "Child", "Grandchild"}},
        {"component, descendants", [&](const auto& list) { TransformOf(child)->GetComponentsInDescendants<qe::Transform>(list); },
         {"Child", "Grandchild"}},
        {"component, descendants, inactive included",
         [&](const auto& list) { TransformOf(child)->GetComponentsInDescendants<qe::Transform>(true, list); }, {"Child", "Grandchild", "Hidden"}},
        {"game object, descendants, inactive included", [&](const auto& list) { root->GetComponentsInDescendants<qe::Transform>(true, list); },
         {"Root", "Child", "Grandchild", "Hidden"}},
        {"game object, ancestors", [&](const auto& list) { grandchild->GetComponentsInAncestors<qe::Transform>(false, list); },
         {"Grandchild", "Child", "Root"}},
    };
    for (const Case& c : cases)
    {
        // Four stale entries are as many as the longest expected result, so the rows shrink the
        // list or keep its length. For one expected component, a fill that appended would leave
        // Stale four times before Child, and one that overwrote without trimming would leave Child
        // followed by three Stale.
        auto list = QuarnEngine::ComponentList<qe::Transform>::New();
        list->Add(stale);
        list->Add(stale);
        list->Add(stale);
        list->Add(stale);
        c.fill(list);
        Names names;
        for (const auto& each : *list)
            names.push_back(each->get_gameObject()->get_name());
        EXPECT_EQ(names, c.expected) << c.what;
    }

    // The list's element type is the base class here, while the class argument alone selects what
    // is collected.
    auto untyped = QuarnEngine::ComponentList<qe::Component>::New();
    untyped->Add(stale);
    TransformOf(root)->GetComponents(TransformScriptClass(), untyped);
    // Stops the test on a wrong count, so the element is not read from an empty list.
    ASSERT_EQ(untyped->Count(), 1);
    EXPECT_EQ(untyped->Get(0)->get_gameObject()->get_name(), "Root");
}

// These objects come from New and not from Make, so TearDown does not know them and the test has
// to destroy them itself.
TEST_F(GameObjectApi, CreatedObjectsAreBoundAndNamed)
{
    auto unnamed = qe::GameObject::New();
    auto named = qe::GameObject::New("Lamp");
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(unnamed));
    EXPECT_EQ(unnamed->get_name(), "New Game Object");
    EXPECT_EQ(named->get_name(), "Lamp");
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(named->get_transform())) << "a new object has its transform";
    EXPECT_EQ(qe::GameObject::Find("Lamp").Get(), named.Get());

    // An empty type list adds nothing, so the one component counted is the transform.
    auto withNone = qe::GameObject::New("Empty", QuarnEngine::TypeArray::New(0));
    EXPECT_EQ(withNone->GetComponents(scripting::ClassOf<qe::Component>())->Length(), 1);

    // The object is made before the missing type list is noticed.
    EXPECT_THROW(qe::GameObject::New("Half", nullptr), System::NullReferenceException);
    // The exception left no reference behind, so the object can only be reached by its name, both
    // to check it and to destroy it below.
    auto half = qe::GameObject::Find("Half");
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(half));

    for (const auto& made : {unnamed, named, withNone, half})
        QuarnEngine::Object::DestroyImmediate(made);
    EXPECT_FALSE(qe::GameObject::Find("Lamp"));
}

TEST_F(GameObjectApi, ActivityAndLayers)
{
    auto parent = Make("Parent");
    auto child = Make("Child", parent);
    parent->SetActive(false);
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_FALSE(child->get_activeInHierarchy());
    // get_active answers the state in the hierarchy, not the object's own flag, which is still
    // true at this point.
    EXPECT_FALSE(child->get_active());
    parent->set_active(true);
    EXPECT_TRUE(child->get_activeInHierarchy());

    struct Case
    {
        int32_t layer;
        int32_t kept;
        bool logged;
    };
    // The rows depend on their order. Layers 0 to 31 are accepted; 32 and -1 are refused with one
    // message each and leave the 31 set by the row before them. The final 0 shows that a valid
    // layer is still taken after a refusal.
    const Case cases[] = {{5, 5, false}, {31, 31, false}, {32, 31, true}, {-1, 31, true}, {0, 0, false}};
    for (const Case& c : cases)
    {
        // The log is not empty at this point, as the manager's load may have written to it, so
        // only the growth is compared.
        const size_t before = log.messages.size();
        child->set_layer(c.layer);
        EXPECT_EQ(child->get_layer(), c.kept) << c.layer;
        EXPECT_EQ(log.messages.size() - before, c.logged ? 1u : 0u) << c.layer;
    }
}

// Even with RequireReceiver, a message nobody handles neither throws nor logs. Both options go
// through the game object and the component, and the overloads without options are called after
// the loop.
TEST_F(GameObjectApi, MessagesWithoutReceiversDoNothingWhateverTheOptions)
{
    auto parent = Make("Parent");
    auto child = Make("Child", parent);
    auto transform = TransformOf(child);
    const size_t loggedBefore = log.messages.size();
    for (auto options : {QuarnEngine::SendMessageOptions::RequireReceiver, QuarnEngine::SendMessageOptions::DontRequireReceiver})
    {
        EXPECT_NO_THROW(child->SendMessage("Nobody", scripting::Value(3), options));
        EXPECT_NO_THROW(child->SendMessage("Nobody", options));
        EXPECT_NO_THROW(child->SendMessageUpwards("Nobody", scripting::Value(), options));
        EXPECT_NO_THROW(parent->BroadcastMessage("Nobody", scripting::Value(), options));
        EXPECT_NO_THROW(transform->SendMessage("Nobody", scripting::Value(), options));
        EXPECT_NO_THROW(transform->SendMessageUpwards("Nobody", scripting::Value(), options));
    }
    child->SendMessage("Nobody");
    transform->SendMessage("Nobody");
    transform->SendMessageUpwards("Nobody", scripting::Value());
    parent->BroadcastMessage("Nobody", scripting::Value());
    EXPECT_EQ(log.messages.size(), loggedBefore);
}

TEST_F(GameObjectApi, LookupsThroughDeadObjectsRaiseTheEmptyNullReference)
{
    auto doomed = Make("Doomed");
    // Fetched while the object is alive, because get_transform on a dead one would itself raise.
    // Both wrappers outlive the native object, which is the state being tested.
    auto transform = TransformOf(doomed);
    QuarnEngine::Object::DestroyImmediate(doomed);
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    // Each row enters by a different route, so each one needs its own check for a dead object.
    const Case cases[] = {
        {"generic fast path of a game object", [&] { doomed->GetComponent<qe::Transform>(); }},
        {"generic fast path of a component", [&] { transform->GetComponent<qe::Transform>(); }},
        {"general query", [&] { doomed->GetComponents(TransformScriptClass()); }},
        {"component's game object", [&] { transform->get_gameObject(); }},
        {"descendant search", [&] { doomed->GetComponentInDescendants(TransformScriptClass()); }},
        {"transform property", [&] { transform->get_position(); }},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            // Records the failure and goes on with the next row. An exception of another type is
            // not caught here and ends the test.
            ADD_FAILURE() << c.what << ": no exception";
        }
        catch (const System::NullReferenceException& e)
        {
            // The exception carries an empty message, which sets it apart from one raised with a
            // text of its own.
            EXPECT_EQ(e.GetMessage(), "") << c.what;
        }
    }
}
} // namespace
