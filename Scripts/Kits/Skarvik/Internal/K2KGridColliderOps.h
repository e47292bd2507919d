#pragma once
// The algorithms the two grid colliders share: the alpha image cut into square blocks, one cell
// record per block, rebuilt whole or only under a modified rectangle. Component is K2KPolygonCollider
// or K2KEdgeCollider; its Variant names the cell record and the builder calls of its kind.
#include <cstdint>

#include "Scripts/Engine/SharedItemPool.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"

namespace Skarvik
{
template<class Component>
struct K2KGridColliderOps
{
    using Variant = typename Component::Variant;
    using Cell = typename Variant::Cell;
    using CellPool = QuarnEngine::SharedItemPool<Cell>;

    static void ClearCell(Component& c, Cell& cell) { cell.Clear(c.spareColliders); }

    static void RebuildCell(Component& c, Cell& cell, int32_t column, int32_t row)
    {
        K2KDestructible& owner = c.Destructible();
        const int32_t minX = column * c.CellSize;
        const int32_t maxX = minX + c.CellSize < owner.get_AlphaWidth() ? minX + c.CellSize : owner.get_AlphaWidth();
        const int32_t minY = row * c.CellSize;
        const int32_t maxY = minY + c.CellSize < owner.get_AlphaHeight() ? minY + c.CellSize : owner.get_AlphaHeight();
        Variant::BuildGrid(owner.get_AlphaData(), owner.get_AlphaWidth(), owner.get_AlphaHeight(), minX, maxX, minY, maxY);
        Variant::BuildOutput(cell, c.spareColliders, c.GetChild(), c.Detail);
        cell.UpdateColliderSettings(c.IsTrigger, c.Material);
    }

    static void ClearCells(Component& c)
    {
        for (int32_t i = c.cells->Count() - 1; i >= 0; --i)
        {
            const scripting::Ref<Cell> cell = c.cells->Get(i);
            if (!cell)
                continue;
            ClearCell(c, *cell);
            CellPool::Release(cell);
        }
        c.cells->Clear();
    }

    static void DestroySpareColliders(Component& c)
    {
        for (int32_t i = c.spareColliders->Count() - 1; i >= 0; --i)
            QuarnEngine::DestroyIfAlive(c.spareColliders->Get(i));
        c.spareColliders->Clear();
    }

    static void RebuildAll(Component& c)
    {
        ClearCells(c);
        if (c.CellSize > 0)
        {
            K2KDestructible& owner = c.Destructible();
            // Alpha data that is not valid has no blocks: absent or shorter than its sizes say, the
            // block builder would read past its end.
            const bool valid = owner.get_AlphaIsValid();
            c.cellsWide = valid ? (c.CellSize + owner.get_AlphaWidth() - 1) / c.CellSize : 0;
            c.cellsHigh = valid ? (c.CellSize + owner.get_AlphaHeight() - 1) / c.CellSize : 0;
            for (int32_t row = 0; row < c.cellsHigh; ++row)
                for (int32_t column = 0; column < c.cellsWide; ++column)
                {
                    scripting::Ref<Cell> cell = CellPool::Get();
                    if (!cell)
                        cell = scripting::MakeRef<Cell>();
                    RebuildCell(c, *cell, column, row);
                    c.cells->Add(cell);
                }
            c.UpdateColliderSettings();
        }
        DestroySpareColliders(c);
    }

    // The blocks under the rectangle, reaching one block further where it ends within a pixel of a
    // block edge. A block outside the grid rebuilds everything.
    static void UpdateDirtyBlocks(Component& c, const K2KRect& rect)
    {
        if (c.CellSize < 1)
        {
            RebuildAll(c);
            return;
        }
        const int32_t rowMin = rect.MinY / c.CellSize;
        const int32_t rowMax = (rect.MaxY + 1) / c.CellSize;
        const int32_t colMin = rect.MinX / c.CellSize;
        const int32_t colMax = (rect.MaxX + 1) / c.CellSize;
        auto inGrid = [&](int32_t column, int32_t row) {
            return column >= 0 && column < c.cellsWide && row >= 0 && row < c.cellsHigh && column + row * c.cellsWide < c.cells->Count();
        };
        if (rowMin <= rowMax && colMin <= colMax)
        {
            // Every affected block gives its colliders up before any is rebuilt, so the rebuilt blocks
            // can take each other's.
            for (int32_t row = rowMin; row <= rowMax; ++row)
                for (int32_t column = colMin; column <= colMax; ++column)
                {
                    if (inGrid(column, row))
                    {
                        if (const scripting::Ref<Cell> cell = c.cells->Get(column + row * c.cellsWide))
                            ClearCell(c, *cell);
                    }
                    else
                        c.HandleAlphaDataReplaced();
                }
            for (int32_t row = rowMin; row <= rowMax; ++row)
                for (int32_t column = colMin; column <= colMax; ++column)
                    if (inGrid(column, row))
                        if (const scripting::Ref<Cell> cell = c.cells->Get(column + row * c.cellsWide))
                            RebuildCell(c, *cell, column, row);
        }
        DestroySpareColliders(c);
    }
};
} // namespace Skarvik
