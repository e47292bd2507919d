/*
 * Splits the solid pixels of an alpha image into connected islands. A search thresholds the alpha
 * into a shared state map, scans it, and flood-fills from each solid pixel not yet claimed, adding
 * pixels to the current island. FindIslands covers the whole image; FindIslandsInRect covers a
 * part and keeps apart what may continue beyond it. Islands and pixel records come from pools, and
 * a new search recycles the listed islands, so results must be used before the next one.
 * ToSplitGroup and AddBorder also depend on the state map of the search that found the island.
 */
#include "Scripts/Kits/Skarvik/K2KIslandFinder.h"

#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SharedItemPool.h"
#include "Scripts/Kits/Skarvik/Internal/K2KRecordPool.h"
#include "Scripts/Kits/Skarvik/K2KSplitGroup.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
namespace
{
// Pixel states: transparent or not yet claimed; solid and not yet visited; claimed by an island.
constexpr uint8_t kIslandOpen = 0;
// Must stay 1 and open must stay 0: the searches store alpha >> 7 directly as the state, which
// gives 0 for 127 and 1 for 128.
constexpr uint8_t kIslandSolid = 1;
constexpr uint8_t kIslandClaimed = 2;
} // namespace

// The finder's work state, shared by every search.
struct K2KIslandFinderState
{
    // Indexed relative to the searched rectangle. Only the first pixelCount entries belong to the
    // current search; later ones may be left from a larger one.
    std::vector<uint8_t> states;
    // Entries at queueLength and beyond are leftovers whose storage is reused.
    std::vector<K2KIslandFinder::K2KFillEntry> queue;
    int32_t queueLength = 0;
    // Does not own the island; the searches hold a reference while it is set and clear it when
    // they finish.
    K2KIsland* current = nullptr;
    // The size of the searched rectangle; the bounds below place it in the image, with the maxima
    // exclusive.
    int32_t width = 0;
    int32_t height = 0;
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    int32_t pixelCount = 0;
};

namespace
{
K2KIslandFinderState& IslandState()
{
    static K2KIslandFinderState s_State;
    return s_State;
}

using IslandRecordPool = QuarnEngine::SharedItemPool<K2KIsland>;

void IslandPrepareStates(K2KIslandFinderState& state)
{
    // Grows but never shrinks, and does not clear old states; the caller overwrites the part it
    // uses.
    if (state.states.size() < static_cast<size_t>(state.pixelCount))
        state.states.resize(static_cast<size_t>(state.pixelCount));
}
} // namespace

void K2KIslandFinder::VisitPixel(int32_t index, int32_t x, int32_t y)
{
    K2KIslandFinderState& state = IslandState();
    // Index and coordinates travel together through the fill, and a mismatch would claim one pixel
    // but record another.
    if (index != x + y * state.width)
        throw System::InvalidOperationException(K2KTexts::kFillIndexMismatch);
    // Claimed on entering the queue, not on leaving it, so a pixel reached from two neighbours is
    // queued and recorded once.
    state.states[static_cast<size_t>(index)] = kIslandClaimed;
    if (state.queueLength < static_cast<int32_t>(state.queue.size()))
        state.queue[static_cast<size_t>(state.queueLength)] = K2KFillEntry{index, x, y};
    else
        state.queue.push_back(K2KFillEntry{index, x, y});
    ++state.queueLength;
    // The fill works in rectangle coordinates while islands store image coordinates: column 3 in a
    // rectangle starting at 10 is recorded as 13.
    state.current->AddPixel(x + state.minX, y + state.minY);
}

