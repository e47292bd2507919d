#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
class PelLevelIcon;

using PelSpriteArray = scripting::Array<scripting::Ref<PelSprite>>;

#define PEL_LEVEL_ICON_PROPERTY_FIELDS(FIELD)                                              \
    FIELD(public, bool, state, true)                                                       \
    FIELD(public, scripting::Ref<PelSpriteArray>, showWhenEnabled, PelSpriteArray::New(0))  \
    FIELD(public, scripting::Ref<PelSpriteArray>, showWhenDisabled, PelSpriteArray::New(0)) \
    FIELD(public, bool, showValueText, false)                                              \
    FIELD(public, std::string, valuePropertyName, )                                        \
    FIELD(private, bool, storeDefault, false)                                              \
    FIELD(private, bool, refreshDue, true)                                                 \
    FIELD(private, scripting::Ref<PelSprite>, spriteCache, )                               \
    FIELD(private, scripting::Ref<PelLevelIcon>, iconCache, )

// One on/off property of a level icon's level, on a child of the icon: a custom boolean named after
// its object, the locked or the completed flag, or the level number (shown, never stored). It follows
// the profile on its first update after it is made or enabled, shows one of two groups of sprites by
// its state, and writes changes back and tells the icon.
class PelLevelIconProperty final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelLevelIconProperty, PEL_LEVEL_ICON_PROPERTY_FIELDS);
    static constexpr int32_t kCustom = 0;
    static constexpr int32_t kLocked = 1;
    static constexpr int32_t kCompleted = 2;
    static constexpr int32_t kLevelNumber = 3;

    PelLevelIconProperty();
    ~PelLevelIconProperty() override;

    // The icon's kind for this property; without an icon above, NullReferenceException.
    int32_t get_kind();
    scripting::Ref<PelSprite> get_sprite();
    scripting::Ref<PelLevelIcon> get_icon();
    bool get_state() const { return state; }
    void set_state(bool value);
    void ApplyObjects(bool value);
    void ApplyObjects() { ApplyObjects(state); }
    bool get_isStored();
    bool ReadStored();
    void Store(bool value);
    bool get_isStorable() { return get_kind() != kLevelNumber; }
    scripting::Ref<PelLevelIconProperty> FindLinkingProperty();
    bool HasLinkingProperty() { return static_cast<bool>(FindLinkingProperty()); }

    void Awake();
    void OnEnable();
    void Update();
    // Lets go of its icon and sprite, which may hold it in turn.
    void OnDestroy();

private:
    std::string LevelName();
    void Switch(const scripting::Ref<PelSprite>& sprite, bool on);
};
} // namespace PelLevelManager
