#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"

namespace Ruskel2
{
class SuperTouchZone;

// A finger the zone's emulator makes up; the zone handles it like a real one.
class ZoneEmulatedTouch : public PointerTouch
{
public:
    ZoneEmulatedTouch();
    ~ZoneEmulatedTouch() override;
    // Where the emulator puts the finger. Not named position: the touch record's own position (where
    // the finger was last reported) has that name, and scripts and stored data read it.
    QuarnEngine::Vector2 emulatedPosition;
    SuperTouchZone* owner = nullptr;
};

// Turns one pointer (a mouse or one real finger) on a super touch zone into one, two or three emulated
// fingers, chosen by held modifier keys, so that pinch and twist work with a mouse; without a pointer the
// zone's emulation keys alone hold, move, spread and turn the emulated fingers. Main thread only.
class ZoneTouchEmulator : public scripting::ScriptObject
{
public:
    static constexpr int32_t kMaxEmulated = 3;

    explicit ZoneTouchEmulator(SuperTouchZone* zone);
    ~ZoneTouchEmulator() override;

    // Takes a direct touch of the zone (not one of its own emulated fingers) while it holds none.
    bool TryTakeTouch(PointerTouch* touch, TouchControl* sender);
    void StartEmulation(int32_t count, bool mouse, QuarnEngine::Vector2 centrePosition);
    QuarnEngine::Vector2 FingerPosition(int32_t i) const;
    float FingerAngle(int32_t i) const;
    bool HoldsTouch(const PointerTouch* touch) const { return touch != nullptr && sourceTouch.Get() == touch; }
    bool EndTouch(PointerTouch* touch, bool cancel);
    void ReleaseEmulatedTouches(bool cancel);
    void ReleaseAll(bool cancel);
    // Run first in the zone's frame.
    void Update();
    // The markers of the emulated fingers with the current marker settings' images; nothing without
    // settings or with an image missing. The GUI colour and matrix are restored afterwards.
    void DrawMarkers();
    int32_t GetEmulatedCount() const { return emulatedCount; }
    ZoneEmulatedTouch* GetEmulatedTouch(int32_t i) const { return i >= 0 && i < kMaxEmulated ? (*emulatedTouches)[i].Get() : nullptr; }

    scripting::Ref<scripting::Array<scripting::Ref<ZoneEmulatedTouch>>> emulatedTouches;
    SuperTouchZone* zone = nullptr;
    scripting::Ref<PointerTouch> sourceTouch;
    QuarnEngine::Vector2 lastSourcePosition;
    int32_t emulatedCount = 0;
    QuarnEngine::Vector2 centre;
    float twistAngle = 0.0f;
    float spread = 0.0f;
};
} // namespace Ruskel2
