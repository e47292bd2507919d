/*
 * Keeps a placed tile's run-time state and answers questions about it from its Placement.
 * Neighbours are found by going from each connected doorway to its counterpart and then to that
 * doorway's Tile, while flow nodes and lines are kept as references that are resolved on each
 * read. Placement has to be assigned before the trigger volume is added or adjacency is asked for,
 * and OnDestroy drops it again.
 */
#include "Scripts/Kits/Tessik/Tile.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tessik/Doorway.h"
#include "Scripts/Kits/Tessik/GeneratedDungeon.h"
#include "Scripts/Kits/Tessik/TessikCharacter.h"
#include "Scripts/Kits/Tessik/TilePlacement.h"

namespace Tessik
{
Tile::Tile() = default;
Tile::~Tile() = default;

scripting::Ref<FlowNode> Tile::get_Node() const
{
    return NodeReference ? NodeReference->get_Node() : nullptr;
}

void Tile::set_Node(const scripting::Ref<FlowNode>& value)
{
    // The null test comes first because building the reference reads value->Flow; a null node
    // therefore stores no reference, and get_Node then answers null.
    NodeReference = value ? scripting::MakeRef<FlowNodeReference>(value->Flow, value) : nullptr;
}

scripting::Ref<FlowLine> Tile::get_Line() const
{
    return LineReference ? LineReference->get_Line() : nullptr;
}

void Tile::set_Line(const scripting::Ref<FlowLine>& value)
{
    LineReference = value ? scripting::MakeRef<FlowLineReference>(value->Flow, value) : nullptr;
}

// Each call adds another BoxCollider, so one call per tile is enough. The bounds centre goes
// through InverseTransformPoint because a collider's centre is given in its own object's space.
void Tile::AddTriggerVolume()
{
    const scripting::Ref<QuarnEngine::Transform> own = get_transform();
    const QuarnEngine::Vector3 centre = own->InverseTransformPoint(Placement->Bounds.get_center());
    const QuarnEngine::Vector3 size = own->InverseTransformDirection(Placement->Bounds.get_size());
    const scripting::Ref<QuarnEngine::BoxCollider> box = get_gameObject()->AddComponent<QuarnEngine::BoxCollider>();
    box->set_center(centre);
    box->set_size(size);
    box->set_isTrigger(true);
}

void Tile::OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& other)
{
    if (!IsAlive(other))
        return;
    const scripting::Ref<TessikCharacter> character = other->get_gameObject()->GetComponent<TessikCharacter>();
    if (IsAlive(character))
        character->SetCurrentTile(scripting::Ref<Tile>(this));
}

// Two doorways leading to the same neighbour put that tile in the list twice, since nothing
// filters repeats.
scripting::Ref<TileList> Tile::GetAdjacentTiles() const
{
    scripting::Ref<TileList> adjacent = TileList::New();
    for (const scripting::Ref<Doorway>& doorway : *Placement->ConnectedDoorways)
        adjacent->Add(doorway->ConnectedDoorway->Tile);
    return adjacent;
}

bool Tile::IsAdjacentTo(const scripting::Ref<Tile>& other) const
{
    // Stops at the first match and uses the engine's object equality, whereas TileGraph::FindNode
    // compares the references themselves.
    for (const scripting::Ref<Doorway>& doorway : *Placement->ConnectedDoorways)
        if (QuarnEngine::Object::OperatorEqual(doorway->ConnectedDoorway->Tile, other))
            return true;
    return false;
}

void Tile::Show()
{
    if (!Visible)
        SetVisible(true);
}

void Tile::Hide()
{
    if (Visible)
        SetVisible(false);
}

void Tile::SetVisible(bool value)
{
    // Renderers are touched only on a change of state, so a renderer added while the tile is
    // hidden keeps its own setting until the next real change. Writing the Visible field directly
    // skips the renderers altogether.
    if (Visible == value)
        return;
    Visible = value;
    const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Renderer>> renderers =
        get_gameObject()->GetComponentsInDescendants<QuarnEngine::Renderer>(false);
    for (const scripting::Ref<QuarnEngine::Renderer>& renderer : *renderers)
        renderer->set_enabled(value);
}

void Tile::OnDrawGizmos()
{
    if (!Placement)
        return;
    QuarnEngine::Gizmos::set_color(QuarnEngine::Color::get_red());
    QuarnEngine::Gizmos::DrawWireCube(Placement->Bounds.get_center(), Placement->Bounds.get_size());
}

void Tile::OnDestroy()
{
    // From here on get_Node and get_Line answer null and OnDrawGizmos draws nothing, but the
    // adjacency methods read Placement without a test and must not be called any more.
    Placement = nullptr;
    NodeReference = nullptr;
    LineReference = nullptr;
    Dungeon = nullptr;
}
} // namespace Tessik

SCRIPT_REGISTER_DECLARED_CLASS(Tessik::Tile, Tessik::kTessikLibrary, "Tile", TESSIK_TILE_FIELDS)
{
    using Tessik::Tile;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>(Tile::kComponentMenuPath);
    // The strings are the names the methods are registered under, so renaming a C++ method must
    // leave them as they are.
    c.Method<&Tile::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&Tile::GetAdjacentTiles>("GetAdjacentTiles");
    c.Method<&Tile::IsAdjacentTo>("IsAdjacentTo");
    c.Method<&Tile::Show>("Show");
    c.Method<&Tile::Hide>("Hide");
    c.Method<&Tile::SetVisible>("SetVisible");
    c.Method<&Tile::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&Tile::OnDestroy>("OnDestroy");
}
