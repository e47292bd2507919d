/*
 * Turns frames with exactly two touches into rotation or pinch events. Update compares both
 * positions with the previous two-finger frame and with the start of the contact, then picks one
 * of the two gestures. Rotation steps may pass through AddSample, which keeps a bounded ring of
 * them, and SmoothedValue, which averages that ring. Results leave through GestureEvents, while
 * the start data, the last positions and the ring stay in the object between frames.
 */
#include "Scripts/Kits/Fingrel/PinchRotateDetector.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"

namespace Fingrel
{
using QuarnEngine::Input;
using QuarnEngine::Vector2;
using scripting::MakeRef;

namespace
{
// Both fingers move with a raw pixel dot product below this: they do not slide together.
constexpr float kApartMovement = 0.5f;
// Both fingers turned away from the start axis (dot products of their normalized travel below this).
constexpr float kTurnedAway = 0.7f;
// Pinch steps this small or smaller are not raised.
constexpr float kMinPinchStep = 0.5f;
} // namespace

PinchRotateDetector::~PinchRotateDetector() = default;

void PinchRotateDetector::Update()
{
    if (Input::get_touchCount() != 2)
    {
        if (!awaitingContact)
        {
            awaitingContact = true;
            // ringIndex keeps its value here, since the first value appended to the emptied list
            // sets it anew.
            if (rotationSmoothing != RotationSmoothing::Off)
                samples.clear();
        }
        return;
    }
    const scripting::Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
    const QuarnEngine::Touch& first = (*touches)[0];
    const QuarnEngine::Touch& second = (*touches)[1];
    const Vector2 p1 = first.get_position();
    const Vector2 p2 = second.get_position();
    const Vector2 d1 = p1 - lastPos1;
    const Vector2 d2 = p2 - lastPos2;
    if (awaitingContact)
    {
        awaitingContact = false;
        startPos1 = p1;
        startPos2 = p2;
        // Points from the second finger to the first and stays fixed for the whole contact, so the
        // direction tests below do not shift as the pair turns.
        startAxis = (p1 - p2).get_normalized();
        lastAngle = GestureEvents::VectorToAngle(p1.x - p2.x, p1.y - p2.y);
    }
    const bool bothMoving = first.get_phase() == QuarnEngine::TouchPhase::Moved && second.get_phase() == QuarnEngine::TouchPhase::Moved;
    // The product is not normalized, so step length counts: (3, 0) and (-2, 0) give -6 and pass,
    // (3, 0) and (2, 0) give 6 and raise nothing.
    if (bothMoving && Vector2::Dot(d1, d2) < kApartMovement)
    {
        const Vector2 a1 = (p1 - startPos1).get_normalized();
        const Vector2 a2 = (p2 - startPos2).get_normalized();
        // The products are signed, and one finger travelling along the axis is enough to rule out
        // a turn. Closing fingers give -1 and 1, so the second fails and the frame counts as a
        // pinch; fingers moving square to the axis give 0 and 0 and count as a turn.
        if (Vector2::Dot(a1, startAxis) < kTurnedAway && Vector2::Dot(a2, startAxis) < kTurnedAway)
        {
            const float angle = GestureEvents::VectorToAngle(p1.x - p2.x, p1.y - p2.y);
            const float step = QuarnEngine::Mathf::AngleDifference(angle, lastAngle);
            if (rotationSmoothing == RotationSmoothing::Off)
            {
                GestureEvents::RaiseRotate(MakeRef<RotateInfo>(step, p1, p2));
            }
            else
            {
                // A zero step is not stored, but the ring is still evaluated, so such a frame can
                // raise the average of earlier steps again.
                if (step != 0.0f)
                    AddSample(step);
                const float value = SmoothedValue();
                if (value != 0.0f)
                    GestureEvents::RaiseRotate(MakeRef<RotateInfo>(value, p1, p2));
            }
            // Advances only in this branch, so turning done during pinch frames is included in the
            // next rotation step.
            lastAngle = angle;
        }
        else
        {
            const float current = (p1 - p2).get_magnitude();
            const float previous = ((p1 - d1) - (p2 - d2)).get_magnitude();
            // Positive when the fingers close: a gap going from 200 to 190 pixels gives 10, the
            // way back gives -10.
            const float change = previous - current;
            if (std::fabs(change) > kMinPinchStep)
                GestureEvents::RaisePinch(MakeRef<PinchInfo>(change, p1, p2));
        }
    }
    lastPos1 = p1;
    lastPos2 = p2;
}

// Appends until the list holds sampleCount values, then overwrites in place, so a long contact
// does not grow it. A negative sampleCount counts as 0.
void PinchRotateDetector::AddSample(float value)
{
    const size_t count = static_cast<size_t>(sampleCount > 0 ? sampleCount : 0);
    if (samples.size() < count)
    {
        samples.push_back(value);
        ringIndex = static_cast<int32_t>(samples.size()) - 1;
        return;
    }
    // A count lowered below what the contact holds, or one of 0, still overwrites inside the list.
    if (samples.empty())
        return;
    if (ringIndex < 0 || static_cast<size_t>(ringIndex) >= samples.size())
        ringIndex = 0;
    samples[static_cast<size_t>(ringIndex)] = value;
    ++ringIndex;
    // With 5 samples, a write to slot 4 moves the index to 5, which wraps to 0.
    if (static_cast<size_t>(ringIndex) >= samples.size())
        ringIndex = 0;
}

float PinchRotateDetector::SmoothedValue()
{
    if (samples.empty())
        return 0.0f;
    if (rotationSmoothing == RotationSmoothing::Average)
    {
        float sum = 0.0f;
        for (float sample : samples)
            sum += sample;
        // Divides by the samples held, not by sampleCount: 2 and 4 give 3 even while the list is
        // still filling.
        return sum / static_cast<float>(samples.size());
    }
    if (rotationSmoothing != RotationSmoothing::WeightedAverage)
        return 0.0f;
    const int32_t count = sampleCount > 0 ? sampleCount : 0;
    // The weights are cached and rebuilt only when the count changes, so weightTotal matches them.
    // A count of 3 gives 1, 2, 3 and a total of 6.
    if (static_cast<int32_t>(weights.size()) != count)
    {
        weights.resize(static_cast<size_t>(count));
        weightTotal = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            weights[static_cast<size_t>(i)] = static_cast<float>(i + 1);
            weightTotal += weights[static_cast<size_t>(i)];
        }
    }
    // From the oldest sample (at the ring index) to the newest, weight 1 upward.
    float sum = 0.0f;
    size_t weight = 0;
    const size_t ring = static_cast<size_t>(ringIndex) < samples.size() ? static_cast<size_t>(ringIndex) : 0;
    // Two passes unroll the ring. Samples 9, 3, 6 with ring index 1 are read as 3, 6, 9, giving (3
    // + 12 + 27) / 6 = 7. The weight bound ends both loops when the list holds more samples than
    // there are weights.
    for (size_t i = ring; i < samples.size() && weight < weights.size(); ++i)
        sum += samples[i] * weights[weight++];
    for (size_t i = 0; i < ring && weight < weights.size(); ++i)
        sum += samples[i] * weights[weight++];
    return sum / weightTotal;
}
} // namespace Fingrel

SCRIPT_REGISTER_CLASS(Fingrel::RotationSmoothing, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "RotationSmoothing")
{
    using Fingrel::RotationSmoothing;
    c.Item("Off", RotationSmoothing::Off);
    c.Item("Average", RotationSmoothing::Average);
    c.Item("WeightedAverage", RotationSmoothing::WeightedAverage);
}

SCRIPT_REGISTER_DECLARED_CLASS(Fingrel::PinchRotateDetector, Fingrel::kGesturesLibrary, "PinchRotateDetector", FINGREL_PINCH_ROTATE_DETECTOR_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Fingrel::PinchRotateDetector::Update>("Update");
}
