/*
 * Turns mouse or touch input into the state that derived layouts scroll by. Update refreshes the
 * touch tracking and records whether a press is on; LateUpdate then stores the time and place of
 * the press and works out where inertia would end. Derived layouts feed AddVelocitySample while
 * pressed and call ResetMotion when idle, sharing the samples, the summed distance and the inertia
 * target. On the device the press queries rely on UpdateTouches having run earlier in the frame.
 */
#include "Scripts/Kits/Pelkari/PelDragLayout.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/GlidraEasing.h"
#include "Scripts/Kits/Pelkari/PelFreeLayout.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

PelDragLayout::PelDragLayout() = default;
PelDragLayout::~PelDragLayout() = default;

void PelDragLayout::Awake()
{
    guiRoot = PelObjectUtil::FindParentComponent<PelGuiRoot>(get_transform());
    currentPosition = get_ScrollPosition();
    // The far-past press time keeps a layout from coasting at launch: at time 0 the last press
    // looks 1000 seconds old, well beyond a moveDuration of 0.5.
    lastPressTime = -1000.0f;
}

void PelDragLayout::Start()
{
    // The exact class is compared, so derived layouts pass this block by. The replacement is added
    // before this component goes, and the legacy settings are copied onto it for its own Start to
    // convert.
    if (GetClass() == scripting::ClassOf<PelDragLayout>())
    {
        const Ref<PelDragLayout> self(this); // keeps the script object while its native goes
        PelLog::Write(0, PelTexts::kLegacyLayoutMigrated, Ref<QuarnEngine::Object>(this));
        Ref<QuarnEngine::GameObject> owner = get_gameObject();
        if (legacyKind == PelLegacyLayoutKind::Paged)
            owner->AddComponent<PelPagedLayout>();
        else if (legacyKind == PelLegacyLayoutKind::Free)
        {
            Ref<PelFreeLayout> free = owner->AddComponent<PelFreeLayout>();
            free->legacyDragArea = legacyArea;
            free->legacyZoom = legacyScaling;
            free->maxScale = legacyMaxScale;
            free->minScale = legacyMinScale;
        }
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(this));
    }
    // A stopped clock would freeze the eases, which run on Time, and give AddVelocitySample a zero
    // delta time to divide by.
    if (QuarnEngine::Time::get_timeScale() == 0.0f)
    {
        PelLog::Write(1, PelTexts::kTimeScaleZero);
        QuarnEngine::Time::set_timeScale(1.0f);
    }
}

void PelDragLayout::Update()
{
    UpdateTouches();
    wasPressed = IsPressed();
}

void PelDragLayout::LateUpdate()
{
    // On the frame of release wasPressed is already false, so the target and the press time stay
    // as the last pressed frame left them.
    if (wasPressed)
        ComputeInertiaTarget();
    if (IsPressed())
    {
        lastPressTime = QuarnEngine::Time::get_time();
        lastPressPosition = get_ScrollPosition();
    }
}

namespace
{
// Whether the pointer is the mouse: inside the editor, and always in the bar kit's copy.
bool PelPointerIsMouse() { return PEL_BAR_KIT_INSTANCE || QuarnEngine::Application::get_isEditor(); }
} // namespace

Vector2 PelDragLayout::get_ScrollPosition()
{
    const Vector3 local = get_transform()->get_localPosition();
    return Vector2(-local.x, -local.y);
}

// Scrolling right moves the content left: a scroll position of (300, -40) is stored as the local
// position (-300, 40), with z put at 0.
void PelDragLayout::set_ScrollPosition(Vector2 value) { get_transform()->set_localPosition(Vector3(-value.x, -value.y, 0.0f)); }

// Either m_TrackedTouch holds a single finger or m_ExtraTouches holds a group of two or more, not
// both at once. releasedThisFrame is cleared on every call, so it reports a lift for one frame.
void PelDragLayout::UpdateTouches()
{
    releasedThisFrame = false;
    const auto touches = QuarnEngine::Input::GetAllTouches();
    for (int32_t i = 0; touches && i < touches->Length(); ++i)
    {
        const QuarnEngine::Touch& touch = (*touches)[i];
        switch (touch.get_phase())
        {
        case QuarnEngine::TouchPhase::Began:
            if (!m_TrackedTouch && m_ExtraTouches.empty())
                m_TrackedTouch = touch;
            else
            {
                // A second finger stops the drive until every finger of the group has been lifted once.
                if (m_TrackedTouch)
                    m_ExtraTouches.push_back(*m_TrackedTouch);
                m_ExtraTouches.push_back(touch);
                m_TrackedTouch.reset();
            }
            break;
        case QuarnEngine::TouchPhase::Moved:
        case QuarnEngine::TouchPhase::Stationary:
            // Touches are matched by finger id, since their array index may differ between frames.
            // Storing the new copy also replaces the Began phase, which ends PressedThisFrame.
            if (m_TrackedTouch && m_TrackedTouch->get_fingerId() == touch.get_fingerId())
                m_TrackedTouch = touch;
            else
                for (QuarnEngine::Touch& extra : m_ExtraTouches)
                    if (extra.get_fingerId() == touch.get_fingerId())
                        extra = touch;
            break;
        case QuarnEngine::TouchPhase::Ended:
        case QuarnEngine::TouchPhase::Canceled:
            if (m_TrackedTouch)
                m_TrackedTouch.reset();
            else
                m_ExtraTouches.clear();
            releasedThisFrame = true;
            break;
        }
    }
}

