/*
 * Turns a rectangle of alpha bytes into collider outlines by marching squares with the threshold
 * 128. A grid call samples the bytes, records where the outline crosses the sides of each cell and
 * pairs these points into segments; a build call then joins the segments into outlines, thins them
 * and hands their points to a PolygonCell or EdgeCell. Both steps share one static state, so a
 * build call must directly follow its grid call, and it uses that grid up. Colliders are taken
 * from a spare list before new components are added.
 */
#include "Scripts/Kits/Skarvik/K2KColliderBuilder.h"

#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
using QuarnEngine::Object;

// A cell of the work grid: its column and row, and where its crossings lie in the crossing pool.
struct K2KColliderBuilder::Cell
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t FirstCrossing = 0;
    // 0, 2 or 4.
    int32_t CrossingCount = 0;
};

// A point where the outline crosses a side of its cell. Cell and Partner are pool indices: the cell
// that made it and the other end of its segment inside that cell (-1 for none).
struct K2KColliderBuilder::Crossing
{
    // Set once the tracer has passed this crossing, so it belongs to at most one outline.
    bool Used = false;
    int32_t Side = 0;
    int32_t OppositeSide = 0;
    float X = 0.0f;
    float Y = 0.0f;
    int32_t Cell = 0;
    int32_t Partner = -1;
};

