#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Fingrel
{
// minDragDistance is in pixels at the hub's reference density.
#define FINGREL_DRAG_DETECTOR_FIELDS(FIELD)               \
    FIELD(public, int32_t, minDragDistance, 15)           \
    FIELD(public, bool, allowSimultaneousDrags, false)    \
    FIELD(public, bool, reportStationary, false)

// Turns a finger, a mouse button or the whole hand moving across the screen into drag events. One
// routine runs per dragging input: per finger (every finger when simultaneous drags are allowed, else
// only while exactly one finger is down), per mouse button 0 to 3 in frames without touches, and one
// for all fingers while two or more are down, which drags only while every finger moves the same
// way. A routine's drag begins once its input has travelled farther than the minimum distance from
// where it started; its end report is a flick when it came less than half a second after the begin.
// A scene with this detector holds the hub, whose density scale the distance test needs.
class DragDetector final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DragDetector, FINGREL_DRAG_DETECTOR_FIELDS);
    DragDetector() = default;
    ~DragDetector() override;

    void Update();

    scripting::Ref<scripting::IEnumerator> FingerDragRoutine(int32_t fingerId);
    scripting::Ref<scripting::IEnumerator> MouseDragRoutine(int32_t button);
    scripting::Ref<scripting::IEnumerator> MultiFingerDragRoutine(int32_t fingerCount);

    // The fingers and mouse buttons with a running routine.
    const std::vector<int32_t>& GetActiveFingers() const { return activeFingers; }
    const std::vector<int32_t>& GetActiveButtons() const { return activeButtons; }

private:
    float MinDistance() const;

    std::vector<int32_t> activeFingers;
    std::vector<int32_t> activeButtons;
    // The touch count the last multi-finger routine was started for.
    int32_t lastTouchCount = 0;
};
} // namespace Fingrel