void K2KIslandFinder::VisitNeighbours(const K2KFillEntry& entry)
{
    const K2KIslandFinderState& state = IslandState();
    const int32_t w = state.width;
    // The edge tests stop the fill from wrapping, since index - 1 from column 0 is the end of the
    // previous row. Only the four direct neighbours are tried, so pixels touching at a corner
    // alone belong to different islands.
    if (entry.X > 0 && state.states[static_cast<size_t>(entry.Index - 1)] == kIslandSolid)
        VisitPixel(entry.Index - 1, entry.X - 1, entry.Y);
    if (entry.X < w - 1 && state.states[static_cast<size_t>(entry.Index + 1)] == kIslandSolid)
        VisitPixel(entry.Index + 1, entry.X + 1, entry.Y);
    if (entry.Y > 0 && state.states[static_cast<size_t>(entry.Index - w)] == kIslandSolid)
        VisitPixel(entry.Index - w, entry.X, entry.Y - 1);
    if (entry.Y < state.height - 1 && state.states[static_cast<size_t>(entry.Index + w)] == kIslandSolid)
        VisitPixel(entry.Index + w, entry.X, entry.Y + 1);
}

void K2KIslandFinder::FloodFill(int32_t index, int32_t x, int32_t y)
{
    K2KIslandFinderState& state = IslandState();
    // state.current must already point to the receiving island. The explicit queue replaces
    // recursion, so a large island cannot exhaust the call stack.
    state.queueLength = 0;
    VisitPixel(index, x, y);
    // The queue grows while it is walked; an entry is copied out, since a visit may grow the queue.
    for (int32_t i = 0; i < state.queueLength; ++i)
    {
        const K2KFillEntry entry = state.queue[static_cast<size_t>(i)];
        VisitNeighbours(entry);
    }
}

void K2KIslandFinder::AddBorderPixel(K2KIsland& island, int32_t x, int32_t y)
{
    K2KIslandFinderState& state = IslandState();
    const int32_t lx = x - state.minX;
    const int32_t ly = y - state.minY;
    // A pixel outside the searched rectangle has no state to check. It needs none while a border
    // is added, because it directly touches just one pixel inside the rectangle and so is offered
    // once.
    if (lx >= 0 && ly >= 0 && lx < state.width && ly < state.height)
    {
        uint8_t& pixelState = state.states[static_cast<size_t>(lx + ly * state.width)];
        // Solid and claimed pixels are both skipped, which prevents duplicates. A gap pixel
        // between two islands goes to the island whose border is added first.
        if (pixelState != kIslandOpen)
            return;
        pixelState = kIslandClaimed;
    }
    island.AddPixel(x, y);
}

K2KIsland::K2KIsland() = default;
K2KIsland::~K2KIsland() = default;

void K2KIsland::AddPixel(int32_t x, int32_t y)
{
    // A recycled record still holds old coordinates; both are overwritten below.
    scripting::Ref<K2KIslandPixel> pixel = K2KRecordPool<K2KIslandPixel>::Take();
    if (!pixel)
        pixel = scripting::MakeRef<K2KIslandPixel>();
    pixel->X = x;
    pixel->Y = y;
    Pixels->Add(std::move(pixel));
}

void K2KIsland::Clear()
{
    std::vector<scripting::Ref<K2KIslandPixel>>& pixels = Pixels->Items();
    // The records go back to the pool first, leaving empty references behind; the Clear after the
    // loop then removes those entries.
    for (size_t i = pixels.size(); i-- > 0;)
        K2KRecordPool<K2KIslandPixel>::Return(std::move(pixels[i]));
    Pixels->Clear();
}

scripting::Ref<K2KSplitGroup> K2KIsland::ToSplitGroup(bool addBorder, bool widen)
{
    // This enlarges the island itself, not just the group, and claims the border in the shared
    // states, so it has to happen before the pixels are copied.
    if (addBorder)
        K2KIslandFinder::AddBorder(*this);
    scripting::Ref<K2KSplitGroup> group = K2KSplitGroup::NewSplitGroup(false);
    const std::vector<scripting::Ref<K2KIslandPixel>>& pixels = Pixels->Items();
    for (size_t i = pixels.size(); i-- > 0;)
        group->AddPixel(pixels[i]->X, pixels[i]->Y);
    if (widen && !addBorder)
    {
        // Without border pixels only the rectangle grows, by one on each side: 10 to 20 becomes 9
        // to 21. It can pass the image's edge, as a minimum of 0 becomes -1.
        group->Rect.MinX -= 1;
        group->Rect.MaxX += 1;
        group->Rect.MinY -= 1;
        group->Rect.MaxY += 1;
    }
    return group;
}

