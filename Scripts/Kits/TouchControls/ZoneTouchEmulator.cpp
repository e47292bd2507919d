/*
 * Feeds a zone with emulated fingers made from one pointer or from held keys. TryTakeTouch
 * captures a pointer, picks the finger count and calls StartEmulation, which presses the fingers
 * and hands them to the zone. Update changes the centre, spread and twist angle, and
 * FingerPosition turns these into a place for each finger. EndTouch and ReleaseAll let go of the
 * pointer and lift the fingers. The finger objects are made once and reused, with emulatedCount
 * telling how many are in use.
 */
#include "Scripts/Kits/TouchControls/ZoneTouchEmulator.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/TouchControls/Canvas/EmulatorMarkerSettings.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/SuperTouchZone.h"

namespace Ruskel2
{
namespace
{
using QuarnEngine::Vector2;
using EmulatorEnd = TouchControl::TouchEndMode;

// Key 0 means that no key is assigned; it is not passed to Input and counts as not held.
bool EmulatorHeld(int32_t key) { return key != 0 && QuarnEngine::Input::GetKeyInt(key); }
float EmulatorHeld01(int32_t key) { return EmulatorHeld(key) ? 1.0f : 0.0f; }

float EmulatorShorterSide()
{
    return static_cast<float>(std::min(QuarnEngine::Screen::get_width(), QuarnEngine::Screen::get_height()));
}

float EmulatorAlong(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
} // namespace

ZoneEmulatedTouch::ZoneEmulatedTouch() = default;
ZoneEmulatedTouch::~ZoneEmulatedTouch() = default;

ZoneTouchEmulator::~ZoneTouchEmulator() = default;

ZoneTouchEmulator::ZoneTouchEmulator(SuperTouchZone* owner)
    : emulatedTouches(scripting::Array<scripting::Ref<ZoneEmulatedTouch>>::New(kMaxEmulated)), zone(owner)
{
    // Each finger carries its owner so that TryTakeTouch can tell this zone's own fingers from
    // other touches.
    for (int32_t i = 0; i < kMaxEmulated; ++i)
    {
        (*emulatedTouches)[i] = scripting::MakeRef<ZoneEmulatedTouch>();
        (*emulatedTouches)[i]->owner = owner;
    }
}

bool ZoneTouchEmulator::TryTakeTouch(PointerTouch* touch, TouchControl* sender)
{
    // A null sender or the zone itself counts as a direct press; a touch relayed by another
    // control is refused, and so is a second pointer while one is held.
    if (touch == nullptr || (sender != nullptr && sender != zone) || sourceTouch)
        return false;
    // Keeps an emulated finger from becoming the source of further fingers. The sourceTouch test
    // does not cover this when keys drive the emulation, because no source is held then.
    if (auto* emulated = dynamic_cast<ZoneEmulatedTouch*>(touch); emulated != nullptr && emulated->owner == zone)
        return false;
    ReleaseEmulatedTouches(false);
    sourceTouch = scripting::Ref<PointerTouch>(touch);
    touch->Attach(zone);
    // The count is fixed at the press: while the pointer is held, Update reads these keys again
    // but adds or removes no fingers.
    int32_t count = 1;
    if (EmulatorHeld(zone->mouseMoveKey) || EmulatorHeld(zone->mouseTwistKey) || EmulatorHeld(zone->mouseSpreadKey))
        count = 2;
    else if (EmulatorHeld(zone->mouseThreeFingerKey))
        count = 3;
    lastSourcePosition = touch->GetPosition();
    twistAngle = 0.0f;
    // The spread is the full distance between two fingers: on a 1920 by 1080 screen it starts at
    // 270 pixels, 135 on either side of the centre.
    spread = 0.25f * EmulatorShorterSide();
    StartEmulation(count, touch->IsMouse(), touch->GetPosition());
    return true;
}

void ZoneTouchEmulator::StartEmulation(int32_t count, bool mouse, Vector2 centrePosition)
{
    ReleaseEmulatedTouches(false);
    emulatedCount = std::clamp(count, 0, kMaxEmulated);
    centre = centrePosition;
    const scripting::Ref<QuarnEngine::Camera> camera = zone->GetCanvasCamera();
    for (int32_t i = 0; i < emulatedCount; ++i)
    {
        ZoneEmulatedTouch& touch = *(*emulatedTouches)[i];
        touch.emulatedPosition = FingerPosition(i);
        touch.Press(camera, mouse, touch.emulatedPosition, touch.emulatedPosition);
        zone->OnTouchStart(&touch, nullptr, TouchControl::TouchStartMode::Direct);
    }
}

// Places finger i on a circle whose diameter is spread. Angle 0 points up the screen and angles
// grow clockwise, hence sine for x and cosine for y: centre (500, 500), spread 200 and no twist
// put two fingers at (500, 600) and (500, 400).
Vector2 ZoneTouchEmulator::FingerPosition(int32_t i) const
{
    if (emulatedCount < 2)
        return centre;
    const float radians = FingerAngle(i) * 3.14159265358979f / 180.0f;
    return Vector2(centre.x + std::sin(radians) * spread * 0.5f, centre.y + std::cos(radians) * spread * 0.5f);
}

// Fingers are spaced evenly: three sit at 0, 120 and 240 degrees plus the twist.
float ZoneTouchEmulator::FingerAngle(int32_t i) const
{
    return emulatedCount > 1 ? static_cast<float>(i) / static_cast<float>(emulatedCount) * 360.0f + twistAngle : 0.0f;
}

bool ZoneTouchEmulator::EndTouch(PointerTouch* touch, bool cancel)
{
    if (!HoldsTouch(touch))
        return false;
    // Cleared before the fingers are lifted, so a nested call for the same touch finds it no
    // longer held and returns false.
    sourceTouch = nullptr;
    ReleaseEmulatedTouches(cancel);
    return true;
}

void ZoneTouchEmulator::ReleaseEmulatedTouches(bool cancel)
{
    // The count drops to 0 first, so code run by Release already sees no active fingers; the loop
    // therefore covers all slots and not the old count.
    emulatedCount = 0;
    for (int32_t i = 0; i < kMaxEmulated; ++i)
        (*emulatedTouches)[i]->Release(cancel ? EmulatorEnd::Cancelled : EmulatorEnd::Released);
}

void ZoneTouchEmulator::ReleaseAll(bool cancel)
{
    if (sourceTouch)
    {
        // The local reference keeps the touch alive through Detach once the member is cleared, and
        // the early clearing makes a nested EndTouch do nothing.
        const scripting::Ref<PointerTouch> held = sourceTouch;
        sourceTouch = nullptr;
        held->Detach(zone, cancel ? EmulatorEnd::Cancelled : EmulatorEnd::Released);
    }
    ReleaseEmulatedTouches(cancel);
}

void ZoneTouchEmulator::Update()
{
    const float d = EmulatorShorterSide();
    const float dt = Internal::KitMath::GetFrameTime();
    if (sourceTouch)
    {
        const Vector2 now = sourceTouch->GetPosition();
        const Vector2 delta(now.x - lastSourcePosition.x, now.y - lastSourcePosition.y);
        lastSourcePosition = now;
        const bool twist = EmulatorHeld(zone->mouseTwistKey);
        // One shared axis could not tell the two gestures apart, so spreading by pointer is off
        // then.
        const bool spreadOn = EmulatorHeld(zone->mouseSpreadKey) && zone->mouseSpreadAxis != zone->mouseTwistAxis;
        const bool three = EmulatorHeld(zone->mouseThreeFingerKey);
        bool move;
        // The move key moves the centre along with any twist or spread. Without it, twisting alone
        // holds the centre still, the three-finger key moves it, and a plain drag moves it unless
        // spreading.
        if (EmulatorHeld(zone->mouseMoveKey))
            move = true;
        else if (twist || three)
            move = three;
        else
            move = !spreadOn;
        // Dragging d times the twist scale turns the fingers by 90 degrees: with d 1080 and a
        // scale of 0.5, that is 540 pixels. The floor of 30 pixels keeps the divisor above zero.
        if (twist)
            twistAngle += EmulatorAlong(delta, zone->mouseTwistAxis) * 90.0f / std::max(30.0f, d * zone->mouseTwistScale);
        if (spreadOn)
            spread += EmulatorAlong(delta, zone->mouseSpreadAxis);
        if (move)
            centre = Vector2(centre.x + delta.x, centre.y + delta.y);
    }
    else
    {
        const Vector2 move(EmulatorHeld01(zone->moveRightKey) - EmulatorHeld01(zone->moveLeftKey),
                           EmulatorHeld01(zone->moveUpKey) - EmulatorHeld01(zone->moveDownKey));
        const float s = EmulatorHeld01(zone->spreadKey) - EmulatorHeld01(zone->pinchInKey);
        const float t = EmulatorHeld01(zone->twistRightKey) - EmulatorHeld01(zone->twistLeftKey);
        const bool moving = move.x * move.x + move.y * move.y >= 0.0001f;
        if (emulatedCount > 0)
        {
            // Fingers stay down while a movement, spread or twist key acts or the hold key for
            // their own count is held; the hold key for another count does not keep them.
            const int32_t holdKey = emulatedCount == 1 ? zone->oneFingerKey : emulatedCount == 2 ? zone->twoFingerKey : zone->threeFingerKey;
            if (!moving && std::fabs(s) < 0.0001f && std::fabs(t) < 0.001f && !EmulatorHeld(holdKey))
                ReleaseEmulatedTouches(false);
            else
            {
                // The speed is in shorter screen sides per second: at 0.5, with d 1080 and a frame
                // of 0.02 s, the centre moves 10.8 pixels.
                centre = Vector2(centre.x + move.x * d * zone->keyboardMoveSpeed * dt, centre.y + move.y * d * zone->keyboardMoveSpeed * dt);
                spread = std::clamp(spread + s * d * zone->keyboardSpreadSpeed * dt, 0.1f * d, 0.9f * d);
                twistAngle += t * zone->keyboardTwistSpeed * dt;
            }
        }
        else
        {
            // Moving needs one finger and is tested first; spreading or twisting needs two.
            int32_t count = 0;
            if (moving || EmulatorHeld(zone->oneFingerKey))
                count = 1;
            else if (s != 0.0f || t != 0.0f || EmulatorHeld(zone->twoFingerKey))
                count = 2;
            else if (EmulatorHeld(zone->threeFingerKey))
                count = 3;
            if (count > 0)
            {
                const scripting::Ref<QuarnEngine::Camera> camera = zone->GetCanvasCamera();
                const Vector2 where = TouchControl::WorldToScreenPoint(camera, zone->get_transform()->get_position());
                StartEmulation(count, false, Vector2(where.x, where.y));
            }
        }
    }
    // The pointer branch adds to the spread without a limit, so the range is enforced here, before
    // the fingers are placed.
    spread = std::clamp(spread, 0.1f * d, 0.9f * d);
    const scripting::Ref<QuarnEngine::Camera> camera = zone->GetCanvasCamera();
    for (int32_t i = 0; i < emulatedCount; ++i)
    {
        ZoneEmulatedTouch& touch = *(*emulatedTouches)[i];
        touch.emulatedPosition = FingerPosition(i);
        if (touch.IsPressed())
            touch.MoveIfChanged(camera, touch.emulatedPosition.x, touch.emulatedPosition.y);
    }
}
void ZoneTouchEmulator::DrawMarkers()
{
    EmulatorMarkerSettings* settings = EmulatorMarkerSettings::GetCurrent();
    if (settings == nullptr)
        return;
    for (const scripting::Ref<QuarnEngine::Texture>* image : {&settings->fingerMarker, &settings->spreadMarker, &settings->twistMarker})
        if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(image->Get())))
            return;
    const QuarnEngine::Color savedColor = QuarnEngine::GUI::get_color();
    const QuarnEngine::Matrix4x4 savedMatrix = QuarnEngine::GUI::get_matrix();
    const float height = static_cast<float>(QuarnEngine::Screen::get_height());
    // An image centred on a screen point (GUI y runs down), turned by -90 degrees about its centre when
    // its pointer axis is y.
    auto draw = [&](const scripting::Ref<QuarnEngine::Texture>& image, Vector2 at, float size, float alpha, bool turned) {
        const QuarnEngine::Vector3 pivot(at.x, height - at.y, 0.0f);
        QuarnEngine::GUI::set_matrix(savedMatrix);
        // The product applies from right to left: the saved matrix, the shift of the pivot to the
        // origin, the quarter turn, then the shift back.
        if (turned)
            QuarnEngine::GUI::set_matrix(QuarnEngine::Matrix4x4::TRS(pivot, QuarnEngine::Quaternion::Euler(0.0f, 0.0f, -90.0f), QuarnEngine::Vector3(1.0f, 1.0f, 1.0f)) *
                                         QuarnEngine::Matrix4x4::TRS(QuarnEngine::Vector3(-pivot.x, -pivot.y, 0.0f), QuarnEngine::Quaternion::get_identity(),
                                                                     QuarnEngine::Vector3(1.0f, 1.0f, 1.0f)) *
                                         savedMatrix);
        QuarnEngine::GUI::set_color(QuarnEngine::Color(1.0f, 1.0f, 1.0f, alpha));
        QuarnEngine::GUI::DrawImage(QuarnEngine::Rect(pivot.x - size * 0.5f, pivot.y - size * 0.5f, size, size), image);
    };
    if (emulatedCount > 1)
    {
        const bool twist = EmulatorHeld(zone->mouseTwistKey);
        const bool spreadOn = EmulatorHeld(zone->mouseSpreadKey) && zone->mouseSpreadAxis != zone->mouseTwistAxis;
        float twistAlpha = 0.6f;
        float spreadAlpha = 0.6f;
        if (twist && spreadOn)
        {
            // The two pulse in turn.
            const float t = QuarnEngine::Time::get_unscaledTime();
            // Each sine has a period of 2 s, half a period apart, with its negative half cut to 0:
            // at 0.5 s twist is at 0.6 and spread at 0, at 1.5 s the reverse.
            twistAlpha = 0.6f * std::max(0.0f, std::sin(2.0f * 3.14159265358979f * (t * 0.5f)));
            spreadAlpha = 0.6f * std::max(0.0f, std::sin(2.0f * 3.14159265358979f * (t * 0.5f + 0.5f)));
        }
        if (twist)
            draw(settings->twistMarker, centre, 128.0f, twistAlpha, zone->mouseTwistAxis == 1);
        if (spreadOn)
            draw(settings->spreadMarker, centre, 128.0f, spreadAlpha, zone->mouseSpreadAxis == 1);
    }
    for (int32_t i = 0; i < emulatedCount; ++i)
        if ((*emulatedTouches)[i]->IsPressed())
            draw(settings->fingerMarker, (*emulatedTouches)[i]->emulatedPosition, 64.0f, 0.5f, false);
    QuarnEngine::GUI::set_color(savedColor);
    QuarnEngine::GUI::set_matrix(savedMatrix);
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::ZoneEmulatedTouch, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ZoneEmulatedTouch")
{
    c.Base<Ruskel2::PointerTouch>();
}

SCRIPT_REGISTER_CLASS(Ruskel2::ZoneTouchEmulator, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ZoneTouchEmulator")
{
    using Ruskel2::ZoneTouchEmulator;
    c.Field("emulatedCount", &ZoneTouchEmulator::emulatedCount);
    c.Field("twistAngle", &ZoneTouchEmulator::twistAngle);
    c.Field("spread", &ZoneTouchEmulator::spread);
}
