/*
 * Runs a demonstration scene in which the user steps through movement behaviours, one at a time. A
 * derived class supplies a set of parallel tables, and the base class turns the selected row into
 * a scene: it stops the old tree, puts objects back, places target, agent and groups, and starts
 * the new tree after a delay. Start must run first, because it gathers the trees by group number
 * and records the poses that each later change restores. The selected and previous indices connect
 * the buttons, the clean-up and the delayed start.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/Demo/MovementDemoController.h"

#include <cctype>
#include <regex>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GUILayout.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using Row = MovementDemoRow;
using Target = MovementDemoRow::Target;

namespace
{
// Each demonstration's name and description, in the order of the demonstration indices (the trees'
// group numbers).
constexpr const char* kTirrowNames[] = {"seek", "flee", "pursue", "evade", "patrol", "cover", "wander", "search", "flock", "leaderFollow", "queue"};
// Names, descriptions and rows are matched by position alone, and the count is taken from the
// names. A new demonstration therefore needs an entry at the same place in the three tables and a
// tree with that group number.
constexpr const char* kTirrowDescriptions[] = {
    "The agent seeks the target, following it as it moves.",
    "The agent flees from the target until it is far enough away.",
    "The agent pursues the target, heading for where it will be.",
    "The agent evades the target, running from where it will be.",
    "The agent patrols the waypoints one after another.",
    "The agent looks for a wall to hide behind and moves to it.",
    "The agent wanders about at random.",
    "The agent wanders until it sees or hears the target.",
    "The agents flock: they keep together, face the same way and keep apart.",
    "The agents follow their leader, keeping behind it and out of its way.",
    "The agents queue on their way to the target, slowing down behind each other.",
};
// An index has a meaning only within its own set: seek is 0 in the other table and 2 here. The
// camel case matters, since Title splits the words at the capitals.
constexpr const char* kNavMeshNames[] = {"moveTowards", "rotateTowards", "seek",        "flee",         "pursue",        "evade",
                                         "patrol",      "cover",         "wander",      "search",       "withinDistance", "canSeeObject",
                                         "canHearObject", "flock",       "leaderFollow", "queue"};
constexpr const char* kNavMeshDescriptions[] = {
    "The agent moves straight towards the target.",
    "The agent turns to face the target.",
    "The agent seeks the target, following it as it moves.",
    "The agent flees from the target until it is far enough away.",
    "The agent pursues the target, heading for where it will be.",
    "The agent evades the target, running from where it will be.",
    "The agent patrols the waypoints one after another.",
    "The agent looks for a wall to hide behind and moves to it.",
    "The agent wanders about at random.",
    "The agent wanders until it sees or hears the target.",
    "The agent waits until the target comes within its distance.",
    "The agent waits until it sees the target.",
    "The agent waits until it hears the target.",
    "The agents flock: they keep together, face the same way and keep apart.",
    "The agents follow their leader, keeping behind it and out of its way.",
    "The agents queue on their way to the target, slowing down behind each other.",
};

// The animation is a number from 1 to 4 that picks a clip, or 0 for a target that stands still.
Row Shown(Vector3 target, int32_t animation, Vector3 agent, float yaw = 0.0f)
{
    Row row;
    row.target = Target::Shown;
    row.targetPosition = target;
    row.animation = animation;
    row.agentShown = true;
    row.agentPosition = agent;
    row.agentYaw = yaw;
    return row;
}

// Leaves the target fields at the defaults of Row, for demonstrations that need no visible target.
Row AgentOnly(Vector3 agent, float yaw = 0.0f)
{
    Row row;
    row.agentShown = true;
    row.agentPosition = agent;
    row.agentYaw = yaw;
    return row;
}

// The group is numbered from 1 to 3; the single agent is not switched on.
Row GroupOnly(int32_t group)
{
    Row row;
    row.showGroup = group;
    return row;
}

// Built once, on first use. The returned vector is constant and static, so the pointer to its data
// kept by Demos stays valid.
const std::vector<Row>& TirrowRows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        r.push_back(Shown({20, 20, 0}, 1, {-20, -20, 0}));
        r.push_back(Shown({20, 20, 0}, 2, {10, 18, 0}));
        r.push_back(Shown({20, 20, 0}, 3, {-20, 0, 0}));
        r.push_back(Shown({20, 20, 0}, 4, {0, 18, 0}));
        r.push_back(AgentOnly({-20, 20, 0}));
        // Extra settings go to the row pushed last, so such a line must stay directly behind its
        // push_back.
        r.back().showListB = true;
        r.push_back(AgentOnly({-5, -10, 0}));
        r.push_back(AgentOnly({-20, -20, 0}));
        r.push_back(Shown({20, 20, 0}, 0, {-20, -20, 0}));
        r.push_back(GroupOnly(1));
        // In this scene Reset leaves listA visible, so a row that needs the space has to hide it.
        r.back().hideListA = true;
        r.push_back(AgentOnly({0, -20, 0}));
        r.back().showListB = true;
        r.back().hideListA = true;
        r.back().showGroup = 2;
        r.push_back(GroupOnly(3));
        // MovedHidden gives the target a new position but leaves it inactive.
        r.back().target = Target::MovedHidden;
        r.back().targetPosition = Vector3(45, 0, 0);
        return r;
    }();
    return rows;
}

// Here the ground is the x-z plane, with y kept at 1, whereas the other table places things in x
// and y with z at 0.
const std::vector<Row>& NavMeshRows()
{
    static const std::vector<Row> rows = [] {
        // A camera position farther back for the flock and leader rows; Reset moves the camera to
        // its usual place again.
        const Vector3 overview(0, 90, -150);
        std::vector<Row> r;
        r.push_back(Shown({20, 1, -20}, 0, {-20, 1, -20}, 180));
        r.push_back(Shown({20, 1, 10}, 0, {0, 1, -20}, 180));
        r.push_back(Shown({20, 1, 20}, 1, {-20, 1, -20}, 180));
        r.push_back(Shown({20, 1, 20}, 2, {10, 1, 18}, 180));
        r.push_back(Shown({20, 1, 20}, 3, {-20, 1, 0}, 90));
        r.push_back(Shown({20, 1, 20}, 4, {0, 1, 18}, 180));
        r.push_back(AgentOnly({-20, 1, 20}, 180));
        r.back().showListA = true;
        r.push_back(AgentOnly({-5, 1, -10}));
        r.push_back(AgentOnly({-20, 1, -20}));
        r.push_back(Shown({20, 1, 20}, 0, {-20, 1, -20}));
        r.push_back(Shown({20, 1, 20}, 3, {-15, 1, 2}));
        r.push_back(Shown({20, 1, 20}, 3, {-15, 1, -10}));
        r.push_back(Shown({20, 1, 20}, 3, {-15, 1, -10}));
        r.push_back(GroupOnly(1));
        r.back().moveCamera = true;
        r.back().cameraPosition = overview;
        r.push_back(AgentOnly({0, 1, -130}));
        r.back().showListB = true;
        r.back().moveCamera = true;
        r.back().cameraPosition = overview;
        r.back().showGroup = 2;
        r.push_back(GroupOnly(3));
        r.back().target = Target::MovedHidden;
        r.back().targetPosition = Vector3(45, 1, 0);
        return r;
    }();
    return rows;
}

// The reference is tested before the engine's own check, so both an empty reference and an object
// the engine rejects count as not live.
bool IsLive(const scripting::Ref<QuarnEngine::GameObject>& object)
{
    return object && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object.Get()));
}

// Turns a missing object into an exception at the point of use, so callers can work with a plain
// reference.
QuarnEngine::GameObject& Required(const scripting::Ref<QuarnEngine::GameObject>& object)
{
    if (!IsLive(object))
        throw System::NullReferenceException();
    return *object;
}

// An empty array is fine, a null one throws. If an element is missing, the elements before it have
// already been switched.
void SetActiveAll(const scripting::Ref<GameObjectArray>& objects, bool active)
{
    if (!objects)
        throw System::NullReferenceException();
    for (const scripting::Ref<QuarnEngine::GameObject>& object : *objects)
        Required(object).SetActive(active);
}

// Hides the group's children and keeps their start poses.
void SaveGroup(const scripting::Ref<QuarnEngine::GameObject>& group, scripting::Ref<Vector3Array>& positions,
               scripting::Ref<QuaternionArray>& rotations)
{
    // Poses are stored by child index, so the order of the children must not change between saving
    // and restoring.
    const scripting::Ref<QuarnEngine::Transform> parent = Required(group).get_transform();
    const int32_t count = parent->get_childCount();
    positions = Vector3Array::New(count);
    rotations = QuaternionArray::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const scripting::Ref<QuarnEngine::Transform> child = parent->GetChild(i);
        child->get_gameObject()->SetActive(false);
        (*positions)[i] = child->get_position();
        (*rotations)[i] = child->get_rotation();
    }
}

void RestoreGroup(const scripting::Ref<QuarnEngine::GameObject>& group, const scripting::Ref<Vector3Array>& positions,
                  const scripting::Ref<QuaternionArray>& rotations)
{
    const scripting::Ref<QuarnEngine::Transform> parent = Required(group).get_transform();
    // Bounded by both counts: with 5 saved poses and 3 children left, 3 are restored; with 3 saved
    // and 5 children, the last 2 are left untouched. Nothing saved means nothing to do.
    const int32_t count = positions ? positions->Length() : 0;
    for (int32_t i = 0; i < count && i < parent->get_childCount(); ++i)
    {
        const scripting::Ref<QuarnEngine::Transform> child = parent->GetChild(i);
        child->get_gameObject()->SetActive(false);
        child->set_position((*positions)[i]);
        child->set_rotation((*rotations)[i]);
    }
}

// Activates the direct children and not the group object itself, matching what SaveGroup and
// RestoreGroup hide.
void ShowChildren(const scripting::Ref<QuarnEngine::GameObject>& group)
{
    const scripting::Ref<QuarnEngine::Transform> parent = Required(group).get_transform();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        parent->GetChild(i)->get_gameObject()->SetActive(true);
}

} // namespace

MovementDemoController::~MovementDemoController() = default;

// The group number must have been collected in Start; the result is dereferenced without a check.
TreeOwnerBehavior& MovementDemoController::Tree(int32_t group) const { return *trees->Get(group); }

std::string MovementDemoController::Title(int32_t index) const
{
    // Inserts a space between a small letter and a following capital, so canSeeObject becomes "can
    // See Object", and the first letter is then raised to give "Can See Object". The regex is
    // static to avoid compiling it on each GUI pass.
    static const std::regex s_WordStart("([a-z])([A-Z])");
    std::string title = std::regex_replace(Demos().names[index], s_WordStart, "$1 $2");
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

void MovementDemoController::Start()
{
    // Registers the trees on one object under their group numbers. An object without trees adds
    // nothing.
    const auto collect = [this](const scripting::Ref<QuarnEngine::GameObject>& owner) {
        const auto found = Required(owner).GetComponents<BehaviorTree>();
        for (int32_t i = 0; found && i < found->Length(); ++i)
            trees->Add((*found)[i]->GetGroupNumber(), scripting::Ref<TreeOwnerBehavior>((*found)[i].Get()));
    };
    collect(agentObject);
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!camera)
        throw System::NullReferenceException();
    collect(camera->get_gameObject());
    // The poses must be saved before ShowSelected, whose Reset restores them.
    SaveGroup(firstGroup, firstPositions, firstRotations);
    SaveGroup(secondGroup, secondPositions, secondRotations);
    SaveGroup(thirdGroup, thirdPositions, thirdRotations);
    ShowSelected();
}

// The old index is kept first because Reset needs it to stop the tree that was running.
void MovementDemoController::Select(int32_t index)
{
    previous = selected;
    selected = index;
    ShowSelected();
}

void MovementDemoController::OnGUI()
{
    const MovementDemoSet& demos = Demos();
    using QuarnEngine::GUILayout;
    const auto widthOf = [](float width) {
        scripting::Ref<QuarnEngine::GUILayoutOptions> options = QuarnEngine::GUILayoutOptions::New(1);
        (*options)[0] = GUILayout::FixedWidthOption(width);
        return options;
    };
    GUILayout::BeginVertical(widthOf(kSelectorWidth));
    GUILayout::BeginHorizontal(nullptr);
    // Wraps backwards: with 11 demonstrations, going back from 0 leads to 10. The title drawn next
    // already shows the new selection.
    if (GUILayout::Button(kBackLabel, nullptr))
        Select(selected == 0 ? demos.count - 1 : selected - 1);
    GUILayout::Box(Title(selected), widthOf(kTitleWidth));
    // Wraps forwards, as (10 + 1) % 11 is 0.
    if (GUILayout::Button(kForwardLabel, nullptr))
        Select((selected + 1) % demos.count);
    GUILayout::EndHorizontal();
    if (QuarnEngine::Object::OperatorBool(descriptionSkin))
        GUILayout::Label(demos.descriptions[selected], descriptionSkin->get_label(), nullptr);
    else
        GUILayout::Label(demos.descriptions[selected], nullptr);
    // The scene flag is tested as well because the same index stands for another behaviour in the
    // other set. The tests before the button short-circuit, so it is drawn only for that
    // demonstration.
    if (demos.navigationMeshScene && selected == kSoundDemonstration && GUILayout::Button(kSoundLabel, nullptr))
        if (const auto sound = Required(targetObject).GetComponent<QuarnEngine::AudioSource>(); QuarnEngine::Object::OperatorBool(sound))
            sound->Play();
    GUILayout::EndVertical();
}

// Brings the scene back to a common starting state, so that a row needs to state only its
// differences from it.
void MovementDemoController::Reset()
{
    const MovementDemoSet& demos = Demos();
    // Cancelled first: a start still waiting from a quick earlier click would otherwise launch a
    // tree after this clean-up.
    StopCoroutine(kStartRoutineName);
    Tree(previous).StopTree();
    // One demonstration runs a second tree, which has to be stopped along with its partner.
    if (previous == demos.companionIndex)
        Tree(demos.companionTree).StopTree();
    if (const auto animation = Required(targetObject).GetComponent<QuarnEngine::Animation>(); QuarnEngine::Object::OperatorBool(animation))
        animation->Stop();
    // Used without Required because the lookup above has already checked the target.
    targetObject->SetActive(false);
    Required(agentObject).SetActive(false);
    RestoreGroup(firstGroup, firstPositions, firstRotations);
    RestoreGroup(secondGroup, secondPositions, secondRotations);
    RestoreGroup(thirdGroup, thirdPositions, thirdRotations);
    // The scenes differ in their resting state: here listA is hidden until a row shows it, in the
    // other scene it is visible until a row hides it.
    if (demos.navigationMeshScene)
    {
        if (const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main())
            camera->get_transform()->set_position(Vector3(0, 90, 0));
        SetActiveAll(listA, false);
        SetActiveAll(listB, false);
    }
    else
    {
        SetActiveAll(listA, true);
        SetActiveAll(listB, false);
    }
}

void MovementDemoController::PlayFromTheStart(const char* clipName)
{
    const auto animation = targetObject->GetComponent<QuarnEngine::Animation>();
    if (!QuarnEngine::Object::OperatorBool(animation))
        return;
    // Several rows use the same clip, so its time is rewound; otherwise it could resume where the
    // last demonstration stopped it. A clip without a state skips this step.
    if (const scripting::Ref<QuarnEngine::AnimationState> state = animation->get_Item(clipName))
    {
        state->set_time(0.0f);
        state->set_speed(1.0f);
    }
    animation->Play(clipName);
}

void MovementDemoController::ShowSelected()
{
    // Must come before the row is applied, since it hides the objects and moves them back.
    Reset();
    const Row& row = Demos().rows[selected];
    if (row.target != Target::Hidden)
        Required(targetObject).get_transform()->set_position(row.targetPosition);
    if (row.target == Target::Shown)
    {
        targetObject->SetActive(true);
        // Clip numbers start at 1 and the array at 0, so animation 3 plays kClipNames[2]. Any
        // number outside 1 to 4 plays nothing.
        if (row.animation >= 1 && row.animation <= 4)
            PlayFromTheStart(kClipNames[row.animation - 1]);
    }
    if (row.agentShown)
    {
        const scripting::Ref<QuarnEngine::Transform> agent = Required(agentObject).get_transform();
        agent->set_position(row.agentPosition);
        agent->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, row.agentYaw, 0.0f));
        agentObject->SetActive(true);
    }
    if (row.showListA)
        SetActiveAll(listA, true);
    if (row.hideListA)
        SetActiveAll(listA, false);
    if (row.showListB)
        SetActiveAll(listB, true);
    if (row.showGroup == 1)
        ShowChildren(firstGroup);
    else if (row.showGroup == 2)
        ShowChildren(secondGroup);
    else if (row.showGroup == 3)
        ShowChildren(thirdGroup);
    if (row.moveCamera)
        if (const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main())
            camera->get_transform()->set_position(row.cameraPosition);
    // Started by name so that Reset can cancel it by the same name; the method has to be
    // registered under it.
    StartCoroutine(kStartRoutineName);
}

// Waits first, then reads the selection, so the tree started is the one selected when the delay
// ends.
scripting::Ref<scripting::IEnumerator> MovementDemoController::StartSelectedTree()
{
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(kStartDelay);
    const MovementDemoSet& demos = Demos();
    Tree(selected).StartTree();
    if (selected == demos.companionIndex)
        Tree(demos.companionTree).StartTree();
}

TirrowDemoController::~TirrowDemoController() = default;

const MovementDemoSet& TirrowDemoController::Demos() const
{
    // Demonstration 9 is leaderFollow. Its companion tree has group number 11, the first one after
    // the indices 0 to 10, so it never appears as a selection of its own.
    static const MovementDemoSet demos{kTirrowNames, kTirrowDescriptions, TirrowRows().data(), static_cast<int32_t>(std::size(kTirrowNames)),
                                       9, 11, false};
    return demos;
}

NavMeshDemoController::~NavMeshDemoController() = default;

const MovementDemoSet& NavMeshDemoController::Demos() const
{
    // Follows the same scheme with 16 entries: leaderFollow is 14 and its companion is tree 16.
    // The last value marks the navigation mesh scene, which changes the resting state and allows
    // the sound button.
    static const MovementDemoSet demos{kNavMeshNames, kNavMeshDescriptions, NavMeshRows().data(), static_cast<int32_t>(std::size(kNavMeshNames)),
                                       14, 16, true};
    return demos;
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::MovementDemoController,
                               Quarn::BehaviourTree::Tasks::Movement::kMovementTasks, "MovementDemoController", MOVEMENT_DEMO_CONTROLLER_FIELDS)
{
    using Quarn::BehaviourTree::Tasks::Movement::MovementDemoController;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Abstract because the tables come from Demos, which the two derived classes provide.
    c.Flags(scripting::kClassAbstract);
    c.Method<&MovementDemoController::Start>("Start");
    c.Method<&MovementDemoController::OnGUI>("OnGUI");
    // Uses the constant that StartCoroutine and StopCoroutine receive, so the three cannot drift
    // apart.
    c.Method<&MovementDemoController::StartSelectedTree>(MovementDemoController::kStartRoutineName, scripting::kMethodPrivate);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::TirrowDemoController, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "TirrowDemoController", MOVEMENT_DEMO_CONTROLLER_SUBCLASS_FIELDS)
{
    // Registers no methods of its own; Start and OnGUI come from the base and reach this class's
    // tables through Demos.
    c.Base<Quarn::BehaviourTree::Tasks::Movement::MovementDemoController>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::NavMeshDemoController, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "NavMeshDemoController", MOVEMENT_DEMO_CONTROLLER_SUBCLASS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::Tasks::Movement::MovementDemoController>();
}
