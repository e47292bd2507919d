#pragma once
// Small navigation scenes on the headless player: a box master area, box obstacles and agents made in
// code, path results noted with the frame they came in, and machines that run the kit's state actions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Tirrow/Tirrow2D.h"
#include "Scripts/Kits/Tirrow/TirrowAgent.h"
#include "Scripts/Kits/Tirrow/TirrowObstacle.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Tests/Harness/SceneHarness.h"

namespace tirrowtest
{
using QuarnEngine::Vector2;
using scripting::Ref;

// One answer of a path request.
struct PathAnswer
{
    int frame = 0;
    bool found = false;
    std::vector<Vector2> points;
};

// Notes the answers of the requests it makes; each request gets its own list slot.
class PathAnswers
{
public:
    explicit PathAnswers(SceneHarness& harness) : m_Harness(harness) {}
    // A callback that notes the answer to request number `slot`.
    Ref<Tirrow::PathCallback> Callback(size_t slot);
    std::vector<PathAnswer> answers;
    // Request numbers in the order their answers came.
    std::vector<size_t> order;

private:
    SceneHarness& m_Harness;
};

// Notes every event its state receives ("<event>") and never finishes.
class EventNotes final : public Quarn::StateMachine::FsmAction
{
public:
    ~EventNotes() override;
    bool ReceiveEvent(Quarn::StateMachine::FsmNamedEvent* event) override;
    std::vector<std::string>* journal = nullptr;
};

class TirrowSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A map whose box master collider of the size is centred at the origin, started by one frame.
    Ref<Tirrow::Tirrow2D> MakeMap(Vector2 size = Vector2(10.0f, 10.0f));
    // The default map with a 2 x 2 block at the origin, regenerated.
    Ref<Tirrow::Tirrow2D> MapWithBlock();
    // A box obstacle centred at the point; it registers with the current map at once.
    static Ref<Tirrow::TirrowObstacle> AddObstacle(const std::string& name, Vector2 centre, Vector2 size);
    static Ref<Tirrow::TirrowAgent> AddAgent(const std::string& name, Vector2 position);
    // Four walls that close the square of the half size around the centre.
    static void AddClosedRoom(Vector2 centre, float halfSize);

    // A tree task owned by the object: its game object and transform set, as the tree sets them.
    template<class T>
    static Ref<T> TaskOwnedBy(const Ref<QuarnEngine::GameObject>& owner)
    {
        Ref<T> task = scripting::MakeRef<T>();
        task->SetGameObject(owner);
        task->SetTransform(owner->get_transform());
        return task;
    }
    // The same, awakened, for a task that drives the agent's own object.
    template<class T>
    static Ref<T> AwakenedTaskOf(const Ref<Tirrow::TirrowAgent>& agent)
    {
        Ref<T> task = TaskOwnedBy<T>(agent->get_gameObject());
        task->Awaken();
        return task;
    }

    // A machine component on a new object running the machine from its start state.
    Ref<Quarn::StateMachine::FsmInstance> RunMachine(const std::string& objectName, const Ref<Quarn::StateMachine::FsmInstance>& machine);
    static std::string StateOf(const Ref<Quarn::StateMachine::FsmInstance>& machine) { return machine->GetCurrentStateName(); }

    SceneHarness harness;
};

// Graph invariants after linking: symmetric, no self links, each pair once per list, ascending lists.
::testing::AssertionResult GraphIsSound(const Tirrow::Tirrow2D& map);
} // namespace tirrowtest
