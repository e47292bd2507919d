/*
 * Walks a character by input and switches between its own camera and an overhead camera that
 * frames the whole dungeon. Start gathers the components, cameras and generation panel first,
 * because ToggleView and Generator() throw without them. From then on Update turns input into
 * movement and look angles, while the generator's status handler calls Frame after each completed
 * generation. The firstPerson flag decides which camera object is active and whether the cursor is
 * locked; movement runs in both views.
 */
#include "Scripts/Kits/Tessik/Demo/DemoPlayerController.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Demo/DemoGeneration.h"
#include "Scripts/Kits/Tessik/Demo/DemoTexts.h"
#include "Scripts/Kits/Tessik/DungeonGeometry.h"
#include "Scripts/Kits/Tessik/RuntimeDungeon.h"

namespace Tessik
{
using QuarnEngine::Vector3;

namespace
{

// Turns a reference that is null, or that fails the engine's own truth test, into an exception at
// the point of use, so callers can work with a plain reference.
template<class T>
T& Present(const scripting::Ref<T>& reference)
{
    if (!reference || !QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(reference.Get())))
        throw System::NullReferenceException();
    return *reference;
}

// The first component of the object whose script class is T, whatever its native class: the 3D
// physics' components are known by their script classes before their native classes exist.
template<class T>
scripting::Ref<T> FirstComponentOfClass(QuarnEngine::GameObject& object)
{
    const auto components = object.GetComponents<QuarnEngine::Component>();
    for (int32_t i = 0; components && i < components->Length(); ++i)
        if (scripting::Ref<T> found = scripting::RefCast<T>((*components)[i]))
            return found;
    // A missing component is not an error here; for the character controller it surfaces when
    // Update passes the null to Present.
    return nullptr;
}

bool KeyPressed(int32_t key) { return QuarnEngine::Input::GetKeyDown(static_cast<QuarnEngine::KeyCode>(key)); }
} // namespace

DemoPlayerController::~DemoPlayerController() = default;

// Goes through the panel's GetDungeon() at each call, so a dungeon the panel looks up anew is
// picked up here too. It throws before Start has found the panel and after OnDestroy has cleared
// it.
DungeonGenerator& DemoPlayerController::Generator() const
{
    const scripting::Ref<RuntimeDungeon>& dungeon = Present(dungeonHolder).GetDungeon();
    if (!dungeon || !dungeon->Generator)
        throw System::NullReferenceException();
    return *dungeon->Generator;
}

// Takes off or adds one full turn before clamping, so the limits apply to the wrapped angle. With
// limits of -360 and 360, 370 becomes 10, while exactly 360 stays 360.
float DemoPlayerController::ClampAngle(float angle, float minimum, float maximum)
{
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    return QuarnEngine::Mathf::Clamp(angle, minimum, maximum);
}

void DemoPlayerController::Start()
{
    controller = FirstComponentOfClass<QuarnEngine::CharacterController>(*get_gameObject());
    playerCamera = scripting::RefCast<QuarnEngine::Camera>(get_gameObject()->GetComponentInDescendants(scripting::ClassOf<QuarnEngine::Camera>()));
    dungeonHolder = QuarnEngine::Object::FindObjectOfType<DemoGenerationInfo>();
    overheadCamera = Present(QuarnEngine::GameObject::Find(DemoTexts::kOverheadCameraName)).GetComponent<QuarnEngine::Camera>();
    // Set to true only so that ToggleView flips it: the scene starts in the overhead view, with
    // cameras and cursor set by the same code as later switches.
    firstPerson = true;
    ToggleView();
    listener = GenerationStatusHandler::Bind<&DemoPlayerController::OnStatusChanged>(this);
    Generator().add_StatusChanged(listener);
}

void DemoPlayerController::OnDestroy()
{
    // The generator's handler list holds this component: let go of each other.
    if (listener && dungeonHolder)
        if (const scripting::Ref<RuntimeDungeon>& dungeon = dungeonHolder->GetDungeon(); dungeon && dungeon->Generator)
            dungeon->Generator->remove_StatusChanged(listener);
    listener = nullptr;
    dungeonHolder = nullptr;
}

void DemoPlayerController::OnStatusChanged(scripting::Ref<DungeonGenerator> generator, int32_t status)
{
    // Frames the new dungeon even in first person, which moves only the overhead camera and leaves
    // the player's view alone.
    if (status == static_cast<int32_t>(GenerationStatus::Complete) && generator)
        Frame(generator->Root);
}