namespace
{
// Sides of a cell, and the same side seen from the neighbour.
constexpr int32_t kBuilderLeft = 0;
constexpr int32_t kBuilderRight = 1;
constexpr int32_t kBuilderBottom = 2;
constexpr int32_t kBuilderTop = 3;
constexpr int32_t kNoCrossing = -1;

// An entry of the outline being traced: a copy of its crossing, linked to its neighbours.
struct BuilderOutlineEntry : K2KColliderBuilder::Crossing
{
    int32_t previous = kNoCrossing;
    int32_t next = kNoCrossing;
};

// Storage kept between calls. The vectors only grow; cellsUsed, crossingsUsed and the grid size,
// not the vector sizes, tell how much belongs to the current grid.
struct BuilderState
{
    std::vector<K2KColliderBuilder::Cell> cells;
    int32_t cellsUsed = 0;
    int32_t cellsWide = 0;
    int32_t cellsHigh = 0;
    std::vector<K2KColliderBuilder::Crossing> crossings;
    int32_t crossingsUsed = 0;
    int32_t outlineHead = kNoCrossing;
    int32_t outlineTail = kNoCrossing;
    int32_t outlineLength = 0;
    std::vector<uint8_t> grid;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
};

BuilderState& Builder()
{
    static BuilderState s_State;
    return s_State;
}

void PrepareGrid(BuilderState& state, int32_t width, int32_t height)
{
    state.gridWidth = width;
    state.gridHeight = height;
    // The vector may be longer than this grid and hold old bytes. Both grid builders overwrite all
    // width * height entries before the cells are calculated.
    const size_t length = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (state.grid.size() < length)
        state.grid.assign(length, 0);
}

int32_t NewCell(BuilderState& state)
{
    if (state.cellsUsed >= static_cast<int32_t>(state.cells.size()))
        state.cells.emplace_back();
    return state.cellsUsed++;
}

int32_t NewCrossing(BuilderState& state)
{
    // A reused slot is reset because Used and Partner would otherwise keep their values from the
    // previous grid.
    if (state.crossingsUsed < static_cast<int32_t>(state.crossings.size()))
        state.crossings[static_cast<size_t>(state.crossingsUsed)] = K2KColliderBuilder::Crossing();
    else
        state.crossings.emplace_back();
    return state.crossingsUsed++;
}

void AddCrossing(BuilderState& state, int32_t cell, int32_t side, int32_t opposite, float x, float y)
{
    K2KColliderBuilder::Crossing& crossing = state.crossings[static_cast<size_t>(NewCrossing(state))];
    crossing.Side = side;
    crossing.OppositeSide = opposite;
    crossing.X = x;
    crossing.Y = y;
    crossing.Cell = cell;
}

// The corners stand at the pixel centres (left, bottom) .. (left + 1, bottom + 1).
void CalculateCell(BuilderState& state, int32_t cell, int32_t px, int32_t py, float bl, float br, float tl, float tr)
{
    // px names the pixel at the cell's right-hand corners, so the left corners stand at the centre
    // of pixel px - 1: px = 5 gives left = 4.5.
    const float left = static_cast<float>(px) - 0.5f;
    const float bottom = static_cast<float>(py) - 0.5f;
    const int32_t first = state.crossingsUsed;
    const bool sbl = bl >= 128.0f;
    const bool sbr = br >= 128.0f;
    const bool stl = tl >= 128.0f;
    const bool str = tr >= 128.0f;
    // Corners on different sides of the threshold cannot be equal, so no division is by zero and
    // the fraction lies between 0 and 1. With tl = 255 and tr = 0 it is 127 / 255, about 0.498,
    // almost at the pixel's edge. The neighbouring cell computes the shared side from the same two
    // values and gets the same point.
    if (stl != str)
        AddCrossing(state, cell, kBuilderTop, kBuilderBottom, left + (tl - 128.0f) / (tl - tr), bottom + 1.0f);
    if (sbr != str)
        AddCrossing(state, cell, kBuilderRight, kBuilderLeft, left + 1.0f, bottom + (br - 128.0f) / (br - tr));
    if (sbl != sbr)
        AddCrossing(state, cell, kBuilderBottom, kBuilderTop, left + (bl - 128.0f) / (bl - br), bottom);
    if (sbl != stl)
        AddCrossing(state, cell, kBuilderLeft, kBuilderRight, left, bottom + (bl - 128.0f) / (bl - tl));
    // A walk round the four corners crosses the threshold an even number of times, hence 0, 2 or
    // 4. The pool order is that of the tests above: top, right, bottom, left.
    const int32_t count = state.crossingsUsed - first;
    auto pair = [&](int32_t a, int32_t b) {
        state.crossings[static_cast<size_t>(a)].Partner = b;
        state.crossings[static_cast<size_t>(b)].Partner = a;
    };
    if (count == 2)
        pair(first, first + 1);
    else if (count == 4)
    {
        // A saddle: top with left and right with bottom, so lower-left/upper-right diagonal pixels
        // share one outline and upper-left/lower-right ones get two.
        pair(first, first + 3);
        pair(first + 1, first + 2);
    }
    K2KColliderBuilder::Cell& record = state.cells[static_cast<size_t>(cell)];
    record.FirstCrossing = first;
    record.CrossingCount = count;
}

void CalculateCells(BuilderState& state, int32_t cellsWide, int32_t cellsHigh, int32_t originX, int32_t originY)
{
    state.cellsUsed = 0;
    state.crossingsUsed = 0;
    state.cellsWide = cellsWide;
    state.cellsHigh = cellsHigh;
    const int32_t gw = state.gridWidth;
    for (int32_t gy = 0; gy < cellsHigh; ++gy)
        for (int32_t gx = 0; gx < cellsWide; ++gx)
        {
            // Cells must be made row by row, because GetCell computes the index as x + y *
            // cellsWide: in a grid 5 cells wide, cell (2, 1) is number 7.
            const int32_t cell = NewCell(state);
            state.cells[static_cast<size_t>(cell)].X = gx;
            state.cells[static_cast<size_t>(cell)].Y = gy;
            // Four neighbouring samples make one cell, so the grid needs one column and one row
            // more than there are cells.
            const size_t p = static_cast<size_t>(gx + gy * gw);
            CalculateCell(state, cell, originX + gx, originY + gy, state.grid[p], state.grid[p + 1], state.grid[p + static_cast<size_t>(gw)],
                          state.grid[p + static_cast<size_t>(gw) + 1]);
        }
}

int32_t GetCell(const BuilderState& state, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= state.cellsWide || y >= state.cellsHigh)
        return -1;
    return x + y * state.cellsWide;
}

void ClearOutline(BuilderState& state)
{
    state.outlineHead = kNoCrossing;
    state.outlineTail = kNoCrossing;
    state.outlineLength = 0;
}

// The outline being traced, as a doubly linked list over copies of its crossings: a closed loop's
// start stands in it twice, first and last. Reused from outline to outline.
std::vector<BuilderOutlineEntry>& OutlineEntries()
{
    static std::vector<BuilderOutlineEntry> s_Entries;
    return s_Entries;
}

