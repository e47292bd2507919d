/*
 * Runs the demonstration through engine callbacks: Awake prepares, Update moves, spawns or waits,
 * and collisions destroy or deactivate objects. The components do not call each other. Projectile
 * and player recognise a target by its name through IsTarget, the player reaches the event
 * receiver through custom events fired at the manager, and the respawner polls the active state of
 * its target. The registrations at the end bind the methods to callback names, so a new callback
 * needs an entry there as well as a definition.
 */
#include "Scripts/Kits/Sonvane/Examples/ExampleComponents.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane::Examples
{
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Time;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// The per-frame movement here takes its frame time from this one place, while the spawn and
// respawn deadlines compare against Time::get_time.
float FrameTime() { return AudioHelpers::FrameTime(); }

// Matches by the start of the name: rfind with position 0 can succeed only at index 0.
// "FallingObject" and "FallingObject 2" are targets, "OldFallingObject" is not, and case counts.
bool IsTarget(const Ref<QuarnEngine::Collision>& collision)
{
    if (!collision)
        return false;
    const Ref<QuarnEngine::GameObject> other = collision->get_gameObject();
    // The liveness test has to come first, because the name is read from the object.
    return IsAlive(other) && other->get_name().rfind(kTargetName, 0) == 0;
}
} // namespace

ExampleLabelSmall::~ExampleLabelSmall() = default;
ExampleLabelMedium::~ExampleLabelMedium() = default;
ExampleLabelTall::~ExampleLabelTall() = default;
ExampleLabelLarge::~ExampleLabelLarge() = default;
ExampleMenu::~ExampleMenu() = default;
ExampleParticleCleanup::~ExampleParticleCleanup() = default;
ExampleFallingObject::~ExampleFallingObject() = default;
ExampleSpawner::~ExampleSpawner() = default;
ExampleProjectile::~ExampleProjectile() = default;
ExamplePlayer::~ExamplePlayer() = default;
ExampleRespawner::~ExampleRespawner() = default;
ExampleEventReceiver::~ExampleEventReceiver() = default;

// Awake switches the GUI layout off, so the label gets a fixed rectangle. The other three labels
// work alike and differ in size and text.
void ExampleLabelSmall::OnGUI() { QuarnEngine::GUI::Label(Rect(20, 40, 450, 160), "Sounds play through Sonvane sound groups."); }
void ExampleLabelMedium::OnGUI()
{
    QuarnEngine::GUI::Label(Rect(20, 40, 640, 190), "Each object plays its sound group through the Sonvane manager; move and shoot to hear them.");
}
void ExampleLabelTall::OnGUI()
{
    QuarnEngine::GUI::Label(Rect(20, 40, 640, 200), "Custom events: starting and stopping a move fires an event that the receiver logs.");
}
void ExampleLabelLarge::OnGUI()
{
    QuarnEngine::GUI::Label(Rect(20, 40, 640, 260), "Playlists, buses and ducking: the music lowers while the loud groups play and comes back after.");
}

void ExampleMenu::OnGUI()
{
    QuarnEngine::GUI::Label(Rect(20, 40, 640, 190), "Sonvane demonstration");
    // Button draws and reports the click in one call, so the load happens in the GUI pass that
    // sees the press.
    if (QuarnEngine::GUI::Button(Rect(100, 150, 150, 100), "Start"))
        QuarnEngine::Application::LoadLevel(1);
}

// Looked up once for use in each Update, which reads it without a null test; the object therefore
// needs a particle system of its own.
void ExampleParticleCleanup::Awake() { m_System = GetComponent<QuarnEngine::ParticleSystem>(); }

void ExampleParticleCleanup::Update()
{
    // This is the particle system's own IsAlive, not the free function that tests whether an
    // object still exists.
    if (!m_System->IsAlive())
        Object::Destroy(get_gameObject());
}

void ExampleFallingObject::Awake()
{
    m_OwnTransform = get_transform();
    // Both steps are drawn once, so an object keeps one slope for its whole fall. A draw of -5 in
    // a frame of 0.02 seconds gives a step of -0.1, which Update adds per frame.
    m_FallStep = static_cast<float>(QuarnEngine::Random::RandomRangeInt(-3, -8)) * FrameTime();
    m_DriftStep = static_cast<float>(QuarnEngine::Random::RandomRangeInt(-3, 3)) * FrameTime();
}