void DemoPlayerController::ToggleView()
{
    // Flipped first, so everything below reads the flag as the view being entered.
    firstPerson = !firstPerson;
    QuarnEngine::Camera& overhead = Present(overheadCamera);
    overhead.get_gameObject()->SetActive(!firstPerson);
    Present(playerCamera).get_gameObject()->SetActive(firstPerson);
    const scripting::Ref<QuarnEngine::Transform> overheadTransform = overhead.get_transform();
    const Vector3 player = get_transform()->get_position();
    // Puts the overhead camera above the player at its present height. On entering the overhead
    // view, Frame then moves it again if the generator has a root; otherwise this position stands.
    overheadTransform->set_position(Vector3(player.x, overheadTransform->get_position().y, player.z));
    QuarnEngine::Cursor::set_lockState(firstPerson ? QuarnEngine::CursorLockMode::Locked : QuarnEngine::CursorLockMode::None);
    QuarnEngine::Cursor::set_visible(!firstPerson);
    if (!firstPerson)
        Frame(Generator().Root);
}

void DemoPlayerController::Frame(const scripting::Ref<QuarnEngine::GameObject>& root)
{
    // With no dungeon root to measure, the camera stays where it is.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(root.Get())))
        return;
    const QuarnEngine::Bounds bounds = DungeonGeometry::CalculateObjectBounds(root, false, false);
    // The height of the dungeon is left out: only its extent along x and z counts towards the
    // camera's distance.
    const float largest = std::max(bounds.get_size().x, bounds.get_size().z);
    // Half the field-of-view value goes to the sine as it stands: its degrees are taken for radians.
    const float halfView = Present(overheadCamera).get_fieldOfView() * 0.5f;
    // The sine can be negative, and the absolute value keeps the camera on the UpDirection side. A
    // field of view of 60 gives sin(30), about -0.988, so an extent of 50 yields a height of about
    // 50.6.
    const float height = std::fabs(largest / std::sin(halfView));
    overheadCamera->get_transform()->set_position(bounds.get_center() + Generator().UpDirection * height);
}

void DemoPlayerController::Update()
{
    if (KeyPressed(kToggleViewKey))
        ToggleView();
    const scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    if (KeyPressed(kResetKey))
        transform->set_position(kResetPosition);
    const float frameTime = QuarnEngine::Time::get_deltaTime();
    // Normalizing gives the walk direction length 1, so diagonals are no faster and a half-pressed
    // axis walks at full speed.
    const Vector3 direction = (transform->get_forward() * QuarnEngine::Input::GetAxis(DemoTexts::kForwardAxis) +
                               transform->get_right() * QuarnEngine::Input::GetAxis(DemoTexts::kSidewaysAxis))
                                  .get_normalized();
    QuarnEngine::CharacterController& body = Present(controller);
    // Landing clears the fall, so the next drop starts from rest; in the air the velocity grows
    // each frame against the body's up direction.
    if (body.get_isGrounded())
        fallVelocity = Vector3();
    else
        fallVelocity = fallVelocity - transform->get_up() * (kGravity * frameTime);
    body.Move((direction + fallVelocity * frameTime) * (frameTime * MoveSpeed));
    // The angles are summed in fields and the rotations rebuilt from them, which lets the limits
    // hold exactly; reading angles back from a rotation would lose track of full turns.
    yaw = ClampAngle(yaw + QuarnEngine::Input::GetAxis(DemoTexts::kYawAxis) * LookSensitivity, MinYaw, MaxYaw);
    pitch = ClampAngle(pitch + QuarnEngine::Input::GetAxis(DemoTexts::kPitchAxis) * LookSensitivity, MinPitch, MaxPitch);
    // Yaw turns the body and pitch only its camera, so looking up or down does not tilt the
    // forward direction used for walking.
    transform->set_rotation(QuarnEngine::Quaternion::AngleAxis(yaw, Vector3(0.0f, 1.0f, 0.0f)));
    Present(playerCamera).get_transform()->set_localRotation(QuarnEngine::Quaternion::AngleAxis(pitch, Vector3(-1.0f, 0.0f, 0.0f)));
}
} // namespace Tessik

// OnStatusChanged is left out of the named methods, as it is called through the handler bound in
// Start.
SCRIPT_REGISTER_DECLARED_CLASS(Tessik::DemoPlayerController, Tessik::kTessikLibrary, "DemoPlayerController", TESSIK_DEMO_PLAYER_CONTROLLER_FIELDS)
{
    using Tessik::DemoPlayerController;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DemoPlayerController::Start>("Start");
    c.Method<&DemoPlayerController::Update>("Update");
    c.Method<&DemoPlayerController::OnDestroy>("OnDestroy");
}