int32_t AddOutlineEntry(BuilderState& state, const K2KColliderBuilder::Crossing& crossing, bool append)
{
    std::vector<BuilderOutlineEntry>& entries = OutlineEntries();
    // The first entry of an outline empties the vector, so its index is 0 whatever the previous
    // outline left there.
    const int32_t index = state.outlineLength == 0 ? 0 : static_cast<int32_t>(entries.size());
    if (state.outlineLength == 0)
        entries.clear();
    entries.emplace_back();
    BuilderOutlineEntry& entry = entries.back();
    static_cast<K2KColliderBuilder::Crossing&>(entry) = crossing;
    entry.previous = kNoCrossing;
    entry.next = kNoCrossing;
    if (state.outlineLength == 0)
    {
        state.outlineHead = index;
        state.outlineTail = index;
    }
    else if (append)
    {
        entry.previous = state.outlineTail;
        entries[static_cast<size_t>(state.outlineTail)].next = index;
        state.outlineTail = index;
    }
    else
    {
        entry.next = state.outlineHead;
        entries[static_cast<size_t>(state.outlineHead)].previous = index;
        state.outlineHead = index;
    }
    ++state.outlineLength;
    return index;
}

// Unlinks the entry but leaves its slot and its own links alone, so other indices stay valid and
// its point can still be read.
void RemoveOutlineEntry(BuilderState& state, int32_t index)
{
    std::vector<BuilderOutlineEntry>& entries = OutlineEntries();
    BuilderOutlineEntry& entry = entries[static_cast<size_t>(index)];
    if (entry.previous != kNoCrossing)
        entries[static_cast<size_t>(entry.previous)].next = entry.next;
    else
        state.outlineHead = entry.next;
    if (entry.next != kNoCrossing)
        entries[static_cast<size_t>(entry.next)].previous = entry.previous;
    else
        state.outlineTail = entry.previous;
    --state.outlineLength;
}

// Follows the segments from crossing c until the outline leaves the grid or closes. Each turn
// stores one crossing, steps over its side into the neighbour, finds the twin crossing there and
// goes on with that twin's partner. With append false every entry goes in front of the head, so
// the chain is stored backwards.
void TraceChain(BuilderState& state, int32_t c, bool append)
{
    for (;;)
    {
        K2KColliderBuilder::Crossing& crossing = state.crossings[static_cast<size_t>(c)];
        crossing.Used = true;
        AddOutlineEntry(state, crossing, append);
        const K2KColliderBuilder::Cell& cell = state.cells[static_cast<size_t>(crossing.Cell)];
        int32_t nx = cell.X;
        int32_t ny = cell.Y;
        switch (crossing.Side)
        {
            case kBuilderLeft: --nx; break;
            case kBuilderRight: ++nx; break;
            case kBuilderBottom: --ny; break;
            default: ++ny; break;
        }
        const int32_t neighbour = GetCell(state, nx, ny);
        if (neighbour < 0)
            return;
        const K2KColliderBuilder::Cell& next = state.cells[static_cast<size_t>(neighbour)];
        if (next.CrossingCount == 0)
            return;
        int32_t found = kNoCrossing;
        for (int32_t i = next.FirstCrossing + next.CrossingCount - 1; i >= next.FirstCrossing; --i)
        {
            const K2KColliderBuilder::Crossing& candidate = state.crossings[static_cast<size_t>(i)];
            if (!candidate.Used && candidate.Side == crossing.OppositeSide)
            {
                found = i;
                break;
            }
        }
        // In a closed loop the last twin found is the start's partner, so c becomes the start
        // again and is stored a second time. On the turn after that the twin is already used, and
        // the trace ends here.
        if (found == kNoCrossing)
            return;
        // The found crossing lies on the shared side at this one's place: it is not added again.
        state.crossings[static_cast<size_t>(found)].Used = true;
        c = state.crossings[static_cast<size_t>(found)].Partner;
    }
}

// An outline that runs into the grid's edge is traced in two halves, from the start towards the
// front of the list and from its partner towards the back. A closed loop has already used the
// partner, so the second half is skipped.
void TraceOutline(BuilderState& state, int32_t start)
{
    ClearOutline(state);
    TraceChain(state, start, false);
    const int32_t partner = state.crossings[static_cast<size_t>(start)].Partner;
    if (partner != kNoCrossing && !state.crossings[static_cast<size_t>(partner)].Used)
        TraceChain(state, partner, true);
}

QuarnEngine::Vector3 EntryPoint(int32_t index)
{
    const BuilderOutlineEntry& entry = OutlineEntries()[static_cast<size_t>(index)];
    return QuarnEngine::Vector3(entry.X, entry.Y, 0.0f);
}

