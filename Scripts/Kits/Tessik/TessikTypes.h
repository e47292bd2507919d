#pragma once
// Names shared by the dungeon kit's headers: the library its classes register under, forward
// declarations and the list types its stored fields use.
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/GameObject.h"

namespace Tessik
{
// The same names as the dungeon kit's entry in the state machines' list of stored libraries; the kit
// does not include the state-machine layer, whose actions build on it.
inline constexpr scripting::ScriptLibrary kTessikLibrary{"Quarn.Kits.Dungeon.dll", "Quarn.Kits.Dungeon"};

class Doorway;
class DungeonFlow;
class DungeonGenerator;
class FlowLine;
class FlowNode;
class GeneratedDungeon;
class KeyCatalog;
class PathArchetype;
class PlacedDoor;
class TileTemplate;
class TilePlacement;
class Tile;
class TileSet;

// Whether the engine object is there: not null and not destroyed.
bool IsAlive(const scripting::Ref<QuarnEngine::Object>& object);

using GameObjectList = scripting::List<scripting::Ref<QuarnEngine::GameObject>>;
using DoorwayList = scripting::List<scripting::Ref<Doorway>>;
using TileList = scripting::List<scripting::Ref<Tile>>;
using TileSetList = scripting::List<scripting::Ref<TileSet>>;
using ArchetypeList = scripting::List<scripting::Ref<PathArchetype>>;
using IntList = scripting::List<int32_t>;
} // namespace Tessik

namespace Tessik
{
// A live read-only view over a list: it sees every later change of the list but offers no way to
// make one.
template<class T>
class ReadOnlyListView final : public scripting::ScriptObject
{
public:
    explicit ReadOnlyListView(scripting::Ref<scripting::List<T>> list) : m_List(std::move(list)) {}
    int32_t Count() const { return m_List->Count(); }
    T Get(int32_t index) const { return m_List->Get(index); }
    T operator[](int32_t index) const { return m_List->Get(index); }
    bool Contains(const T& item) const { return m_List->Contains(item); }
    int32_t IndexOf(const T& item) const { return m_List->IndexOf(item); }
    const std::vector<T>& Items() const { return m_List->Items(); }
    const scripting::Ref<scripting::List<T>>& Source() const { return m_List; }
    auto begin() const { return m_List->Items().begin(); }
    auto end() const { return m_List->Items().end(); }

private:
    scripting::Ref<scripting::List<T>> m_List;
};
} // namespace Tessik
