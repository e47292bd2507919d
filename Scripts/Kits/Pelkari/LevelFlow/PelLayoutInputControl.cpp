/*
 * Turns directional and activation input into focus moves and activation on the scene's icon
 * layout. On the first Update the control checks that the layout's two-step setting suits it, then
 * focuses a starting icon. Later updates read the four directions, ask the navigation object for
 * the next icon, and hand the result to FocusIcon, which leaves the choice between focusing and
 * activating to the layout's ActivateIcon. The layout is looked up afresh for each operation, and
 * the focused icon lives there, not here. The control itself keeps only the hold state and the
 * time of the last move, which pace repeated moves.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLayoutInputControl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelMapIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Tests the engine's notion of a live object, not just a non-null reference.
bool PelInputAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// The scene's layout; without one the lookup logs its error and this fails as a missing object.
Ref<PelIconLayout> PelInputCurrentLayout()
{
    Ref<PelIconLayout> layout = PelLayoutLookup::get_current();
    if (!layout)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return layout;
}
constexpr float kPelRadiansToDegrees = 57.29578f;

// The angle in degrees between the vector (dx, dy) and the direction; negative when either has no length.
float PelInputAngle(float dx, float dy, Vector2 direction)
{
    // Example: (1, 1) against (1, 0) has length 1.414 and dot product 1, so the cosine is 0.707
    // and the angle 45 degrees.
    const float length = std::sqrt(dx * dx + dy * dy);
    const float directionLength = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0.0f || directionLength <= 0.0f)
        return -1.0f;
    // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
    // give NaN. A NaN fails both range tests in FindInDirection, so without the clamp an icon
    // straight ahead could be dropped.
    return std::acos(std::clamp((dx * direction.x + dy * direction.y) / (length * directionLength), -1.0f, 1.0f)) * kPelRadiansToDegrees;
}
} // namespace

// ---- Navigation ----

PelIconNavigation::PelIconNavigation(std::initializer_list<PelNavigationDirection> allowed)
{
    // Each direction is ORed into one mask, so the order of the list and duplicates in it make no
    // difference.
    for (PelNavigationDirection direction : allowed)
        m_Allowed |= static_cast<int32_t>(direction);
}
PelIconNavigation::~PelIconNavigation() = default;

// Allows only left and right. Update checks the allowed directions before it calls a move, which
// keeps it away from MoveUp and MoveDown, since both throw here.
PelOrderNavigation::PelOrderNavigation() : PelIconNavigation({PelNavigationDirection::Left, PelNavigationDirection::Right}) {}
PelOrderNavigation::~PelOrderNavigation() = default;

Ref<PelLevelIcon> PelOrderNavigation::MoveLeft(const Ref<PelLevelIcon>& current)
{
    // Without a layout the lookup logs the error and this yields null, which Update takes as "no
    // move". PelInputCurrentLayout would throw instead.
    const Ref<PelIconLayout> layout = PelLayoutLookup::get_current();
    return layout ? layout->GetPreviousIcon(current) : nullptr;
}
Ref<PelLevelIcon> PelOrderNavigation::MoveRight(const Ref<PelLevelIcon>& current)
{
    const Ref<PelIconLayout> layout = PelLayoutLookup::get_current();
    return layout ? layout->GetNextIcon(current) : nullptr;
}
Ref<PelLevelIcon> PelOrderNavigation::MoveUp(const Ref<PelLevelIcon>&) { throw System::NotImplementedException("The method or operation is not implemented."); }
Ref<PelLevelIcon> PelOrderNavigation::MoveDown(const Ref<PelLevelIcon>&) { throw System::NotImplementedException("The method or operation is not implemented."); }

PelDirectionNavigation::PelDirectionNavigation()
    : PelIconNavigation({PelNavigationDirection::Left, PelNavigationDirection::Right, PelNavigationDirection::Up, PelNavigationDirection::Down})
{
}
PelDirectionNavigation::~PelDirectionNavigation() = default;

Ref<PelLevelIcon> PelDirectionNavigation::MoveLeft(const Ref<PelLevelIcon>& current) { return FindInDirection(current, Vector2(-1, 0), kMaxAngle); }
Ref<PelLevelIcon> PelDirectionNavigation::MoveUp(const Ref<PelLevelIcon>& current) { return FindInDirection(current, Vector2(0, 1), kMaxAngle); }
Ref<PelLevelIcon> PelDirectionNavigation::MoveRight(const Ref<PelLevelIcon>& current) { return FindInDirection(current, Vector2(1, 0), kMaxAngle); }
Ref<PelLevelIcon> PelDirectionNavigation::MoveDown(const Ref<PelLevelIcon>& current) { return FindInDirection(current, Vector2(0, -1), kMaxAngle); }

// Picks the best focusable icon within maxAngle of the direction, weighing distance against
// deviation. The result is null when there is no layout, no live current icon or no match.
Ref<PelLevelIcon> PelDirectionNavigation::FindInDirection(const Ref<PelLevelIcon>& current, Vector2 direction, float maxAngle)
{
    const Ref<PelIconLayout> layout = PelLayoutLookup::get_current();
    if (!layout || !PelInputAlive(Ref<Object>(current)))
        return nullptr;
    const Vector3 from = current->get_transform()->get_position();
    const Ref<PelLevelIconArray> icons = layout->GetAllIcons();
    struct Candidate
    {
        Ref<PelLevelIcon> icon;
        float angle, distance;
    };
    std::vector<Candidate> candidates;
    for (int32_t i = 0; i < icons->Length(); ++i)
    {
        const Ref<PelLevelIcon>& icon = (*icons)[i];
        if (!icon || icon.Get() == current.Get())
            continue;
        const Vector3 to = icon->get_transform()->get_position();
        // The angle uses x and y only, while the distance below is taken between the full
        // positions. An icon at the same x and y as the current one gets -1 and is left out.
        const float angle = PelInputAngle(to.x - from.x, to.y - from.y, direction);
        if (angle >= 0.0f && angle <= maxAngle)
            candidates.push_back({icon, angle, Vector3::Distance(from, to)});
    }
    if (candidates.empty())
        return nullptr;
    // A single candidate skips the CanFocus test here; FocusIcon makes that test before it acts on
    // the icon.
    if (candidates.size() == 1)
        return candidates.front().icon;
    Ref<PelLevelIcon> best;
    float bestScore = 0.0f;
    for (const Candidate& c : candidates)
    {
        if (!PelIconLayout::CanFocus(c.icon))
            continue;
        // The score is the distance, tripled gradually as the angle nears maxAngle. An icon 10
        // away straight ahead scores 10; one 6 away at half of maxAngle scores 6 + 6 * 0.5 * 2 =
        // 12 and loses. On equal scores the earlier icon in GetAllIcons order stays.
        const float score = c.distance + c.distance * (maxAngle > 0.0f ? c.angle / maxAngle : 0.0f) * 2.0f;
        if (!best || score < bestScore)
        {
            best = c.icon;
            bestScore = score;
        }
    }
    return best;
}

// ---- The control ----

PelLayoutInputControl::PelLayoutInputControl() : navigation(scripting::MakeRef<PelDirectionNavigation>()) {}
PelLayoutInputControl::~PelLayoutInputControl() = default;

// Logs the mode as a number, because a value outside the enum has no name. It runs per query, so a
// frame that reads four directions and the activation logs five times.
void PelLayoutInputControl::ReportBadInputMode()
{
    PelLog::Write(2, Texts::kInputBadMode + std::to_string(static_cast<int32_t>(inputMode)), Ref<Object>(this));
}

// The key counts only in Keys mode, the axis and sign only in Axes mode. An axis at 0.3 is pressed
// for sign 1 and not for sign -1; at exactly 0 it is pressed for neither. An unknown mode is
// logged and reads as not pressed.
bool PelLayoutInputControl::IsPressed(int32_t key, const std::string& axis, int32_t sign)
{
    switch (inputMode)
    {
    case PelInputMode::Keys: return QuarnEngine::Input::GetKeyInt(key);
    case PelInputMode::Axes: return sign < 0 ? QuarnEngine::Input::GetAxis(axis) < 0.0f : QuarnEngine::Input::GetAxis(axis) > 0.0f;
    }
    ReportBadInputMode();
    return false;
}

bool PelLayoutInputControl::IsLeftPressed() { return IsPressed(keyLeft, horizontalAxis, -1); }
bool PelLayoutInputControl::IsRightPressed() { return IsPressed(keyRight, horizontalAxis, 1); }
bool PelLayoutInputControl::IsUpPressed() { return IsPressed(keyUp, verticalAxis, 1); }
bool PelLayoutInputControl::IsDownPressed() { return IsPressed(keyDown, verticalAxis, -1); }

bool PelLayoutInputControl::IsActivatePressed()
{
    switch (inputMode)
    {
    case PelInputMode::Keys: return QuarnEngine::Input::GetKeyDownInt(keyActivate);
    case PelInputMode::Axes: return QuarnEngine::Input::GetAxis(activateAxis) > 0.0f;
    }
    ReportBadInputMode();
    return false;
}

// The first move after a release is immediate. While a direction is held, further moves need
// repeatWhileHeld and the interval: with a last move at 10.0 and an interval of 0.5, the next is
// possible from 10.5.
bool PelLayoutInputControl::get_canMove() const
{
    if (!m_DirectionHeld)
        return true;
    if (!repeatWhileHeld)
        return false;
    return QuarnEngine::Time::get_time() >= m_LastMoveTime + repeatInterval;
}

// Passing the icon that already has focus acts as the second step of a two-step activation, so
// callers that only want to move focus must rule that icon out first. Dead icons and icons that
// cannot take focus are ignored.
void PelLayoutInputControl::FocusIcon(const Ref<PelLevelIcon>& icon)
{
    if (!PelInputAlive(Ref<Object>(icon)) || !PelIconLayout::CanFocus(icon))
        return;
    const Ref<PelIconLayout> layout = PelInputCurrentLayout();
    if (auto* grid = dynamic_cast<PelPagedGridLayout*>(layout.Get()))
    {
        // The page is turned to the icon before it is activated, not after: the grid activates only an
        // icon of the page it shows, and for one of another page it only turns one page towards it and
        // drops the focus. Activated first, a move onto another page would leave nothing focused, and
        // the next frame (with the arrow still held, or at the next press) would focus the first level
        // and turn back to its page: no key could ever reach an icon of another page.
        grid->LookAtIcon(icon, true);
        layout->ActivateIcon(icon);
        return;
    }
    layout->ActivateIcon(icon);
    if (auto* map = dynamic_cast<PelMapIconLayout*>(layout.Get()))
        map->LookAtIcon(icon, 4, 1.0f);
}

// Does nothing when no icon is active, since FocusIcon drops a null icon; throws when there is no
// layout.
void PelLayoutInputControl::RefocusActiveIcon() { FocusIcon(PelInputCurrentLayout()->get_activeIcon()); }

void PelLayoutInputControl::Init()
{
    const Ref<PelIconLayout> layout = PelInputCurrentLayout();
    switch (layout->twoStepActivation)
    {
    // Without two-step activation there is no separate focus step for the keys to use, so the
    // control logs this and switches its own object off.
    case PelIconTwoStepActivation::Never:
        PelLog::Write(2, Texts::kInputNeverTwoStep, Ref<Object>(this));
        get_gameObject()->SetActive(false);
        return;
    case PelIconTwoStepActivation::OnHandheldDevices:
        // Two-step activation limited to handhelds is accepted only if this control is limited to
        // them as well.
        if (!onlyOnHandheld)
        {
            PelLog::Write(2, Texts::kInputHandheldOnly, Ref<Object>(this));
            get_gameObject()->SetActive(false);
            return;
        }
        break;
    default: break;
    }
    m_IsHandheld = QuarnEngine::SystemInfo::get_deviceType() == 1;
    FocusInitialIcon();
}

// Chooses the icon by focusMode and falls back to the first icon whenever that choice gives null,
// including for an unknown mode, which is also logged.
void PelLayoutInputControl::FocusInitialIcon()
{
    const Ref<PelIconLayout> layout = PelInputCurrentLayout();
    Ref<PelLevelIcon> icon;
    const auto lastPlayed = [&layout]() -> Ref<PelLevelIcon> {
        const std::string last = PelLevel::get_lastPlayedLevelName();
        return last.empty() ? nullptr : layout->GetIcon(last);
    };
    switch (focusMode)
    {
    case PelFocusMode::FirstIcon: icon = layout->GetFirstIcon(); break;
    case PelFocusMode::LastUnlocked: icon = layout->GetLastUnlockedIcon(); break;
    case PelFocusMode::LastCompleted: icon = layout->GetLastCompletedIcon(); break;
    case PelFocusMode::LastPlayed: icon = lastPlayed(); break;
    case PelFocusMode::LastPlayedOrLastUnlocked:
        icon = lastPlayed();
        // So the chain here is last played, then last unlocked, then the first icon.
        if (!icon)
            icon = layout->GetLastUnlockedIcon();
        break;
    case PelFocusMode::LastPlayedOrLastCompleted:
        icon = lastPlayed();
        if (!icon)
            icon = layout->GetLastCompletedIcon();
        break;
    default: PelLog::Write(2, Texts::kInputBadFocusMode + std::to_string(static_cast<int32_t>(focusMode)), Ref<Object>(this)); break;
    }
    if (!icon)
        icon = layout->GetFirstIcon();
    // An icon that already has focus is skipped, because a second pass through FocusIcon could
    // activate it.
    if (icon && !icon->get_hasFocus())
        FocusIcon(icon);
}

void PelLayoutInputControl::Update()
{
    if (!m_Initialized)
    {
        // Set before Init runs, so Init is entered only once, even if it throws.
        m_Initialized = true;
        Init();
        // Init may have just deactivated the object; the rest of this update must then not run.
        if (!get_gameObject()->get_activeInHierarchy())
            return;
    }
    if (onlyOnHandheld && !m_IsHandheld)
        return;
    const bool left = IsLeftPressed(), right = IsRightPressed(), up = IsUpPressed(), down = IsDownPressed();
    // A move needs a focused icon to start from, so with none the press goes to focusing the first
    // one.
    if ((left || right || up || down) && !PelInputAlive(Ref<Object>(PelInputCurrentLayout()->get_activeIcon())))
    {
        FocusIcon(PelInputCurrentLayout()->GetFirstIcon());
        return;
    }
    const Ref<PelIconNavigation> way = navigation;
    if (!way)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Left, right, up, down: the first pressed direction the navigation allows is taken.
    const bool taken[4] = {left && way->get_canMoveLeft(), right && way->get_canMoveRight(), up && way->get_canMoveUp(), down && way->get_canMoveDown()};
    // Left wins over right, then up, then down. With left and up both held, up is not tried even
    // if MoveLeft finds nothing.
    for (int which = 0; which < 4; ++which)
    {
        if (!taken[which])
            continue;
        if (get_canMove())
        {
            const Ref<PelLevelIcon> focused = PelInputCurrentLayout()->get_activeIcon();
            Ref<PelLevelIcon> next;
            switch (which)
            {
            case 0: next = way->MoveLeft(focused); break;
            case 1: next = way->MoveRight(focused); break;
            case 2: next = way->MoveUp(focused); break;
            default: next = way->MoveDown(focused); break;
            }
            // Recorded even when no icon was found, so a fruitless press also waits out the repeat
            // interval.
            m_DirectionHeld = true;
            m_LastMoveTime = QuarnEngine::Time::get_time();
            // Moving onto the same icon is filtered out, as FocusIcon would treat it as an
            // activation.
            if (next && next.Get() != focused.Get())
                FocusIcon(next);
        }
        // Also reached while the repeat interval is still running: a held allowed direction blocks
        // activation and keeps m_DirectionHeld set.
        return;
    }
    // The hold ends only in an update with neither an allowed direction nor activation pressed.
    // Switching straight from left to right therefore still counts as holding.
    if (IsActivatePressed())
        FocusIcon(PelInputCurrentLayout()->get_activeIcon());
    else
        m_DirectionHeld = false;
}
} // namespace PelLevelManager

// Registered as a type nested in the control, under a name that differs from the C++ one.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelInputMode, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, "InputMode")
{
    c.NestedIn<PelLevelManager::PelLayoutInputControl>();
    c.Item("Keys", PelLevelManager::PelInputMode::Keys).Item("Axes", PelLevelManager::PelInputMode::Axes);
}

SCRIPT_REGISTER_CLASS(PelLevelManager::PelFocusMode, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, "FocusMode")
{
    using E = PelLevelManager::PelFocusMode;
    c.NestedIn<PelLevelManager::PelLayoutInputControl>();
    c.Item("FirstIcon", E::FirstIcon).Item("LastUnlocked", E::LastUnlocked).Item("LastCompleted", E::LastCompleted).Item("LastPlayed", E::LastPlayed);
    c.Item("LastPlayedOrLastUnlocked", E::LastPlayedOrLastUnlocked).Item("LastPlayedOrLastCompleted", E::LastPlayedOrLastCompleted);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLayoutInputControl, PelLevelManager::kPelLevelFlowLibrary, "PelLayoutInputControl",
                               PEL_LAYOUT_INPUT_CONTROL_FIELDS)
{
    using C = PelLevelManager::PelLayoutInputControl;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Of the control's methods, only these two and the canMove property are registered here; the
    // fields come from the macro's list.
    c.Method<&C::Update>("Update").Method<&C::RefocusActiveIcon>("RefocusActiveIcon");
    c.Property<&C::get_canMove>("canMove");
}
