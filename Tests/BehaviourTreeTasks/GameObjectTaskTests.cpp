/*
 * Runs game object, input and debug drawing tasks in trees against objects of a test scene. The
 * fixture puts its own functions in place of three engine entries: axis and mouse values come from
 * g_Engine, and drawn lines are recorded there. It also installs a tag manager that knows "Enemy".
 * A test fills a task's shared variables, passes the task to RunTree, and then checks the status
 * together with the stored result, the scene or the record. SetUp must run before the first engine
 * call, and it clears g_Engine because that is shared by the tests of the process.
 */
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/BehaviourTree/Tasks/GameObject/GameObjectTasks.h"
#include "Scripts/BehaviourTree/Tasks/Input/InputTasks.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Go = Quarn::BehaviourTree::Tasks::GameObjectTasks;
namespace In = Quarn::BehaviourTree::Tasks::InputTasks;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace GameObjectTaskScripts
{
// Keeps what each "Hear" message brought.
class Listener : public QuarnEngine::ScriptBehaviour
{
public:
    // Keeps the values in order of arrival, so the test can tell the first message from the second
    // by index.
    void Hear(scripting::Value value) { heard.push_back(value); }
    std::vector<scripting::Value> heard;
};
} // namespace GameObjectTaskScripts

SCRIPT_REGISTER_CLASS(GameObjectTaskScripts::Listener, "Quarn.BehaviourTree.TaskTests.dll", "GameObjectTaskScripts", "Listener")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The send message task knows its receiver's method only as text, so the method has to be
    // registered under the name the test sends.
    c.Method<&GameObjectTaskScripts::Listener::Hear>("Hear");
}

namespace
{
// What the engine entries the tests stand in for answer, and the lines drawn.
struct ScriptedEngine
{
    std::map<std::string, float> axes;
    Vector3f mouse{0, 0, 0};
    struct Line
    {
        Vector3 start;
        Vector3 end;
        QuarnEngine::Color color;
        float duration;
        bool depthTest;
    };
    std::vector<Line> lines;
};
// Global because the replaced entries are plain functions, which have no fixture to reach their
// data through.
ScriptedEngine g_Engine;

float ScriptedAxis(const char* name)
{
    // A null name is looked up as the empty text, since a std::string cannot be built from null.
    // An axis the test did not set reads as 0.
    const auto found = g_Engine.axes.find(name != nullptr ? name : "");
    return found != g_Engine.axes.end() ? found->second : 0.0f;
}
void ScriptedMouse(Vector3f* out)
{
    *out = g_Engine.mouse;
}
void ScriptedDrawLine(const void* start, const void* end, const void* color, float duration, bool depthTest)
{
    // Stores copies of the points and the colour, so the record does not depend on the caller's
    // memory after the call.
    g_Engine.lines.push_back({*static_cast<const Vector3*>(start), *static_cast<const Vector3*>(end), *static_cast<const QuarnEngine::Color*>(color),
                              duration, depthTest});
}

// Makes a task and resets it, so the test begins from what RestoreDefaults leaves. Several tests
// write through the task's variables right afterwards, so those must not be null at that point.
template<class T>
Ref<T> Fresh()
{
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    return task;
}
} // namespace

