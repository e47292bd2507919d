#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/Skarvik/K2KHelper.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"

namespace Skarvik
{
class K2KSplitGroup;

// A pixel of an island, on the alpha grid.
class K2KIslandPixel final : public scripting::ScriptObject
{
public:
    int32_t X = 0;
    int32_t Y = 0;
};

using K2KIslandPixelList = scripting::List<scripting::Ref<K2KIslandPixel>>;

// A 4-connected group of solid pixels (alpha 128 or more).
class K2KIsland final : public scripting::ScriptObject
{
public:
    K2KIsland();
    ~K2KIsland() override;

    scripting::Ref<K2KIslandPixelList> Pixels = K2KIslandPixelList::New();

    void AddPixel(int32_t x, int32_t y);
    // Pixel records back to their pool.
    void Clear();
    // A split group of the island's pixels: with addBorder first the one-pixel ring of transparent
    // pixels no island has claimed (which needs the finder's state of the search that found this
    // island); with widen and no border, the group's rectangle one pixel larger on every side.
    scripting::Ref<K2KSplitGroup> ToSplitGroup(bool addBorder, bool widen);
};

using K2KIslandList = scripting::List<scripting::Ref<K2KIsland>>;

// Finds the islands of an alpha image by breadth-first flood fill, over the whole image or inside a
// rectangle around the last edit. All state is static and reused; each search first returns the
// previous islands to the pool. Main thread only, not reentrant.
class K2KIslandFinder final
{
public:
    K2KIslandFinder() = delete;

    // The islands of the last search, in the order found.
    static const scripting::Ref<K2KIslandList>& Islands();
    // Every island of the image. Invalid data raises System.ArgumentException.
    static void FindIslands(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height);
    // The islands inside the rectangle: pixels tied to a side of it that lies inside the image go into
    // one remainder island, which is returned (unlisted); the others are listed. Invalid data is logged
    // and finds nothing; a rectangle that clamps to nothing finds nothing and leaves the list alone.
    static scripting::Ref<K2KIsland> FindIslandsInRect(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height,
                                                       K2KRect rect);
    // The given island (when there is one) and every listed island back to the pool.
    static void ClearIslands(const scripting::Ref<K2KIsland>& island);
    static scripting::Ref<K2KIsland> NewIsland(bool listed);
    // The ring of unclaimed transparent pixels around the island's pixels as the call begins.
    static void AddBorder(K2KIsland& island);

    // The searched rectangle of the last search.
    static K2KRect SearchedRect();

private:
    // A pixel of the fill queue: its place in the state array and inside the searched rectangle.
    struct K2KFillEntry
    {
        int32_t Index = 0;
        int32_t X = 0;
        int32_t Y = 0;
    };

    // Breadth-first from the pixel (its state index and its place inside the searched rectangle)
    // into the current island.
    static void FloodFill(int32_t index, int32_t x, int32_t y);
    static void VisitPixel(int32_t index, int32_t x, int32_t y);
    // The left, right, lower and upper neighbours still solid and unvisited.
    static void VisitNeighbours(const K2KFillEntry& entry);
    // A pixel of the ring at (x, y) on the alpha grid: claimed when transparent and unclaimed inside
    // the searched rectangle, added without a state beyond it.
    static void AddBorderPixel(K2KIsland& island, int32_t x, int32_t y);
    friend struct K2KIslandFinderState;
};
} // namespace Skarvik
