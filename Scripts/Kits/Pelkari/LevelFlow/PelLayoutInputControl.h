#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace PelLevelManager
{
class PelIconLayout;
class PelLevelIcon;

enum class PelNavigationDirection : int32_t
{
    Left = 1,
    Right = 2,
    Up = 4,
    Down = 8,
};

// How the focus moves between the icons of a layout: the directions it allows and, for each, the icon
// to focus next from the current one (null for none).
class PelIconNavigation : public scripting::ScriptObject
{
public:
    using Direction = PelNavigationDirection;
    explicit PelIconNavigation(std::initializer_list<PelNavigationDirection> allowed);
    ~PelIconNavigation() override;

    bool get_canMoveLeft() const { return (m_Allowed & 1) != 0; }
    bool get_canMoveRight() const { return (m_Allowed & 2) != 0; }
    bool get_canMoveUp() const { return (m_Allowed & 4) != 0; }
    bool get_canMoveDown() const { return (m_Allowed & 8) != 0; }
    virtual scripting::Ref<PelLevelIcon> MoveLeft(const scripting::Ref<PelLevelIcon>& current) = 0;
    virtual scripting::Ref<PelLevelIcon> MoveUp(const scripting::Ref<PelLevelIcon>& current) = 0;
    virtual scripting::Ref<PelLevelIcon> MoveRight(const scripting::Ref<PelLevelIcon>& current) = 0;
    virtual scripting::Ref<PelLevelIcon> MoveDown(const scripting::Ref<PelLevelIcon>& current) = 0;

private:
    int32_t m_Allowed = 0;
};

// Left and right follow the configuration's level order.
class PelOrderNavigation final : public PelIconNavigation
{
public:
    PelOrderNavigation();
    ~PelOrderNavigation() override;
    scripting::Ref<PelLevelIcon> MoveLeft(const scripting::Ref<PelLevelIcon>& current) override;
    scripting::Ref<PelLevelIcon> MoveUp(const scripting::Ref<PelLevelIcon>& current) override;
    scripting::Ref<PelLevelIcon> MoveRight(const scripting::Ref<PelLevelIcon>& current) override;
    scripting::Ref<PelLevelIcon> MoveDown(const scripting::Ref<PelLevelIcon>& current) override;
};

// Each direction picks the nearest icon within 45 degrees of it, nearer and straighter first.
class PelDirectionNavigation final : public PelIconNavigation
{
public:
    static constexpr float kMaxAngle = 45.0f;
    PelDirectionNavigation();
    ~PelDirectionNavigation() override;
    scripting::Ref<PelLevelIcon> MoveLeft(const scripting::Ref<PelLevelIcon>& current) override;
    scripting::Ref<PelLevelIcon> MoveUp(const scripting::Ref<PelLevelIcon>& current) override;
    scripting::Ref<PelLevelIcon> MoveRight(const scripting::Ref<PelLevelIcon>& current) override;
    scripting::Ref<PelLevelIcon> MoveDown(const scripting::Ref<PelLevelIcon>& current) override;
    // Among the current layout's icons (but the current one) within maxAngle of the direction: the only
    // one, or the focusable one of the smallest score distance x (1 + 2 x angle / maxAngle).
    static scripting::Ref<PelLevelIcon> FindInDirection(const scripting::Ref<PelLevelIcon>& current, QuarnEngine::Vector2 direction, float maxAngle);
};

enum class PelInputMode : int32_t
{
    Keys = 0,
    Axes = 1,
};

enum class PelFocusMode : int32_t
{
    FirstIcon = 0,
    LastUnlocked = 1,
    LastCompleted = 2,
    LastPlayed = 3,
    LastPlayedOrLastUnlocked = 4,
    LastPlayedOrLastCompleted = 5,
};

#define PEL_LAYOUT_INPUT_CONTROL_FIELDS(FIELD)                                            \
    FIELD(public, PelInputMode, inputMode, PelInputMode::Keys)                            \
    FIELD(public, int32_t, keyLeft, 276)                                                  \
    FIELD(public, int32_t, keyRight, 275)                                                 \
    FIELD(public, int32_t, keyUp, 273)                                                    \
    FIELD(public, int32_t, keyDown, 274)                                                  \
    FIELD(public, int32_t, keyActivate, 13)                                               \
    FIELD(public, std::string, horizontalAxis, "Horizontal")                              \
    FIELD(public, std::string, verticalAxis, "Vertical")                                  \
    FIELD(public, std::string, activateAxis, "Submit")                                    \
    FIELD(public, PelFocusMode, focusMode, PelFocusMode::LastCompleted)                   \
    FIELD(public, bool, onlyOnHandheld, false)                                            \
    FIELD(public, bool, repeatWhileHeld, true)                                            \
    FIELD(public, float, repeatInterval, 0.5f)

// Moves the focus between the icons of the screen's layout with keys or axes and starts the focused
// icon's level with the activate key, for layouts that activate in two steps.
class PelLayoutInputControl final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelLayoutInputControl, PEL_LAYOUT_INPUT_CONTROL_FIELDS);
    using InputMode = PelInputMode;
    using FocusMode = PelFocusMode;

    PelLayoutInputControl();
    ~PelLayoutInputControl() override;

    void Update();
    void Init();
    bool IsLeftPressed();
    bool IsRightPressed();
    bool IsUpPressed();
    bool IsDownPressed();
    bool IsActivatePressed();
    bool get_canMove() const;
    // Focuses the icon on the current layout and brings it into view; on a paged grid its page is
    // turned to first.
    static void FocusIcon(const scripting::Ref<PelLevelIcon>& icon);
    void RefocusActiveIcon();
    void FocusInitialIcon();

    // The strategy (not stored): by default the nearest icon in the pressed direction.
    scripting::Ref<PelIconNavigation> navigation;

private:
    bool IsPressed(int32_t key, const std::string& axis, int32_t sign);
    void ReportBadInputMode();

    bool m_IsHandheld = false;
    float m_LastMoveTime = 0.0f;
    bool m_DirectionHeld = false;
    bool m_Initialized = false;
};
} // namespace PelLevelManager