// Drops the points inside straight runs: (0,0), (0,1), (0,2), (0,3) becomes (0,0), (0,3). Steps
// count as equal when they differ by less than 0.1, as 0.01 is a squared length. Head and tail are
// never removed, so a closed loop keeps its doubled start.
void RemoveStraightRuns(BuilderState& state)
{
    if (state.outlineLength < 3)
        return;
    std::vector<BuilderOutlineEntry>& entries = OutlineEntries();
    const int32_t second = entries[static_cast<size_t>(state.outlineHead)].next;
    QuarnEngine::Vector3 step = EntryPoint(second) - EntryPoint(state.outlineHead);
    for (int32_t p = second; p != state.outlineTail;)
    {
        const int32_t q = entries[static_cast<size_t>(p)].next;
        const QuarnEngine::Vector3 d = EntryPoint(q) - EntryPoint(p);
        // step is left unchanged after a removal, so the following steps are measured against the
        // first of the run and a slow bend cannot add up unnoticed.
        if (QuarnEngine::Vector3::SqrMagnitude(d - step) < 0.01f)
            RemoveOutlineEntry(state, p);
        else
            step = d;
        p = q;
    }
}

// detail is the cosine limit for a bend: at 0.9 a bend of 20 degrees (cosine 0.94) is removed and
// one of 45 degrees (0.71) stays. At 1 or more there is nothing to do, as the cosine does not
// exceed 1.
void RemoveShallowCorners(BuilderState& state, float detail)
{
    if (detail >= 1.0f || state.outlineLength < 3)
        return;
    std::vector<BuilderOutlineEntry>& entries = OutlineEntries();
    int32_t a = state.outlineHead;
    int32_t b = entries[static_cast<size_t>(a)].next;
    for (;;)
    {
        const int32_t c = entries[static_cast<size_t>(b)].next;
        // The corner just before the tail is not tested, so an outline of three entries stays
        // whole.
        if (c == state.outlineTail || c == kNoCrossing)
            return;
        const QuarnEngine::Vector3 dir1 = QuarnEngine::Vector3::Normalize(EntryPoint(b) - EntryPoint(a));
        const QuarnEngine::Vector3 dir2 = QuarnEngine::Vector3::Normalize(EntryPoint(c) - EntryPoint(b));
        // After a removal a stays in place, so the next corner is measured along the new, longer
        // edge from a to c.
        if (QuarnEngine::Vector3::Dot(dir1, dir2) > detail)
            RemoveOutlineEntry(state, b);
        else
            a = b;
        b = c;
    }
}

scripting::Ref<QuarnEngine::Vector2Array> OutlineToPoints(const BuilderState& state, bool dropLast)
{
    // With dropLast the 5 entries of a closed square become 4 points. The count is tested after
    // the drop, and the sinks have to expect null.
    const int32_t n = state.outlineLength - (dropLast ? 1 : 0);
    if (n < 2)
        return nullptr;
    scripting::Ref<QuarnEngine::Vector2Array> points = QuarnEngine::Vector2Array::New(n);
    const std::vector<BuilderOutlineEntry>& entries = OutlineEntries();
    int32_t index = state.outlineHead;
    for (int32_t i = 0; i < n; ++i)
    {
        const BuilderOutlineEntry& entry = entries[static_cast<size_t>(index)];
        (*points)[i] = QuarnEngine::Vector2(entry.X, entry.Y);
        index = entry.next;
    }
    return points;
}

// Calls the sink with the points of every outline of the current grid, in the order their first
// crossings were made.
template<class Sink>
void ForEachOutline(float detail, bool dropLast, Sink sink)
{
    BuilderState& state = Builder();
    // Tracing marks the crossings as used, so an outline is met once, and a second run over the
    // same grid finds nothing.
    for (int32_t i = 0; i < state.crossingsUsed; ++i)
    {
        if (state.crossings[static_cast<size_t>(i)].Used)
            continue;
        TraceOutline(state, i);
        RemoveStraightRuns(state);
        RemoveShallowCorners(state, detail);
        sink(OutlineToPoints(state, dropLast));
    }
}
} // namespace

