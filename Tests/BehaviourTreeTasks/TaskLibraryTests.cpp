/*
 * Drives a probe action through real trees to pin down how the component task base finds, caches
 * and loses the component it works on, then checks the library's registered classes and shared
 * variables on their own. In the tree tests the fixture builds an owner and its object, the task's
 * target variable selects a game object, and the task's cache looks up the class given by
 * ComponentType there. A found component reaches StepWith; a missing one ends the step in a
 * warning and a failure. The cache lasts for the life of the task, so the order of Begin, Step and
 * target changes decides the expected counts.
 */
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Shader.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks;
using scripting::MakeRef;
using scripting::Ref;

namespace LibraryTestTasks
{
// The assembly name must also be in the list that TaskSceneTest::SetUp gives the script manager,
// where it is written out as a plain string; change both together.
constexpr scripting::ScriptLibrary kLibraryTestTasks{"Quarn.BehaviourTree.TaskTests.dll", "Quarn.BehaviourTree.TaskTests"};

// The component a probing task drives.
class ProbeComponent : public QuarnEngine::ScriptBehaviour
{
public:
    ~ProbeComponent() override = default;
};

// Drives a ProbeComponent: counts its steps on the component it found.
class ProbeAction : public ComponentTask<TreeAction>
{
public:
    Ref<SharedGameObject> targetGameObject;
    // Rises only when a step got as far as StepWith, so steps that failed for want of a component
    // are not in it.
    int32_t stepsWithComponent = 0;
    // A plain pointer that keeps nothing alive; the tests compare it for identity and do not read
    // through it.
    QuarnEngine::Component* lastComponent = nullptr;

    // Clears the configuration alone: the step count and the last component belong to the run and
    // keep their values.
    void RestoreDefaults() override { targetGameObject = nullptr; }

protected:
    const Ref<SharedGameObject>& TargetVariable() const override { return targetGameObject; }
    // The cache searches the target object for this class, so the class has to be registered
    // below.
    const scripting::ScriptClass* ComponentType() const override { return scripting::ClassOf<ProbeComponent>(); }
    // The tests count log entries by this text; a change here has to be made in their log.Count
    // calls too.
    const char* MissingComponentWarning() const override { return "The probe component is missing."; }
    TaskStatus StepWith(QuarnEngine::Component& component) override
    {
        ++stepsWithComponent;
        lastComponent = &component;
        return TaskStatus::Success;
    }
};
} // namespace LibraryTestTasks

SCRIPT_REGISTER_CLASS(LibraryTestTasks::ProbeComponent, LibraryTestTasks::kLibraryTestTasks.assembly,
                      LibraryTestTasks::kLibraryTestTasks.nameSpace, "ProbeComponent")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}

// The registered base is TreeAction, although the C++ base is ComponentTask<TreeAction>: the
// template in between has no place in the script class chain.
SCRIPT_REGISTER_CLASS(LibraryTestTasks::ProbeAction, LibraryTestTasks::kLibraryTestTasks.assembly,
                      LibraryTestTasks::kLibraryTestTasks.nameSpace, "ProbeAction")
{
    c.Base<TreeAction>();
}

class ComponentTaskTest : public TaskSceneTest
{
protected:
    Ref<LibraryTestTasks::ProbeComponent> AddProbe(const Ref<QuarnEngine::GameObject>& object)
    {
        // AttachBehaviour returns a general script object. The cast gives null when the instance
        // is of another class, and the returned reference is then null as well.
        return Ref<LibraryTestTasks::ProbeComponent>(dynamic_cast<LibraryTestTasks::ProbeComponent*>(
            AttachBehaviour(object, scripting::ClassOf<LibraryTestTasks::ProbeComponent>())));
    }
};