bool PelDragLayout::IsPressed()
{
    if (PelPointerIsMouse())
        return QuarnEngine::Input::GetMouseButton(0);
    return m_TrackedTouch.has_value();
}

bool PelDragLayout::PressedThisFrame()
{
    if (PelPointerIsMouse())
        return QuarnEngine::Input::GetMouseButtonDown(0);
    return IsPressed() && m_TrackedTouch->get_phase() == QuarnEngine::TouchPhase::Began;
}

bool PelDragLayout::ReleasedThisFrame()
{
    if (PelPointerIsMouse())
        return QuarnEngine::Input::GetMouseButtonUp(0);
    return releasedThisFrame;
}

Vector2 PelDragLayout::PointerPosition()
{
    PelLog::Assert(IsPressed(), PelTexts::kPointerNotPressed);
    if (PelPointerIsMouse())
    {
        const Vector3 mouse = QuarnEngine::Input::get_mousePosition();
        return Vector2(mouse.x, mouse.y);
    }
    return m_TrackedTouch->get_position();
}

// Scales a movement, not a place, each axis by its own ratio. With a screen 1080 pixels wide and a
// GUI width of 720, 54 pixels become 54 * 720 / 1080 = 36 units.
Vector2 PelDragLayout::PixelsToGui(Vector2 pixels)
{
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(guiRoot)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return Vector2(pixels.x * guiRoot->ScreenWidth() / static_cast<float>(QuarnEngine::Screen::get_width()),
                   pixels.y * guiRoot->ScreenHeight() / static_cast<float>(QuarnEngine::Screen::get_height()));
}

// movedDistance adds up path length and ignores direction: 30 out and 30 back counts as 60, past
// the default threshold of 50. The oldest sample leaves first, so a pointer held still fills the
// queue with zeros and the inertia fades.
void PelDragLayout::AddVelocitySample(Vector2 movement)
{
    m_VelocitySamples.push_back(Vector2::Divide(movement, QuarnEngine::Time::get_deltaTime()));
    movedDistance += movement.get_magnitude();
    if (static_cast<int32_t>(m_VelocitySamples.size()) > maxVelocitySamples)
        m_VelocitySamples.pop_front();
}

void PelDragLayout::ResetMotion()
{
    m_VelocitySamples.clear();
    movedDistance = 0.0f;
    averageVelocity = Vector2();
    inertiaTarget = get_ScrollPosition();
}

// With samples of 200 and 400 the average is 300, so from position 100 the target is 100 + 300 *
// 0.12 = 136. Without samples the earlier average is kept.
void PelDragLayout::ComputeInertiaTarget()
{
    if (!m_VelocitySamples.empty())
    {
        Vector2 sum;
        for (const Vector2& sample : m_VelocitySamples)
            sum = Vector2::Add(sum, sample);
        averageVelocity = Vector2::Divide(sum, static_cast<float>(m_VelocitySamples.size()));
    }
    inertiaTarget = Vector2::Add(get_ScrollPosition(), Vector2::Multiply(averageVelocity, kInertiaSeconds));
}

Vector2 PelDragLayout::EaseVector2(int32_t easing, Vector2 from, Vector2 to, float t)
{
    return Vector2(GlidraKit::GlidraEase(easing, from.x, to.x, t), GlidraKit::GlidraEase(easing, from.y, to.y, t));
}

Vector3 PelDragLayout::EaseVector3(int32_t easing, Vector3 from, Vector3 to, float t)
{
    return Vector3(GlidraKit::GlidraEase(easing, from.x, to.x, t), GlidraKit::GlidraEase(easing, from.y, to.y, t),
                   GlidraKit::GlidraEase(easing, from.z, to.z, t));
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLegacyLayoutKind, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelLegacyLayoutKind")
{
    c.Item("Free", PelLevelManager::PelLegacyLayoutKind::Free).Item("Paged", PelLevelManager::PelLegacyLayoutKind::Paged);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelDragLayout, PelLevelManager::kPelLibrary, "PelDragLayout", PEL_DRAG_LAYOUT_FIELDS)
{
    using PelLevelManager::PelDragLayout;
    // Awake, Start and Update are virtual, so calls through these member pointers reach the
    // overrides of a derived layout.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelDragLayout::Awake>("Awake");
    c.Method<&PelDragLayout::Start>("Start");
    c.Method<&PelDragLayout::Update>("Update");
    c.Method<&PelDragLayout::LateUpdate>("LateUpdate");
    c.Property<&PelDragLayout::get_ScrollPosition, &PelDragLayout::set_ScrollPosition>("ScrollPosition");
}