// maxX and maxY are exclusive, and the range must lie within the data, because only the range
// itself is tested before a byte is read. A frame of zeros one sample wide surrounds it, so every
// outline closes. For minX = 0 and maxX = 4 the samples run from -1 to 4, which makes 6 columns
// and 5 cells.
void K2KColliderBuilder::BuildPolygonGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t minX, int32_t maxX, int32_t minY,
                                          int32_t maxY)
{
    BuilderState& state = Builder();
    const int32_t gw = maxX - minX + 2;
    const int32_t gh = maxY - minY + 2;
    PrepareGrid(state, gw, gh);
    const uint8_t* bytes = data->Data();
    for (int32_t gy = 0; gy < gh; ++gy)
        for (int32_t gx = 0; gx < gw; ++gx)
        {
            const int32_t x = minX - 1 + gx;
            const int32_t y = minY - 1 + gy;
            state.grid[static_cast<size_t>(gx + gy * gw)] = (x >= minX && x < maxX && y >= minY && y < maxY) ? bytes[x + y * width] : 0;
        }
    CalculateCells(state, maxX - minX + 1, maxY - minY + 1, minX, minY);
}

// The samples at maxX and maxY are real ones, so an outline that goes on into the next range stays
// open. For the ranges 0 to 16 and 16 to 32, the first takes samples -1 to 16 and the second
// starts at sample 16. Both therefore end at x = 16.5, the centre of pixel 16, and no wall is
// built between them.
void K2KColliderBuilder::BuildEdgeGrid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, int32_t minX, int32_t maxX,
                                       int32_t minY, int32_t maxY)
{
    BuilderState& state = Builder();
    const int32_t startX = minX > 0 ? minX : -1;
    const int32_t startY = minY > 0 ? minY : -1;
    const int32_t gw = maxX - startX + 1;
    const int32_t gh = maxY - startY + 1;
    PrepareGrid(state, gw, gh);
    const uint8_t* bytes = data->Data();
    for (int32_t gy = 0; gy < gh; ++gy)
        for (int32_t gx = 0; gx < gw; ++gx)
        {
            const int32_t x = startX + gx;
            const int32_t y = startY + gy;
            // Samples outside the texture count as 0, which closes the outlines along the
            // texture's border.
            state.grid[static_cast<size_t>(gx + gy * gw)] = (x >= 0 && x < width && y >= 0 && y < height) ? bytes[x + y * width] : 0;
        }
    CalculateCells(state, gw - 1, gh - 1, minX > 0 ? minX + 1 : 0, minY > 0 ? minY + 1 : 0);
}

void K2KColliderBuilder::BuildPolygonPaths(PolygonCell& cell, const scripting::Ref<K2KPolygonColliderList>& spare,
                                           const scripting::Ref<QuarnEngine::GameObject>& child, float detail)
{
    // Puts the cell's own collider on the spare list, from whose end AddPath takes it back.
    // Without any outline it stays there and Collider remains null.
    cell.Clear(spare);
    // Dropping the last point removes the repeated start of a closed loop. An outline thinned to
    // fewer than two points (a faint single pixel) makes no path.
    ForEachOutline(detail, true, [&](const scripting::Ref<QuarnEngine::Vector2Array>& points) {
        if (points)
            cell.AddPath(spare, child, points);
    });
    // Has to follow the last AddPath: a reused collider may hold more paths than this grid gave.
    cell.TrimPaths();
}

// An edge collider does not close itself, so the repeated start point of a loop is kept here.
void K2KColliderBuilder::BuildEdgeColliders(EdgeCell& cell, const scripting::Ref<K2KEdgeColliderList>& spare,
                                            const scripting::Ref<QuarnEngine::GameObject>& child, float detail)
{
    cell.Clear(spare);
    ForEachOutline(detail, false, [&](const scripting::Ref<QuarnEngine::Vector2Array>& points) {
        if (points)
            cell.AddEdge(spare, child, points);
    });
}

void PolygonCell::Clear(const scripting::Ref<K2KPolygonColliderList>& spare)
{
    if (Object::OperatorBool(scripting::Ref<Object>(Collider)))
        spare->Add(Collider);
    Collider = nullptr;
    pathCount = 0;
}

void PolygonCell::AddPath(const scripting::Ref<K2KPolygonColliderList>& spare, const scripting::Ref<QuarnEngine::GameObject>& child,
                          const scripting::Ref<QuarnEngine::Vector2Array>& points)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(Collider)))
    {
        // Only alive colliders ever reach the spare list; one destroyed since is passed over.
        while (spare->Count() > 0 && !Collider)
        {
            scripting::Ref<QuarnEngine::PolygonCollider2D> taken = spare->Get(spare->Count() - 1);
            spare->RemoveAt(spare->Count() - 1);
            if (Object::OperatorBool(scripting::Ref<Object>(taken)))
                Collider = std::move(taken);
        }
        if (!Collider)
            Collider = child->AddComponent<QuarnEngine::PolygonCollider2D>();
    }
    ++pathCount;
    // The count is raised only when it is too small, and old paths are overwritten in place. If a
    // reused collider has 3 paths and there are 2 outlines, paths 0 and 1 are replaced and
    // TrimPaths cuts the count to 2.
    if (Collider->get_pathCount() < pathCount)
        Collider->set_pathCount(pathCount);
    Collider->SetPath(pathCount - 1, points);
}

