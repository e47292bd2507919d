#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"

namespace Ruskel2
{
namespace Internal
{
class OnOffBinding;
class StickShaping;
class StickState;
class StickStateBinding;
} // namespace Internal

// The on-screen analog stick. A floating control (it can jump under the finger, fade and glide home)
// that turns the finger's place inside its shape into a stick vector: the finger in units of the
// control's half-sizes around the shape's centre, limited to the configured stick shape. It keeps a
// stick state and writes that state and a press flag into the rig while it is shown. Main thread only.
class TouchJoystick : public FloatingTouchControl
{
public:
    TouchJoystick();
    ~TouchJoystick() override;

    bool IsPressed() const;
    bool JustPressed() const;
    bool JustReleased() const;
    QuarnEngine::Vector2 GetVector() const;
    QuarnEngine::Vector2 GetRawVector() const;
    Internal::DirectionCode GetDirection() const;
    // Read by the sprite animators that show the stick.
    Internal::StickState* GetState() const { return state.Get(); }

    void ClearControlState() override;

    // Configuration
    scripting::Ref<Internal::StickShaping> config;
    scripting::Ref<Internal::OnOffBinding> pressBinding;
    scripting::Ref<Internal::StickStateBinding> stickBinding;

    // Run time
    scripting::Ref<Internal::StickState> state;

protected:
    void OnControlInit() override;
    void OnControlUpdate() override;
    void OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                   const scripting::Ref<QuarnEngine::Object>& undoObject) override;
    bool OnIsBoundToKey(int32_t keyCode, InputRig* rigObject) override;
    bool OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject) override;

private:
    void WriteToRig();
};
} // namespace Ruskel2
