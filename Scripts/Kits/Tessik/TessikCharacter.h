#pragma once
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
class TessikCharacter;
// (the character, the previous tile or none, the new tile)
using CharacterTileChangedHandler =
    scripting::Delegate<void(scripting::Ref<TessikCharacter>, scripting::Ref<Tile>, scripting::Ref<Tile>)>;

#define TESSIK_CHARACTER_FIELDS(FIELD) FIELD(public, scripting::Ref<Tile>, CurrentTile, )

// Remembers the tile a character stands in and raises an event when it changes. Menu:
// "Tessik/Character".
class TessikCharacter : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TessikCharacter, TESSIK_CHARACTER_FIELDS);
    static constexpr const char* kComponentMenuPath = "Tessik/Character";

    TessikCharacter();
    ~TessikCharacter() override;

    void add_OnTileChanged(const scripting::Ref<CharacterTileChangedHandler>& handler);
    void remove_OnTileChanged(const scripting::Ref<CharacterTileChangedHandler>& handler);
    const scripting::Ref<Tile>& get_CurrentTile() const { return CurrentTile; }
    // Plain field access; raises nothing.
    void set_CurrentTile(scripting::Ref<Tile> tile);

    // Records the tile and, when it differs from the current one, raises the event and the notification.
    void SetCurrentTile(const scripting::Ref<Tile>& newTile);
    // The first placed tile whose bounds contain the character becomes its current tile.
    void RefreshCurrentTile();

protected:
    // Called after the event; does nothing here.
    virtual void OnTileChanged(const scripting::Ref<Tile>& previousTile, const scripting::Ref<Tile>& newTile);

private:
    scripting::Ref<CharacterTileChangedHandler> m_OnTileChanged;
};
} // namespace Tessik
