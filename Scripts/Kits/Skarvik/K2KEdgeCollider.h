#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/Skarvik/K2KCollider.h"
#include "Scripts/Kits/Skarvik/K2KColliderBuilder.h"
#include "Scripts/Kits/Skarvik/K2KPopupAttribute.h"

namespace Skarvik
{
template<class Component>
struct K2KGridColliderOps;

using K2KEdgeCellList = scripting::List<scripting::Ref<EdgeCell>>;

#define K2K_EDGE_COLLIDER_FIELDS(FIELD)                                                                                 \
    FIELD(public, int32_t, CellSize, 64, .Attr<QuarnEngine::FieldHintAttribute>("The size of each collider cell")          \
          .Attr<K2KPopupAttribute>(K2KPopupAttribute::CellSizes()))                                                         \
    FIELD(public, float, Detail, 0.9f, .Attr<QuarnEngine::FieldValueRangeAttribute>(0.5f, 1.0f)                             \
          .Attr<QuarnEngine::FieldHintAttribute>("How many vertices should remain in the collider shapes"))                 \
    FIELD(private, int32_t, cellsWide, 0, .Attr<QuarnEngine::SerializeField>())                                             \
    FIELD(private, int32_t, cellsHigh, 0, .Attr<QuarnEngine::SerializeField>())                                             \
    FIELD(private, scripting::Ref<K2KEdgeCellList>, cells, K2KEdgeCellList::New(), .Attr<QuarnEngine::SerializeField>()) \
    FIELD(private, scripting::Ref<K2KEdgeColliderList>, spareColliders, K2KEdgeColliderList::New())

// Physics shapes that follow a destructible's alpha image block by block: the image is cut into
// squares of CellSize pixels and an edge collider per outline, and the chains of neighbouring blocks meet. After a stamp only the blocks under the modified rectangle
// are rebuilt, and colliders move between blocks through a spare list instead of being destroyed
// and made again. Menu: "Shardel/K2K Edge Collider".
class K2KEdgeCollider final : public K2KCollider
{
    SCRIPT_DECLARE_FIELDS(K2KEdgeCollider, K2K_EDGE_COLLIDER_FIELDS);
    K2KEdgeCollider();
    ~K2KEdgeCollider() override;

    void UpdateColliderSettings() override;
    void HandleAlphaDataReplaced() override;
    void HandleAlphaDataModified(K2KRect rect) override;
    void HandleAlphaDataSubset(K2KRect rect) override;
    void HandleStartSplit() override;

    void RebuildAll();
    void RebuildCell(const scripting::Ref<EdgeCell>& cell, int32_t column, int32_t row);
    void ClearCells();
    void ClearCell(const scripting::Ref<EdgeCell>& cell);
    void DestroySpareColliders();

    int32_t GetCellsWide() const { return cellsWide; }
    int32_t GetCellsHigh() const { return cellsHigh; }
    const scripting::Ref<K2KEdgeCellList>& GetCells() const { return cells; }
    const scripting::Ref<K2KEdgeColliderList>& GetSpareColliders() const { return spareColliders; }

    // What the shared grid algorithms need of this variant.
    struct Variant
    {
        using Cell = EdgeCell;
        static void BuildGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t minX, int32_t maxX,
                              int32_t minY, int32_t maxY);
        static void BuildOutput(Cell& cell, const scripting::Ref<K2KEdgeColliderList>& spare, const scripting::Ref<QuarnEngine::GameObject>& child,
                                float detail);
    };

private:
    friend struct K2KGridColliderOps<K2KEdgeCollider>;
};
} // namespace Skarvik
