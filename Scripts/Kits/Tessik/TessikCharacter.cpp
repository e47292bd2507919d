/*
 * Keeps the tile a character stands in and tells listeners when it changes. RefreshCurrentTile
 * finds the tile from the character's position and hands it to SetCurrentTile, which stores it,
 * raises the event and then calls the virtual OnTileChanged. The class does not poll by itself, so
 * a moving character needs RefreshCurrentTile called for its tile to follow.
 */
#include "Scripts/Kits/Tessik/TessikCharacter.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Tile.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
TessikCharacter::TessikCharacter() = default;
TessikCharacter::~TessikCharacter() = default;

void TessikCharacter::set_CurrentTile(scripting::Ref<Tile> tile)
{
    CurrentTile = std::move(tile);
}

void TessikCharacter::add_OnTileChanged(const scripting::Ref<CharacterTileChangedHandler>& handler)
{
    m_OnTileChanged = CharacterTileChangedHandler::Combine(m_OnTileChanged, handler);
}

void TessikCharacter::remove_OnTileChanged(const scripting::Ref<CharacterTileChangedHandler>& handler)
{
    m_OnTileChanged = CharacterTileChangedHandler::Remove(m_OnTileChanged, handler);
}

void TessikCharacter::SetCurrentTile(const scripting::Ref<Tile>& newTile)
{
    if (QuarnEngine::Object::OperatorEqual(CurrentTile, newTile))
        return;
    const scripting::Ref<Tile> previous = CurrentTile;
    // Stored before the handlers run, so one that asks for the current tile gets the new one; the
    // old tile is held apart to be passed along.
    CurrentTile = newTile;
    // The handlers in hand now: one that subscribes or unsubscribes during the call changes the next change.
    if (const scripting::Ref<CharacterTileChangedHandler> handlers = m_OnTileChanged)
        handlers->Invoke(scripting::Ref<TessikCharacter>(this), previous, newTile);
    OnTileChanged(previous, newTile);
}

void TessikCharacter::RefreshCurrentTile()
{
    const QuarnEngine::Vector3 position = get_transform()->get_position();
    const scripting::Ref<scripting::Array<scripting::Ref<Tile>>> tiles = QuarnEngine::Object::FindObjectsOfType<Tile>();
    if (!tiles)
        return;
    // The first match ends the search, so where bounds overlap the order of the array decides.
    // With no match the last tile stays current and no event is raised.
    for (const scripting::Ref<Tile>& tile : *tiles)
    {
        // A tile without a placement has no bounds to test.
        if (!tile || !tile->Placement)
            continue;
        if (tile->Placement->Bounds.Contains(position))
        {
            SetCurrentTile(tile);
            return;
        }
    }
}

void TessikCharacter::OnTileChanged(const scripting::Ref<Tile>& /*previousTile*/, const scripting::Ref<Tile>& /*newTile*/) {}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::TessikCharacter, Tessik::kTessikLibrary, "TessikCharacter", TESSIK_CHARACTER_FIELDS)
{
    using Tessik::TessikCharacter;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(TessikCharacter::kComponentMenuPath);
    c.Method<&TessikCharacter::add_OnTileChanged>("add_OnTileChanged");
    c.Method<&TessikCharacter::remove_OnTileChanged>("remove_OnTileChanged");
    c.Method<&TessikCharacter::SetCurrentTile>("SetCurrentTile");
    c.Method<&TessikCharacter::RefreshCurrentTile>("RefreshCurrentTile");
}
