#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/PointerInputModuleBase.h"

namespace QuarnEngine::UI
{
// A mouse with three buttons and a scroll wheel, and keyboard or joystick navigation through named
// input axes and buttons: the selected update every frame, moves with a repeat delay and rate, submit
// and cancel.
class StandaloneInputModule : public PointerInputModuleBase
{
public:
    StandaloneInputModule();
    ~StandaloneInputModule() override;

    void Tick() override;
    bool IsSupported() override;
    bool WantsActivation() override;
    void Activate() override;
    void Deactivate() override;
    void Process() override;

    // Each returns whether a receiver used the record it sent.
    bool SendSelectedUpdate();
    bool SendMoveEvent();
    bool SendSubmitEvents();
    Vector2 GetRawMoveVector();
    void ProcessMouseEvent(int32_t pointerId = 0);
    void ProcessMousePress(const scripting::Ref<ButtonFrameInfo>& data);

    // Kept for old callers: always 0.
    int32_t get_inputMode() const { return 0; }
    const std::string& GetHorizontalAxis() const { return m_HorizontalAxis; }
    void SetHorizontalAxis(std::string axis) { m_HorizontalAxis = std::move(axis); }
    const std::string& GetVerticalAxis() const { return m_VerticalAxis; }
    void SetVerticalAxis(std::string axis) { m_VerticalAxis = std::move(axis); }
    const std::string& GetSubmitButton() const { return m_SubmitButton; }
    void SetSubmitButton(std::string button) { m_SubmitButton = std::move(button); }
    const std::string& GetCancelButton() const { return m_CancelButton; }
    void SetCancelButton(std::string button) { m_CancelButton = std::move(button); }
    float GetInputActionsPerSecond() const { return m_InputActionsPerSecond; }
    void SetInputActionsPerSecond(float rate) { m_InputActionsPerSecond = rate; }
    float GetRepeatDelay() const { return m_RepeatDelay; }
    void SetRepeatDelay(float delay) { m_RepeatDelay = delay; }
    bool GetAllowActivationOnMobileDevice() const { return m_AllowActivationOnMobileDevice; }
    void SetAllowActivationOnMobileDevice(bool allow) { m_AllowActivationOnMobileDevice = allow; }

    // Stored with the scene.
    std::string m_HorizontalAxis = "Horizontal";
    std::string m_VerticalAxis = "Vertical";
    std::string m_SubmitButton = "Submit";
    std::string m_CancelButton = "Cancel";
    float m_InputActionsPerSecond = 10.0f;
    // Seconds before the first repeat of a held direction.
    float m_RepeatDelay = 0.5f;
    bool m_AllowActivationOnMobileDevice = false;

private:
    // Seconds of unscaled time.
    float m_PrevActionTime = 0.0f;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount = 0;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
};
} // namespace QuarnEngine::UI
