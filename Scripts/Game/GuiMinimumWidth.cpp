/*
 * Works out a GUI height from the shape of the screen and writes it to the root on the same
 * object. Awake, Start and Update all run Fit, which checks its inputs, asks HeightFor for the
 * height and touches the root only when the result differs from its current manualHeight.
 */
#include "Scripts/Game/GuiMinimumWidth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
GuiMinimumWidth::~GuiMinimumWidth() = default;

int32_t GuiMinimumWidth::HeightFor(int32_t screenWidth, int32_t screenHeight) const
{
    // A screen without a size has no shape to fit, and a zero width would be a divisor below.
    if (screenWidth <= 0 || screenHeight <= 0)
        return height;
    // With both fields at 720, a 1080 by 1920 screen needs 720 * 1920 / 1080 = 1280 units, while
    // 1280 by 720 needs 405 and is raised to 720 by the clamp. Rounding down could leave the GUI
    // slightly narrower than minimumWidth.
    const double needed = std::ceil(static_cast<double>(minimumWidth) * static_cast<double>(screenHeight) / static_cast<double>(screenWidth));
    // The upper bound comes before the cast because converting a double beyond the int32_t range
    // is undefined.
    return static_cast<int32_t>(std::clamp(needed, static_cast<double>(height), static_cast<double>(std::numeric_limits<int32_t>::max())));
}

void GuiMinimumWidth::Fit()
{
    const scripting::Ref<PelLevelManager::PelGuiRoot> root = GetComponent<PelLevelManager::PelGuiRoot>();
    const bool hasRoot = QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(root));
    if (!hasRoot || height < 1 || minimumWidth < 0)
    {
        // Fit runs in every frame, so without the flag the error would be logged each time. The
        // checks themselves go on, and a root added later is still fitted.
        if (!m_Reported)
            QuarnEngine::Debug::LogError(scripting::Value(!hasRoot ? std::string(kNoRootMessage)
                                                                   : kBadSizeMessage + std::to_string(height) + " and a width of " +
                                                                         std::to_string(minimumWidth)),
                                         scripting::Ref<QuarnEngine::Object>(get_gameObject()));
        m_Reported = true;
        return;
    }
    const int32_t fitted = HeightFor(PelLevelManager::PelScreen::Width(), PelLevelManager::PelScreen::Height());
    // Leaves the root alone while the shape stays the same, so its scale is not recomputed in
    // every frame.
    if (root->manualHeight == fitted)
        return;
    root->manualHeight = fitted;
    // Rescaled at once, whichever of the two wakes or updates first.
    root->UpdateScale();
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::GuiMinimumWidth, FsmStoredNames::kGameScriptsLibrary, "GuiMinimumWidth", GUI_MINIMUM_WIDTH_FIELDS)
{
    using C = Quarn::Game::GuiMinimumWidth;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&C::Awake>("Awake").Method<&C::Start>("Start").Method<&C::Update>("Update");
}
