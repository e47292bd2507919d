// The collider, character-controller and behaviour tasks as tree data reaches them: trees stored as
// text that name the tasks by their stored class names, loaded by the tree components of the headless
// player and run over its 3D and 2D physics worlds.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/Tasks/CharacterController/CharacterControllerTasks.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

using namespace Quarn::BehaviourTree;
namespace Cc = Quarn::BehaviourTree::Tasks::CharacterControllerTasks;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using TreeRef = Ref<Quarn::BehaviourTree::Tasks::BehaviorTree>;

// Nothing is escaped, so the text handed in must hold no quote or backslash; the class names,
// field names and tags used below meet that.
std::string ColliderJsonQuoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A variable member of tree text: a constant holding `value` (JSON) when `name` is empty, else one
// standing for the tree variable of that name.
std::string ColliderJsonVariable(const std::string& type, const std::string& name, const std::string& value = "")
{
    // The value goes in as raw JSON, so a number is passed bare and a vector or string must bring
    // its own quotes. For example ("SharedFloat", "given", "3.5") gives
    // {"Type":"Quarn.BehaviourTree.Tasks.SharedFloat","Name":"given","IsShared":true,"StoredValue":3.5}.
    std::string text = "{\"Type\":" + ColliderJsonQuoted("Quarn.BehaviourTree.Tasks." + type) + ",\"Name\":" + ColliderJsonQuoted(name);
    if (!name.empty())
        text += ",\"IsShared\":true";
    // An empty value means that no StoredValue member is written at all. A stored empty string is
    // something else: it arrives here as two quote characters, so it is not empty and does get
    // written.
    if (!value.empty())
        text += ",\"StoredValue\":" + value;
    return text + "}";
}

// Tree text, its tasks numbered as they are written.
class ColliderTreeText
{
public:
    // A task of the class with its field members ("name":value, comma-separated) and children.
    std::string Task(const std::string& className, const std::string& members = "", const std::vector<std::string>& children = {})
    {
        // The number is taken when this call runs, and children arrive as finished text, so they
        // are numbered before their parent: two leaves followed by their sequence get 1, 2 and 3.
        // One ColliderTreeText must build a whole tree, since a second one would start again at 1
        // and repeat IDs.
        std::string text = "{\"Type\":" + ColliderJsonQuoted(className) + ",\"ID\":" + std::to_string(m_Next++) + ",\"NodeData\":{}";
        if (!members.empty())
            text += "," + members;
        if (!children.empty())
        {
            text += ",\"Children\":[";
            for (size_t i = 0; i < children.size(); ++i)
                text += (i == 0 ? "" : ",") + children[i];
            text += "]";
        }
        return text + "}";
    }

private:
    // The ID the next task gets; it counts up for the life of this object and is not reset between
    // calls.
    int m_Next = 1;
};

// Takes the category and the task with a dot between them, so "BoxCollider.SetSize" becomes
// "Quarn.BehaviourTree.Tasks.Basic.BoxCollider.SetSize". Sequence, Selector and Idle are not under
// Basic, which is why the tests write their names out in full.
std::string ColliderTaskName(const std::string& categoryAndTask)
{
    return "Quarn.BehaviourTree.Tasks.Basic." + categoryAndTask;
}

// The result can be a null pointer for an unknown name, so callers check it, or check what they
// made from it, before relying on it.
const scripting::ScriptClass* ColliderClassNamed(const std::string& fullName)
{
    return scripting::ScriptRegistry::Get().FindClass(fullName);
}

// The value's text as a new variable of the class prints it.
std::string ColliderVariableText(const scripting::ScriptClass* variableClass, const scripting::Value& value)
{
    // Passing an engine value through a variable of the same class puts both sides of a comparison
    // through the same ToString, so the tests compare like with like and need not know how a
    // vector or float is printed. The class must therefore match the type of the variable compared
    // against.
    Ref<SharedVariable> variable = TaskReflection::CreateInstanceOf<SharedVariable>(variableClass);
    variable->SetValue(value);
    return variable->ToString();
}