class GameObjectTaskTest : public TaskSceneTest
{
protected:
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        m_Tags = static_cast<TagManager*>(ProduceObject(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Tags->ResetToBuiltIns();
        // Added after the reset to the built-in tags, for the tests that set, compare and search
        // by this tag.
        m_Tags->RegisterTag(20000, "Enemy");
        SetGlobalManager(kTagManagerSlot, m_Tags);
        // Drops axes, mouse position and lines of an earlier test. The line test counts on this,
        // as it expects exactly two lines in the record.
        g_Engine = ScriptedEngine();
        // In front of the engine's entries, before the first call resolves them.
        scripting::RegisterInternalCall("QuarnEngine.Input::GetAxis(System.String)", &ScriptedAxis);
        scripting::RegisterInternalCall("QuarnEngine.Input::INTERNAL_get_mousePosition(QuarnEngine.Vector3&)", &ScriptedMouse);
        scripting::RegisterInternalCall(
            "QuarnEngine.Debug::INTERNAL_CALL_DrawLine(QuarnEngine.Vector3&,QuarnEngine.Vector3&,QuarnEngine.Color&,System.Single,System.Boolean)",
            &ScriptedDrawLine);
    }
    void TearDown() override
    {
        // The scene goes first, while the tag manager is still in its slot. The slot is then
        // emptied before the manager is destroyed, so it does not point at a dead object.
        TaskSceneTest::TearDown();
        SetGlobalManager(kTagManagerSlot, nullptr);
        DestroyObjectNow(m_Tags);
    }

private:
    TagManager* m_Tags = nullptr;
};

TEST_F(GameObjectTaskTest, ObjectsAreFoundTestedAndChanged)
{
    Ref<QuarnEngine::GameObject> parent = MakeObject("Parent");
    Ref<QuarnEngine::GameObject> child = MakeObject("Child");
    child->get_transform()->set_parent(parent->get_transform());
    // Switches off the parent's own flag only. The child keeps its flag, so it counts as active by
    // itself but not in the hierarchy, while the parent fails both checks.
    parent->SetActive(false);
    struct ActiveCase
    {
        Ref<QuarnEngine::GameObject> target;
        TaskStatus self;
        TaskStatus hierarchy;
    };
    for (const ActiveCase& c : {ActiveCase{child, TaskStatus::Success, TaskStatus::Failure}, ActiveCase{parent, TaskStatus::Failure, TaskStatus::Failure}})
    {
        Ref<Go::IsActiveSelf> self = Fresh<Go::IsActiveSelf>();
        self->targetGameObject = SharedGameObject::FromGameObject(c.target);
        Ref<Go::IsActiveInHierarchy> hierarchy = Fresh<Go::IsActiveInHierarchy>();
        hierarchy->targetGameObject = SharedGameObject::FromGameObject(c.target);
        EXPECT_EQ(RunTree(self), c.self);
        EXPECT_EQ(RunTree(hierarchy), c.hierarchy);
    }
    // The task acts on the parent, yet the child is checked: its own flag was never off, so it is
    // active again as soon as the parent is.
    Ref<Go::SetActive> activate = Fresh<Go::SetActive>();
    activate->targetGameObject = SharedGameObject::FromGameObject(parent);
    activate->active->WriteValue(true);
    EXPECT_EQ(RunTree(activate), TaskStatus::Success);
    EXPECT_TRUE(child->get_activeInHierarchy());

    Ref<Go::SetTag> tag = Fresh<Go::SetTag>();
    tag->targetGameObject = SharedGameObject::FromGameObject(child);
    tag->tag->WriteValue("Enemy");
    EXPECT_EQ(RunTree(tag), TaskStatus::Success);
    Ref<Go::CompareTag> compare = Fresh<Go::CompareTag>();
    compare->targetGameObject = SharedGameObject::FromGameObject(child);
    compare->tag->WriteValue("Enemy");
    EXPECT_EQ(RunTree(compare), TaskStatus::Success);
    // The same task runs again with another value, so the tag has to be read during the run and
    // not kept from the first one.
    compare->tag->WriteValue("Player");
    EXPECT_EQ(RunTree(compare), TaskStatus::Failure);
    Ref<Go::GetTag> getTag = Fresh<Go::GetTag>();
    getTag->targetGameObject = SharedGameObject::FromGameObject(child);
    EXPECT_EQ(RunTree(getTag), TaskStatus::Success);
    EXPECT_EQ(getTag->storeResult->ReadValue(), "Enemy");

    Ref<Go::Find> find = Fresh<Go::Find>();
    find->gameObjectName = SharedString::FromString("Child");
    // The result variable is supplied by the test, and the task writes the object it found into
    // it.
    find->storeResult = MakeRef<SharedGameObject>();
    EXPECT_EQ(RunTree(find), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(find->storeResult->ReadValue(), child));
    // This run starts with the child still stored from the run before, so the null checked below
    // must have been written by the task. A tree cannot learn from the status whether something
    // was found; it has to look at the stored object.
    find->gameObjectName->WriteValue("Nobody");
    EXPECT_EQ(RunTree(find), TaskStatus::Success) << "nothing found is stored as null";
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(find->storeResult->ReadValue()));

    // Made without the reset, which would leave null in the tag and the result. The test supplies
    // both variables itself.
    Ref<Go::FindWithTag> withTag = MakeRef<Go::FindWithTag>();
    withTag->tag = SharedString::FromString("Enemy");
    withTag->storeResult = MakeRef<SharedGameObject>();
    EXPECT_EQ(RunTree(withTag), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(withTag->storeResult->ReadValue(), child));

