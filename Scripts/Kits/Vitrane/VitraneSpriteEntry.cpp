/*
 * Condenses an entry's sprite, material and colour into one number, so that a changed entry can be
 * noticed by comparing hashes.
 */
#include "Scripts/Kits/Vitrane/VitraneSpriteEntry.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
VitraneSpriteEntry::VitraneSpriteEntry() = default;
// The colour stays white and the material empty until they are set.
VitraneSpriteEntry::VitraneSpriteEntry(scripting::Ref<QuarnEngine::Sprite> entrySprite) { sprite = std::move(entrySprite); }
VitraneSpriteEntry::~VitraneSpriteEntry() = default;

bool VitraneSpriteEntry::HasSprite() const { return QuarnEngine::Object::OperatorBool(sprite); }

int32_t VitraneSpriteEntry::Hash() const
{
    int32_t hash = PelHash::kSeed;
    // A destroyed sprite counts as none and adds 0. The step is not skipped, so sprite and
    // material keep their places in the chain.
    hash = PelHash::Combine(hash, HasSprite() ? sprite->GetObjectId() : 0);
    hash = PelHash::Combine(hash, QuarnEngine::Object::OperatorBool(material) ? material->GetObjectId() : 0);
    for (float channel : {color.r, color.g, color.b, color.a})
        hash = PelHash::Combine(hash, channel);
    return hash;
}

// Accepts an empty reference, so a list with unfilled slots can be hashed without a check first.
int32_t VitraneSpriteEntry::HashOf(const scripting::Ref<VitraneSpriteEntry>& entry) { return entry ? entry->Hash() : 0; }
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneSpriteEntry, VitraneToolkit::kVitraneLibrary, "VitraneSpriteEntry", VITRANE_SPRITE_ENTRY_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