// GoogleTest builds a new fixture object for each test, so each one gets its own harness and its
// own scene, and no object or log entry carries over from one test to the next.
class ColliderTaskScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests may take a
        // started player for granted. TearDown still runs in that case, so Stop is also called
        // after a Start that failed.
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override { harness.Stop(); }

    static GameObjectRef At(const char* name, const Vector3& position)
    {
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        made->get_transform()->set_position(position);
        return made;
    }
    static GameObjectRef WallAt(const char* name, const Vector3& position, const char* tag)
    {
        GameObjectRef wall = At(name, position);
        // The wall is 1 unit thick along x, the direction the walkers are pushed in, and 4 units
        // in y and z, so a walker moving along x at the height of the wall's centre meets it
        // squarely.
        wall->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(1.0f, 4.0f, 4.0f));
        wall->set_tag(tag);
        return wall;
    }

    // A new tree component on the object, its stored tree the text's root task and variables (a JSON
    // list), the engine objects the text refers to by position; started.
    static TreeRef StartStored(const GameObjectRef& object, const std::string& root, const std::string& variables = "[]",
                               const std::vector<Ref<QuarnEngine::Object>>& objects = {})
    {
        TreeRef tree = object->AddComponent<Quarn::BehaviourTree::Tasks::BehaviorTree>();
        // ASSERT macros return void and cannot be used in a function that returns a value, so the
        // failure is recorded with EXPECT and the function leaves by hand.
        EXPECT_TRUE(tree);
        if (!tree)
            return nullptr;
        // Starting on enable is switched off so that the tree runs from the explicit StartTree
        // below, once its data is in place.
        tree->SetStartOnEnable(false);
        Ref<SerializedTreeData> data = MakeRef<SerializedTreeData>();
        data->JsonText = "{\"RootTask\":" + root + ",\"Variables\":" + variables + "}";
        // The order is part of the data: a stored value of 1 refers to the second object in this
        // list. Inside the loop the name object means the list entry and hides the parameter of
        // the same name.
        for (const Ref<QuarnEngine::Object>& object : objects)
            data->FieldData->EngineObjects->Add(object);
        Ref<TreeSource> source = tree->GetSource();
        if (source->GetOwner() == nullptr)
            source->SetOwner(tree.Get());
        source->SetSerializedData(data);
        // The loaded mark is cleared after the new data goes in and before StartTree. Otherwise
        // the source could count as loaded already and the start would not read the text just
        // given to it.
        source->SetHasLoaded(false);
        tree->StartTree();
        return tree;
    }

    // Steps frames until the tree ends, a few at most; its final status.
    TaskStatus RunToEnd(const TreeRef& tree)
    {
        // A tree that has already ended steps no frame. One that still runs after five frames is
        // returned as Running, so a tree that hangs shows up as a wrong status in the caller's
        // check and not as a test that does not finish.
        for (int frame = 0; frame < 5 && BehaviorManager::Instance() != nullptr && BehaviorManager::Instance()->IsTreeRunning(tree.Get());
             ++frame)
            harness.StepFrame();
        return tree->GetExecutionStatus();
    }

    static std::string VariableValueText(const TreeRef& tree, const char* name)
    {
        Ref<SharedVariable> variable = tree->FindVariable(name);
        // A missing variable gives a readable text in place of a null dereference. Two missing
        // variables would give equal texts, which is why callers also check that a result differs
        // from its sentinel.
        return variable != nullptr ? variable->ToString() : "<no variable>";
    }

    SceneHarness harness;
};