    // Every run appends: two runs over one match leave two entries.
    Ref<Go::FindGameObjectsWithTag> all = MakeRef<Go::FindGameObjectsWithTag>();
    all->tag = SharedString::FromString("Enemy");
    // The test keeps its own reference to the list and counts through it. That works only while
    // the task adds to the list it was given instead of storing a new one.
    Ref<GameObjectList> list = MakeRef<GameObjectList>();
    all->storeResult = SharedGameObjectList::FromList(list);
    EXPECT_EQ(RunTree(all), TaskStatus::Success);
    EXPECT_EQ(RunTree(all), TaskStatus::Success);
    EXPECT_EQ(list->Count(), 2);
    // No object in this test carries this tag, so the run adds nothing and the count stays at 2,
    // with success as the status.
    all->tag->WriteValue("Finish");
    EXPECT_EQ(RunTree(all), TaskStatus::Success);
    EXPECT_EQ(list->Count(), 2) << "no match leaves the list";

    Ref<Go::GetComponent> component = Fresh<Go::GetComponent>();
    component->targetGameObject = SharedGameObject::FromGameObject(child);
    // The component type is given as text. The stored component is compared with the child's
    // transform as an engine object, hence the conversion to a plain Object reference.
    component->type->WriteValue("Transform");
    EXPECT_EQ(RunTree(component), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(component->storeResult->ReadValue(), Ref<QuarnEngine::Object>(child->get_transform().Get())));
    // The child has no such component. The task still succeeds and overwrites the transform of the
    // previous run with null.
    component->type->WriteValue("Light");
    EXPECT_EQ(RunTree(component), TaskStatus::Success);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(component->storeResult->ReadValue()));
}

// The tag finders' reset writes null into both variables they hold: no text into the tag, which
// differs from the empty text, and no object or list into the result.
TEST_F(GameObjectTaskTest, TagFindersResetTheirTagToNoTextAndTheirResultToNull)
{
    Ref<QuarnEngine::GameObject> found = MakeObject("Found");
    Ref<Go::FindWithTag> withTag = MakeRef<Go::FindWithTag>();
    withTag->storeResult = SharedGameObject::FromGameObject(found);
    Ref<Go::FindGameObjectsWithTag> all = MakeRef<Go::FindGameObjectsWithTag>();
    all->storeResult = SharedGameObjectList::FromList(MakeRef<GameObjectList>());
    struct Case
    {
        const char* name;
        TreeTask* task;
        // Points at the task's own reference, not at the variable, so the loop can swap the
        // variable and also see one that the reset puts there.
        Ref<SharedString>* tag;
        SharedVariable* result;
    };
    const Case cases[] = {{"FindWithTag", withTag.Get(), &withTag->tag, withTag->storeResult.Get()},
                          {"FindGameObjectsWithTag", all.Get(), &all->tag, all->storeResult.Get()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With a variable held, the reset must write into that same variable, as others may refer
        // to it. With none held, it must create one, or the assertion below stops the test.
        for (bool held : {true, false})
        {
            *c.tag = held ? SharedString::FromString("Enemy") : nullptr;
            SharedString* before = c.tag->Get();
            c.task->RestoreDefaults();
            ASSERT_TRUE(*c.tag != nullptr);
            if (held)
                EXPECT_EQ(c.tag->Get(), before) << "written into the variable held";
            // A null text also reads as "", so ReadValue alone could not tell it from an empty
            // text; IsValueNull can.
            EXPECT_TRUE((*c.tag)->IsValueNull()) << "no text";
            EXPECT_EQ((*c.tag)->ReadValue(), "");
            EXPECT_TRUE(c.result->GetValue().IsNull());
        }
    }
}

TEST_F(GameObjectTaskTest, InstantiateClonesTheTargetAndDestroyRemovesIt)
{
    Ref<QuarnEngine::GameObject> original = MakeObject("Crate");
    Ref<Go::Instantiate> instantiate = Fresh<Go::Instantiate>();
    instantiate->targetGameObject = SharedGameObject::FromGameObject(original);
    // A position away from the origin, with three different numbers, shows that the clone is
    // placed there and that no axes are swapped.
    instantiate->position->WriteValue(Vector3(1, 2, 3));
    instantiate->storeResult = MakeRef<SharedGameObject>();
    EXPECT_EQ(RunTree(instantiate), TaskStatus::Success);
    Ref<QuarnEngine::GameObject> clone = instantiate->storeResult->ReadValue();
    // Ends the test here if nothing was cloned, because the lines below read the clone's
    // transform.
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(clone));
    EXPECT_FALSE(QuarnEngine::Object::OperatorEqual(clone, original));
    const Vector3 at = clone->get_transform()->get_position();
    EXPECT_TRUE(at.x == 1 && at.y == 2 && at.z == 3);

    Ref<Go::DestroyImmediate> destroy = Fresh<Go::DestroyImmediate>();
    destroy->targetGameObject = SharedGameObject::FromGameObject(clone);
    EXPECT_EQ(RunTree(destroy), TaskStatus::Success);
    // The test still holds its reference, so the reference itself is not null. The engine's own
    // test for a live object turns false once the object is destroyed.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(clone));
}

