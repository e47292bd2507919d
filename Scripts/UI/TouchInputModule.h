#pragma once
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/PointerInputModuleBase.h"

namespace QuarnEngine::UI
{
// Any number of touches, one record per finger from its first frame to its release; on a device
// without touch support the left mouse button acts as a touch.
class TouchInputModule : public PointerInputModuleBase
{
public:
    TouchInputModule();
    ~TouchInputModule() override;

    void Tick() override;
    bool IsSupported() override;
    bool WantsActivation() override;
    void Deactivate() override;
    void Process() override;
    std::string Describe() override;

    // True when the input reports no touch support.
    bool UsesMouseAsTouch();
    void ProcessMouseAsTouch();
    void ProcessTouches();
    void ProcessTouchPress(const scripting::Ref<PointerEventInfo>& eventInfo, bool pressed, bool released);

    bool GetAllowActivationOnStandalone() const { return m_AllowActivationOnStandalone; }
    void SetAllowActivationOnStandalone(bool allow) { m_AllowActivationOnStandalone = allow; }

    // Stored with the scene.
    bool m_AllowActivationOnStandalone = false;

private:
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
};
} // namespace QuarnEngine::UI