TEST_F(ComponentTaskTest, AnUnsetNullOrDestroyedTargetMeansTheTasksOwnObject)
{
    Ref<QuarnEngine::GameObject> destroyed = MakeObject("Gone");
    // The reference stays non-null while its native object is gone, which is the state the last
    // case below needs. TearDown passes over such a wrapper because it has no native pointer left.
    QuarnEngine::Object::DestroyImmediate(destroyed);
    struct Case
    {
        const char* name;
        Ref<SharedGameObject> target;
    };
    Ref<SharedGameObject> unset = MakeRef<SharedGameObject>();
    // Marked as shared but never given a value, unlike the two variables below that are made from
    // an explicit object.
    unset->SetIsShared(true);
    const Case cases[] = {{"no variable", nullptr},
                          {"unset variable", unset},
                          {"variable holding null", SharedGameObject::FromGameObject(nullptr)},
                          {"variable holding a destroyed object", SharedGameObject::FromGameObject(destroyed)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new probe for each case starts with an empty cache, so no case can pass on a component
        // found by the one before.
        Ref<LibraryTestTasks::ProbeAction> probe = MakeRef<LibraryTestTasks::ProbeAction>();
        probe->targetGameObject = c.target;
        probe->SetDisplayName("probe");
        // Under a sequence the probe begins at the first tick, after the probe component was added to
        // the owner's new object.
        Ref<Sequence> root = MakeRef<Sequence>();
        root->InsertChild(probe, 0);
        ASSERT_NE(StartTree(root), nullptr);
        Ref<QuarnEngine::GameObject> ownerObject = LastOwner()->get_gameObject();
        Ref<LibraryTestTasks::ProbeComponent> component = AddProbe(ownerObject);
        // Three frames are the limit, so a tree that never ends fails the status check below
        // instead of looping forever.
        for (int frame = 0; frame < 3 && LastOwner()->GetExecutionStatus() == TaskStatus::Running; ++frame)
            Frame();
        EXPECT_EQ(LastOwner()->GetExecutionStatus(), TaskStatus::Success);
        // Compares addresses: the step must have received the very component added to the owner's
        // object, not just one of the same class.
        EXPECT_EQ(probe->lastComponent, static_cast<QuarnEngine::Component*>(component.Get()));
        // The cache holds the owner's object itself, so the replacement for the empty target is
        // chosen before the cache is filled.
        EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(probe->GetCache().CachedGameObject(), ownerObject));
    }
}

TEST_F(ComponentTaskTest, AMissingComponentWarnsOnEveryStepAndStaysMissingUntilTheTargetChanges)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<LibraryTestTasks::ProbeAction> task = MakeRef<LibraryTestTasks::ProbeAction>();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    // The run begins the task and steps it once, which gives one lookup and one warning.
    EXPECT_EQ(RunTree(task), TaskStatus::Failure);
    EXPECT_EQ(log.Count("The probe component is missing."), 1u);
    // Direct steps without Begin: one warning each.
    EXPECT_EQ(task->Step(), TaskStatus::Failure);
    EXPECT_EQ(task->Step(), TaskStatus::Failure);
    EXPECT_EQ(log.Count("The probe component is missing."), 3u);
    // Three failed steps came from a single lookup: a null result is cached like a found one, and
    // only the warning repeats.
    EXPECT_EQ(task->GetCache().LookupCount(), 1);

    // Added to the same target later: the cache keeps the missing component.
    AddProbe(target);
    // Begin consults the cache again, but the target is unchanged, so the component added in the
    // meantime is not seen and the count stays at 1.
    task->Begin();
    EXPECT_EQ(task->Step(), TaskStatus::Failure);
    EXPECT_EQ(task->GetCache().LookupCount(), 1);
    EXPECT_EQ(log.Count("The probe component is missing."), 4u);

    // A new target is looked up, and so is the first one when it comes back.
    Ref<QuarnEngine::GameObject> other = MakeObject("Other");
    AddProbe(other);
    // Writes into the same variable, so the cache has to compare the object the variable holds and
    // not the variable.
    task->targetGameObject->WriteValue(other);
    task->Begin();
    task->Begin();
    EXPECT_EQ(task->GetCache().LookupCount(), 2) << "two runs with the same target look it up once";
    EXPECT_EQ(task->Step(), TaskStatus::Success);
    // The cache remembers one target at a time. Going back to the first object is a change again,
    // so the lookups run 1 for Target, 2 for Other and 3 for Target, and this time the probe added
    // earlier is found.
    task->targetGameObject->WriteValue(target);
    task->Begin();
    EXPECT_EQ(task->GetCache().LookupCount(), 3);
    EXPECT_EQ(task->Step(), TaskStatus::Success);
    // One step on Other and one on Target; the four failed steps did not reach StepWith.
    EXPECT_EQ(task->stepsWithComponent, 2);
}

TEST_F(ComponentTaskTest, AComponentDestroyedAfterItWasCachedFailsTheNextStep)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<LibraryTestTasks::ProbeComponent> component = AddProbe(target);
    Ref<LibraryTestTasks::ProbeAction> task = MakeRef<LibraryTestTasks::ProbeAction>();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    EXPECT_EQ(RunTree(task), TaskStatus::Success);
    // No Begin follows, so the step itself has to notice that the cached component is gone. The
    // successful run before logged nothing, hence exactly one warning.
    QuarnEngine::Object::DestroyImmediate(component);
    EXPECT_EQ(task->Step(), TaskStatus::Failure);
    EXPECT_EQ(log.Count("The probe component is missing."), 1u);
}

TEST_F(ComponentTaskTest, RestoreDefaultsClearsTheTarget)
{
    Ref<LibraryTestTasks::ProbeAction> task = MakeRef<LibraryTestTasks::ProbeAction>();
    task->targetGameObject = SharedGameObject::FromGameObject(MakeObject("Target"));
    task->RestoreDefaults();
    EXPECT_EQ(task->targetGameObject, nullptr);
}