void ExampleFallingObject::Start()
{
    // The instance takes the position of this moment and no rotation, and does not follow the
    // falling object afterwards.
    Object::Instantiate(Ref<Object>(spawnPrefab), m_OwnTransform->get_position(), QuarnEngine::Quaternion::get_identity());
}

void ExampleFallingObject::Update()
{
    m_OwnTransform->set_position(Vector3::Add(m_OwnTransform->get_position(), Vector3(m_DriftStep, m_FallStep, 0.0f)));
    // The spin is scaled by the current frame: 0.02 seconds gives 300 * 0.02 = 6 about the
    // downward axis.
    m_OwnTransform->Rotate(Vector3::Multiply(Vector3::get_down(), 300.0f * FrameTime()));
    // Without this limit an object that nothing hits would go on falling for ever.
    if (m_OwnTransform->get_position().y < -5.0f)
        Object::Destroy(get_gameObject());
}

void ExampleSpawner::Awake()
{
    m_OwnTransform = get_transform();
    // The spawn time starts at 0, so without this call the first Update with spawning on would
    // spawn at once.
    ScheduleNext();
}

// Stores a point in time, not a remaining delay: called at 10.0, it gives a time from 10.3 to
// 10.7.
void ExampleSpawner::ScheduleNext() { m_NextSpawnTime = Time::get_time() + QuarnEngine::Random::Range(0.3f, 0.7f); }

void ExampleSpawner::Update()
{
    // While spawning is off the planned time stays as it is, so switching it on after that time
    // has passed spawns in the next Update.
    if (!spawningOn || Time::get_time() < m_NextSpawnTime)
        return;
    // The upper bound is excluded, so the count is 1 or 2.
    const int32_t count = QuarnEngine::Random::RandomRangeInt(1, 3);
    const Vector3 own = m_OwnTransform->get_position();
    float x = own.x;
    for (int32_t i = 0; i < count; ++i)
    {
        // The place is drawn around the previous one, not around the spawner. From x = 0 a first
        // draw of 4 lets the second fall between -2 and 10, so two instances reach at most 12 to a
        // side.
        x = QuarnEngine::Random::Range(x - 6.0f, x + 6.0f);
        Object::Instantiate(Ref<Object>(prefab), Vector3(x, own.y, own.z), prefab->get_transform()->get_rotation());
    }
    // Planned from the current time, so a long frame delays the next spawn and does not cause
    // several to catch up.
    ScheduleNext();
}

void ExampleProjectile::Update()
{
    m_OwnTransform->set_position(Vector3::Add(m_OwnTransform->get_position(), Vector3(0.0f, 10.0f * FrameTime(), 0.0f)));
    // Removes a projectile that has hit nothing on its way up.
    if (m_OwnTransform->get_position().y > 7.0f)
        Object::Destroy(get_gameObject());
}

void ExampleProjectile::OnCollisionEnter(Ref<QuarnEngine::Collision> collision)
{
    // Other contacts leave the projectile flying.
    if (!IsTarget(collision))
        return;
    // The collision yields the object that was hit; the plain call below yields the projectile
    // itself.
    Object::Destroy(collision->get_gameObject());
    Object::Destroy(get_gameObject());
}

