#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"

namespace PelLevelManager
{
class PelFreeLayout;

#define PEL_MAP_ICON_LAYOUT_FIELDS(FIELD)                                                       \
    FIELD(public, QuarnEngine::Vector2, iconStep, (QuarnEngine::Vector2(128.0f, 0.0f)))         \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, backgroundTexture, )                  \
    FIELD(protected, scripting::Ref<PelFreeLayout>, draggable, )                                \
    FIELD(protected, bool, rebuildRequested, false)                                             \
    FIELD(protected, int32_t, settingsHash, 0)

// The level-selection layout whose icons sit anywhere on one large area the player pans, like a map:
// one icon per playable level of the group, direct children of a free drag layout. Missing icons are
// made from the template one step after the previous new one (stepping on while they overlap an
// icon already there); icons that exist keep their places. Each new icon unlocks with the one before
// it; a background sprite can lie under the icons; icons of levels no longer in the group are hidden.
class PelMapIconLayout final : public PelIconLayout
{
    SCRIPT_DECLARE_FIELDS(PelMapIconLayout, PEL_MAP_ICON_LAYOUT_FIELDS);
    static constexpr const char* kDraggableName = "Map";
    static constexpr const char* kBackgroundName = "Map Background";
    static constexpr const char* kIconPrefix = "Level ";
    // Steps a new icon may take in search of a free place before it stays where it is.
    static constexpr int32_t kMaxPlacementSteps = 4096;

    PelMapIconLayout();
    ~PelMapIconLayout() override;

    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    scripting::Ref<PelLevelIcon> GetIcon(const std::string& levelName) override;
    scripting::Ref<PelLevelIcon> FindClosestIcon(const QuarnEngine::Vector3& worldPosition) override;
    void LookAtIcon(const scripting::Ref<PelLevelIcon>& icon, bool animate) override;
    void LookAtIcon(const scripting::Ref<PelLevelIcon>& icon, int32_t easeType, float duration);
    using PelIconLayout::LookAtLevel;
    void LookAtLevel(const std::string& levelName, int32_t easeType, float duration);

    scripting::Ref<PelFreeLayout> GetDraggable();
    void ReplaceIconsFromTemplate();
    bool NeedsRebuild();
    void Build();
    static bool OverlapsAny(const scripting::Ref<PelLevelIcon>& icon, const std::vector<scripting::Ref<PelLevelIcon>>& icons);
    void UpdateBackground();
    void DeactivateOtherIcons(const std::vector<scripting::Ref<PelLevelIcon>>& built);
    // The configuration's change callback: builds at once while the layout is alive.
    void OnConfigurationChanged();
    void RequestRebuild() { rebuildRequested = true; }

private:
    void ReleaseCallback();

    scripting::Ref<scripting::Delegate<void()>> m_ChangedCallback;
    scripting::Ref<PelLevelConfiguration> m_CallbackConfiguration;
};
} // namespace PelLevelManager
