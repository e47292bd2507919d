#include "Scripts/Kits/Fingrel/FingerGroup.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Scripts/Kits/Fingrel/GestureMath.h"
#include "Scripts/Kits/Fingrel/TapChargeDetector.h"

namespace Fingrel
{
using namespace Internal;
using QuarnEngine::Vector2;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Game seconds after its first finger at which a group settles, and real seconds within which its
// fingers must lift one after another to count as one release.
constexpr float kSettleTime = 0.075f;
constexpr float kReleaseWindow = 0.075f;
// Added to the short-tap time for a whole group's press.
constexpr float kGroupTapSlack = 0.1f;
} // namespace

FingerGroup::FingerGroup(int32_t fingerId, Vector2 downPosition)
{
    fingerIds->Add(fingerId);
    downPositions->Add(downPosition);
    chargeStartTime = Now();
}

FingerGroup::~FingerGroup() = default;

Ref<ChargedInfo> FingerGroup::Record(float level) const { return MakeRef<ChargedInfo>(positionArray, fingerIdArray, meanPos, level); }

Ref<PositionArray> FingerGroup::CopyOfDownPositions() const
{
    Ref<PositionArray> copy = PositionArray::New(downPositions->Count());
    for (int32_t i = 0; i < downPositions->Count(); ++i)
        (*copy)[i] = (*downPositions)[i];
    return copy;
}

Ref<scripting::IEnumerator> FingerGroup::Routine(Ref<TapChargeDetector> owner)
{
    detector = owner.Get();
    startTime = Now();
    chargeStartTime = startTime;
    co_yield MakeRef<QuarnEngine::WaitForSeconds>(kSettleTime);
    // A lone finger is left to its own press routine.
    if (fingerIds->Count() < 2)
    {
        finished = true;
        co_return;
    }
    fingerCount = fingerIds->Count();
    positionArray = CopyOfDownPositions();
    meanPos = Vector2();
    for (const Vector2& position : *positionArray)
        meanPos = meanPos + position;
    meanPos = meanPos / static_cast<float>(positionArray->Length());
    fingerIdArray = FingerIdArray::New(fingerIds->Count());
    for (int32_t i = 0; i < fingerIds->Count(); ++i)
        (*fingerIdArray)[i] = (*fingerIds)[i];
    bool active = true;
    float releaseTime = -1.0f;
    // Held as the detector's function type, not as the lambda itself: the routine's locals are
    // members of its frame, and a lambda's type has no linkage.
    const TapChargeDetector::ChargeRecordMaker record = [this](Vector2, float level) { return Record(level); };
    while (active)
    {
        for (int32_t i = 0; i < fingerIds->Count();)
        {
            const QuarnEngine::Touch touch = GestureEvents::GetTouchByFingerId((*fingerIds)[i]);
            // A moving finger ends the group in the next frame.
            if (touch.get_phase() == QuarnEngine::TouchPhase::Moved)
                active = false;
            if (IsLifted(touch.get_position()))
            {
                if (fingerIds->Count() == fingerCount)
                    releaseTime = Now();
                fingerIds->RemoveAt(i);
                continue;
            }
            ++i;
        }
        owner->StepCharge(*this, meanPos, meanPos, nullptr, record);
        if (!longTapDone && Now() - startTime > owner->longTapTime && fingerIds->Count() == fingerCount)
        {
            GestureEvents::RaiseLongTap(MakeRef<Tap>(1, fingerCount, CopyOfDownPositions(), fingerIdArray));
            longTapDone = true;
        }
        if (fingerIds->Count() >= fingerCount)
        {
            co_yield nullptr;
            continue;
        }
        // The first finger has lifted; the others may follow within the release window.
        if (Now() - releaseTime <= kReleaseWindow && fingerIds->Count() > 0)
        {
            co_yield nullptr;
            continue;
        }
        if (fingerIds->Count() == 0 && releaseTime - startTime < owner->shortTapTime + kGroupTapSlack)
            owner->CheckMultiFingerMultiTap(fingerCount, CopyOfDownPositions(), fingerIdArray);
        active = false;
    }
    owner->EndCharge(*this, meanPos, record);
    finished = true;
}
} // namespace Fingrel

SCRIPT_REGISTER_CLASS(Fingrel::FingerGroup, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "FingerGroup")
{
    using Fingrel::FingerGroup;
    c.Field("fingerIds", &FingerGroup::fingerIds);
    c.Field("downPositions", &FingerGroup::downPositions);
    c.Field("meanPos", &FingerGroup::meanPos);
    c.Field("startTime", &FingerGroup::startTime);
    c.Field("finished", &FingerGroup::finished);
    c.Field("fingerCount", &FingerGroup::fingerCount);
    c.Field("longTapDone", &FingerGroup::longTapDone);
    c.Field("chargeState", &FingerGroup::chargeState);
    c.Field("chargeDir", &FingerGroup::chargeDir);
    c.Field("chargeOffset", &FingerGroup::chargeOffset);
    c.Field("chargeStartTime", &FingerGroup::chargeStartTime);
    c.Field("fingerIdArray", &FingerGroup::fingerIdArray);
    c.Field("positionArray", &FingerGroup::positionArray);
}