// Every property a category reads and sets: the setter writes the value of the tree variable "given"
// into the component, the getter stores the component's value into "result", one after the other.
TEST_F(ColliderTaskScene, EachSetterChangesItsPropertyAndItsGetterReadsItBack)
{
    // The property name is used three ways: as the engine property, as the setter's field, and
    // with a capital first letter in the task names. The sentinel is what "result" holds before
    // the run; it differs from the value, so a getter that stores nothing is noticed.
    struct Case
    {
        const char* category;
        const char* component;
        const char* property;
        const char* variableType;
        const char* value;
        const char* sentinel;
    };
    // The values are raw JSON, hence the inner quotes around the vectors. The fractions, such as
    // 0.625 and 0.25, are exact in binary floating point, so rounding cannot make the compared
    // texts differ.
    const Case cases[] = {
        {"BoxCollider", "QuarnEngine.BoxCollider", "center", "SharedVector3", "\"(1, -2, 3.5)\"", "\"(9, 9, 9)\""},
        {"BoxCollider", "QuarnEngine.BoxCollider", "size", "SharedVector3", "\"(2, 3, 0.5)\"", "\"(9, 9, 9)\""},
        {"BoxCollider2D", "QuarnEngine.BoxCollider2D", "size", "SharedVector2", "\"(2.5, 0.25)\"", "\"(9, 9)\""},
        {"CapsuleCollider", "QuarnEngine.CapsuleCollider", "center", "SharedVector3", "\"(0, 1.5, -1)\"", "\"(9, 9, 9)\""},
        {"CapsuleCollider", "QuarnEngine.CapsuleCollider", "direction", "SharedInt", "2", "9"},
        {"CapsuleCollider", "QuarnEngine.CapsuleCollider", "height", "SharedFloat", "3.5", "9"},
        {"CapsuleCollider", "QuarnEngine.CapsuleCollider", "radius", "SharedFloat", "0.75", "9"},
        {"CharacterController", "QuarnEngine.CharacterController", "center", "SharedVector3", "\"(0, 1, 0.5)\"", "\"(9, 9, 9)\""},
        {"CharacterController", "QuarnEngine.CharacterController", "height", "SharedFloat", "3", "9"},
        {"CharacterController", "QuarnEngine.CharacterController", "radius", "SharedFloat", "0.625", "9"},
        {"CharacterController", "QuarnEngine.CharacterController", "slopeLimit", "SharedFloat", "30", "9"},
        {"CharacterController", "QuarnEngine.CharacterController", "stepOffset", "SharedFloat", "0.25", "9"},
        {"CircleCollider2D", "QuarnEngine.CircleCollider2D", "radius", "SharedFloat", "1.5", "9"},
    };
    for (const Case& c : cases)
    {
        std::string property = c.property;
        // Turns the first letter into a capital by its distance from 'a': "slopeLimit" becomes
        // "SlopeLimit", giving SetSlopeLimit and GetSlopeLimit. This works for the letters a to z,
        // so a property in the table must start with one. The field name in the setter's text
        // keeps the small letter.
        property[0] = static_cast<char>(property[0] - 'a' + 'A');
        SCOPED_TRACE(std::string(c.category) + " " + property);
        GameObjectRef object = At("Shape", Vector3(0.0f, 0.0f, 0.0f));
        Ref<QuarnEngine::Component> component = object->AddComponent(ColliderClassNamed(c.component));
        ASSERT_TRUE(component);
        harness.StepFrame();
        ColliderTreeText text;
        // Setter and getter share no variable: one reads "given", the other writes "result". The
        // value can pass from one to the other through the component, and a sequence goes on to
        // its second child when the first has succeeded, so the getter reads what was just set.
        const std::string setter = text.Task(ColliderTaskName(std::string(c.category) + ".Set" + property),
                                             ColliderJsonQuoted(c.property) + ":" + ColliderJsonVariable(c.variableType, "given"));
        const std::string getter = text.Task(ColliderTaskName(std::string(c.category) + ".Get" + property),
                                             "\"storeResult\":" + ColliderJsonVariable(c.variableType, "result"));
        const std::string variables = "[" + ColliderJsonVariable(c.variableType, "given", c.value) + "," +
                                      ColliderJsonVariable(c.variableType, "result", c.sentinel) + "]";
        TreeRef tree = StartStored(object, text.Task("Quarn.BehaviourTree.Tasks.Sequence", "", {setter, getter}), variables);
        // Taken before the frames run, while "result" still holds its first value, and read from
        // the variable so that it is printed in the same form as the later texts. Had the getter
        // already run by now, the inequality check below would fail.
        const std::string sentinel = VariableValueText(tree, "result");
        EXPECT_EQ(RunToEnd(tree), TaskStatus::Success);
        const std::string given = VariableValueText(tree, "given");
        // If the two texts were equal, the next check could pass without the getter having stored
        // anything.
        EXPECT_NE(given, sentinel);
        EXPECT_EQ(VariableValueText(tree, "result"), given);
        const scripting::ScriptProperty* engineProperty = component->GetClass()->GetProperty(c.property);
        ASSERT_NE(engineProperty, nullptr);
        // The engine's own property is read by reflection, past both tasks. Without this check a
        // setter and getter that agreed with each other but used a wrong property would still
        // pass.
        EXPECT_EQ(ColliderVariableText(tree->FindVariable("given")->GetClass(), engineProperty->GetValue(component.Get())), given)
            << "the component holds the value";
        EXPECT_TRUE(harness.Log().CheckErrors());
        QuarnEngine::Object::DestroyImmediate(object);
    }
}

// A target without the category's component: the category's one warning at every Step, and failure.
// HasColliderHit uses no component: it fails without a warning.
TEST_F(ColliderTaskScene, ATargetWithoutTheComponentWarnsOnEveryStepAndFails)
{
    // A null warning means that the tasks of the row must fail without logging anything.
    struct Case
    {
        const char* category;
        const char* warning;
        std::vector<const char*> tasks;
    };
    const Case cases[] = {
        {"BoxCollider", "The target GameObject has no BoxCollider.", {"GetCenter", "GetSize", "SetCenter", "SetSize"}},
        {"BoxCollider2D", "The target GameObject has no BoxCollider2D.", {"GetSize", "SetSize"}},
        {"CapsuleCollider",
         "The target GameObject has no CapsuleCollider.",
         {"GetCenter", "GetDirection", "GetHeight", "GetRadius", "SetCenter", "SetDirection", "SetHeight", "SetRadius"}},
        {"CharacterController",
         "The target GameObject has no CharacterController.",
         {"GetCenter", "GetHeight", "GetRadius", "GetSlopeLimit", "GetStepOffset", "GetVelocity", "IsGrounded", "Move", "SetCenter",
          "SetHeight", "SetRadius", "SetSlopeLimit", "SetStepOffset", "SimpleMove"}},
        {"CircleCollider2D", "The target GameObject has no CircleCollider2D.", {"GetRadius", "SetRadius"}},
        {"CharacterController", nullptr, {"HasColliderHit"}},
    };
    // A sphere collider, a kind none of the categories asks for.
    GameObjectRef bare = At("Bare", Vector3(0.0f, 0.0f, 0.0f));
    // A lookup that accepted any collider would find this one and the tasks would not fail. The
    // trees below name no target, so the tasks work on the object that carries the tree, which is
    // this one.
    bare->AddComponent<QuarnEngine::SphereCollider>();
    for (const Case& c : cases)
        for (const char* task : c.tasks)
        {
            SCOPED_TRACE(std::string(c.category) + "." + task);
            // The tasks of a category share one warning text, so the counts would add up without
            // this: the second BoxCollider task would find four warnings where two are expected.
            harness.Log().Clear();
            ColliderTreeText text;
            TreeRef tree = StartStored(bare, text.Task(ColliderTaskName(std::string(c.category) + "." + task)));
            EXPECT_EQ(RunToEnd(tree), TaskStatus::Failure);
            // Failure by itself would not prove that the intended task ran, so the class of the
            // loaded root is compared as well.
            auto* root = tree->GetSource()->GetRootTask().Get();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->GetClass()->GetFullName(), ColliderTaskName(std::string(c.category) + "." + task)) << "loaded as its class";
            // The task is stepped once more by hand after the tree has ended. With the step made
            // during the run that makes two, and the count of 2 below shows that the warning is
            // repeated and not given just the first time.
            EXPECT_EQ(root->Step(), TaskStatus::Failure);
            if (c.warning != nullptr)
                EXPECT_EQ(harness.Log().Count(c.warning), 2u) << "one warning per step";
            else
                EXPECT_EQ(harness.Log().Entries().size(), 0u);
            // Removes the tree component alone; the bare object stays and serves the next task,
            // which then finds no earlier tree on it.
            QuarnEngine::Object::DestroyImmediate(tree);
        }
}

