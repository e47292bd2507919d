#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace Fingrel
{
// How rotation steps are smoothed: not at all, by the plain mean of the last samples, or by their mean
// weighted 1, 2, ... n from the oldest to the newest.
enum class RotationSmoothing : int32_t
{
    Off = 0,
    Average = 1,
    WeightedAverage = 2,
};

#define FINGREL_PINCH_ROTATE_DETECTOR_FIELDS(FIELD)                              \
    FIELD(public, RotationSmoothing, rotationSmoothing, RotationSmoothing::Off)  \
    FIELD(public, int32_t, sampleCount, 5)

// Watches the frames with exactly two fingers on the screen. In a frame where both move and not the
// same way, it raises a rotation step when both have turned away from the line between their start
// points, else a pinch step of more than half a pixel. A contact starts in the first two-finger frame
// and ends with the first frame of another count; the smoothing samples are dropped then.
class PinchRotateDetector final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PinchRotateDetector, FINGREL_PINCH_ROTATE_DETECTOR_FIELDS);
    PinchRotateDetector() = default;
    ~PinchRotateDetector() override;

    void Update();

    // The rotation samples of the current contact, in ring order.
    const std::vector<float>& GetSamples() const { return samples; }

private:
    void AddSample(float value);
    float SmoothedValue();

    bool awaitingContact = true;
    QuarnEngine::Vector2 startPos1;
    QuarnEngine::Vector2 startPos2;
    QuarnEngine::Vector2 startAxis;
    float lastAngle = 0.0f;
    // Kept across contacts.
    QuarnEngine::Vector2 lastPos1;
    QuarnEngine::Vector2 lastPos2;
    std::vector<float> samples;
    int32_t ringIndex = 0;
    std::vector<float> weights;
    float weightTotal = 0.0f;
};
} // namespace Fingrel
