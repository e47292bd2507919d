#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/Fingrel/ChargeRun.h"
#include "Scripts/Kits/Fingrel/GestureRecords.h"

namespace Fingrel
{
class TapChargeDetector;

// Fingers that touched down together and close to each other, acting as one hand. A group is open to
// new fingers for half the short-tap time after it started and settles 0.075 s of game time after its
// first finger; a settled group of two or more fingers raises its own charges, long tap and multi-finger
// taps, until one of its fingers moves or all have lifted. The detector's clean-up drops it afterwards.
class FingerGroup final : public scripting::ScriptObject, public ChargeRun
{
public:
    FingerGroup(int32_t fingerId, QuarnEngine::Vector2 downPosition);
    ~FingerGroup() override;

    scripting::Ref<scripting::IEnumerator> Routine(scripting::Ref<TapChargeDetector> owner);

    // The fingers of the group that are still down; the creating finger first.
    scripting::Ref<scripting::List<int32_t>> fingerIds = scripting::List<int32_t>::New();
    // Where each finger was when it joined, in joining order; never updated.
    scripting::Ref<scripting::List<QuarnEngine::Vector2>> downPositions = scripting::List<QuarnEngine::Vector2>::New();
    QuarnEngine::Vector2 meanPos;
    float startTime = 0.0f;
    bool finished = false;
    // The finger count when the group settled.
    int32_t fingerCount = 0;
    bool longTapDone = false;
    // Copies made when the group settled.
    scripting::Ref<FingerIdArray> fingerIdArray;
    scripting::Ref<PositionArray> positionArray;
    // The detector whose settings the group uses. A plain back-pointer to the owner, and so no script
    // field: a strong reference would make a cycle with the detector's list of its groups.
    TapChargeDetector* detector = nullptr;

private:
    scripting::Ref<ChargedInfo> Record(float charge) const;
    scripting::Ref<PositionArray> CopyOfDownPositions() const;
};
} // namespace Fingrel
