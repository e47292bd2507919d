/*
 * Holds the destructors and registrations of three designer-data classes, whose fields come from
 * the TESSIK_..._FIELDS lists in the header.
 */
#include "Scripts/Kits/Tessik/TileSet.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"

namespace Tessik
{
LockPrefabSet::~LockPrefabSet() = default;
TileSet::~TileSet() = default;
TileInjectionRule::~TileInjectionRule() = default;

scripting::Ref<TileSet> TileSet::Create()
{
    // Created through ScriptableObject::New rather than MakeRef, since a tile set needs its native
    // data object.
    return QuarnEngine::ScriptableObject::New<TileSet>();
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::LockPrefabSet, Tessik::kTessikLibrary, "LockPrefabSet", TESSIK_LOCK_PREFAB_SET_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::TileSet, Tessik::kTessikLibrary, "TileSet", TESSIK_TILE_SET_FIELDS)
{
    c.Base<QuarnEngine::ScriptableObject>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::TileInjectionRule, Tessik::kTessikLibrary, "TileInjectionRule", TESSIK_TILE_INJECTION_RULE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
