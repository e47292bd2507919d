/*
 * Sends an agent towards the mouse pointer while button 0 is held. Update finds the agent on its
 * own game object when needed and converts the pointer to a world position through the main
 * camera.
 */
#include "Scripts/Kits/Tirrow/Samples/ClickToMoveSample.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Kits/Tirrow/TirrowAlive.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
ClickToMoveSample::ClickToMoveSample() = default;
ClickToMoveSample::~ClickToMoveSample() = default;

void ClickToMoveSample::Update()
{
    if (!QuarnEngine::Input::GetMouseButton(0))
        return;
    // The agent is kept between frames and looked up again only when it is missing or no longer
    // alive.
    if (!IsAlive(agent.Get()))
        agent = get_gameObject()->GetComponent<TirrowAgent>();
    scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    // Without an agent or a main camera there is nothing to send where.
    if (!IsAlive(agent.Get()) || !IsAlive(camera.Get()))
        return;
    const QuarnEngine::Vector3 world = camera->ScreenToWorldPoint(QuarnEngine::Input::get_mousePosition());
    // Runs on each update with the button down, so dragging keeps moving the goal; z is dropped.
    agent->SetDestination(QuarnEngine::Vector2(world.x, world.y));
}
} // namespace Tirrow

SCRIPT_REGISTER_CLASS(Tirrow::ClickToMoveSample, FsmStoredNames::kNavigation2DKit.assembly, FsmStoredNames::kNavigation2DKit.nameSpace,
                      "ClickToMoveSample")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Tirrow::ClickToMoveSample::Update>("Update");
}
