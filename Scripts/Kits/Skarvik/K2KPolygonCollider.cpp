/*
 * Keeps a grid of polygon collider cells in step with a destructible's alpha data. The Handle
 * methods react to changes of that data and choose between a full rebuild, an update limited to a
 * rectangle, and clearing. The grid work itself is delegated to the K2KGridColliderOps template,
 * while Variant supplies the polygon-specific steps by forwarding to K2KColliderBuilder.
 */
#include "Scripts/Kits/Skarvik/K2KPolygonCollider.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Kits/Skarvik/Internal/K2KGridColliderOps.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using K2KPolygonGridOps = K2KGridColliderOps<K2KPolygonCollider>;

K2KPolygonCollider::K2KPolygonCollider() = default;
K2KPolygonCollider::~K2KPolygonCollider() = default;

// The polygon builder works from the row width and the block's bounds alone; height is accepted
// but not used.
void K2KPolygonCollider::Variant::BuildGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, [[maybe_unused]] int32_t height,
                                          int32_t minX, int32_t maxX, int32_t minY, int32_t maxY)
{
    K2KColliderBuilder::BuildPolygonGrid(data, width, minX, maxX, minY, maxY);
}

void K2KPolygonCollider::Variant::BuildOutput(Cell& cell, const scripting::Ref<K2KPolygonColliderList>& spare,
                                            const scripting::Ref<QuarnEngine::GameObject>& child, float detail)
{
    K2KColliderBuilder::BuildPolygonPaths(cell, spare, child, detail);
}

void K2KPolygonCollider::UpdateColliderSettings()
{
    // Pushes the current trigger flag and material into the existing cells without rebuilding
    // their shapes. Slots without a cell hold null and are skipped.
    for (int32_t i = cells->Count() - 1; i >= 0; --i)
        if (const scripting::Ref<PolygonCell> cell = cells->Get(i))
            cell->UpdateColliderSettings(IsTrigger, Material);
}

void K2KPolygonCollider::HandleAlphaDataReplaced()
{
    // The child is brought up to date before any collider work, here and in the two handlers
    // below.
    UpdateChild();
    RebuildAll();
}

void K2KPolygonCollider::HandleAlphaDataModified(K2KRect rect)
{
    UpdateChild();
    // Passing the rectangle on confines the work to the blocks it affects, where the other two
    // alpha handlers rebuild the whole grid.
    K2KPolygonGridOps::UpdateDirtyBlocks(*this, rect);
}

// The rectangle is ignored: after a subset the whole grid is rebuilt.
void K2KPolygonCollider::HandleAlphaDataSubset(K2KRect)
{
    UpdateChild();
    RebuildAll();
}

void K2KPolygonCollider::HandleStartSplit()
{
    K2KCollider::HandleStartSplit();
    // The clones copy no cell records; they build their own colliders when they start.
    ClearCells();
    // Runs after ClearCells so that a collider set aside while clearing is destroyed too.
    DestroySpareColliders();
}

void K2KPolygonCollider::RebuildAll() { K2KPolygonGridOps::RebuildAll(*this); }
// The cell must not be null, as it is dereferenced before the shared operation receives it; the
// same holds for ClearCell.
void K2KPolygonCollider::RebuildCell(const scripting::Ref<PolygonCell>& cell, int32_t column, int32_t row)
{
    K2KPolygonGridOps::RebuildCell(*this, *cell, column, row);
}
void K2KPolygonCollider::ClearCells() { K2KPolygonGridOps::ClearCells(*this); }
void K2KPolygonCollider::ClearCell(const scripting::Ref<PolygonCell>& cell) { K2KPolygonGridOps::ClearCell(*this, *cell); }
void K2KPolygonCollider::DestroySpareColliders() { K2KPolygonGridOps::DestroySpareColliders(*this); }
} // namespace Skarvik

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KPolygonCollider, FsmStoredNames::kBreakableSpritesKit, "K2KPolygonCollider",
                               K2K_POLYGON_COLLIDER_FIELDS)
{
    using C = Skarvik::K2KPolygonCollider;
    c.Base<Skarvik::K2KCollider>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Polygon Collider");
    c.Method<&C::RebuildAll>("RebuildAll").Method<&C::RebuildCell>("RebuildCell").Method<&C::ClearCells>("ClearCells");
    c.Method<&C::ClearCell>("ClearCell").Method<&C::DestroySpareColliders>("DestroySpareColliders");
}
