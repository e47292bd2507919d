#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
namespace Internal
{
class AnalogValueBinding;
class OnOffBinding;
class TouchState;
} // namespace Internal

// A touch area that reports how far its finger moved each frame, in pixels of the pad's own rotated
// frame: a press flag and a horizontal and a vertical delta go into the rig. It holds one finger at a
// time and never moves. Main thread only.
class TouchTrackPad : public TouchControl
{
public:
    TouchTrackPad();
    ~TouchTrackPad() override;

    bool IsPressed() const;
    bool JustPressed() const;
    bool JustReleased() const;
    // The smoothed movement of this frame.
    QuarnEngine::Vector2 GetDelta() const;
    // Clamped to [0, 1] (not a number counts as 0); the touch state smooths over this times 0.1 s.
    void SetTouchSmoothing(float value);
    PointerTouch* GetActiveTouch() const { return activeTouch.Get(); }

    void ClearControlState() override;
    void ReleaseAllTouches() override;
    bool OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode) override;
    bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode) override;
    bool OnTouchMove(PointerTouch* touch) override;
    bool AcceptsSwipeOnto(PointerTouch* touch) override;
    bool AcceptsSwipeOntoFromList(PointerTouch* touch) override;
    bool LetsFingerPassOn(PointerTouch* touch) override;
    bool AcceptsDirectPress(PointerTouch* touch) override;
    bool AcceptsRelayedPress(TouchControl* sender, PointerTouch* touch) override;

    // Configuration
    float touchSmoothing = 0.5f;
    scripting::Ref<Internal::OnOffBinding> pressBinding;
    scripting::Ref<Internal::AnalogValueBinding> horizontalDeltaBinding;
    scripting::Ref<Internal::AnalogValueBinding> verticalDeltaBinding;

    // Run time
    TouchStartMode touchStartMode = TouchStartMode::Direct;
    // The finger in the pad's rotated screen frame, in pixels.
    scripting::Ref<Internal::TouchState> touchState;

protected:
    void OnControlInit() override;
    void OnControlDestroy() override;
    void OnControlUpdate() override;
    void OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                   const scripting::Ref<QuarnEngine::Object>& undoObject) override;
    bool OnIsBoundToKey(int32_t keyCode, InputRig* rigObject) override;
    bool OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject) override;

    scripting::Ref<PointerTouch> activeTouch;

private:
    QuarnEngine::Vector2 ToPadFrame(QuarnEngine::Vector2 screenVector);
    void WriteToRig();
};
} // namespace Ruskel2
