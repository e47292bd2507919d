#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Sprite.h"

namespace VitraneToolkit
{
#define VITRANE_SPRITE_ENTRY_FIELDS(FIELD)                                                     \
    FIELD(public, QuarnEngine::Color, color, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))     \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, sprite, )                               \
    FIELD(public, scripting::Ref<QuarnEngine::Material>, material, )

// A sprite of a canvas renderer with its tint and material (none: the UI's default); an entry without
// a sprite makes no image.
class VitraneSpriteEntry final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneSpriteEntry, VITRANE_SPRITE_ENTRY_FIELDS);
    VitraneSpriteEntry();
    explicit VitraneSpriteEntry(scripting::Ref<QuarnEngine::Sprite> entrySprite);
    ~VitraneSpriteEntry() override;

    bool HasSprite() const;
    // Seed 37, the sprite's and the material's instance IDs (0 without), the four colour channels.
    int32_t Hash() const;
    // An entry's hash, or the running step for a missing entry.
    static int32_t HashOf(const scripting::Ref<VitraneSpriteEntry>& entry);
};

using VitraneSpriteEntryList = scripting::List<scripting::Ref<VitraneSpriteEntry>>;
} // namespace VitraneToolkit