void ExamplePlayer::Update()
{
    // Half axis deflection in a frame of 0.02 seconds gives 0.5 * 10 * 0.02 = 0.1.
    const float move = QuarnEngine::Input::GetAxis(kHorizontalAxis) * 10.0f * FrameTime();
    const Vector3 position = m_OwnTransform->get_position();
    // Fires on the change between zero and non-zero, not while a move lasts. Moves of 0, 0.1, 0.2,
    // 0 give one start and one stop; a change of direction without a zero frame between gives
    // neither. Both events carry the position from before this frame's step.
    if (move != 0.0f && m_LastMove == 0.0f)
        SonvaneManager::FireCustomEvent(kMoveStartedEvent, position, true);
    else if (move == 0.0f && m_LastMove != 0.0f)
        SonvaneManager::FireCustomEvent(kMoveStoppedEvent, position, true);
    // Has to follow the two tests, which need the value of the previous frame.
    m_LastMove = move;
    m_OwnTransform->set_position(Vector3(position.x + move, position.y, position.z));
    // The button test holds in the frame of the press, so one press gives one projectile. It
    // starts one up vector above the position just set.
    if (canShoot && QuarnEngine::Input::GetMouseButtonDown(0))
        Object::Instantiate(Ref<Object>(projectilePrefab), Vector3::Add(m_OwnTransform->get_position(), Vector3::get_up()),
                            projectilePrefab->get_transform()->get_rotation());
}

void ExamplePlayer::OnCollisionEnter(Ref<QuarnEngine::Collision> collision)
{
    // Deactivated and not destroyed, so that a respawner with this object as its target can switch
    // it on again.
    if (IsTarget(collision))
        get_gameObject()->SetActive(false);
}

void ExampleRespawner::Update()
{
    // The respawner needs its own Update while the target is off, so it belongs on an object that
    // stays active.
    if (target->get_activeInHierarchy())
        return;
    // A negative time means that no respawn is planned. If the target is first found inactive at
    // 12.0, the time becomes 13.0 and later frames leave it alone.
    if (m_RespawnTime < 0.0f)
        m_RespawnTime = Time::get_time() + 1.0f;
    if (Time::get_time() >= m_RespawnTime)
    {
        target->SetActive(true);
        // Clears the plan, so the next deactivation waits a full second again.
        m_RespawnTime = -1.0f;
    }
}

// The order is a contract: ReceiveCustomEvent takes entry 0 as the start and entry 1 as the stop.
// Each call builds a new list, so receivers that use it as their default do not share one.
Ref<NameList> DemonstrationEvents()
{
    Ref<NameList> names = NameList::New();
    names->Add(kMoveStartedEvent);
    names->Add(kMoveStoppedEvent);
    return names;
}

// Reports unknown names and changes nothing; a receiver with such a name stays registered.
void ExampleEventReceiver::ValidateCustomEventNames()
{
    for (const std::string& name : *eventNames)
        if (!SonvaneManager::CustomEventExists(name))
            KitLog(2, "The event receiver " + Quoted(get_gameObject()->get_name()) + " listens for the custom event " + Quoted(name) +
                          ", which the Sonvane manager does not define.");
}

// Compares with the entries of the list, not with the constants, so the position of a name decides
// the message. The counts guard lists shorter than two, and a name from the third entry on is
// handled without a log line.
void ExampleEventReceiver::ReceiveCustomEvent(const std::string& eventName, Vector3)
{
    if (eventNames->Count() > 0 && eventName == (*eventNames)[0])
        KitLog(0, Quoted(get_gameObject()->get_name()) + " heard that the player started to move.");
    else if (eventNames->Count() > 1 && eventName == (*eventNames)[1])
        KitLog(0, Quoted(get_gameObject()->get_name()) + " heard that the player stopped.");
}

// An empty name is refused even if the list contains one.
bool ExampleEventReceiver::HandlesCustomEvent(const std::string& eventName)
{
    return !eventName.empty() && eventNames->Contains(eventName);
}

// Hands over a reference to this component, so each registration in OnEnable is paired with a
// removal in OnDisable.
void ExampleEventReceiver::RegisterAsReceiver() { SonvaneManager::AddCustomEventReceiver(*this, get_transform()); }
void ExampleEventReceiver::UnregisterAsReceiver() { SonvaneManager::RemoveCustomEventReceiver(*this); }

// Builds a fresh list with one response per name, in order and with duplicates kept; fields other
// than the name keep their defaults.
Ref<EventResponseList> ExampleEventReceiver::ReceivedEventResponses()
{
    Ref<EventResponseList> responses = EventResponseList::New();
    for (const std::string& name : *eventNames)
    {
        Ref<EventResponse> response = scripting::MakeRef<EventResponse>();
        response->customEventName = name;
        responses->Add(response);
    }
    return responses;
}
} // namespace Sonvane::Examples

