#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Fingrel/ChargeRun.h"
#include "Scripts/Kits/Fingrel/FingerGroup.h"
#include "Scripts/Kits/Fingrel/TapTracker.h"

namespace Fingrel
{
// Distances are pixels at the hub's reference density, times are seconds.
#define FINGREL_TAP_CHARGE_DETECTOR_FIELDS(FIELD)                  \
    FIELD(public, bool, multiTapFilter, false)                     \
    FIELD(public, int32_t, maxTapMovement, 5)                      \
    FIELD(public, float, shortTapTime, 0.2f)                       \
    FIELD(public, float, longTapTime, 0.8f)                        \
    FIELD(public, float, multiTapInterval, 0.35f)                  \
    FIELD(public, float, multiTapSpacing, 20.0f)                   \
    FIELD(public, int32_t, maxMultiTapCount, 2)                    \
    FIELD(public, ChargeMode, chargeMode, ChargeMode::Once)        \
    FIELD(public, float, minChargeTime, 0.15f)                     \
    FIELD(public, float, maxChargeTime, 2.0f)                      \
    FIELD(public, float, maxFingerGroupSpread, 200.0f)

// Follows every finger and the left and right mouse buttons from press to release and finds in each
// press a tap (short and still, counted into multi-taps), a long tap (held still longer than the long-tap
// time) and a charge (a held press whose level rises from 0 to 1 over the maximum charge time). Fingers
// that touch down together form finger groups, which raise multi-finger taps, long taps and charges;
// a finger in a group of two or more raises no single-finger tap of its own. A scene with this detector
// holds the hub, whose density scale the distance tests need.
class TapChargeDetector final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TapChargeDetector, FINGREL_TAP_CHARGE_DETECTOR_FIELDS);
    TapChargeDetector() = default;
    ~TapChargeDetector() override;

    // How far a charging press may stray from where its charge began, in pixels (not scaled).
    static float chargeMoveTolerance;
    // The detector that woke last.
    static scripting::Ref<TapChargeDetector> instance;

    // The instance's charge mode: setting needs an instance (System.NullReferenceException without);
    // reading gives Once without one.
    static void SetChargeMode(ChargeMode mode);
    static ChargeMode GetChargeMode();

    void Awake();
    void Start();
    void Update();

    scripting::Ref<scripting::IEnumerator> FingerTapRoutine(int32_t fingerId);
    scripting::Ref<scripting::IEnumerator> MouseTapRoutine(int32_t button);
    scripting::Ref<scripting::IEnumerator> TrackerTimeoutRoutine();
    scripting::Ref<scripting::IEnumerator> GroupCleanupRoutine();

    // Count and raise one tap of the input.
    void CheckFingerMultiTap(int32_t fingerId, QuarnEngine::Vector2 pressPosition, QuarnEngine::Vector2 lastPosition);
    void CheckMouseMultiTap(int32_t button, QuarnEngine::Vector2 pressPosition, QuarnEngine::Vector2 lastPosition);
    // Puts a new finger into the first open group it is near, or into a group of its own.
    void CheckFingerGroup(QuarnEngine::Touch touch);
    void CheckMultiFingerMultiTap(int32_t fingerCount, scripting::Ref<PositionArray> positions, scripting::Ref<FingerIdArray> fingerIds);
    // True when a group of two or more fingers lists the finger.
    bool IsFingerInGroup(int32_t fingerId) const;

    // The charge shared by presses and groups: one frame at the current position, and the end report
    // of a release. A press's charge ends when it strays from its charge point; a group's has none.
    using ChargeRecordMaker = std::function<scripting::Ref<ChargedInfo>(QuarnEngine::Vector2 position, float level)>;
    float ChargeLevel(const ChargeRun& run) const;
    void StepCharge(ChargeRun& run, QuarnEngine::Vector2 current, QuarnEngine::Vector2 last, QuarnEngine::Vector2* chargePoint,
                    const ChargeRecordMaker& record);
    void EndCharge(const ChargeRun& run, QuarnEngine::Vector2 last, const ChargeRecordMaker& record);

    const std::vector<int32_t>& GetActiveFingers() const { return activeFingers; }
    const std::vector<int32_t>& GetActiveButtons() const { return activeButtons; }
    const std::vector<scripting::Ref<TapTracker>>& GetFingerTrackers() const { return fingerTrackers; }
    const std::vector<scripting::Ref<TapTracker>>& GetMultiFingerTrackers() const { return multiFingerTrackers; }
    const std::vector<scripting::Ref<FingerGroup>>& GetFingerGroups() const { return fingerGroups; }

private:
    struct Press;
    void PressFrame(Press& press, QuarnEngine::Vector2 current);
    void PressRelease(Press& press, bool mayTap);
    TapTracker& FingerTracker(int32_t fingerId);
    void CountTap(TapTracker& tracker, int32_t index, bool isMouse, QuarnEngine::Vector2 pressPosition, QuarnEngine::Vector2 lastPosition);
    float Scale() const;

    std::vector<int32_t> activeFingers;
    std::vector<int32_t> activeButtons;
    // One per finger ID; slots for IDs of 5 and above are added when such a finger taps.
    std::vector<scripting::Ref<TapTracker>> fingerTrackers;
    std::vector<scripting::Ref<TapTracker>> buttonTrackers;
    // Grows when every slot is in use by other runs.
    std::vector<scripting::Ref<TapTracker>> multiFingerTrackers;
    std::vector<scripting::Ref<FingerGroup>> fingerGroups;
};
} // namespace Fingrel