const scripting::Ref<K2KIslandList>& K2KIslandFinder::Islands()
{
    // The same list serves all searches: the reference stays valid, but its contents change with
    // the next search.
    static const scripting::Ref<K2KIslandList> s_Islands = K2KIslandList::New();
    return s_Islands;
}

K2KRect K2KIslandFinder::SearchedRect()
{
    const K2KIslandFinderState& state = IslandState();
    K2KRect rect;
    rect.MinX = state.minX;
    rect.MaxX = state.maxX;
    rect.MinY = state.minY;
    rect.MaxY = state.maxY;
    return rect;
}

void K2KIslandFinder::FindIslands(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height)
{
    if (!K2KHelper::AlphaIsValid(data, width, height))
        throw System::ArgumentException(K2KTexts::kInvalidAlpha);
    K2KIslandFinderState& state = IslandState();
    state.minX = 0;
    state.maxX = width;
    state.minY = 0;
    state.maxY = height;
    state.width = width;
    state.height = height;
    state.pixelCount = width * height;
    IslandPrepareStates(state);
    // Runs before the new fills so that they can draw on the records of the previous search.
    ClearIslands(nullptr);
    const uint8_t* bytes = data->Data();
    for (int32_t i = 0; i < state.pixelCount; ++i)
        state.states[static_cast<size_t>(i)] = static_cast<uint8_t>(bytes[i] >> 7);
    // A fill claims its whole island, so the scan starts each island once, at its lowest index.
    // With width 5, index 13 starts at column 3, row 2.
    for (int32_t j = 0; j < state.pixelCount; ++j)
    {
        if (state.states[static_cast<size_t>(j)] != kIslandSolid)
            continue;
        const scripting::Ref<K2KIsland> island = NewIsland(true);
        state.current = island.Get();
        FloodFill(j, j % width, j / width);
    }
    state.current = nullptr;
}

scripting::Ref<K2KIsland> K2KIslandFinder::FindIslandsInRect(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height,
                                                             K2KRect rect)
{
    // Unlike FindIslands, bad data is logged and gives null. Null is also the answer for an empty
    // rectangle or when nothing solid reaches an inner side, so it does not tell these apart.
    if (!K2KHelper::AlphaIsValid(data, width, height))
    {
        QuarnEngine::Debug::Internal_Log(2, K2KTexts::kInvalidAlpha, nullptr);
        return nullptr;
    }
    const K2KRect clamped = K2KRect::Clamp(K2KRect(0, width, 0, height), rect);
    if (clamped.get_SizeX() <= 0 || clamped.get_SizeY() <= 0)
        return nullptr;
    K2KIslandFinderState& state = IslandState();
    state.minX = clamped.MinX;
    state.maxX = clamped.MaxX;
    state.minY = clamped.MinY;
    state.maxY = clamped.MaxY;
    state.width = clamped.get_SizeX();
    state.height = clamped.get_SizeY();
    state.pixelCount = state.width * state.height;
    state.queueLength = 0;
    IslandPrepareStates(state);
    ClearIslands(nullptr);
    const uint8_t* bytes = data->Data();
    for (int32_t y = state.minY; y < state.maxY; ++y)
        for (int32_t x = state.minX; x < state.maxX; ++x)
            state.states[static_cast<size_t>((x - state.minX) + (y - state.minY) * state.width)] =
                static_cast<uint8_t>(bytes[x + y * width] >> 7);

    scripting::Ref<K2KIsland> remainder;
    auto fillFromSide = [&](int32_t x, int32_t y) {
        const int32_t index = x + y * state.width;
        if (state.states[static_cast<size_t>(index)] != kIslandSolid)
            return;
        // Pieces reaching the inner sides share one remainder, even if they do not meet inside the
        // rectangle, since they may join outside it. It is created on the first hit and kept off
        // the list.
        if (!remainder)
        {
            remainder = NewIsland(false);
            state.current = remainder.Get();
        }
        FloodFill(index, x, y);
    };
    // Only the sides that lie inside the image tie pixels to the rest of it.
    if (state.minX > 0)
        for (int32_t y = 0; y < state.height; ++y)
            fillFromSide(0, y);
    if (state.maxX < width)
        for (int32_t y = 0; y < state.height; ++y)
            fillFromSide(state.width - 1, y);
    if (state.minY > 0)
        for (int32_t x = 0; x < state.width; ++x)
            fillFromSide(x, 0);
    if (state.maxY < height)
        for (int32_t x = 0; x < state.width; ++x)
            fillFromSide(x, state.height - 1);
    // What is still solid touches no inner side, so these islands are complete and can be listed.
    for (int32_t j = 0; j < state.pixelCount; ++j)
    {
        if (state.states[static_cast<size_t>(j)] != kIslandSolid)
            continue;
        const scripting::Ref<K2KIsland> island = NewIsland(true);
        state.current = island.Get();
        FloodFill(j, j % state.width, j / state.width);
    }
    state.current = nullptr;
    return remainder;
}