// The editor reset of every task of the six categories: the target cleared and the value field a new
// variable holding its type's zero; HasColliderHit's tag a new empty text and its other object
// emptied; the behaviour tasks write the empty object into the variable they hold.
TEST_F(ColliderTaskScene, RestoreDefaultsClearsTheTargetAndGivesTheFieldsNewZeroVariables)
{
    // The three lists must together name each public field of the task, apart from "tag", which is
    // checked by its name. A field in none of them ends in the branch for new variables and fails
    // there.
    struct Case
    {
        const char* task;
        // The fields reset to a new variable holding zero; those emptied; those whose variable is kept
        // and given the null value.
        std::vector<const char*> zeroed;
        std::vector<const char*> emptied;
        std::vector<const char*> keptAndNulled;
    };
    std::vector<Case> cases;
    for (const char* task : {"BoxCollider.GetCenter", "BoxCollider.GetSize", "BoxCollider2D.GetSize", "CapsuleCollider.GetCenter",
                             "CapsuleCollider.GetDirection", "CapsuleCollider.GetHeight", "CapsuleCollider.GetRadius",
                             "CharacterController.GetCenter", "CharacterController.GetHeight", "CharacterController.GetRadius",
                             "CharacterController.GetSlopeLimit", "CharacterController.GetStepOffset", "CharacterController.GetVelocity",
                             "CircleCollider2D.GetRadius"})
        cases.push_back({task, {"storeResult"}, {"targetGameObject"}, {}});
    // Move and SimpleMove set no property, but they reset in the same way as the setters: one
    // value field, here "motion" and "speed", next to the target.
    const std::pair<const char*, const char*> setters[] = {
        {"BoxCollider.SetCenter", "center"},          {"BoxCollider.SetSize", "size"},
        {"BoxCollider2D.SetSize", "size"},            {"CapsuleCollider.SetCenter", "center"},
        {"CapsuleCollider.SetDirection", "direction"}, {"CapsuleCollider.SetHeight", "height"},
        {"CapsuleCollider.SetRadius", "radius"},      {"CharacterController.SetCenter", "center"},
        {"CharacterController.SetHeight", "height"},  {"CharacterController.SetRadius", "radius"},
        {"CharacterController.SetSlopeLimit", "slopeLimit"}, {"CharacterController.SetStepOffset", "stepOffset"},
        {"CharacterController.Move", "motion"},       {"CharacterController.SimpleMove", "speed"},
        {"CircleCollider2D.SetRadius", "radius"},
    };
    for (const auto& [task, field] : setters)
        cases.push_back({task, {field}, {"targetGameObject"}, {}});
    cases.push_back({"CharacterController.IsGrounded", {}, {"targetGameObject"}, {}});
    // The tag field is in none of the lists, because its check differs from that of the other new
    // variables: it must hold an empty text and not a null one.
    cases.push_back({"CharacterController.HasColliderHit", {}, {"targetGameObject", "otherGameObject"}, {}});
    // For the behaviour tasks targetObject goes into the third list: the variable itself must
    // survive the reset and just its value becomes null, so a field tied to a tree variable keeps
    // that tie.
    cases.push_back({"Behaviour.GetEnabled", {"storeResult"}, {}, {"targetObject"}});
    cases.push_back({"Behaviour.IsEnabled", {}, {}, {"targetObject"}});
    cases.push_back({"Behaviour.SetEnabled", {"enabled"}, {}, {"targetObject"}});

    // The object and its light give the reference fields something other than null to hold, so
    // that a reset which left them alone would be seen.
    GameObjectRef held = At("Held", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::Light> light = held->AddComponent<QuarnEngine::Light>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.task);
        const scripting::ScriptClass* taskClass = ColliderClassNamed(ColliderTaskName(c.task));
        ASSERT_NE(taskClass, nullptr);
        Ref<TreeTask> task = TaskReflection::CreateInstanceOf<TreeTask>(taskClass);
        // Every field holds a named variable with a value of its own first.
        std::vector<Ref<SharedVariable>> before;
        for (const scripting::ScriptField* field : taskClass->GetPublicInstanceFields())
        {
            // The variable is made from the field's declared type, so this loop fits any task
            // whose public fields hold shared variables. The name and the shared flag set next
            // mark it as the old one, since a new variable has neither.
            Ref<SharedVariable> variable = TaskReflection::CreateInstanceOf<SharedVariable>(field->GetType());
            variable->SetName("designer");
            variable->SetIsShared(true);
            const std::string fieldName = field->GetName();
            if (fieldName == "targetGameObject" || fieldName == "otherGameObject")
                variable->SetValue(scripting::Value(Ref<QuarnEngine::Object>(held.Get())));
            else if (fieldName == "targetObject")
                variable->SetValue(scripting::Value(Ref<QuarnEngine::Object>(light.Get())));
            else if (fieldName == "tag")
                variable->SetValue(scripting::Value(std::string("Player")));
            field->SetValue(task.Get(), scripting::Value(variable));
            // These references also keep the old variables alive through the reset. Were one
            // freed, a new variable could be given the same address and the pointer comparison
            // below would take it for the old one.
            before.push_back(variable);
        }
        task->RestoreDefaults();
        size_t index = 0;
        // Walks the same field list as the loop that filled "before", so index pairs each field
        // with its old variable. Both loops must visit each field, without skipping, or the pairs
        // would shift.
        for (const scripting::ScriptField* field : taskClass->GetPublicInstanceFields())
        {
            const std::string name = field->GetName();
            SCOPED_TRACE(name);
            const scripting::Value now = field->GetValue(task.Get());
            // A dynamic_cast of a null pointer gives null, so an emptied field arrives here as a
            // null variable. The value in "now" must outlive this pointer, as it holds the object
            // during the checks.
            auto* variable = dynamic_cast<SharedVariable*>(now.GetObject());
            const Ref<SharedVariable>& old = before[index++];
            // Compares by text, not by pointer, because name is a std::string; an empty list gives
            // false.
            auto listed = [&](const std::vector<const char*>& names) {
                for (const char* listedName : names)
                    if (name == listedName)
                        return true;
                return false;
            };
            if (listed(c.emptied))
                EXPECT_EQ(variable, nullptr);
            else if (listed(c.keptAndNulled))
            {
                EXPECT_EQ(variable, old.Get());
                ASSERT_NE(variable, nullptr);
                EXPECT_TRUE(variable->GetValue().IsNull());
            }
            else
            {
                ASSERT_NE(variable, nullptr);
                EXPECT_NE(variable, old.Get()) << "a new variable";
                EXPECT_EQ(variable->GetName(), "");
                EXPECT_FALSE(variable->GetIsShared());
                if (name == "tag")
                {
                    auto* text = dynamic_cast<SharedString*>(variable);
                    ASSERT_NE(text, nullptr);
                    EXPECT_EQ(text->ReadValue(), "");
                    // Reading a null text could look the same as reading an empty one, so the null
                    // state is asked for separately.
                    EXPECT_FALSE(text->IsValueNull()) << "the empty text, not no text";
                }
                else
                {
                    EXPECT_TRUE(listed(c.zeroed)) << "a field the case does not name";
                    // Zero is not written out for each type: it is whatever a newly created
                    // variable of the field's declared type prints.
                    EXPECT_EQ(variable->ToString(), TaskReflection::CreateInstanceOf<SharedVariable>(field->GetType())->ToString())
                        << "holding zero";
                }
            }
        }
    }
}

