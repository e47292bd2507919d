#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"

namespace QuarnEngine
{
class Sprite;
}

namespace QuarnEngine::UI
{
class Selectable;

// How keyboard and controller navigation leaves a widget. Bit 0 lets the automatic search go left and
// right, bit 1 up and down; Explicit uses the four stored neighbours only.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};

// The tints of the colour-tint transition, one per selection state, the factor every tint is multiplied
// by (alpha included) and the cross-fade time in seconds. Copied by value; two blocks are equal when
// every field is exactly equal.
struct ColorBlock
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier = 1.0f;
    float m_FadeDuration = 0.1f;

    Color GetNormalColor() const { return m_NormalColor; }
    void SetNormalColor(Color value) { m_NormalColor = value; }
    Color GetHighlightedColor() const { return m_HighlightedColor; }
    void SetHighlightedColor(Color value) { m_HighlightedColor = value; }
    Color GetPressedColor() const { return m_PressedColor; }
    void SetPressedColor(Color value) { m_PressedColor = value; }
    Color GetDisabledColor() const { return m_DisabledColor; }
    void SetDisabledColor(Color value) { m_DisabledColor = value; }
    float GetColorMultiplier() const { return m_ColorMultiplier; }
    void SetColorMultiplier(float value) { m_ColorMultiplier = value; }
    float GetFadeDuration() const { return m_FadeDuration; }
    void SetFadeDuration(float value) { m_FadeDuration = value; }

    // White, 245 grey, 200 grey and 200 grey at alpha 128 (8-bit values as colours), multiplier 1, 0.1 s.
    static ColorBlock GetDefault();
    bool operator==(const ColorBlock& other) const;
    bool operator!=(const ColorBlock& other) const { return !(*this == other); }
};

// The navigation mode and the explicit neighbours, which only mode Explicit uses. Copied by value;
// neighbours compare as engine objects.
struct SelectableNavigation
{
    // Out of line: the selectable's class is complete only there.
    SelectableNavigation();
    SelectableNavigation(const SelectableNavigation& other);
    SelectableNavigation(SelectableNavigation&& other) noexcept;
    SelectableNavigation& operator=(const SelectableNavigation& other);
    SelectableNavigation& operator=(SelectableNavigation&& other) noexcept;
    ~SelectableNavigation();

    NavigationMode m_Mode = NavigationMode::Automatic;
    scripting::Ref<Selectable> m_SelectOnUp;
    scripting::Ref<Selectable> m_SelectOnDown;
    scripting::Ref<Selectable> m_SelectOnLeft;
    scripting::Ref<Selectable> m_SelectOnRight;

    NavigationMode GetMode() const { return m_Mode; }
    void SetMode(NavigationMode value) { m_Mode = value; }
    scripting::Ref<Selectable> GetSelectOnUp() const;
    void SetSelectOnUp(const scripting::Ref<Selectable>& value);
    scripting::Ref<Selectable> GetSelectOnDown() const;
    void SetSelectOnDown(const scripting::Ref<Selectable>& value);
    scripting::Ref<Selectable> GetSelectOnLeft() const;
    void SetSelectOnLeft(const scripting::Ref<Selectable>& value);
    scripting::Ref<Selectable> GetSelectOnRight() const;
    void SetSelectOnRight(const scripting::Ref<Selectable>& value);

    // Mode Automatic, no neighbours.
    static SelectableNavigation GetDefault();
    bool operator==(const SelectableNavigation& other) const;
    bool operator!=(const SelectableNavigation& other) const { return !(*this == other); }
};

// The animator trigger parameter fired for each selection state by the animation transition. An object:
// widgets share it by reference.
class AnimationTriggers : public scripting::ScriptObject
{
public:
    // The names the game's animator controllers use for their four state triggers.
    static constexpr const char* kDefaultNormalTrigger = "Normal";
    static constexpr const char* kDefaultHighlightedTrigger = "Highlighted";
    static constexpr const char* kDefaultPressedTrigger = "Pressed";
    static constexpr const char* kDefaultDisabledTrigger = "Disabled";

    AnimationTriggers();
    ~AnimationTriggers() override;

    const std::string& GetNormalTrigger() const { return m_NormalTrigger; }
    void SetNormalTrigger(const std::string& value) { m_NormalTrigger = value; }
    const std::string& GetHighlightedTrigger() const { return m_HighlightedTrigger; }
    void SetHighlightedTrigger(const std::string& value) { m_HighlightedTrigger = value; }
    const std::string& GetPressedTrigger() const { return m_PressedTrigger; }
    void SetPressedTrigger(const std::string& value) { m_PressedTrigger = value; }
    const std::string& GetDisabledTrigger() const { return m_DisabledTrigger; }
    void SetDisabledTrigger(const std::string& value) { m_DisabledTrigger = value; }

    std::string m_NormalTrigger;
    std::string m_HighlightedTrigger;
    std::string m_PressedTrigger;
    std::string m_DisabledTrigger;
};

// The sprites of the sprite-swap transition for the three states that change the look (Normal shows the
// image's own sprite). Equal when all three are the same objects.
struct SpriteState
{
    SpriteState();
    SpriteState(const SpriteState& other);
    SpriteState(SpriteState&& other) noexcept;
    SpriteState& operator=(const SpriteState& other);
    SpriteState& operator=(SpriteState&& other) noexcept;
    ~SpriteState();

    scripting::Ref<Sprite> m_HighlightedSprite;
    scripting::Ref<Sprite> m_PressedSprite;
    scripting::Ref<Sprite> m_DisabledSprite;

    scripting::Ref<Sprite> GetHighlightedSprite() const;
    void SetHighlightedSprite(const scripting::Ref<Sprite>& value);
    scripting::Ref<Sprite> GetPressedSprite() const;
    void SetPressedSprite(const scripting::Ref<Sprite>& value);
    scripting::Ref<Sprite> GetDisabledSprite() const;
    void SetDisabledSprite(const scripting::Ref<Sprite>& value);

    bool operator==(const SpriteState& other) const;
    bool operator!=(const SpriteState& other) const { return !(*this == other); }
};
} // namespace QuarnEngine::UI
