#pragma once
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererBase.h"

namespace VitraneToolkit
{
// How the icon at the boundary of a row shows the remainder.
enum class VitraneMeshPartialMode : int32_t
{
    None = 0,
    Grow = 1,
    Fade = 2,
    Cut = 3,
};

#define VITRANE_MESH_RENDERER_REPEATED_FIELDS(FIELD)                                                \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, iconTexture, )                            \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, slotTexture, )                            \
    FIELD(public, std::string, iconAtlasItem, )                                                     \
    FIELD(public, std::string, slotAtlasItem, )                                                     \
    FIELD(public, QuarnEngine::Color, iconColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))      \
    FIELD(public, QuarnEngine::Color, slotColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))      \
    FIELD(public, int32_t, iconCount, 5)                                                            \
    FIELD(public, QuarnEngine::Vector2, iconSpacing, (QuarnEngine::Vector2(32.0f, 0.0f)))           \
    FIELD(public, float, iconRotationStep, 0.0f)                                                    \
    FIELD(public, VitraneMeshPartialMode, partialMode, VitraneMeshPartialMode::None)                \
    FIELD(public, PelFillType, cutFillType, PelFillType::LeftToRight)

// A bar of the sprite GUI as a row of icons, one per unit of the value: with n icons at the displayed
// value v the first floor(n v) are lit, the rest hidden, and the one at the boundary may grow, fade or
// be cut to the remainder. Slots can sit under every position; each further icon (and the step to the
// next) can turn by a fixed angle, so the row bends. Scripts hear when an icon is shown or hidden.
class VitraneMeshRendererRepeated final : public VitraneMeshRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneMeshRendererRepeated, VITRANE_MESH_RENDERER_REPEATED_FIELDS);
    // The most icon positions a row makes: a count from data above it is used as this, with one warning
    // (a count of millions would make a sprite for each and run out of memory).
    static constexpr int32_t kMaxIconCount = 1000;
    static constexpr const char* kTooManyIcons = "A row of bar icons is limited to 1000; the stored count is used as 1000: ";
    static constexpr const char* kSlotName = "Slot ";
    static constexpr const char* kIconName = "Icon ";
    static constexpr const char* kPartialModeMessage = "Bar icon partial mode out of range: ";

    VitraneMeshRendererRepeated();
    ~VitraneMeshRendererRepeated() override;

    VitraneMeshPivot get_pivot() override { return pivot; }
    void set_pivot(VitraneMeshPivot value) override;
    void Rebuild() override;
    QuarnEngine::Rect BarRect() override { return AreaRectangle(); }

    void add_iconShown(const scripting::Ref<PelSpriteEventHandler>& handler);
    void remove_iconShown(const scripting::Ref<PelSpriteEventHandler>& handler);
    void add_iconHidden(const scripting::Ref<PelSpriteEventHandler>& handler);
    void remove_iconHidden(const scripting::Ref<PelSpriteEventHandler>& handler);

    scripting::Ref<PelSprite> GetSlotSprite(int32_t index);
    scripting::Ref<PelSprite> GetIconSprite(int32_t index);
    int32_t CreateIcons(int32_t firstDepth);
    int32_t CreateIcons() { return CreateIcons(FirstDepth()); }
    QuarnEngine::Vector2 TotalSize(float width, float height);
    QuarnEngine::Vector2 FirstIconOffset(float width, float height);
    static QuarnEngine::Vector2 Rotate(QuarnEngine::Vector2 v, float degrees);
    QuarnEngine::Color TransparentIconColor() const { return QuarnEngine::Color(iconColor.r, iconColor.g, iconColor.b, 0.0f); }
    QuarnEngine::Rect AreaRectangle();
    void UpdateIcons();
    void HideWhenInvisible();
    // iconCount as the row uses it: at most kMaxIconCount (warned once per stored value).
    int32_t UsedIconCount();
    int32_t SettingsHashNow();

    const scripting::Ref<VitraneMeshSpriteList>& get_slotSprites() const { return m_SlotSprites; }
    const scripting::Ref<VitraneMeshSpriteList>& get_iconSprites() const { return m_IconSprites; }
    void TraceSprites(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    void ResetSlot(const scripting::Ref<PelSprite>& slot);
    void ShowIcon(const scripting::Ref<PelSprite>& icon);
    void HideIcon(const scripting::Ref<PelSprite>& icon);
    static void Raise(std::vector<scripting::Ref<PelSpriteEventHandler>>& handlers, const scripting::Ref<PelSprite>& icon);

    scripting::Ref<VitraneMeshSpriteList> m_SlotSprites;
    scripting::Ref<VitraneMeshSpriteList> m_IconSprites;
    std::vector<scripting::Ref<PelSpriteEventHandler>> m_IconShown;
    std::vector<scripting::Ref<PelSpriteEventHandler>> m_IconHidden;
    int32_t m_WarnedCount = 0;
};
} // namespace VitraneToolkit