void K2KIslandFinder::ClearIslands(const scripting::Ref<K2KIsland>& island)
{
    static const scripting::Ref<IslandRecordPool::ItemCallback> s_Clear =
        IslandRecordPool::ItemCallback::FromFunction([](scripting::Ref<K2KIsland> returned) { returned->Clear(); });
    // A remainder is not in the list, so it is recycled only if passed in here. The loop below
    // skips the same island, which keeps a listed one from entering the pool twice.
    if (island)
        IslandRecordPool::Release(island, s_Clear);
    const scripting::Ref<K2KIslandList>& islands = Islands();
    for (int32_t i = islands->Count() - 1; i >= 0; --i)
        if (islands->Get(i) != island)
            IslandRecordPool::Release(islands->Get(i), s_Clear);
    islands->Clear();
}

scripting::Ref<K2KIsland> K2KIslandFinder::NewIsland(bool listed)
{
    scripting::Ref<K2KIsland> island = IslandRecordPool::Get();
    if (!island)
        island = scripting::MakeRef<K2KIsland>();
    if (listed)
        Islands()->Add(island);
    return island;
}

void K2KIslandFinder::AddBorder(K2KIsland& island)
{
    // The count is fixed before pixels are appended, so the new border is not itself given a
    // border and stays one pixel wide.
    const int32_t count = island.Pixels->Count();
    for (int32_t i = count - 1; i >= 0; --i)
    {
        // The coordinates are copied out first because the calls below append to the same list and
        // may move its storage.
        const int32_t x = island.Pixels->Items()[static_cast<size_t>(i)]->X;
        const int32_t y = island.Pixels->Items()[static_cast<size_t>(i)]->Y;
        AddBorderPixel(island, x - 1, y);
        AddBorderPixel(island, x + 1, y);
        AddBorderPixel(island, x, y - 1);
        AddBorderPixel(island, x, y + 1);
    }
}
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KIslandPixel, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KIslandPixel")
{
    c.Field("X", &Skarvik::K2KIslandPixel::X).Field("Y", &Skarvik::K2KIslandPixel::Y);
}

SCRIPT_REGISTER_CLASS(Skarvik::K2KIsland, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KIsland")
{
    using Skarvik::K2KIsland;
    c.Field("Pixels", &K2KIsland::Pixels);
    c.Method<&K2KIsland::AddPixel>("AddPixel").Method<&K2KIsland::Clear>("Clear").Method<&K2KIsland::ToSplitGroup>("ToSplitGroup");
}
