/*
 * Builds small navigation scenes in code and records what comes out of them. The fixture starts
 * the player on an empty main scene, and its helpers then add a map, obstacles and agents. The map
 * has to exist before its obstacles, and a frame has to pass before a changed scene is used. Path
 * callbacks write into a PathAnswers that must outlive the requests, while machines started here
 * stay on their host objects until TearDown disables them.
 */
#include "TirrowTestSupport.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace tirrowtest
{
Ref<Tirrow::PathCallback> PathAnswers::Callback(size_t slot)
{
    // Slots may be asked for in any order: Callback(2) on an empty list makes three entries, and
    // the two not yet answered read as frame 0, not found, no points.
    if (answers.size() <= slot)
        answers.resize(slot + 1);
    // The callback keeps the slot number rather than a reference to the entry, because a later
    // Callback may resize the vector and move its entries.
    return Tirrow::PathCallback::FromFunction([this, slot](Ref<Tirrow::PathPoints> path, bool found) {
        PathAnswer& answer = answers[slot];
        answer.frame = m_Harness.GetFramesStepped();
        answer.found = found;
        answer.points.assign(path->begin(), path->end());
        // A slot answered twice is listed twice here, while its entry in answers keeps only the
        // last result.
        order.push_back(slot);
    });
}

EventNotes::~EventNotes() = default;

bool EventNotes::ReceiveEvent(Quarn::StateMachine::FsmNamedEvent* event)
{
    if (journal != nullptr && event != nullptr)
        journal->push_back(event->GetName());
    return false;
}

void TirrowSceneTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void TirrowSceneTest::TearDown()
{
    // This is a copy of the list, so the loop is not disturbed if disabling a component changes
    // the live one.
    const std::vector<Ref<Quarn::StateMachine::PlovanFSM>> components = Quarn::StateMachine::PlovanFSM::AllComponents()->Items();
    for (const Ref<Quarn::StateMachine::PlovanFSM>& component : components)
        if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
            component->set_enabled(false);
    // The player stops last, so the components are disabled while it is still running.
    harness.Stop();
}

Ref<Tirrow::Tirrow2D> TirrowSceneTest::MakeMap(Vector2 size)
{
    Ref<QuarnEngine::GameObject> mapObject = QuarnEngine::GameObject::New("Map");
    // The collider gets its size before the map component is added, so the area is in place when
    // the map starts in the frame below. The default 10 x 10 spans -5 to 5 on both axes.
    mapObject->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(size);
    Ref<Tirrow::Tirrow2D> map = mapObject->AddComponent<Tirrow::Tirrow2D>();
    harness.StepFrame();
    return map;
}

Ref<Tirrow::Tirrow2D> TirrowSceneTest::MapWithBlock()
{
    Ref<Tirrow::Tirrow2D> map = MakeMap();
    AddObstacle("Block", {0, 0}, {2, 2});
    // This is the second frame stepped since the call began, which counts in the frame numbers
    // that PathAnswers notes.
    harness.StepFrame();
    return map;
}

Ref<Tirrow::TirrowObstacle> TirrowSceneTest::AddObstacle(const std::string& name, Vector2 centre, Vector2 size)
{
    Ref<QuarnEngine::GameObject> block = QuarnEngine::GameObject::New(name);
    block->get_transform()->set_position(QuarnEngine::Vector3(centre.x, centre.y, 0.0f));
    block->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(size);
    // No frame is stepped here, so a caller can add several obstacles and let one step take them
    // all in.
    Ref<Tirrow::TirrowObstacle> obstacle = block->AddComponent<Tirrow::TirrowObstacle>();
    obstacle->shape = Tirrow::ObstacleShape::Box;
    return obstacle;
}

Ref<Tirrow::TirrowAgent> TirrowSceneTest::AddAgent(const std::string& name, Vector2 position)
{
    Ref<QuarnEngine::GameObject> body = QuarnEngine::GameObject::New(name);
    body->get_transform()->set_position(QuarnEngine::Vector3(position.x, position.y, 0.0f));
    return body->AddComponent<Tirrow::TirrowAgent>();
}

void TirrowSceneTest::AddClosedRoom(Vector2 centre, float halfSize)
{
    const float thickness = 0.4f;
    // Walls are centred on the square's edges, and the extra thickness fills the outer corners.
    // With halfSize 2 each wall is 4.4 long and reaches from -2.2 to 2.2, leaving a free inside of
    // 3.6 x 3.6.
    const float length = halfSize * 2.0f + thickness;
    AddObstacle("Wall N", centre + Vector2(0.0f, halfSize), Vector2(length, thickness));
    AddObstacle("Wall S", centre + Vector2(0.0f, -halfSize), Vector2(length, thickness));
    AddObstacle("Wall E", centre + Vector2(halfSize, 0.0f), Vector2(thickness, length));
    AddObstacle("Wall W", centre + Vector2(-halfSize, 0.0f), Vector2(thickness, length));
}

Ref<Quarn::StateMachine::FsmInstance> TirrowSceneTest::RunMachine(const std::string& objectName,
                                                                   const Ref<Quarn::StateMachine::FsmInstance>& machine)
{
    Ref<Quarn::StateMachine::PlovanFSM> component = QuarnEngine::GameObject::New(objectName)->AddComponent<Quarn::StateMachine::PlovanFSM>();
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing component is
    // reported here and the machine goes back unstarted.
    EXPECT_TRUE(component);
    if (!component)
        return machine;
    component->SetMachine(machine);
    // Init ties the machine to its component and must come before it is enabled and started.
    machine->Init(component.Get());
    machine->OnEnable();
    machine->Start();
    return machine;
}

::testing::AssertionResult GraphIsSound(const Tirrow::Tirrow2D& map)
{
    const std::vector<Ref<Tirrow::PathNode>>& nodes = map.GetNodes();
    const int32_t count = static_cast<int32_t>(nodes.size());
    for (int32_t i = 0; i < count; ++i)
    {
        // Sorted with no equal neighbours means strictly ascending: 1, 3, 3 is sorted but fails on
        // the repeated 3.
        const std::vector<int32_t>& links = nodes[static_cast<size_t>(i)]->links;
        if (!std::is_sorted(links.begin(), links.end()) || std::adjacent_find(links.begin(), links.end()) != links.end())
            return ::testing::AssertionFailure() << "links of node " << i << " are not strictly ascending";
        for (const int32_t j : links)
        {
            // The range is tested first because j indexes the node list just below.
            if (j == i || j < 0 || j >= count)
                return ::testing::AssertionFailure() << "node " << i << " links to " << j;
            const std::vector<int32_t>& back = nodes[static_cast<size_t>(j)]->links;
            if (std::find(back.begin(), back.end(), i) == back.end())
                return ::testing::AssertionFailure() << "node " << j << " does not link back to " << i;
        }
    }
    // A map without nodes also passes, so a test that needs a graph must check for nodes itself.
    return ::testing::AssertionSuccess();
}
} // namespace tirrowtest

SCRIPT_REGISTER_CLASS(tirrowtest::EventNotes, "QuarnKitsTests.dll", "TirrowTests", "EventNotes")
{
    c.Base<Quarn::StateMachine::FsmAction>();
}