// Move, IsGrounded, SimpleMove and GetVelocity on a controller above a floor: down onto the floor it
// stands; lifted off it, IsGrounded fails and so the tree.
TEST_F(ColliderTaskScene, ControllerTasksMoveTheControllerAndAnswerWhetherItStands)
{
    // The box is 1 unit high around y = -0.5, so the top of the floor lies at y = 0.
    GameObjectRef ground = At("Ground", Vector3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(40.0f, 1.0f, 40.0f));
    struct Case
    {
        const char* name;
        const char* motion;
        TaskStatus expected;
    };
    // Both cases run the same four tasks. After the downward move IsGrounded succeeds and the
    // sequence goes on to its end; after the upward move it fails, which ends the sequence before
    // SimpleMove and GetVelocity.
    const Case cases[] = {{"down onto the floor", "\"(0, -0.5, 0)\"", TaskStatus::Success}, {"up into the air", "\"(0, 1, 0)\"", TaskStatus::Failure}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectRef walker = At("Walker", Vector3(0.0f, 1.1f, 0.0f));
        Ref<QuarnEngine::CharacterController> controller = walker->AddComponent<QuarnEngine::CharacterController>();
        harness.StepFrame();
        // Read after the frame has passed, so a shift made by that frame is not counted as the
        // work of the tree.
        const Vector3 start = walker->get_transform()->get_position();
        ColliderTreeText text;
        const std::string move = text.Task(ColliderTaskName("CharacterController.Move"), "\"motion\":" + ColliderJsonVariable("SharedVector3", "", c.motion));
        const std::string grounded = text.Task(ColliderTaskName("CharacterController.IsGrounded"));
        const std::string simpleMove = text.Task(ColliderTaskName("CharacterController.SimpleMove"),
                                                 "\"speed\":" + ColliderJsonVariable("SharedVector3", "", "\"(0, 0, 2)\""));
        const std::string velocity = text.Task(ColliderTaskName("CharacterController.GetVelocity"),
                                               "\"storeResult\":" + ColliderJsonVariable("SharedVector3", "velocity"));
        TreeRef tree = StartStored(walker, text.Task("Quarn.BehaviourTree.Tasks.Sequence", "", {move, grounded, simpleMove, velocity}),
                                   "[" + ColliderJsonVariable("SharedVector3", "velocity", "\"(9, 9, 9)\"") + "]");
        const std::string sentinel = VariableValueText(tree, "velocity");
        EXPECT_EQ(RunToEnd(tree), c.expected);
        const Vector3 moved = walker->get_transform()->get_position();
        if (c.expected == TaskStatus::Success)
        {
            // The floor may stop the walker before it has gone the full 0.5, so just a clear drop
            // is asked for. The forward distance is likewise left open and its direction alone is
            // checked.
            EXPECT_LT(moved.y, start.y - 0.01f) << "moved down";
            EXPECT_GT(moved.z, start.z) << "the simple move went forward";
            // The controller must not have moved again since GetVelocity ran, or the two
            // velocities could differ. That holds because RunToEnd stops stepping as soon as the
            // tree has ended.
            const Vector3 engineVelocity = controller->get_velocity();
            EXPECT_EQ(VariableValueText(tree, "velocity"),
                      ColliderVariableText(ColliderClassNamed("Quarn.BehaviourTree.Tasks.SharedVector3"),
                                     scripting::Value::FromStruct(scripting::ClassOf<Vector3>(), &engineVelocity)));
            EXPECT_NE(VariableValueText(tree, "velocity"), sentinel);
        }
        else
        {
            // Nothing is in the way upwards, so the whole distance of 1 is expected, with a small
            // tolerance for float arithmetic. The z value must match exactly, as no task that ran
            // had a sideways part in its motion.
            EXPECT_NEAR(moved.y, start.y + 1.0f, 1e-3f) << "moved up";
            EXPECT_EQ(moved.z, start.z) << "the tree stopped before the simple move";
            EXPECT_EQ(VariableValueText(tree, "velocity"), sentinel);
        }
        QuarnEngine::Object::DestroyImmediate(walker);
    }
}