TEST(TaskLibraryClasses, AreFoundByTheirQualifiedNamesWithTheirNotes)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    // These are the names by which the registry knows the classes, written out so that a changed
    // registration fails here.
    const char* names[] = {"Quarn.BehaviourTree.Tasks.BehaviorTree", "Quarn.BehaviourTree.Tasks.ExternalBehaviorTree",
                           "Quarn.BehaviourTree.Tasks.BehaviorTreeReference", "Quarn.BehaviourTree.Tasks.FloatRange",
                           "Quarn.BehaviourTree.Tasks.IntRange"};
    for (const char* name : names)
        EXPECT_NE(registry.FindClass(name), nullptr) << name;
    const scripting::ScriptClass* tree = registry.FindClass("Quarn.BehaviourTree.Tasks.BehaviorTree");
    ASSERT_NE(tree, nullptr);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(tree->GetAttribute<ComponentMenuNote>(), nullptr);
    EXPECT_EQ(tree->GetAttribute<ComponentMenuNote>()->GetPath(), "Skellan/Behavior Tree");
    const scripting::ScriptClass* reference = registry.FindClass("Quarn.BehaviourTree.Tasks.BehaviorTreeReference");
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(reference->GetAttribute<IconNote>(), nullptr);
    EXPECT_EQ(reference->GetAttribute<IconNote>()->GetIconPath(), "BehaviorTreeReferenceIcon.png");
}

TEST(TaskLibraryVariables, ConversionsHoldTheirValues)
{
    Ref<SharedFloat> one = SharedFloat::FromFloat(1.0f);
    EXPECT_EQ(one->ReadValue(), 1.0f);
    const scripting::Value boxed = one->GetValue();
    EXPECT_EQ(boxed.GetKind(), scripting::ValueKind::Float32);
    EXPECT_EQ(boxed.ToDouble(), 1.0);
    // A variable made by conversion is local to its task: neither shared nor named.
    EXPECT_FALSE(one->GetIsShared());
    EXPECT_TRUE(one->GetName().empty());

    // An empty string is a value and differs from null, which is what a string variable holds when
    // it is made without a conversion.
    Ref<SharedString> empty = SharedString::FromString("");
    EXPECT_FALSE(empty->IsValueNull());
    EXPECT_EQ(empty->ReadValue(), "");
    EXPECT_TRUE(MakeRef<SharedString>()->IsValueNull());

    Ref<GameObjectList> list = MakeRef<GameObjectList>();
    // The variable keeps the list it was given and makes no copy: the entry added afterwards shows
    // up through it. A null entry counts as an element, so Count is 1.
    Ref<SharedGameObjectList> variable = SharedGameObjectList::FromList(list);
    list->Add(nullptr);
    ASSERT_NE(variable->ReadValue(), nullptr);
    EXPECT_EQ(variable->ReadValue()->Count(), 1);

    EXPECT_EQ(SharedVector3::FromVector3(QuarnEngine::Vector3(1, 2, 3))->ReadValue().z, 3.0f);
    EXPECT_EQ(SharedInt::FromInt(-7)->ReadValue(), -7);
    EXPECT_TRUE(SharedBool::FromBool(true)->ReadValue());
}

TEST(TaskLibraryVariables, SharedMaterialIsMadeByNameAndHoldsOnlyMaterials)
{
    // Tree data makes its variables from the stored class name.
    const std::string name = std::string(TreeStoredNames::kTaskLibrary.nameSpace) + ".SharedMaterial";
    const scripting::ScriptClass* type = scripting::ScriptRegistry::Get().FindClass(name.c_str());
    ASSERT_NE(type, nullptr) << name;
    // The object is made from its class alone, as a general script object, and cast afterwards; a
    // class registered under this name but of another type would give a null variable.
    Ref<SharedMaterial> variable = scripting::RefCast<SharedMaterial>(type->CreateObject());
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->IsValueNull());
    EXPECT_FALSE(variable->GetIsShared());

    Ref<QuarnEngine::Material> material = MakeRef<QuarnEngine::Material>();
    variable->SetValue(scripting::Value(material));
    EXPECT_EQ(variable->ReadValue(), material);
    EXPECT_EQ(variable->GetValue().GetObject(), material.Get());
    // A shader is an engine object but no material. The type is checked before the store, so the
    // exception leaves the old material in place.
    EXPECT_THROW(variable->SetValue(scripting::Value(MakeRef<QuarnEngine::Shader>())), System::InvalidCastException);
    EXPECT_EQ(variable->ReadValue(), material) << "a refused value leaves the variable as it was";
    // An empty value is accepted where a shader was refused: it sets the variable to null and
    // raises no cast error.
    variable->SetValue(scripting::Value());
    EXPECT_TRUE(variable->IsValueNull());
}