// #Type makes the registered name equal to the C++ class name, so renaming a class here renames it
// for the runtime too.
#define SONVANE_EXAMPLE_GUI_CLASS(Type)                                                                                                 \
    SCRIPT_REGISTER_CLASS(Sonvane::Examples::Type, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, #Type)        \
    {                                                                                                                                   \
        c.Base<QuarnEngine::ScriptBehaviour>();                                                                                         \
        c.Method<&Sonvane::Examples::Type::Awake>("Awake");                                                                             \
        c.Method<&Sonvane::Examples::Type::OnGUI>("OnGUI");                                                                             \
    }
SONVANE_EXAMPLE_GUI_CLASS(ExampleLabelSmall)
SONVANE_EXAMPLE_GUI_CLASS(ExampleLabelMedium)
SONVANE_EXAMPLE_GUI_CLASS(ExampleLabelTall)
SONVANE_EXAMPLE_GUI_CLASS(ExampleLabelLarge)
SONVANE_EXAMPLE_GUI_CLASS(ExampleMenu)
#undef SONVANE_EXAMPLE_GUI_CLASS

SCRIPT_REGISTER_CLASS(Sonvane::Examples::ExampleParticleCleanup, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace,
                      "ExampleParticleCleanup")
{
    using Sonvane::Examples::ExampleParticleCleanup;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ExampleParticleCleanup::Awake>("Awake");
    c.Method<&ExampleParticleCleanup::Update>("Update");
    c.Method<&ExampleParticleCleanup::OnDestroy>("OnDestroy");
}

// Takes the same field list that the class declares its members with, so members and registration
// cannot drift apart.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::Examples::ExampleFallingObject, Sonvane::kSonvaneLibrary, "ExampleFallingObject", EXAMPLE_FALLING_OBJECT_FIELDS)
{
    using Sonvane::Examples::ExampleFallingObject;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ExampleFallingObject::Awake>("Awake");
    c.Method<&ExampleFallingObject::Start>("Start");
    c.Method<&ExampleFallingObject::Update>("Update");
    c.Method<&ExampleFallingObject::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::Examples::ExampleSpawner, Sonvane::kSonvaneLibrary, "ExampleSpawner", EXAMPLE_SPAWNER_FIELDS)
{
    using Sonvane::Examples::ExampleSpawner;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ExampleSpawner::Awake>("Awake");
    c.Method<&ExampleSpawner::Update>("Update");
    c.Method<&ExampleSpawner::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_CLASS(Sonvane::Examples::ExampleProjectile, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "ExampleProjectile")
{
    using Sonvane::Examples::ExampleProjectile;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ExampleProjectile::Awake>("Awake");
    c.Method<&ExampleProjectile::Update>("Update");
    c.Method<&ExampleProjectile::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&ExampleProjectile::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::Examples::ExamplePlayer, Sonvane::kSonvaneLibrary, "ExamplePlayer", EXAMPLE_PLAYER_FIELDS)
{
    using Sonvane::Examples::ExamplePlayer;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ExamplePlayer::Awake>("Awake");
    c.Method<&ExamplePlayer::Update>("Update");
    c.Method<&ExamplePlayer::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&ExamplePlayer::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::Examples::ExampleRespawner, Sonvane::kSonvaneLibrary, "ExampleRespawner", EXAMPLE_RESPAWNER_FIELDS)
{
    // Update is enough here, since the start value -1 already means that nothing is planned.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Sonvane::Examples::ExampleRespawner::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::Examples::ExampleEventReceiver, Sonvane::kSonvaneLibrary, "ExampleEventReceiver", EXAMPLE_EVENT_RECEIVER_FIELDS)
{
    using Sonvane::Examples::ExampleEventReceiver;
    // The receiver methods are not registered, as they are reached through the C++ interface
    // CustomEventReceiver.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ExampleEventReceiver::Start>("Start");
    c.Method<&ExampleEventReceiver::OnEnable>("OnEnable");
    c.Method<&ExampleEventReceiver::OnDisable>("OnDisable");
}