// HasColliderHit under a selector that re-evaluates it while Idle runs: the hits of moves made between
// two ticks reach it; an accepted hit stores the object and the next tick aborts to it.
TEST_F(ColliderTaskScene, HasColliderHitSeesTheHitsItIsHandedWhoseObjectCarriesTheTag)
{
    // The walls stand at x = 3 and x = -3 with the walker starting between them, so the sign of a
    // move decides which tag it runs into.
    GameObjectRef finishWall = WallAt("FinishWall", Vector3(3.0f, 0.0f, 0.0f), "Finish");
    GameObjectRef playerWall = WallAt("PlayerWall", Vector3(-3.0f, 0.0f, 0.0f), "Player");
    struct Case
    {
        const char* name;
        const char* tag;
        // Sideways moves made between two ticks: +4 reaches the Finish wall, -8 from there the Player wall.
        std::vector<float> moves;
        // The object stored, or null when the hits were ignored and the tree still runs.
        const char* stored;
    };
    // With the tag "Player" and the moves +4 and -8, the first move meets the Finish wall and is
    // ignored, then the second meets the Player wall and is stored. With an empty tag both hits
    // are accepted and the later one replaces the earlier. The match respects case, so "player"
    // does not accept the Player wall.
    const Case cases[] = {
        {"no tag: any object", "", {4.0f}, "FinishWall"},
        {"no tag: the last of two hits", "", {4.0f, -8.0f}, "PlayerWall"},
        {"another tag is ignored", "Player", {4.0f}, nullptr},
        {"the ignored hit leaves the accepted one", "Player", {4.0f, -8.0f}, "PlayerWall"},
        {"the tag in another case is ignored", "player", {-4.0f}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectRef walker = At("Walker", Vector3(0.0f, 0.0f, 0.0f));
        Ref<QuarnEngine::CharacterController> controller = walker->AddComponent<QuarnEngine::CharacterController>();
        harness.StepFrame();
        ColliderTreeText text;
        const std::string hit = text.Task(ColliderTaskName("CharacterController.HasColliderHit"),
                                          "\"tag\":" + ColliderJsonVariable("SharedString", "", ColliderJsonQuoted(c.tag)) +
                                              ",\"otherGameObject\":" + ColliderJsonVariable("SharedGameObject", "other"));
        const std::string idle = text.Task("Quarn.BehaviourTree.Tasks.Idle");
        // In the first tick the hit task fails and Idle keeps the selector running. With
        // AbortOwnBranch the failed child is tested again while Idle runs, and its success then
        // ends Idle and the selector with it.
        TreeRef tree = StartStored(walker, text.Task("Quarn.BehaviourTree.Tasks.Selector", "\"AbortKind\":\"AbortOwnBranch\"", {hit, idle}),
                                   "[" + ColliderJsonVariable("SharedGameObject", "other") + "]");
        // This tick must come before the moves: it brings the tree to the point where the hit task
        // has failed once and Idle is running, which the checks on status and contact below
        // confirm.
        harness.StepFrame();
        ASSERT_EQ(tree->GetExecutionStatus(), TaskStatus::Running);
        auto* root = dynamic_cast<TreeBranchTask*>(tree->GetSource()->GetRootTask().Get());
        ASSERT_NE(root, nullptr);
        // The hit task was written as the first child, hence index 0. The reference keeps it
        // alive, so it can still be questioned after the tree has ended.
        Ref<Cc::HasColliderHit> task(dynamic_cast<Cc::HasColliderHit*>((*root->GetChildren())[0].Get()));
        ASSERT_TRUE(task);
        EXPECT_FALSE(task->GetContactSeen());
        // The test moves the controller itself, outside the tree, so the hits arrive while no task
        // is being stepped.
        for (float x : c.moves)
            controller->Move(Vector3(x, 0.0f, 0.0f));
        // Reads the tree variable anew at each call, so the same helper serves before and after
        // the variable has been written.
        auto other = [&] { return dynamic_cast<SharedGameObject*>(tree->FindVariable("other").Get())->ReadValue(); };
        EXPECT_EQ(task->GetContactSeen(), c.stored != nullptr) << "seen at the hit, before the next tick";
        harness.StepFrame();
        if (c.stored == nullptr)
        {
            EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Running);
            EXPECT_FALSE(QuarnEngine::Object::OperatorBool(other()));
        }
        else
        {
            EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
            ASSERT_TRUE(QuarnEngine::Object::OperatorBool(other()));
            EXPECT_EQ(other()->get_name(), c.stored);
            // Popped, it has forgotten the hit: a new run fails until another arrives.
            EXPECT_FALSE(task->GetContactSeen());
            // Stepped by hand, as the tree is over by now; the task has to fail because the hit
            // was cleared and not because of the tag.
            EXPECT_EQ(task->Step(), TaskStatus::Failure);
        }
        QuarnEngine::Object::DestroyImmediate(walker);
    }

    // A hit made while the task is not on the running path (the move before it in the sequence) is
    // not seen.
    GameObjectRef walker = At("Walker", Vector3(0.0f, 0.0f, 0.0f));
    walker->AddComponent<QuarnEngine::CharacterController>();
    harness.StepFrame();
    ColliderTreeText text;
    // Here the tree makes the move itself, in a step that comes before the hit task has begun. The
    // wall is met during that step, and by the time the hit task is reached there is nothing for
    // it to report.
    const std::string move = text.Task(ColliderTaskName("CharacterController.Move"), "\"motion\":" + ColliderJsonVariable("SharedVector3", "", "\"(4, 0, 0)\""));
    const std::string hit = text.Task(ColliderTaskName("CharacterController.HasColliderHit"));
    TreeRef tree = StartStored(walker, text.Task("Quarn.BehaviourTree.Tasks.Sequence", "", {move, hit}));
    EXPECT_EQ(RunToEnd(tree), TaskStatus::Failure);
    // Without this check the failure above could simply mean that the walker had not moved.
    EXPECT_GT(walker->get_transform()->get_position().x, 1.5f) << "the move reached the wall";

    // A reset leaves a hit seen in place; only Conclude forgets it.
    Ref<Cc::HasColliderHit> task = MakeRef<Cc::HasColliderHit>();
    // This task is built by hand, outside any tree, so it needs a variable to store into. No tag
    // is given to it, and the hit is accepted whatever the object's tag.
    task->otherGameObject = MakeRef<SharedGameObject>();
    Ref<QuarnEngine::ControllerColliderHit> record = MakeRef<QuarnEngine::ControllerColliderHit>();
    // The collider is all that is filled in; the task has to arrive at the wall's object from
    // there.
    record->collider = finishWall->GetComponent<QuarnEngine::BoxCollider>();
    task->OnControllerColliderHit(record.Get());
    EXPECT_EQ(task->otherGameObject->ReadValue(), finishWall);
    // The reset also empties otherGameObject, so from here on the test looks at the contact flag
    // and the step result and no longer at the stored object.
    task->RestoreDefaults();
    EXPECT_TRUE(task->GetContactSeen());
    EXPECT_EQ(task->Step(), TaskStatus::Success);
    task->Conclude();
    EXPECT_EQ(task->Step(), TaskStatus::Failure);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The behaviour tasks on what targetObject holds: a light, a disabled script component (a second tree
// component), a collider (no behaviour) or nothing.
TEST_F(ColliderTaskScene, BehaviourTasksReadTestAndSwitchTheHeldBehaviour)
{
    // One object carries all three possible targets, while the trees run on an object of their
    // own. Removing a runner after its row therefore leaves the targets in place.
    GameObjectRef held = At("Held", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::Light> light = held->AddComponent<QuarnEngine::Light>();
    TreeRef script = held->AddComponent<Quarn::BehaviourTree::Tasks::BehaviorTree>();
    // Enabling this component is itself one of the cases, and it must not set a second tree going
    // when that happens.
    script->SetStartOnEnable(false);
    Ref<QuarnEngine::BoxCollider> collider = held->AddComponent<QuarnEngine::BoxCollider>();
    const std::vector<Ref<QuarnEngine::Object>> objects = {Ref<QuarnEngine::Object>(light.Get()), Ref<QuarnEngine::Object>(script.Get()),
                                                           Ref<QuarnEngine::Object>(collider.Get())};
    // The first three values double as positions in the objects list above, so the two orders must
    // stay the same. kNothing has no entry there and is not written into the tree text as a
    // number.
    enum Target
    {
        kLight,
        kScript,
        kCollider,
        kNothing,
    };
    // The enabled member matters to the SetEnabled rows alone; in the others it is not written
    // into the tree.
    struct Case
    {
        const char* task;
        Target target;
        bool enabled;
        TaskStatus expected;
        // The state GetEnabled stores (-1: "state" keeps its first value), and each behaviour's state after.
        int stored;
        bool lightAfter;
        bool scriptAfter;
    };
    // Each row starts with the light on and the script off. IsEnabled on the script fails because
    // the script is off, while GetEnabled on it succeeds and stores false: reading a disabled
    // state is not a failure. On the collider all three tasks fail and both behaviours keep their
    // state.
    const Case cases[] = {
        {"IsEnabled", kLight, false, TaskStatus::Success, -1, true, false},
        {"IsEnabled", kScript, false, TaskStatus::Failure, -1, true, false},
        {"IsEnabled", kCollider, false, TaskStatus::Failure, -1, true, false},
        {"IsEnabled", kNothing, false, TaskStatus::Failure, -1, true, false},
        {"GetEnabled", kLight, false, TaskStatus::Success, 1, true, false},
        {"GetEnabled", kScript, false, TaskStatus::Success, 0, true, false},
        {"GetEnabled", kCollider, false, TaskStatus::Failure, -1, true, false},
        {"SetEnabled", kLight, false, TaskStatus::Success, -1, false, false},
        {"SetEnabled", kScript, true, TaskStatus::Success, -1, true, true},
        {"SetEnabled", kCollider, true, TaskStatus::Failure, -1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.task) + " on target " + std::to_string(c.target));
        // The SetEnabled rows change these shared components, so both are put back before each row
        // and the table does not depend on its order.
        light->set_enabled(true);
        script->set_enabled(false);
        // For kScript the stored value is 1, the second entry of the list. For kNothing it is left
        // out, so the variable is present but refers to no object.
        std::string members = "\"targetObject\":" +
                              ColliderJsonVariable("SharedObject", "", c.target == kNothing ? "" : std::to_string(static_cast<int>(c.target)));
        if (std::string(c.task) == "GetEnabled")
            members += ",\"storeResult\":" + ColliderJsonVariable("SharedBool", "state");
        if (std::string(c.task) == "SetEnabled")
            members += ",\"enabled\":" + ColliderJsonVariable("SharedBool", "", c.enabled ? "true" : "false");
        ColliderTreeText text;
        // The sentinel is the opposite of what a read of either behaviour would store.
        const bool sentinel = c.stored != 1;
        TreeRef tree = StartStored(At("Runner", Vector3(0.0f, 0.0f, 0.0f)), text.Task(ColliderTaskName(std::string("Behaviour.") + c.task), members),
                                   "[" + ColliderJsonVariable("SharedBool", "state", sentinel ? "true" : "false") + "]", objects);
        EXPECT_EQ(RunToEnd(tree), c.expected);
        const bool state = dynamic_cast<SharedBool*>(tree->FindVariable("state").Get())->ReadValue();
        // With -1 the first value is expected back; otherwise 1 stands for true and 0 for false.
        EXPECT_EQ(state, c.stored == -1 ? sentinel : c.stored == 1);
        EXPECT_EQ(light->get_enabled(), c.lightAfter);
        EXPECT_EQ(script->get_enabled(), c.scriptAfter);
        QuarnEngine::Object::DestroyImmediate(tree->get_gameObject());
    }
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