void PolygonCell::TrimPaths()
{
    if (Object::OperatorBool(scripting::Ref<Object>(Collider)) && pathCount < Collider->get_pathCount())
        Collider->set_pathCount(pathCount);
}

// Belongs after the build, since AddPath may bring in a new component and does not apply these
// settings to it.
void PolygonCell::UpdateColliderSettings(bool isTrigger, const scripting::Ref<QuarnEngine::PhysicsMaterial2D>& material)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(Collider)))
        return;
    Collider->set_isTrigger(isTrigger);
    Collider->set_sharedMaterial(material);
}

void EdgeCell::Clear(const scripting::Ref<K2KEdgeColliderList>& spare)
{
    // Runs backwards because AddEdge takes from the end of the spare list: the first outline then
    // gets the collider that was first before.
    for (int32_t i = Colliders->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<QuarnEngine::EdgeCollider2D> collider = Colliders->Get(i);
        if (Object::OperatorBool(scripting::Ref<Object>(collider)))
            spare->Add(collider);
    }
    Colliders->Clear();
}

void EdgeCell::AddEdge(const scripting::Ref<K2KEdgeColliderList>& spare, const scripting::Ref<QuarnEngine::GameObject>& child,
                       const scripting::Ref<QuarnEngine::Vector2Array>& points)
{
    scripting::Ref<QuarnEngine::EdgeCollider2D> collider;
    // Dead references are dropped as they are met; the loop ends with a live collider or an empty
    // list.
    while (spare->Count() > 0 && !collider)
    {
        scripting::Ref<QuarnEngine::EdgeCollider2D> taken = spare->Get(spare->Count() - 1);
        spare->RemoveAt(spare->Count() - 1);
        if (Object::OperatorBool(scripting::Ref<Object>(taken)))
            collider = std::move(taken);
    }
    if (!collider)
        collider = child->AddComponent<QuarnEngine::EdgeCollider2D>();
    collider->set_points(points);
    Colliders->Add(collider);
}

// A collider destroyed elsewhere is skipped here and stays in the list until Clear.
void EdgeCell::UpdateColliderSettings(bool isTrigger, const scripting::Ref<QuarnEngine::PhysicsMaterial2D>& material)
{
    for (int32_t i = Colliders->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<QuarnEngine::EdgeCollider2D> collider = Colliders->Get(i);
        if (!Object::OperatorBool(scripting::Ref<Object>(collider)))
            continue;
        collider->set_isTrigger(isTrigger);
        collider->set_sharedMaterial(material);
    }
}
} // namespace Skarvik

// Registered without a base class, unlike K2KCollider. Callers that use the methods by name need
// the same order as BuildPolygonPaths: Clear, AddPath for each outline, then TrimPaths.
SCRIPT_REGISTER_CLASS(Skarvik::PolygonCell, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "PolygonCell")
{
    using Skarvik::PolygonCell;
    c.Flags(scripting::kClassSerializable);
    c.Field("Collider", &PolygonCell::Collider).Field("pathCount", &PolygonCell::pathCount);
    c.Method<&PolygonCell::Clear>("Clear").Method<&PolygonCell::AddPath>("AddPath").Method<&PolygonCell::TrimPaths>("TrimPaths");
    c.Method<&PolygonCell::UpdateColliderSettings>("UpdateColliderSettings");
}

// There is no trim step as in PolygonCell: an outline has a whole collider to itself, and surplus
// colliders simply stay on the spare list.
SCRIPT_REGISTER_CLASS(Skarvik::EdgeCell, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "EdgeCell")
{
    using Skarvik::EdgeCell;
    c.Flags(scripting::kClassSerializable);
    c.Field("Colliders", &EdgeCell::Colliders);
    c.Method<&EdgeCell::Clear>("Clear").Method<&EdgeCell::AddEdge>("AddEdge");
    c.Method<&EdgeCell::UpdateColliderSettings>("UpdateColliderSettings");
}
