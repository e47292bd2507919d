#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"

namespace Ruskel2
{
namespace Internal
{
class OnOffBinding;
}

// The on-screen button. It reports its press, can act as a toggle, can mirror the toggle into a
// named switch of the rig (and follow that switch when game logic changes it), and drives a press
// binding and a toggle binding into the rig every frame while it is shown. Main thread only.
class TouchButton : public FloatingTouchControl
{
public:
    TouchButton();
    ~TouchButton() override;

    bool IsPressed() const;
    bool JustPressed() const;
    bool JustReleased() const;
    bool IsToggled() const { return toggled; }
    bool JustToggled() const { return toggled && !prevToggled; }
    bool JustUntoggled() const { return prevToggled && !toggled; }
    bool IsPressedOrToggled() const { return IsPressed() || toggled; }
    // Restarts the untoggle timer; with syncSwitch a linked button also sets its rig switch.
    void SetToggled(bool value, bool syncSwitch);

    void ClearControlState() override;
    void ReleaseAllTouches() override;

    // Configuration
    bool toggleEnabled = false;
    // 0: on press, 1: on release, other values: never.
    int32_t toggleOnAction = 0;
    // 0: on press, 1: on release, 2: only by the untoggle timeout.
    int32_t toggleOffAction = 1;
    bool syncSwitchOnRelease = false;
    bool autoUntoggle = false;
    float autoUntoggleDelay = 1.0f;
    bool linkToRigSwitch = false;
    std::string rigSwitchName;
    scripting::Ref<Internal::OnOffBinding> pressBinding;
    scripting::Ref<Internal::OnOffBinding> toggleBinding;

    // Run time
    int32_t rigSwitchId = 0;
    bool toggled = false;
    bool prevToggled = false;
    // The present press already toggled the button on, so its release does not toggle it off.
    bool toggledThisPress = false;
    float untoggleTimer = 0.0f;

protected:
    void OnControlInit() override;
    void OnControlUpdate() override;
    void OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                   const scripting::Ref<QuarnEngine::Object>& undoObject) override;
    bool OnIsBoundToKey(int32_t keyCode, InputRig* rigObject) override;
    bool OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject) override;

private:
    void UpdateToggle();
};
} // namespace Ruskel2
