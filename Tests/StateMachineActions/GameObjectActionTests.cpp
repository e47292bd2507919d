/*
 * Runs the game object actions in small state machines and reads back the variables they stored,
 * the objects they changed and the errors they logged. A case builds its objects, creates an
 * action with restored defaults, sets the fields that matter and hands it to the shared fixture's
 * Run. Many results are there when Run returns; delayed destruction and every-frame actions need
 * further frames from the harness. Many store variables start with a value the right result cannot
 * be, so an action that writes nothing is noticed. Errors are announced to the harness's log
 * before the frame that causes them.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/GameObject/GameObjectActions.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

namespace
{
class GameObjectActions : public StandardActionTest
{
protected:
    static GameObjectRef Make(const std::string& name, const GameObjectRef& parent = nullptr, const Vector3& position = Vector3(0, 0, 0))
    {
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        if (parent)
            made->get_transform()->set_parent(parent->get_transform());
        // Set after the parent, so the position is a world position and not an offset. Middle at
        // (10, 5, 0) under Root at (10, 0, 0) ends up with the local position (0, 5, 0).
        made->get_transform()->set_position(position);
        return made;
    }
    // A reference can still be held after its object was destroyed, so comparing it with null is
    // not enough; this asks whether the object behind it exists.
    static bool Alive(const GameObjectRef& gameObject) { return QuarnEngine::Object::OperatorBool(gameObject); }
    // Maps a missing or destroyed object to "none", which lets a case compare by name without
    // reading from an object that is gone.
    static std::string NameOf(const GameObjectRef& gameObject) { return Alive(gameObject) ? gameObject->get_name() : std::string("none"); }
};

TEST_F(GameObjectActions, ActivateWithResetOnExitAppliesTheOppositeOfTheValueCurrentAtLeave)
{
    struct Case
    {
        bool activateAtLeave;
        bool activeAfterLeave;
    };
    // A reset that restored the objects' earlier state would make them all active in both cases.
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        const GameObjectRef root = Make("Root");
        const GameObjectRef child = Make("Child", root);
        const GameObjectRef grandchild = Make("Grandchild", child);
        Ref<ActivateGameObject> action = Restored<ActivateGameObject>();
        action->gameObject = ObjectSelector(root);
        action->activate = FsmBool::FromBool(false);
        action->resetOnExit = true;
        // Does not finish by itself, so the state stays entered until the event "A" is raised and
        // the case can change things in between.
        Ref<RecorderAction> holder = scripting::MakeRef<RecorderAction>("holder", nullptr);
        Ref<FsmInstance> machine = Run({action, holder});
        EXPECT_FALSE(root->get_activeSelf());
        EXPECT_FALSE(child->get_activeSelf());
        EXPECT_FALSE(grandchild->get_activeSelf());
        // Changed after entry, so the reset shows which value it reads: entry used false, and in
        // the second case true is current at the leave.
        action->activate->WriteValue(c.activateAtLeave);
        // Makes the three objects differ before the leave. A reset that flipped each object's own
        // state would turn root on but child off in the first case, where all three must end up
        // active.
        child->SetActive(true);
        machine->RaiseEvent(Event("A"));
        EXPECT_EQ(root->get_activeSelf(), c.activeAfterLeave) << "activate " << c.activateAtLeave << " at leave";
        EXPECT_EQ(child->get_activeSelf(), c.activeAfterLeave);
        EXPECT_EQ(grandchild->get_activeSelf(), c.activeAfterLeave);
    }
}

TEST_F(GameObjectActions, ActivateWithoutRecursionTouchesOnlyTheTarget)
{
    const GameObjectRef root = Make("Root");
    const GameObjectRef child = Make("Child", root);
    Ref<ActivateGameObject> action = Restored<ActivateGameObject>();
    action->gameObject = ObjectSelector(root);
    action->activate = FsmBool::FromBool(false);
    action->recursive = FsmBool::FromBool(false);
    Run(action);
    EXPECT_FALSE(root->get_activeSelf());
    // This flag is the object's own and not the one inherited from its parents, so the child reads
    // true although its parent is off.
    EXPECT_TRUE(child->get_activeSelf());
}

TEST_F(GameObjectActions, FindClosestWeighsTagsOwnerAndDistance)
{
    const GameObjectRef near = Make("Near", nullptr, Vector3(1, 0, 0));
    const GameObjectRef far = Make("Far", nullptr, Vector3(5, 0, 0));
    near->set_tag("Player");
    far->set_tag("Player");
    // The seeker stands far back on z, so both candidates are about 50 away: Near at the root of 1
    // + 2500, Far at the root of 25 + 2500. The smaller one must win.
    const GameObjectRef owner = Make("Seeker", nullptr, Vector3(0, 0, -50));

    struct Case
    {
        const char* tag;
        bool ignoreOwner;
        const char* expected;
        float distance;
    };
    // With the owner allowed, the untagged seeker finds itself at distance 0. A tag that no object
    // carries gives no object and an infinite distance.
    const Case cases[] = {
        {"Player", true, "Near", std::sqrt(2501.0f)},
        {"Untagged", false, "Seeker", 0.0f},
        {"Respawn", true, "none", std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        Ref<FindClosest> action = Restored<FindClosest>();
        action->gameObject = OwnerSelector();
        action->withTag = FsmString::FromString(c.tag);
        action->ignoreOwner = FsmBool::FromBool(c.ignoreOwner);
        // Seeded with a real object, so "none" in the last case has to be written by the action.
        // The -1 below serves the same end, as no distance is negative.
        action->storeObject = FsmGameObject::FromGameObject(far);
        action->storeDistance = FsmFloat::FromFloat(-1.0f);
        Run(action, owner);
        EXPECT_EQ(NameOf(action->storeObject->ReadValue()), c.expected) << c.tag;
        EXPECT_EQ(action->storeDistance->ReadValue(), c.distance) << c.tag;
    }
}

TEST_F(GameObjectActions, FindGameObjectByNameTagOrBoth)
{
    const GameObjectRef plain = Make("Door");
    const GameObjectRef tagged = Make("Door");
    tagged->set_tag("Finish");
    const GameObjectRef other = Make("Exit");
    other->set_tag("Finish");
    struct Case
    {
        const char* name;
        const char* tag;
        // Null has two meanings here: with an empty name either object tagged "Finish" is
        // accepted, and with a name nothing may be found.
        GameObjectRef expected;
    };
    // "Exit" is tagged "Finish" and is still found with "Untagged", so that tag does not filter in
    // this action. "Door" with "Finish" must skip the first, untagged door.
    const Case cases[] = {{"Exit", "Untagged", other}, {"Door", "Finish", tagged}, {"", "Finish", nullptr}, {"Window", "Untagged", nullptr}};
    for (const Case& c : cases)
    {
        Ref<FindGameObject> action = Restored<FindGameObject>();
        action->objectName = FsmString::FromString(c.name);
        action->withTag = FsmString::FromString(c.tag);
        // The untagged door is not a right answer in any of the cases, so a result left unwritten
        // fails each of them.
        action->storeResult = FsmGameObject::FromGameObject(plain);
        Run(action);
        const GameObjectRef found = action->storeResult->ReadValue();
        if (c.expected)
        {
            // Compares the objects themselves, since two of them share the name "Door".
            EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(found.Get(), c.expected.Get())) << c.name << "/" << c.tag;
        }
        else if (std::string(c.name).empty())
        {
            EXPECT_TRUE(Alive(found) && found->get_tag() == "Finish") << "an empty name gives the first object with the tag";
        }
        else
        {
            EXPECT_FALSE(Alive(found)) << c.name;
        }
    }
    // Not run: with the name left at its default and an empty tag there is nothing to search by,
    // and the action says so through its problem text.
    Ref<FindGameObject> nothing = Restored<FindGameObject>();
    nothing->withTag = FsmString::FromString("");
    EXPECT_EQ(nothing->ProblemText(), FindGameObject::kNothingToFindText);
}

TEST_F(GameObjectActions, GetChildSearchesDepthFirstAndTheDefaultTagSkipsTaggedNamesakes)
{
    const GameObjectRef root = Make("Root");
    const GameObjectRef first = Make("Arm", root);
    first->set_tag("Player");
    const GameObjectRef hand = Make("Hand", first);
    const GameObjectRef second = Make("Arm", root);
    hand->set_tag("Finish");
    struct Case
    {
        const char* name;
        const char* tag;
        GameObjectRef expected;
    };
    // Here "Untagged" does filter: it skips the first "Arm", tagged "Player", and takes the
    // second, while an empty tag takes the first. Name and tag must both match, so "Hand" with
    // "Player" finds nothing, and neither does a search with both empty.
    const Case cases[] = {
        {"Arm", "Untagged", second}, {"Arm", "", first}, {"", "Finish", hand}, {"Hand", "Player", nullptr}, {"", "", nullptr},
    };
    for (const Case& c : cases)
    {
        Ref<GetChild> action = Restored<GetChild>();
        action->gameObject = ObjectSelector(root);
        action->childName = FsmString::FromString(c.name);
        action->withTag = FsmString::FromString(c.tag);
        // Root is never an expected result, so the cases that find nothing also prove that the
        // action clears the variable.
        action->storeResult = FsmGameObject::FromGameObject(root);
        Run(action);
        EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(action->storeResult->ReadValue().Get(), c.expected.Get()))
            << "\"" << c.name << "\" tagged \"" << c.tag << "\" found " << NameOf(action->storeResult->ReadValue());
    }
}

TEST_F(GameObjectActions, ChildByIndexWrapsByTheRemainderAndAnIndexStillOutsideIsRefused)
{
    const GameObjectRef root = Make("Root");
    for (const char* name : {"C0", "C1", "C2"})
        Make(name, root);
    // With three children, 4 leaves the remainder 1 and -3 leaves 0. The remainder keeps the sign
    // of the index, so -1 stays -1 and is outside the range; that is the case tested below.
    const std::pair<int32_t, const char*> cases[] = {{4, "C1"}, {0, "C0"}, {-3, "C0"}};
    for (const auto& [index, expected] : cases)
    {
        Ref<GetChildByIndex> action = Restored<GetChildByIndex>();
        action->gameObject = ObjectSelector(root);
        action->childIndex = FsmInteger::FromInt(index);
        action->storeResult = FsmGameObject::FromGameObject(nullptr);
        EXPECT_TRUE(Finished(Run(action)));
        EXPECT_EQ(NameOf(action->storeResult->ReadValue()), expected) << index;
    }

    Ref<GetChildByIndex> negative = Restored<GetChildByIndex>();
    negative->gameObject = ObjectSelector(root);
    negative->childIndex = FsmInteger::FromInt(-1);
    negative->storeResult = FsmGameObject::FromGameObject(root);
    // The action has not run yet when this returns, which leaves room to announce the error before
    // the frame that enters the state.
    Ref<FsmInstance> machine = RunFromFirstFrame(negative);
    harness.Log().ExpectError("Transform child out of bounds");
    harness.StepFrame();
    // The error cuts the action short: it neither finishes nor touches its stored result, which
    // still names Root.
    EXPECT_FALSE(Finished(machine));
    EXPECT_EQ(NameOf(negative->storeResult->ReadValue()), "Root");
}

TEST_F(GameObjectActions, NextChildWalksTheChildrenOnePerEntryAndStartsAgainAfterTheLast)
{
    const GameObjectRef root = Make("Root");
    Make("First", root);
    Make("Second", root);
    // One action object serves all entries of the "Next" state, and it keeps its place among the
    // children from one entry to the next.
    Ref<GetNextChild> next = Restored<GetNextChild>();
    next->gameObject = ObjectSelector(root);
    next->storeNextChild = FsmGameObject::FromGameObject(nullptr);
    next->loopEvent = EventRef("LOOP");
    next->finishedEvent = EventRef("DONE");
    std::vector<std::string> visits;
    Ref<RecorderAction> loop = scripting::MakeRef<RecorderAction>("loop", nullptr, true);
    // The last argument makes the recorder finish on entering, so its state goes straight back to
    // "Next" by FINISHED. The recorder for "End" lacks it and waits there.
    loop->onEnter = [&](RecorderAction&) { visits.push_back(NameOf(next->storeNextChild->ReadValue())); };
    Ref<RecorderAction> end = scripting::MakeRef<RecorderAction>("end", nullptr);
    end->onEnter = [&](RecorderAction&) { visits.push_back("done"); };
    Ref<FsmInstance> machine = MakeMachine("Walk", {{"Next", {next}, {{"LOOP", "Loop"}, {"DONE", "End"}}},
                                                    {"Loop", {loop}, {{"FINISHED", "Next"}}},
                                                    {"End", {end}, {{"AGAIN", "Next"}}}});
    AddMachine("Walker", machine);
    // The whole first walk happens inside this call: Next, Loop, Next, Loop, Next, End, without a
    // frame being stepped.
    machine->Start();
    // Enters "Next" again from "End". The walk has to begin with the first child, so reaching the
    // end must have reset the action's place.
    machine->RaiseEvent(Event("AGAIN"));
    EXPECT_EQ(visits, (std::vector<std::string>{"First", "Second", "done", "First", "Second", "done"}));
}

TEST_F(GameObjectActions, HierarchyReadsAndReparentingKeepTheWorldPose)
{
    const GameObjectRef root = Make("Root", nullptr, Vector3(10, 0, 0));
    const GameObjectRef middle = Make("Middle", root, Vector3(10, 5, 0));
    const GameObjectRef leaf = Make("Leaf", middle, Vector3(10, 5, 3));

    Ref<GetParent> parent = Restored<GetParent>();
    parent->gameObject = ObjectSelector(leaf);
    parent->storeResult = FsmGameObject::FromGameObject(nullptr);
    Ref<GetTopMostParent> top = Restored<GetTopMostParent>();
    top->gameObject = ObjectSelector(leaf);
    top->storeResult = FsmGameObject::FromGameObject(nullptr);
    Ref<GetChildCount> count = Restored<GetChildCount>();
    count->gameObject = ObjectSelector(root);
    count->storeResult = FsmInteger::FromInt(-1);
    Ref<FindChild> path = Restored<FindChild>();
    path->gameObject = ObjectSelector(root);
    // A path with a slash goes down through the levels, relative to root.
    path->childName = FsmString::FromString("Middle/Leaf");
    path->storeResult = FsmGameObject::FromGameObject(nullptr);
    Ref<GetParent> rootParent = Restored<GetParent>();
    rootParent->gameObject = ObjectSelector(root);
    // Seeded with an object, so that "none" for a root without a parent must come from a write.
    rootParent->storeResult = FsmGameObject::FromGameObject(leaf);
    Run({parent, top, count, path, rootParent});
    EXPECT_EQ(NameOf(parent->storeResult->ReadValue()), "Middle");
    EXPECT_EQ(NameOf(top->storeResult->ReadValue()), "Root");
    // Direct children only: Leaf sits below Middle and is not counted.
    EXPECT_EQ(count->storeResult->ReadValue(), 1);
    EXPECT_EQ(NameOf(path->storeResult->ReadValue()), "Leaf");
    EXPECT_EQ(NameOf(rootParent->storeResult->ReadValue()), "none");

    Ref<SetParent> unparent = Restored<SetParent>();
    unparent->gameObject = ObjectSelector(leaf);
    // A null parent is a valid input and moves the object to the top level.
    unparent->parent = FsmGameObject::FromGameObject(nullptr);
    Run(unparent);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(leaf->get_transform()->get_parent()));
    EXPECT_EQ(leaf->get_transform()->get_position().z, 3.0f) << "world pose kept";

    Ref<SetParent> reparent = Restored<SetParent>();
    reparent->gameObject = ObjectSelector(leaf);
    reparent->parent = FsmGameObject::FromGameObject(root);
    reparent->resetLocalPosition = FsmBool::FromBool(true);
    Run(reparent);
    EXPECT_EQ(NameOf(leaf->get_transform()->get_parent()->get_gameObject()), "Root");
    EXPECT_EQ(leaf->get_transform()->get_position().x, 10.0f) << "local position zero: at the parent";
}

TEST_F(GameObjectActions, CreateAtSpawnPointWithoutATemplateMakesAnEmptyObjectAtThePlacement)
{
    const GameObjectRef spawn = Make("Spawn", nullptr, Vector3(1, 2, 3));
    // The turn tells world axes from the spawn point's own. Added in world axes, the offset (0, 0,
    // 1) gives z 3 + 1 = 4; turned by 90 degrees about y it would point along x and leave z at 3.
    spawn->get_transform()->set_eulerAngles(Vector3(0, 90, 0));
    Ref<CreateObjectAtSpawnPoint> action = Restored<CreateObjectAtSpawnPoint>();
    action->spawnPoint = FsmGameObject::FromGameObject(spawn);
    action->position = FsmVector3::FromVector3(0, 0, 1);
    action->storeObject = FsmGameObject::FromGameObject(nullptr);
    EXPECT_TRUE(Finished(Run(action)));
    const GameObjectRef made = action->storeObject->ReadValue();
    ASSERT_TRUE(Alive(made));
    EXPECT_EQ(made->get_name(), kSpawnedObjectName);
    const Vector3 position = made->get_transform()->get_position();
    EXPECT_NEAR(position.z, 4.0f, 1e-5f) << "the offset is added in world axes, not turned by the spawn point";
    EXPECT_NEAR(made->get_transform()->get_eulerAngles().y, 90.0f, 1e-3f);

    const GameObjectRef prefab = Make("Crate");
    Ref<CreateObject> copy = Restored<CreateObject>();
    copy->gameObject = FsmGameObject::FromGameObject(prefab);
    copy->position = FsmVector3::FromVector3(7, 0, 0);
    copy->storeObject = FsmGameObject::FromGameObject(nullptr);
    // Listed after the plain copy in the same state. Its refused creation is reported as an error,
    // yet the state still finishes and the copy is kept.
    Ref<CreateObject> networked = Restored<CreateObject>();
    networked->gameObject = FsmGameObject::FromGameObject(prefab);
    networked->networkInstantiate = FsmBool::FromBool(true);
    // Seeded with the template, so an empty result shows that the action stored none and did not
    // just leave the variable alone.
    networked->storeObject = FsmGameObject::FromGameObject(prefab);
    harness.Log().ExpectError("Failed Network.Instantiate because we are not connected.");
    Ref<FsmInstance> machine = Run({copy, networked});
    EXPECT_TRUE(Finished(machine));
    ASSERT_TRUE(Alive(copy->storeObject->ReadValue()));
    EXPECT_FALSE(QuarnEngine::Object::SameNativeObject(copy->storeObject->ReadValue().Get(), prefab.Get()));
    EXPECT_EQ(copy->storeObject->ReadValue()->get_transform()->get_position().x, 7.0f);
    EXPECT_FALSE(Alive(networked->storeObject->ReadValue())) << "not connected: nothing made, none stored";
}

TEST_F(GameObjectActions, DestroyWithADelayDetachesChildrenAtOnceAndDestroysLater)
{
    // At a quarter second per frame the delay of 2 seconds is 8 frames. Four frames in, the object
    // must still exist; after six more, 2.5 seconds have passed and it must be gone.
    UseFrameTime(0.25);
    const GameObjectRef doomed = Make("Doomed");
    const GameObjectRef child = Make("Child", doomed);
    Ref<DestroyObject> action = Restored<DestroyObject>();
    action->gameObject = FsmGameObject::FromGameObject(doomed);
    action->delay = FsmFloat::FromFloat(2.0f);
    // Destroying an object takes its children along, so the child outlives its parent only because
    // it was detached.
    action->detachChildren = FsmBool::FromBool(true);
    // The action finishes at once; the remaining delay does not hold the machine in its state.
    EXPECT_TRUE(Finished(Run(action)));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(child->get_transform()->get_parent()));
    harness.StepFrames(4);
    EXPECT_TRUE(Alive(doomed));
    harness.StepFrames(6);
    EXPECT_FALSE(Alive(doomed));
    EXPECT_TRUE(Alive(child));
}

TEST_F(GameObjectActions, TagsOnChildrenFollowTheComponentFilter)
{
    const GameObjectRef root = Make("Root");
    const GameObjectRef plain = Make("Plain", root);
    const GameObjectRef deep = Make("Deep", plain);
    // Root and the grandchild get the component and the child between them does not, so a filtered
    // search has to look past an object that does not match.
    root->AddComponent<QuarnEngine::BoxCollider2D>();
    deep->AddComponent<QuarnEngine::BoxCollider2D>();

    Ref<SetTagOnChildren> direct = Restored<SetTagOnChildren>();
    direct->gameObject = ObjectSelector(root);
    direct->tag = FsmString::FromString("Player");
    Run(direct);
    EXPECT_EQ(plain->get_tag(), "Player");
    EXPECT_EQ(deep->get_tag(), "Untagged") << "only direct children";
    EXPECT_EQ(root->get_tag(), "Untagged");

    // With a filter the action covers root and its whole subtree instead of the direct children.
    // Each run uses another tag, so the "Player" still on the middle object shows that this run
    // passed it by.
    Ref<SetTagOnChildren> filtered = Restored<SetTagOnChildren>();
    filtered->gameObject = ObjectSelector(root);
    filtered->tag = FsmString::FromString("Finish");
    filtered->filterByComponent = FsmString::FromString("BoxCollider2D");
    Run(filtered);
    EXPECT_EQ(root->get_tag(), "Finish") << "the target counts when it has the component";
    EXPECT_EQ(plain->get_tag(), "Player");
    EXPECT_EQ(deep->get_tag(), "Finish");

    Ref<SetTagOnChildren> unknown = Restored<SetTagOnChildren>();
    unknown->gameObject = ObjectSelector(root);
    unknown->tag = FsmString::FromString("Respawn");
    unknown->filterByComponent = FsmString::FromString("NoSuchComponent");
    // Emptied first, so the count below sees only messages of this run.
    harness.Log().Clear();
    Run(unknown);
    EXPECT_EQ(harness.Log().CountContaining(std::string(SetTagOnChildren::kUnknownTypeText) + "NoSuchComponent"), 1u);
    EXPECT_EQ(deep->get_tag(), "Finish");
}

namespace
{
// A component type the registry knows only behind the game's namespace.
constexpr const char* kGameOnlyComponentName = "TagFilterProbe";
// Stands in for the platform's type lookup: it answers one name, qualified with the game's
// namespace, with the box collider's class, and passes every other name on to the registry.
const scripting::ScriptClass* GameOnlyComponentLookup(std::string_view typeText)
{
    // The machine's type search asks for every name with a qualifier after it, never bare.
    const std::string gameName = std::string("Quarn.Game.") + kGameOnlyComponentName;
    // Compares the part before the first comma, so an assembly qualifier after the type name does
    // not matter. Without a comma the whole text is compared.
    if (typeText.substr(0, typeText.find(',')) == gameName)
        return scripting::ClassOf<QuarnEngine::BoxCollider2D>();
    return scripting::ScriptRegistry::Get().FindType(typeText);
}
} // namespace

// The tag filter tries the name and the engine's namespace only; adding a component tries the game's
// namespace as well, so the same name adds a component but filters no tags.
TEST_F(GameObjectActions, TheTagFilterDoesNotLookBehindTheGamesNamespace)
{
    // The lookup is set for the whole process, not for one machine, so the previous one is kept
    // and has to be put back.
    const FsmTypeLookup::PlatformLookup previous = FsmTypeLookup::SetPlatformLookup(&GameOnlyComponentLookup);
    struct PutBack
    {
        FsmTypeLookup::PlatformLookup lookup;
        ~PutBack() { FsmTypeLookup::SetPlatformLookup(lookup); }
    } putBack{previous};
    const GameObjectRef root = Make("Root");
    const GameObjectRef child = Make("Child", root);
    // Gives the child the very component the name stands for. Had the filter resolved the name,
    // the child would have been tagged, and root as well after the add below.
    child->AddComponent<QuarnEngine::BoxCollider2D>();

    Ref<AddComponent> add = Restored<AddComponent>();
    add->gameObject = ObjectSelector(root);
    add->component = FsmString::FromString(kGameOnlyComponentName);
    add->storeComponent = FsmObject::FromObject(nullptr);
    Run(add);
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(add->storeComponent->ReadValue())) << "added through the game's namespace";

    Ref<SetTagOnChildren> filtered = Restored<SetTagOnChildren>();
    filtered->gameObject = ObjectSelector(root);
    filtered->tag = FsmString::FromString("Finish");
    filtered->filterByComponent = FsmString::FromString(kGameOnlyComponentName);
    harness.Log().Clear();
    Run(filtered);
    EXPECT_EQ(harness.Log().CountContaining(std::string(SetTagOnChildren::kUnknownTypeText) + kGameOnlyComponentName), 1u);
    EXPECT_EQ(root->get_tag(), "Untagged");
    EXPECT_EQ(child->get_tag(), "Untagged");
}

TEST_F(GameObjectActions, NamesLayersTagsAndVariablesReadAndWrite)
{
    const GameObjectRef thing = Make("Thing");
    Ref<SetName> rename = Restored<SetName>();
    rename->gameObject = ObjectSelector(thing);
    rename->name = FsmString::FromString("Renamed");
    Ref<SetLayer> layer = Restored<SetLayer>();
    layer->gameObject = ObjectSelector(thing);
    layer->layer = 9;
    Ref<SetTag> tag = Restored<SetTag>();
    tag->gameObject = ObjectSelector(thing);
    tag->tag = FsmString::FromString("Player");
    Ref<GetName> name = Restored<GetName>();
    name->gameObject = FsmGameObject::FromGameObject(thing);
    name->storeName = FsmString::FromString("?");
    // Its object is left at the restored default, the None object, to see what is read in that
    // case.
    Ref<GetName> noName = Restored<GetName>();
    noName->storeName = FsmString::FromString("?");
    Ref<GetLayer> getLayer = Restored<GetLayer>();
    getLayer->gameObject = FsmGameObject::FromGameObject(thing);
    getLayer->storeResult = FsmInteger::FromInt(-1);
    Ref<GetTag> getTag = Restored<GetTag>();
    getTag->gameObject = FsmGameObject::FromGameObject(thing);
    getTag->storeResult = FsmString::FromString("?");
    Ref<GetTransform> transform = Restored<GetTransform>();
    transform->gameObject = FsmGameObject::FromGameObject(thing);
    transform->storeTransform = FsmObject::FromObject(nullptr);
    Ref<GetOwner> owner = Restored<GetOwner>();
    owner->storeGameObject = FsmGameObject::FromGameObject(nullptr);
    Ref<GetTagCount> count = Restored<GetTagCount>();
    count->tag = FsmString::FromString("Player");
    count->storeResult = FsmInteger::FromInt(-1);
    // The list order matters. The three writes come before the reads, so in one entry of the state
    // the reads must already see the new name, layer and tag. The host is the object itself, which
    // is why the owner read gives it back.
    Run({rename, layer, tag, name, noName, getLayer, getTag, transform, owner, count}, thing);
    EXPECT_EQ(name->storeName->ReadValue(), "Renamed");
    EXPECT_EQ(noName->storeName->ReadValue(), "") << "a None object has the empty name";
    EXPECT_EQ(getLayer->storeResult->ReadValue(), 9);
    EXPECT_EQ(getTag->storeResult->ReadValue(), "Player");
    EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(transform->storeTransform->ReadValue().Get(), thing->get_transform().Get()));
    EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(owner->storeGameObject->ReadValue().Get(), thing.Get()));
    EXPECT_EQ(count->storeResult->ReadValue(), 1);
}

TEST_F(GameObjectActions, AddedComponentsGoOnLeaveAndOnlyTheAddedOne)
{
    const GameObjectRef thing = Make("Thing");
    // A second component of the same type, present beforehand. Removing by type on leave could hit
    // this one, so the action has to remember the one it added.
    const Ref<QuarnEngine::BoxCollider2D> existing = thing->AddComponent<QuarnEngine::BoxCollider2D>();
    Ref<AddComponent> add = Restored<AddComponent>();
    add->gameObject = ObjectSelector(thing);
    add->component = FsmString::FromString("BoxCollider2D");
    add->storeComponent = FsmObject::FromObject(nullptr);
    add->removeOnExit = FsmBool::FromBool(true);
    Ref<AddComponent> unknown = Restored<AddComponent>();
    unknown->gameObject = ObjectSelector(thing);
    unknown->component = FsmString::FromString("NoSuchComponent");
    // Seeded with a live component, so an empty value afterwards means the failed add cleared the
    // variable.
    unknown->storeComponent = FsmObject::FromObject(existing);
    harness.Log().ExpectError(std::string(AddComponent::kCannotAddText) + "NoSuchComponent");
    Run({add, unknown});
    const Ref<QuarnEngine::Object> added = add->storeComponent->ReadValue();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(added));
    EXPECT_FALSE(QuarnEngine::Object::SameNativeObject(added.Get(), existing.Get()));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(unknown->storeComponent->ReadValue())) << "a failed add stores none";
    // The added component still exists right after Run, although the state was left; its
    // destruction takes effect in this frame.
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(added)) << "destroyed when its state was left";
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(existing));
}

TEST_F(GameObjectActions, HasComponentRaisesEveryFrameAndDestroyComponentReportsAMissingOne)
{
    const GameObjectRef thing = Make("Thing");
    const Ref<QuarnEngine::BoxCollider2D> box = thing->AddComponent<QuarnEngine::BoxCollider2D>();
    Ref<HasComponent> has = Restored<HasComponent>();
    has->gameObject = ObjectSelector(thing);
    has->component = FsmString::FromString("BoxCollider2D");
    has->store = FsmBool::FromBool(false);
    // Keeps the check going while the machine stays in its state, so a later removal is noticed.
    // No event is set for the true answer, and the machine therefore does not move while the
    // component is there.
    has->everyFrame = true;
    has->falseEvent = EventRef("B");
    Ref<FsmInstance> machine = Run(has);
    EXPECT_TRUE(has->store->ReadValue());
    EXPECT_EQ(StateOf(machine.Get()), "Test");

    Ref<DestroyComponent> destroy = Restored<DestroyComponent>();
    destroy->gameObject = ObjectSelector(thing);
    destroy->component = FsmString::FromString("BoxCollider2D");
    // Runs on a second machine while the first one is still checking the same object.
    Run(destroy);
    // Time for the removal to take effect and for the running check to look again, store false and
    // raise "B".
    harness.StepFrames(2);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(box));
    EXPECT_FALSE(has->store->ReadValue());
    EXPECT_EQ(StateOf(machine.Get()), "B");

    Ref<DestroyComponent> missing = Restored<DestroyComponent>();
    missing->gameObject = ObjectSelector(thing);
    missing->component = FsmString::FromString("BoxCollider2D");
    harness.Log().ExpectError(std::string(DestroyComponent::kNoSuchComponentText) + "BoxCollider2D");
    // Unlike the child index outside its range, a missing component is reported without stopping
    // the action: it still finishes.
    EXPECT_TRUE(Finished(Run(missing)));
}

TEST_F(GameObjectActions, RandomPicksHonourWeightsAndChildren)
{
    const GameObjectRef a = Make("A");
    const GameObjectRef b = Make("B");
    Ref<SelectRandomGameObject> select = Restored<SelectRandomGameObject>();
    select->gameObjects = ArrayOf<FsmGameObject>({FsmGameObject::FromGameObject(a), FsmGameObject::FromGameObject(b)});
    // A weight of 0 rules the first object out, so the draw is certain and the test does not
    // depend on a random seed.
    select->weights = ArrayOf<FsmFloat>({FsmFloat::FromFloat(0.0f), FsmFloat::FromFloat(1.0f)});
    select->storeGameObject = FsmGameObject::FromGameObject(nullptr);
    const GameObjectRef parent = Make("Parent");
    const GameObjectRef only = Make("Only", parent);
    Ref<GetRandomChild> child = Restored<GetRandomChild>();
    child->gameObject = ObjectSelector(parent);
    child->storeResult = FsmGameObject::FromGameObject(nullptr);
    Ref<GetRandomChild> childless = Restored<GetRandomChild>();
    childless->gameObject = ObjectSelector(a);
    // With no children the earlier value stays, unlike a search by name, which clears its result.
    // The variable must therefore keep "B".
    childless->storeResult = FsmGameObject::FromGameObject(b);
    Ref<FsmInstance> machine = Run({select, child, childless});
    // Each round checks one entry of the state and then enters it again. If the weights were
    // ignored, ten picks of "B" in a row would have a chance of 1 in 1024.
    for (int draw = 0; draw < 10; ++draw)
    {
        EXPECT_EQ(NameOf(select->storeGameObject->ReadValue()), "B");
        EXPECT_EQ(NameOf(child->storeResult->ReadValue()), "Only");
        EXPECT_EQ(NameOf(childless->storeResult->ReadValue()), "B") << "no children: nothing stored";
        Reenter(machine);
    }
}

TEST_F(GameObjectActions, MeasureDistanceRunsEveryFrameByDefault)
{
    const GameObjectRef from = Make("From");
    const GameObjectRef to = Make("To", nullptr, Vector3(3, 4, 0));
    // The every-frame setting is not touched, so the second reading below depends on the restored
    // default.
    Ref<MeasureDistance> action = Restored<MeasureDistance>();
    action->gameObject = ObjectSelector(from);
    action->target = FsmGameObject::FromGameObject(to);
    action->storeResult = FsmFloat::FromFloat(0.0f);
    Ref<FsmInstance> machine = Run(action);
    // A 3, 4, 5 triangle, so the distance is a whole number and can be compared exactly; the same
    // holds for 2 after the move.
    EXPECT_EQ(action->storeResult->ReadValue(), 5.0f);
    to->get_transform()->set_position(Vector3(0, 0, 2));
    harness.StepFrame();
    EXPECT_EQ(action->storeResult->ReadValue(), 2.0f);
    // An action that runs every frame does not finish, so the machine is still in its first state.
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}
} // namespace
