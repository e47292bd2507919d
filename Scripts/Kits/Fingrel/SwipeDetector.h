#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace Fingrel
{
// Seconds, pixels per second, pixels at the hub's reference density and degrees; the swipe interval is
// game time.
#define FINGREL_SWIPE_DETECTOR_FIELDS(FIELD)            \
    FIELD(public, float, maxSwipeDuration, 0.25f)       \
    FIELD(public, float, minSwipeSpeed, 150.0f)         \
    FIELD(public, float, minSwipeDistance, 15.0f)       \
    FIELD(public, float, maxDirectionChange, 35.0f)     \
    FIELD(public, bool, onlyOnRelease, false)           \
    FIELD(public, bool, allowMultiSwipe, true)          \
    FIELD(public, float, minSwipeInterval, 0.5f)

// Cuts the strokes of each finger and of the left and right mouse buttons into swipes. A swipe begins
// with the first movement of its input and is cut as soon as it leaves the screen, lasts too long,
// turns too far from the direction of its first frames or becomes too slow; the next movement begins a
// new swipe at the cut point. Every swipe raises began, moved and ended; an ended swipe long enough,
// and not too soon after the last one, also raises Swiped. A scene with this detector holds the hub.
class SwipeDetector final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SwipeDetector, FINGREL_SWIPE_DETECTOR_FIELDS);
    SwipeDetector() = default;
    ~SwipeDetector() override;

    void Update();

    scripting::Ref<scripting::IEnumerator> FingerSwipeRoutine(int32_t fingerId);
    scripting::Ref<scripting::IEnumerator> MouseSwipeRoutine(int32_t button);

    void SwipeStart(int32_t index, bool isMouse, QuarnEngine::Vector2 start, QuarnEngine::Vector2 current, float startTime);
    void SwipeProgress(int32_t index, bool isMouse, QuarnEngine::Vector2 start, QuarnEngine::Vector2 current, float startTime);
    void SwipeEnd(int32_t index, bool isMouse, QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, float startTime);
    void SwipeEnd(int32_t index, QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, float startTime);

    const std::vector<int32_t>& GetActiveFingers() const { return activeFingers; }
    const std::vector<int32_t>& GetActiveButtons() const { return activeButtons; }

private:
    scripting::Ref<scripting::IEnumerator> SwipeRoutine(int32_t index, bool isMouse);
    bool InputLasts(int32_t index, bool isMouse) const;
    QuarnEngine::Vector2 PositionOf(int32_t index, bool isMouse) const;

    std::vector<int32_t> activeFingers;
    std::vector<int32_t> activeButtons;
    // Game time of the last Swiped; far enough back that the first swipe is never held back.
    float lastSwipeTime = -10.0f;
};
} // namespace Fingrel
