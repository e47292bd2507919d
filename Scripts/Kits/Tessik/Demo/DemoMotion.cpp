/*
 * Moves transforms a little each frame: one component spins and bobs its object, the other flies a
 * camera by input axes. The bob follows game time and is an offset laid over the object's
 * position, while spin and flight are steps scaled by the frame's length, so their speed does not
 * depend on the frame rate.
 */
#include "Scripts/Kits/Tessik/Demo/DemoMotion.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Demo/DemoTexts.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"

namespace Tessik
{
using QuarnEngine::Vector3;

DemoSpinBob::~DemoSpinBob() = default;

void DemoSpinBob::Update()
{
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 up = transform->get_up();
    // Taking last frame's offset off first recovers the resting position, so the bob does not pile
    // up and moves made by other code are kept. At height 2.5 with a last offset of 0.5, the rest
    // is 2.0; a new offset of 0.8 gives 2.8.
    Vector3 position = transform->get_position() - lastBobOffset;
    lastBobOffset = up * (std::sin(QuarnEngine::Time::get_time() * BobFrequency) * BobAmplitude);
    transform->set_position(position + lastBobOffset);
    transform->set_rotation(transform->get_rotation() *
                            QuarnEngine::Quaternion::AngleAxis(RotationSpeed * QuarnEngine::Time::get_deltaTime(), up));
}

DemoFlyCamera::~DemoFlyCamera() = default;

void DemoFlyCamera::Start()
{
    const scripting::Ref<RuntimeDungeon> dungeon = QuarnEngine::Object::FindObjectOfType<RuntimeDungeon>();
    // Without a dungeon or generator the camera keeps the orientation it has in the scene.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(dungeon.Get())) || !dungeon->Generator)
        return;
    get_transform()->set_forward(-dungeon->Generator->UpDirection);
}

void DemoFlyCamera::Update()
{
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const float frameTime = QuarnEngine::Time::get_deltaTime();
    // Normalizing keeps diagonal flight no faster than straight: two axes at 1 would otherwise add
    // up to a length of about 1.41.
    const Vector3 direction = (transform->get_up() * QuarnEngine::Input::GetAxisRaw(DemoTexts::kForwardAxis) +
                               transform->get_right() * QuarnEngine::Input::GetAxisRaw(DemoTexts::kSidewaysAxis))
                                  .get_normalized();
    Vector3 move = direction * (Speed * frameTime);
    if (QuarnEngine::Input::GetKey(static_cast<QuarnEngine::KeyCode>(kFastKey)))
        move = move * 2.0f;
    // Zoom is added apart from the move, so the fast key does not double it. An axis value of 0.1
    // at Speed 100 in a 0.02 second frame gives 0.1 * 0.02 * 100 * 100 = 20 units.
    const Vector3 zoom = transform->get_forward() * (QuarnEngine::Input::GetAxis(DemoTexts::kZoomAxis) * frameTime * Speed * 100.0f);
    transform->set_position(transform->get_position() + move + zoom);
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoSpinBob, Tessik::kTessikLibrary, "DemoSpinBob", TESSIK_DEMO_SPIN_BOB_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Tessik::DemoSpinBob::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoFlyCamera, Tessik::kTessikLibrary, "DemoFlyCamera", TESSIK_DEMO_FLY_CAMERA_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Tessik::DemoFlyCamera::Start>("Start");
    c.Method<&Tessik::DemoFlyCamera::Update>("Update");
}