TEST_F(GameObjectTaskTest, LayersAreReadByNameAndSetByName)
{
    Ref<QuarnEngine::GameObject> object = MakeObject("Layered");
    // Made without a reset, so the next check covers the layer name a new task has by itself.
    Ref<Go::SetLayer> set = MakeRef<Go::SetLayer>();
    EXPECT_EQ(set->layerName->ReadValue(), Go::kDefaultLayerName);
    set->targetGameObject = SharedGameObject::FromGameObject(object);
    set->layerName->WriteValue("Water");
    EXPECT_EQ(RunTree(set), TaskStatus::Success);
    // The name is turned into a number on the way in, here 4, and GetLayer turns that number back
    // into "Water" below.
    EXPECT_EQ(object->get_layer(), 4);
    Ref<Go::GetLayer> get = Fresh<Go::GetLayer>();
    get->targetGameObject = SharedGameObject::FromGameObject(object);
    EXPECT_EQ(RunTree(get), TaskStatus::Success);
    EXPECT_EQ(get->storeResult->ReadValue(), "Water");
}

TEST_F(GameObjectTaskTest, AxesScaleUnlessTheMultiplierIsNoneAndTheMouseDropsItsDepth)
{
    g_Engine.axes["Horizontal"] = 0.5f;
    struct Case
    {
        const char* name;
        bool raw;
        bool unsetMultiplier;
        float expected;
    };
    // The axis reads 0.5 and the multiplier holds 4, so a scaled row expects 0.5 * 4 = 2 and a row
    // without multiplier the bare 0.5. The raw rows expect the same numbers although SetUp
    // replaces only the GetAxis entry, so the raw task has to read through that entry too.
    const Case cases[] = {{"scaled", false, false, 2.0f}, {"multiplier None", false, true, 0.5f}, {"raw, scaled", true, false, 2.0f}, {"raw, None", true, true, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<SharedFloat> multiplier = SharedFloat::FromFloat(4.0f);
        // A variable marked as shared but given no name stands for None. It still holds 4, so a
        // task that overlooked the mark would store 2 instead of 0.5.
        multiplier->SetIsShared(c.unsetMultiplier);
        // Starts at a value no row expects, so a task that stored nothing would fail the check.
        Ref<SharedFloat> out = SharedFloat::FromFloat(-1);
        Ref<TreeTask> task;
        // The two tasks are separate types, so their fields are filled in before either is kept as
        // a plain TreeTask.
        if (c.raw)
        {
            Ref<In::GetAxisRaw> axis = Fresh<In::GetAxisRaw>();
            axis->axisName->WriteValue("Horizontal");
            axis->multiplier = multiplier;
            axis->storeResult = out;
            task = axis;
        }
        else
        {
            Ref<In::GetAxis> axis = Fresh<In::GetAxis>();
            axis->axisName->WriteValue("Horizontal");
            axis->multiplier = multiplier;
            axis->storeResult = out;
            task = axis;
        }
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        EXPECT_EQ(out->ReadValue(), c.expected);
    }

    // The depth of 9 has no place in the stored two-part value; only 30 and 40 may arrive.
    g_Engine.mouse = Vector3f(30, 40, 9);
    Ref<In::GetMousePosition> mouse = Fresh<In::GetMousePosition>();
    EXPECT_EQ(RunTree(mouse), TaskStatus::Success);
    EXPECT_TRUE(mouse->storeResult->ReadValue() == QuarnEngine::Vector2(30, 40));
    EXPECT_EQ(Fresh<In::GetButton>()->buttonName->ReadValue(), In::kDefaultButtonName);
}

TEST_F(GameObjectTaskTest, DebugLinesAndRaysAreDrawnForOneFrameWithDepthTest)
{
    // Gets no colour from the test, so the white expected below is the task's own default.
    Ref<Go::DrawLine> line = MakeRef<Go::DrawLine>();
    line->start = SharedVector3::FromVector3(Vector3(1, 0, 0));
    line->end = SharedVector3::FromVector3(Vector3(1, 5, 0));
    Ref<Go::DrawRay> ray = MakeRef<Go::DrawRay>();
    ray->start = SharedVector3::FromVector3(Vector3(1, 1, 1));
    // A direction and not an end point: from (1, 1, 1) along (0, 0, 2) the line must end at z = 1
    // + 2 = 3. A task that passed the direction on unchanged would give 2.
    ray->direction = SharedVector3::FromVector3(Vector3(0, 0, 2));
    ray->color->WriteValue(QuarnEngine::Color(1, 0, 0, 1));
    EXPECT_EQ(RunTree(line), TaskStatus::Success);
    EXPECT_EQ(RunTree(ray), TaskStatus::Success);
    // Must hold before the record is indexed. The line was run first, so it is entry 0 and the ray
    // entry 1.
    ASSERT_EQ(g_Engine.lines.size(), 2u);
    EXPECT_TRUE(g_Engine.lines[0].end.y == 5 && g_Engine.lines[0].color == QuarnEngine::Color(1, 1, 1, 1)) << "white by default";
    EXPECT_TRUE(g_Engine.lines[1].end.z == 3) << "a ray ends at its start plus its direction";
    EXPECT_TRUE(g_Engine.lines[1].color == QuarnEngine::Color(1, 0, 0, 1));
    // Neither task was given a duration or a depth setting, so both lines must arrive with 0
    // seconds and the depth test on.
    for (const ScriptedEngine::Line& drawn : g_Engine.lines)
    {
        EXPECT_EQ(drawn.duration, 0.0f);
        EXPECT_TRUE(drawn.depthTest);
    }
}

TEST_F(GameObjectTaskTest, LogValueAndSendMessagePassTheHeldVariablesValueOrNothing)
{
    Ref<Go::LogValue> logValue = MakeRef<Go::LogValue>();
    // The task's variable is a holder around another variable. What gets logged is the value of
    // the inner one, 2.5, and not the holder.
    logValue->variable = SharedAnyVariable::FromVariable(SharedFloat::FromFloat(2.5f));
    EXPECT_EQ(RunTree(logValue), TaskStatus::Success);
    EXPECT_EQ(log.Count("2.5"), 1u);
    // This reset lets go of the holder altogether, unlike the reset of the send message task at
    // the end of the test.
    logValue->RestoreDefaults();
    EXPECT_TRUE(logValue->variable == nullptr);
    // Three ways to have nothing to log: no holder, a holder never filled, and a holder filled
    // with a null variable. They must give the same text.
    for (const Ref<SharedAnyVariable>& empty : {Ref<SharedAnyVariable>(), MakeRef<SharedAnyVariable>(), SharedAnyVariable::FromVariable(nullptr)})
    {
        // Cleared for each case, so the count of 1 below belongs to this run alone.
        log.messages.clear();
        logValue->variable = empty;
        EXPECT_EQ(RunTree(logValue), TaskStatus::Success);
        EXPECT_EQ(log.Count(QuarnEngine::Debug::kNullMessageText), 1u);
    }

    Ref<QuarnEngine::GameObject> target = MakeObject("Listener");
    auto* listener = dynamic_cast<GameObjectTaskScripts::Listener*>(AttachBehaviour(target, scripting::ClassOf<GameObjectTaskScripts::Listener>()));
    ASSERT_NE(listener, nullptr);
    Ref<Go::SendMessage> send = MakeRef<Go::SendMessage>();
    // Reset first and filled in afterwards, so that the reset does not undo the target and the
    // message.
    send->RestoreDefaults();
    send->targetGameObject = SharedGameObject::FromGameObject(target);
    send->message = SharedString::FromString("Hear");
    Ref<SharedAnyVariable> value = SharedAnyVariable::FromVariable(SharedString::FromString("hello"));
    EXPECT_EQ(value->ReadValue()->TypeName, "Quarn.BehaviourTree.Tasks.SharedString") << "the holder names the variable's class";
    send->value = value;
    EXPECT_EQ(RunTree(send), TaskStatus::Success);
    // The holder is there but has no variable inside. The message is still delivered, which is why
    // two entries are expected below.
    send->value = SharedAnyVariable::FromVariable(nullptr);
    EXPECT_EQ(RunTree(send), TaskStatus::Success);
    // Done after both runs, so it cannot influence what the listener heard.
    send->RestoreDefaults();
    EXPECT_TRUE(send->value != nullptr) << "a reset leaves the value";
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].GetString(), "hello");
    EXPECT_TRUE(listener->heard[1].IsNull()) << "an empty holder sends no argument";
}
