#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define GUI_MINIMUM_WIDTH_FIELDS(FIELD)              \
    FIELD(public, int32_t, height, 720)              \
    FIELD(public, int32_t, minimumWidth, 720)

// Keeps the sprite GUI of the root beside it at least minimumWidth units wide, as the level's camera
// keeps its box in view: the GUI is `height` units tall where the screen is wide enough for that, and
// on a narrower screen as many units taller as keeps it minimumWidth wide (the root's manual height,
// in its fixed-height mode). Everything below the root, which works in GUI units and reads the root's
// size, then fits the screen whatever its shape. It sets the height when it wakes (the screen has its
// size by then, also in the player's first scene), so that the layouts below the root start from the
// fitted GUI, when it starts and again in every frame, for a screen whose shape changes. Without a
// root beside it, or with a height below 1 or a negative width, it says so once and changes nothing.
class GuiMinimumWidth final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GuiMinimumWidth, GUI_MINIMUM_WIDTH_FIELDS);
    static constexpr const char* kNoRootMessage = "GuiMinimumWidth: the object has no GUI root to fit to the screen";
    static constexpr const char* kBadSizeMessage = "GuiMinimumWidth: a GUI cannot be fitted with a height of ";

    GuiMinimumWidth() = default;
    ~GuiMinimumWidth() override;

    void Awake() { Fit(); }
    void Start() { Fit(); }
    void Update() { Fit(); }
    // The GUI height for a screen of that many pixels: height, or taller on a narrow screen.
    int32_t HeightFor(int32_t screenWidth, int32_t screenHeight) const;
    void Fit();

private:
    bool m_Reported = false;
};
} // namespace Quarn::Game
