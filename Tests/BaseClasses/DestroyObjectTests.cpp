/*
 * Exercises immediate destruction through DestroyObjectChecked: which requests are refused with a
 * logged message and leave the object in place, and what an accepted request does, in what order
 * and on which thread. The tests build small hierarchies, destroy something from outside or from
 * within a callback, then compare captured log messages, recorded behaviour events and instance ID
 * lookups. They change global state such as the requirement query, the immediate-destroy block,
 * the probe hook and the deletion thread, so each change has to be undone before another test
 * runs. Destructor counters are read as differences, and after WaitForBatchDeletes where the
 * thread may still be freeing objects.
 */
#include <gtest/gtest.h>

#include <map>

#include "BaseClassesTestSupport.h"
#include "BehaviourTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RefusedThreadStarts.h"

namespace
{
using Events = std::vector<std::string>;

// Compared whole with the captured log, so the text has to match the logged message to the
// character.
const char* const kTwice = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

// Script classes of script components by instance ID; a class is its name text.
class ScriptKindHooks : public ScriptComponentHooks
{
public:
    // Construction installs this object as the global hooks and destruction removes it, so a local
    // instance leaves no dangling pointer behind, even when a failed ASSERT ends the test body
    // early.
    ScriptKindHooks() { SetScriptComponentHooks(this); }
    ~ScriptKindHooks() override { SetScriptComponentHooks(nullptr); }
    bool IsMarkedDestroyed(const Component&) override { return false; }
    const void* GetScriptClass(const Component& component) override
    {
        // A component that was never entered in the map has no script class, and the answer is
        // null.
        auto it = classes.find(component.GetInstanceID());
        return it != classes.end() ? it->second : nullptr;
    }
    const void* GetScriptClassOfAsset(const Object&) override { return nullptr; }
    // The class pointer is the address of the name's first character, so a cast is enough to get
    // the text back. It relies on null-terminated text that outlives the hooks.
    std::string GetScriptClassName(const void* scriptClass) override { return static_cast<const char*>(scriptClass); }
    std::string GetScriptClassFullName(const void* scriptClass) override { return static_cast<const char*>(scriptClass); }
    bool WrapperIsOfClass(const Component&, const void*) override { return false; }
    void CopyScript(const Component&, Component&) override {}
    int32_t GetExecutionOrder(const Component&) override { return 0; }
    void BindProducedScript(Component&, int32_t, Object*) override {}
    // Holds pointers, not copies of the text. Two components count as the same script when they
    // were given the same array.
    std::map<int32_t, const char*> classes;
};

class DestroyObjectTest : public BehaviourTest
{
protected:
    // Runs after a failed ASSERT too, so a query or a block left set by one test can't leak into
    // the next. Both are cleared before the base teardown, which then works without them.
    void TearDown() override
    {
        // Null puts the built-in component rules back in charge, which
        // ComponentRulesKeepARequiredBodyInPlace depends on.
        SetComponentRequirementQuery(nullptr);
        SetImmediateDestroyBlocked(false);
        BehaviourTest::TearDown();
    }
    // Looks up the ID without touching the object, so it can be asked about an object that is
    // already freed. A caller that expects the object to be gone has to take the ID beforehand.
    static bool Alive(int32_t instanceID) { return InstanceIDMapFind(instanceID) != nullptr; }
};

TEST_F(DestroyObjectTest, RefusedComponentDestructionsReportAndKeepTheComponent)
{
    GameObject* object = Make("object", nullptr, kNoExtra);
    Component* transform = QueryTransform(*object);
    auto* rect = static_cast<Component*>(MakeStandIn(ClassIDs::RectTransform));
    // The object now carries a Transform and a RectTransform side by side, so one object serves
    // both transform rows below.
    object->AttachComponentQuietly(rect);
    TestBehaviour* behaviour = AddBehaviour(object, "b");

    struct Case
    {
        Component* component;
        // Set for the RectTransform row: skipping the dependency rule does not lift the ban on
        // destroying a transform.
        bool skipRemovalRule;
        bool blocked;
        std::string message;
    };
    const Case cases[] = {
        {transform, false, false,
         "Can't destroy Transform component of 'object'. If you want to destroy the game object, please call 'Destroy' on "
         "the game object instead. Destroying the transform component is not allowed."},
        {rect, true, false,
         "Can't destroy RectTransform component of 'object'. If you want to destroy the game object, please call 'Destroy' "
         "on the game object instead. Destroying the RectTransform component is not allowed."},
        {behaviour, false, true,
         "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or "
         "OnValidate. You must use Destroy instead."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row keeps the messages of earlier rows out of the exact
        // comparison.
        LogCapture log;
        SetImmediateDestroyBlocked(c.blocked);
        const int32_t id = c.component->GetInstanceID();
        DestroyObjectChecked(c.component, c.skipRemovalRule);
        SetImmediateDestroyBlocked(false);
        EXPECT_EQ(log.messages, (std::vector<std::string>{c.message}));
        EXPECT_TRUE(Alive(id));
        // A component that is not in the list has index -1, so 0 or more means it is still
        // attached.
        EXPECT_GE(object->GetComponentIndex(c.component), 0);
    }
    // The refusal has to come before any teardown step: the behaviour was neither disabled nor
    // deactivated on the way.
    EXPECT_TRUE(behaviour->IsActiveAndEnabled());
}

TEST_F(DestroyObjectTest, ComponentLeavesItsManagersThenItsGameObject)
{
    GameObject* object = Make("object", nullptr, kNoExtra);
    TestBehaviour* behaviour = AddBehaviour(object, "b");
    const int32_t id = behaviour->GetInstanceID();
    // Drops the events recorded while the behaviour was being attached, so that the next call
    // returns those of the destruction alone.
    TakeBehaviourEvents();
    DestroyObjectChecked(behaviour, false);
    // The exact comparison fixes the order and also rules out a callback that runs twice.
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Deactivate b 1", "Leave b", "OnBeforeDestroy b"}));
    EXPECT_FALSE(Alive(id));
    // The Transform is what remains, since kNoExtra makes an object with no other component.
    EXPECT_EQ(object->GetComponentCount(), 1);

    // A detached component only hears OnBeforeDestroy.
    auto* loose = static_cast<TestBehaviour*>(ProduceObject(TestBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The recorded events carry the label, so it has to be set before the destruction.
    loose->label = "loose";
    DestroyObjectChecked(loose, false);
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"OnBeforeDestroy loose"}));
}

// Each callback destroys its own component while the outer call is still working on it. The
// component may be destructed just once and nothing may be logged, so the outer call has to stop
// when it finds its component gone.
TEST_F(DestroyObjectTest, DestroyingFromTheComponentsOwnCallbacksEndsTheOuterDestruction)
{
    GameObject* object = Make("object", nullptr, kNoExtra);
    TestBehaviour* fromDeactivate = AddBehaviour(object, "d");
    TestBehaviour* fromBeforeDestroy = AddBehaviour(object, "o");
    fromDeactivate->onDeactivate = [](TestBehaviour& self) {
        // Cleared before the nested call, because a callback that was still set could run again
        // from there and recurse without end. The component arrives as a parameter, so it stays
        // reachable after the assignment.
        self.onDeactivate = nullptr;
        DestroyObjectChecked(&self, false);
    };
    fromBeforeDestroy->onBeforeDestroy = [](TestBehaviour& self) {
        self.onBeforeDestroy = nullptr;
        DestroyObjectChecked(&self, false);
    };
    LogCapture log;
    // The counter is static and carries on from test to test, so only the difference means
    // anything.
    const int before = TestBehaviour::s_Destructed;
    DestroyObjectChecked(fromDeactivate, false);
    DestroyObjectChecked(fromBeforeDestroy, false);
    EXPECT_TRUE(log.messages.empty());
    // Two components with one destructor run each; a second destruction of either would push the
    // difference above 2.
    EXPECT_EQ(TestBehaviour::s_Destructed - before, 2);
    EXPECT_EQ(object->GetComponentCount(), 1);
}

// Deactivating the parent calls the probe hook from inside the walk, and each case tries to
// destroy something at that moment. The second half destroys an object from a callback of its own
// destruction.
TEST_F(DestroyObjectTest, DestructionDuringActivationOrASecondDestructionIsRefused)
{
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", &T(parent));
    TestBehaviour* watcher = AddBehaviour(child, "w");

    struct Case
    {
        const char* what;
        std::function<void(Component&)> onDeactivate;
        std::string message;
    };
    const Case cases[] = {
        {"component of the object being deactivated",
         [&](Component& probe) {
             // The hook fires for the probes of both parent and child. Without this filter the
             // attempt would be made twice, and the comparison expects a single message.
             if (probe.GetGameObjectPtr() == child)
                 DestroyObjectChecked(watcher, false);
         },
         "Cannot destroy Component while GameObject is being activated or deactivated."},
        {"the object being deactivated",
         [&](Component& probe) {
             if (probe.GetGameObjectPtr() == child)
                 DestroyObjectChecked(child, false);
         },
         kGameObjectActivating},
        {"a child of the object being deactivated",
         [&](Component& probe) {
             // Children are deactivated before their parent, so the child's own turn is already
             // over here. It is still refused, because the walk it belongs to has not ended.
             if (probe.GetGameObjectPtr() == parent)
                 DestroyObjectChecked(child, false);
         },
         kGameObjectActivating},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        g_OnProbeDeactivate = c.onDeactivate;
        parent->SetActive(false);
        // The handler refers to locals of this test, so the global must not hold on to it after
        // the case.
        g_OnProbeDeactivate = nullptr;
        // Gives the next case an active hierarchy to deactivate again.
        parent->SetActive(true);
        EXPECT_EQ(log.messages, (std::vector<std::string>{c.message})) << c.what;
        EXPECT_TRUE(Alive(watcher->GetInstanceID())) << c.what;
        EXPECT_TRUE(Alive(child->GetInstanceID())) << c.what;
    }

    // Destroying the game object again from a component's OnBeforeDestroy.
    LogCapture log;
    const int32_t childID = child->GetInstanceID();
    watcher->onBeforeDestroy = [child](TestBehaviour&) { DestroyObjectChecked(child, false); };
    // Refusing the inner call does not stop the outer one: there is one message, and the child is
    // gone afterwards.
    DestroyObjectChecked(child, false);
    EXPECT_EQ(log.messages, (std::vector<std::string>{kTwice}));
    EXPECT_FALSE(Alive(childID));

    // Immediate destruction of game objects can be blocked, and asset bundles are never destroyed here.
    LogCapture refusals;
    SetImmediateDestroyBlocked(true);
    DestroyObjectChecked(parent, false);
    // Lifted before the bundle is tried, so that its refusal comes from its class and not from the
    // block.
    SetImmediateDestroyBlocked(false);
    Object* bundle = MakeStandIn(ClassIDs::AssetBundle);
    DestroyObjectChecked(bundle, false);
    EXPECT_EQ(refusals.messages,
              (std::vector<std::string>{"Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                        "animation event callbacks or OnValidate. You must use Destroy instead.",
                                        "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                                        "destroy an AssetBundle."}));
    EXPECT_TRUE(Alive(parent->GetInstanceID()));
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
}

TEST_F(DestroyObjectTest, ComponentOthersDependOnIsKeptUnlessAnotherOfItsKindRemains)
{
    // The listener class requires the probe class.
    SetComponentRequirementQuery([](int32_t classID, std::vector<int32_t>& required) {
        // Other classes add nothing to the vector, which means they require nothing.
        if (classID == TransformListener::kClassID)
            required.push_back(ProbeComponent::kClassID);
    });
    GameObject* object = Make("object", nullptr, kProbe);
    object->AttachComponent(static_cast<Component*>(ProduceObject(TransformListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    Component* probe = object->FindComponentExactClass(ProbeComponent::kClassID);

    std::string why;
    // On refusal the reason is written to the string, and DestroyObjectChecked logs that same text
    // below.
    EXPECT_FALSE(ValidateComponentRemoval(*probe, why));
    EXPECT_EQ(why, "Can't remove ProbeComponent because TransformListener depends on it");
    {
        LogCapture log;
        DestroyObjectChecked(probe, false);
        EXPECT_EQ(log.messages, (std::vector<std::string>{why}));
        EXPECT_TRUE(Alive(probe->GetInstanceID()));
    }

    // A second probe satisfies the requirement; the rule can also be skipped.
    Component* second = static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->AttachComponent(second);
    EXPECT_TRUE(ValidateComponentRemoval(*probe, why));
    // An allowed removal also clears the reason that the earlier refusal left in the string.
    EXPECT_EQ(why, "");
    DestroyObjectChecked(probe, false);
    EXPECT_EQ(object->GetComponentIndex(probe), -1);
    // This is now the last probe, so the listener's requirement would keep it if the rule were not
    // skipped.
    DestroyObjectChecked(second, true);
    // Transform, probe and listener, plus the second probe, make four components. Taking away both
    // probes leaves two.
    EXPECT_EQ(object->GetComponentCount(), 2);
}

TEST_F(DestroyObjectTest, ScriptComponentOthersDependOnIsKeptUnlessAnotherOfItsScriptRemains)
{
    // The listener class requires a script component.
    SetComponentRequirementQuery([](int32_t classID, std::vector<int32_t>& required) {
        if (classID == TransformListener::kClassID)
            required.push_back(ClassIDs::ScriptBehaviour);
    });
    ScriptKindHooks hooks;
    GameObject* object = Make("object", nullptr, kNoExtra);
    object->AttachComponent(static_cast<Component*>(ProduceObject(TransformListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    // The address of each array serves as the identity of a script class, so each script needs one
    // array that all its components share.
    static const char kMover[] = "Mover";
    static const char kSpinner[] = "Spinner";
    auto addScript = [&](const char* scriptClass) {
        auto* script = static_cast<Component*>(MakeStandIn(ClassIDs::ScriptBehaviour));
        // Entered before the component is attached, so the class is already known to whatever
        // attaching sets off.
        hooks.classes[script->GetInstanceID()] = scriptClass;
        object->AttachComponentQuietly(script);
        return script;
    };
    Component* mover = addScript(kMover);
    // Has the same class ID as the mover, so only the script class can tell the two apart.
    addScript(kSpinner);

    // Another script's component is not of the removed one's kind.
    std::string why;
    EXPECT_FALSE(ValidateComponentRemoval(*mover, why));
    // The name comes from the hooks with "(Script)" after it, in place of the class name that
    // built-in components get.
    EXPECT_EQ(why, "Can't remove Mover (Script) because TransformListener depends on it");

    addScript(kMover);
    EXPECT_TRUE(ValidateComponentRemoval(*mover, why));
    EXPECT_EQ(why, "");
}

TEST_F(DestroyObjectTest, LargeHierarchyIsFreedInBatchesOnTheDeletionThread)
{
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    // Stays outside the destroyed subtree; its child count shows later that the root was unlinked
    // from it.
    GameObject* keeper = Make("keeper", nullptr, kNoExtra);
    GameObject* root = Make("root", &T(keeper), kNoExtra);
    AddBehaviour(root, "root");
    std::vector<int32_t> ids{root->GetInstanceID()};
    GameObject* parent = root;
    for (int i = 1; i < 100; ++i)
    {
        // Two levels deep in places, so children and parents are interleaved.
        GameObject* child = Make("child", &T(i % 2 == 0 ? root : parent), kNoExtra);
        AddBehaviour(child, "child");
        ids.push_back(child->GetInstanceID());
        // Objects 1 and 2 go under the root, 3 under 2, 4 under the root, 5 under 4, and so on:
        // even ones hang off the root and odd ones from 3 up off the object made just before.
        parent = child;
    }
    TakeBehaviourEvents();

    // Lets earlier deletions finish first, so that the counters are not still moving when they are
    // read.
    WaitForBatchDeletes();
    const uint64_t batchesBefore = GetCommittedDeletionBatchCount();
    const int destructedBefore = TestBehaviour::s_Destructed;
    const int onMainBefore = TestBehaviour::s_DestructedOnMainThread;
    DestroyObjectChecked(root, false);
    // 100 game objects, each with a transform and a behaviour.
    EXPECT_EQ(GetCommittedDeletionBatchCount() - batchesBefore, 2u);
    // The IDs stop resolving as soon as the call returns, whether or not the thread has run the
    // destructors yet.
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));
    EXPECT_EQ(T(keeper).GetChildCount(), 0);
    // Destructors may still be pending until here, so the two counters can't be compared any
    // earlier.
    WaitForBatchDeletes();
    EXPECT_EQ(TestBehaviour::s_Destructed - destructedBefore, 100);
    EXPECT_EQ(TestBehaviour::s_DestructedOnMainThread - onMainBefore, 0);

    // Every behaviour left its managers before it was handed to the thread.
    Events events = TakeBehaviourEvents();
    // 99 and not 100, because the root's behaviour has a label of its own.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Leave child"), 99);
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnBeforeDestroy child"), 99);
}
}

TEST_F(DestroyObjectTest, ComponentRulesKeepARequiredBodyInPlace)
{
    // Without a replacement query the real component rules answer: a spring joint needs its body.
    GameObject* object = Make("object", nullptr, kNoExtra);
    std::string error;
    // Adding the joint brings in the body it requires, which is why one can be looked up below
    // without having been added.
    Component* joint = AddComponentValidated(*object, ClassIDs::SpringJoint2D, nullptr, &error);
    ASSERT_NE(joint, nullptr) << error;
    Component* body = object->FindComponentExactClass(ClassIDs::Rigidbody2D);
    ASSERT_NE(body, nullptr);
    std::string why;
    EXPECT_FALSE(ValidateComponentRemoval(*body, why));
    EXPECT_EQ(why, "Can't remove Rigidbody2D because SpringJoint2D depends on it");
    // The dependency runs one way: nothing on the object requires the joint, so it may go.
    EXPECT_TRUE(ValidateComponentRemoval(*joint, why));
}

// Without the deletion thread (the system refused it), objects are freed where they are destroyed.
TEST_F(DestroyObjectTest, WithoutTheDeletionThreadTheSystemRefusedObjectsAreFreedOnTheDestroyingThread)
{
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    // The thread has to be stopped first, since the refusal acts on starting one.
    StopBatchDeleteThread();
    {
        LogCapture capture;
        // Applies to the thread of this name until the block ends, so the restart at the end of
        // the test can succeed.
        RefusedThreadStarts refuse("BatchDeleteObjects");
        StartBatchDeleteThread();
        EXPECT_FALSE(IsBatchDeleteThreadRunning());
        EXPECT_EQ(capture.Count("The BatchDeleteObjects thread could not start (Resource temporarily unavailable); objects are deleted on the thread that deletes them"), 1u);
    }
    GameObject* root = Make("root", nullptr, kNoExtra);
    AddBehaviour(root, "root");
    std::vector<int32_t> ids{root->GetInstanceID()};
    // 300 game objects with a transform and a behaviour each make 900 objects, three times the
    // hierarchy of the threaded test.
    for (int i = 1; i < 300; ++i)
    {
        GameObject* child = Make("child", &T(root), kNoExtra);
        AddBehaviour(child, "child");
        ids.push_back(child->GetInstanceID());
    }
    TakeBehaviourEvents();
    const int destructedBefore = TestBehaviour::s_Destructed;
    const int onMainBefore = TestBehaviour::s_DestructedOnMainThread;
    DestroyObjectChecked(root, false);
    // Also shows that waiting returns when no thread is there to do the work.
    WaitForBatchDeletes();
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));
    EXPECT_EQ(TestBehaviour::s_Destructed - destructedBefore, 300);
    EXPECT_EQ(TestBehaviour::s_DestructedOnMainThread - onMainBefore, 300);
    // The threaded test asserts at its start that the thread is running, so leaving it stopped
    // would fail tests that run later.
    StartBatchDeleteThread();
    EXPECT_TRUE(IsBatchDeleteThreadRunning());
}
