/*
 * Ties the edge collider component to the grid algorithms in K2KGridColliderOps, which are shared
 * through a template and call back into Variant for the work specific to edges. When the alpha
 * image changes, a handler refreshes the child object and then rebuilds: the whole grid after a
 * replacement or a subset, the touched blocks after a modification. A starting split drops the
 * colliders altogether. The cells and the spare list belong to the component, and the algorithms
 * work on them through the reference they are given.
 */
#include "Scripts/Kits/Skarvik/K2KEdgeCollider.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Kits/Skarvik/Internal/K2KGridColliderOps.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using K2KEdgeGridOps = K2KGridColliderOps<K2KEdgeCollider>;

K2KEdgeCollider::K2KEdgeCollider() = default;
K2KEdgeCollider::~K2KEdgeCollider() = default;

void K2KEdgeCollider::Variant::BuildGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, [[maybe_unused]] int32_t height,
                                          int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    K2KColliderBuilder::BuildEdgeGrid(data, width, height, minX, maxX, minY, maxY);
}

// The spare list is passed along so that colliders given up by other blocks can be used again for
// this one.
void K2KEdgeCollider::Variant::BuildOutput(Cell& cell, const scripting::Ref<K2KEdgeColliderList>& spare,
                                            const scripting::Ref<QuarnEngine::GameObject>& child, float detail)
{
    K2KColliderBuilder::BuildEdgeColliders(cell, spare, child, detail);
}

void K2KEdgeCollider::UpdateColliderSettings()
{
    // Empty slots in the cell list are skipped.
    for (int32_t i = cells->Count() - 1; i >= 0; --i)
        if (const scripting::Ref<EdgeCell> cell = cells->Get(i))
            cell->UpdateColliderSettings(IsTrigger, Material);
}

void K2KEdgeCollider::HandleAlphaDataReplaced()
{
    UpdateChild();
    RebuildAll();
}

// The rectangle limits the work to the blocks it touches, which keeps a small stamp on a large
// image cheap.
void K2KEdgeCollider::HandleAlphaDataModified(K2KRect rect)
{
    UpdateChild();
    K2KEdgeGridOps::UpdateDirtyBlocks(*this, rect);
}

// The rectangle is ignored, as the whole grid is built again.
void K2KEdgeCollider::HandleAlphaDataSubset(K2KRect)
{
    UpdateChild();
    RebuildAll();
}

void K2KEdgeCollider::HandleStartSplit()
{
    K2KCollider::HandleStartSplit();
    // The clones copy no cell records; they build their own colliders when they start.
    ClearCells();
    // Spares go last: colliders wait in that list between blocks, so emptying it before the cells
    // could leave some behind.
    DestroySpareColliders();
}

void K2KEdgeCollider::RebuildAll() { K2KEdgeGridOps::RebuildAll(*this); }
// The cell is dereferenced without a test, so it must not be null; the same holds for ClearCell.
void K2KEdgeCollider::RebuildCell(const scripting::Ref<EdgeCell>& cell, int32_t column, int32_t row)
{
    K2KEdgeGridOps::RebuildCell(*this, *cell, column, row);
}
void K2KEdgeCollider::ClearCells() { K2KEdgeGridOps::ClearCells(*this); }
void K2KEdgeCollider::ClearCell(const scripting::Ref<EdgeCell>& cell) { K2KEdgeGridOps::ClearCell(*this, *cell); }
void K2KEdgeCollider::DestroySpareColliders() { K2KEdgeGridOps::DestroySpareColliders(*this); }
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KEdgeCollider, FsmStoredNames::kBreakableSpritesKit, "K2KEdgeCollider",
                               K2K_EDGE_COLLIDER_FIELDS)
{
    using C = Skarvik::K2KEdgeCollider;
    c.Base<Skarvik::K2KCollider>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Edge Collider");
    c.Method<&C::RebuildAll>("RebuildAll").Method<&C::RebuildCell>("RebuildCell").Method<&C::ClearCells>("ClearCells");
    c.Method<&C::ClearCell>("ClearCell").Method<&C::DestroySpareColliders>("DestroySpareColliders");
}
