#pragma once
#include <cstdint>

#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/InputModuleBase.h"

namespace Ruskel2
{
// An input module of the UI event system that navigates menus with the gamepad manager's combined
// gamepad (its stick or directional pad, and submit and cancel keys) and with the arrow, return and
// escape keys. Without a gamepad manager the keys still activate the module but move and press nothing.
class GamepadInputModule : public QuarnEngine::UI::InputModuleBase
{
public:
    bool IsSupported() override { return true; }
    bool WantsActivation() override;
    void Activate() override;
    void Process() override;

    bool IsSubmitPressed() const;
    bool IsCancelPressed() const;
    // The move of this frame: arrow keys and fresh stick or pad directions; vertical before horizontal.
    static QuarnEngine::UI::AxisDirection GetDirection();
    bool SendUpdateEventToSelected();
    bool SendMoveEventToSelected();
    bool SendSubmitEventToSelected();

    int32_t submitKey = 0;
    int32_t submitKeyAlt = 4;
    int32_t cancelKey = 1;
    int32_t cancelKeyAlt = 5;
};
} // namespace Ruskel2
