/*
 * Cuts a destructible's alpha rectangle into quads and hands the pixels of each non-empty quad to
 * its Split as one part. FractureDestructible drives the steps: it resets the state to a single
 * quad covering the image, halves the largest quad count times, optionally collects and jitters
 * the corners, then fills two triangles per quad. The steps share one static state, so they depend
 * on that order and two fractures cannot be interleaved. The quads stay in that state until the
 * next fracture, where QuadCount and QuadAt read them.
 */
#include "Scripts/Kits/Skarvik/K2KQuadFracturer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KSplitGroup.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
namespace
{
// The fracture's work state; the lists only grow, the counts say how much is in use.
struct QuadFractureState
{
    // Entries at or past quadCount are leftovers of earlier fractures, so loops must stop at the
    // count and not at the vector's size. The same goes for corners and cornerCount.
    std::vector<K2KQuad> quads;
    int32_t quadCount = 0;
    std::vector<K2KPoint> corners;
    int32_t cornerCount = 0;
    // The image's inclusive pixel bounds, by which the jitter recognises corners lying on a side.
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
};

QuadFractureState& QuadFracture()
{
    static QuadFractureState s_State;
    return s_State;
}

// Rounds toward p, since the halved difference truncates toward zero: from 0 to 7 gives 3, from 7
// to 0 gives 4. Opposite edges must therefore be passed in the same direction, or a cut would come
// out slanted.
K2KPoint QuadMidpoint(const K2KPoint& p, const K2KPoint& q)
{
    return p + (q - p) / 2;
}

// The index may be at most the current size; an index equal to it grows the vector by one.
void QuadStoreAt(std::vector<K2KQuad>& quads, int32_t index, const K2KQuad& quad)
{
    if (index < static_cast<int32_t>(quads.size()))
        quads[static_cast<size_t>(index)] = quad;
    else
        quads.push_back(quad);
}
} // namespace

// Extents are coordinate differences, one less than the pixels covered: corners at 0 and 99 give a
// Width of 99. Area is that of the bounding box and serves to pick the next quad to cut.
void K2KQuad::UpdateBounds()
{
    const int32_t xs[4] = {BottomLeft.X, BottomRight.X, TopLeft.X, TopRight.X};
    const int32_t ys[4] = {BottomLeft.Y, BottomRight.Y, TopLeft.Y, TopRight.Y};
    Width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
    Height = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
    Area = Width * Height;
}

// Both halves keep the cut's end points a and b, so they share an edge. With corners at x 0 to 99
// and y 0 to 49, the cut falls at x = 49, giving 0 to 49 and 49 to 99. A quad as wide as it is
// high takes the else branch.
void K2KQuad::Halve(K2KQuad& first, K2KQuad& second) const
{
    if (Height < Width)
    {
        const K2KPoint a = QuadMidpoint(TopLeft, TopRight);
        const K2KPoint b = QuadMidpoint(BottomLeft, BottomRight);
        first = K2KQuad{BottomLeft, b, TopLeft, a};
        second = K2KQuad{b, BottomRight, a, TopRight};
    }
    else
    {
        const K2KPoint a = QuadMidpoint(BottomLeft, TopLeft);
        const K2KPoint b = QuadMidpoint(BottomRight, TopRight);
        first = K2KQuad{a, b, TopLeft, TopRight};
        second = K2KQuad{BottomLeft, BottomRight, a, b};
    }
    first.UpdateBounds();
    second.UpdateBounds();
}

K2KQuadFracturer::K2KQuadFracturer() = default;
K2KQuadFracturer::~K2KQuadFracturer() = default;

void K2KQuadFracturer::Fracture()
{
    // Must precede the call below, which takes its arguments from the members as this step leaves
    // them.
    AdvanceFractureSettings();
    FractureDestructible(destructible, FractureCount, BlurCount, Irregularity);
}

int32_t K2KQuadFracturer::QuadCount()
{
    return QuadFracture().quadCount;
}

// Keep the index below QuadCount(). The range check of at() covers the stored entries, which can
// outnumber the quads in use.
const K2KQuad& K2KQuadFracturer::QuadAt(int32_t index)
{
    return QuadFracture().quads.at(static_cast<size_t>(index));
}

void K2KQuadFracturer::FractureDestructible(const scripting::Ref<K2KDestructible>& target, int32_t count, int32_t, float irregularity)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(target)) || count < 1)
        return;
    // Without an image every quad rasterizes to no pixel, and the split would refuse the first empty
    // part's subset only after it had cloned the object for the parts before it: stray clones
    // without an image, and an object left without its own.
    if (!target->get_AlphaIsValid())
        return;
    // AllGroups is read in full further down, so a group left from earlier work would become an
    // extra part.
    K2KSplitGroup::ClearSplitGroups(nullptr);
    QuadFractureState& state = QuadFracture();
    const int32_t w = target->get_AlphaWidth();
    const int32_t h = target->get_AlphaHeight();
    // Only the counts are reset; the vectors keep their storage for reuse.
    state.quadCount = 1;
    state.cornerCount = 0;
    state.minX = 0;
    state.maxX = w - 1;
    state.minY = 0;
    state.maxY = h - 1;
    K2KQuad whole{K2KPoint(0, 0), K2KPoint(w - 1, 0), K2KPoint(0, h - 1), K2KPoint(w - 1, h - 1)};
    whole.UpdateBounds();
    QuadStoreAt(state.quads, 0, whole);
    // Each cut replaces one quad by two, so a count of 3 ends with 4 quads.
    for (int32_t i = 0; i < count; ++i)
        SplitLargestQuad();
    // The corner list serves only the jitter, so at 0 both steps are skipped and the cuts stay
    // straight.
    if (irregularity > 0.0f)
    {
        CollectCorners();
        JitterCorners(irregularity);
    }
    // The quad is cut along its bottom-right to top-left diagonal. A quad too thin to hold a pixel
    // makes no part: the split refuses an empty group's subset (an image of no size) partway, with
    // the clones made for the groups before it left behind without an image.
    for (int32_t i = 0; i < state.quadCount; ++i)
    {
        const K2KQuad& quad = state.quads[static_cast<size_t>(i)];
        const scripting::Ref<K2KSplitGroup> group = K2KSplitGroup::NewSplitGroup(true);
        group->FillTriangle(quad.BottomLeft, quad.BottomRight, quad.TopLeft);
        group->FillTriangle(quad.TopRight, quad.TopLeft, quad.BottomRight);
    }
    const scripting::Ref<K2KSplitGroupList>& groups = K2KSplitGroup::AllGroups();
    auto parts = K2KSplitGroupList::New();
    for (const scripting::Ref<K2KSplitGroup>& group : *groups)
        if (group->Pixels->Count() > 0)
            parts->Add(group);
    target->Split(nullptr, parts);
    // The parts are the same group objects, so they can be cleared only once Split has used them.
    K2KSplitGroup::ClearSplitGroups(nullptr);
}

// The strict comparison lets the lowest index win among equal areas, so the order of cuts is
// repeatable for a given image size.
void K2KQuadFracturer::SplitLargestQuad()
{
    QuadFractureState& state = QuadFracture();
    int32_t largest = 0;
    for (int32_t i = 1; i < state.quadCount; ++i)
        if (state.quads[static_cast<size_t>(i)].Area > state.quads[static_cast<size_t>(largest)].Area)
            largest = i;
    // Halve still reads this quad's corners for the second half after writing the first, so it
    // must not write straight into the quad's own slot.
    K2KQuad first;
    K2KQuad second;
    state.quads[static_cast<size_t>(largest)].Halve(first, second);
    state.quads[static_cast<size_t>(largest)] = first;
    QuadStoreAt(state.quads, state.quadCount, second);
    ++state.quadCount;
}

// Neighbouring quads repeat their shared corners and AddCorner drops the repeats: after one cut, 8
// quad corners become 6 points.
void K2KQuadFracturer::CollectCorners()
{
    QuadFractureState& state = QuadFracture();
    for (int32_t i = 0; i < state.quadCount; ++i)
    {
        const K2KQuad quad = state.quads[static_cast<size_t>(i)];
        AddCorner(quad.BottomLeft);
        AddCorner(quad.BottomRight);
        AddCorner(quad.TopLeft);
        AddCorner(quad.TopRight);
    }
}

// A linear search keeps each position once, so a corner shared by several quads is jittered as a
// single point.
void K2KQuadFracturer::AddCorner(K2KPoint point)
{
    QuadFractureState& state = QuadFracture();
    for (int32_t i = 0; i < state.cornerCount; ++i)
        if (state.corners[static_cast<size_t>(i)] == point)
            return;
    if (state.cornerCount < static_cast<int32_t>(state.corners.size()))
        state.corners[static_cast<size_t>(state.cornerCount)] = point;
    else
        state.corners.push_back(point);
    ++state.cornerCount;
}

void K2KQuadFracturer::JitterCorners(float irregularity)
{
    QuadFractureState& state = QuadFracture();
    for (int32_t i = 0; i < state.cornerCount; ++i)
    {
        const K2KPoint corner = state.corners[static_cast<size_t>(i)];
        // Normalizing leaves only a random direction; the length of the move is a fixed share of
        // the distance. With the nearest corner 40 pixels away and an irregularity of 0.25, the
        // corner moves about 10 pixels.
        const QuarnEngine::Vector2 direction = QuarnEngine::Random::get_randomUnitCircle().get_normalized();
        // Corners handled earlier in this loop are already at their new places, so the distance is
        // measured against those.
        const float distance = static_cast<float>(NearestCornerDistance(corner));
        const QuarnEngine::Vector2 offset = direction * distance * irregularity;
        int32_t dx = QuarnEngine::Mathf::RoundAsInt(offset.x);
        int32_t dy = QuarnEngine::Mathf::RoundAsInt(offset.y);
        // Corners on the image's sides slide along them; its four corners stay.
        if (!(state.minX < corner.X && corner.X < state.maxX))
            dx = 0;
        if (!(state.minY < corner.Y && corner.Y < state.maxY))
            dy = 0;
        if (dx == 0 && dy == 0)
            continue;
        const K2KPoint moved(corner.X + dx, corner.Y + dy);
        // The quads are searched by the old position, while the list entry is updated for the
        // corners still to come.
        ReplaceCorner(corner, moved);
        state.corners[static_cast<size_t>(i)] = moved;
    }
}

int32_t K2KQuadFracturer::NearestCornerDistance(K2KPoint point)
{
    const QuadFractureState& state = QuadFracture();
    int32_t nearest = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < state.cornerCount; ++i)
    {
        const int32_t d = K2KPoint::SqrDistance(point, state.corners[static_cast<size_t>(i)]);
        // A distance of 0 is the point itself, which is in the list too.
        if (d != 0 && d < nearest)
            nearest = d;
    }
    // Rounds down: a squared distance of 50 gives 7. If there is no other corner, the starting
    // maximum remains and gives 46340.
    return static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(nearest))));
}

// Corners are matched by value, so every quad touching the old position follows and shared corners
// stay joined. The quads' Width, Height and Area keep their values from before the move; the
// cutting that uses them is over by then.
void K2KQuadFracturer::ReplaceCorner(K2KPoint old, K2KPoint replacement)
{
    QuadFractureState& state = QuadFracture();
    for (int32_t i = 0; i < state.quadCount; ++i)
    {
        K2KQuad& quad = state.quads[static_cast<size_t>(i)];
        for (K2KPoint* corner : {&quad.BottomLeft, &quad.BottomRight, &quad.TopLeft, &quad.TopRight})
            if (*corner == old)
                *corner = replacement;
    }
}
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KQuad, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace, "K2KQuad")
{
    using Skarvik::K2KQuad;
    c.Field("BottomLeft", &K2KQuad::BottomLeft).Field("BottomRight", &K2KQuad::BottomRight);
    c.Field("TopLeft", &K2KQuad::TopLeft).Field("TopRight", &K2KQuad::TopRight);
    c.Field("Width", &K2KQuad::Width).Field("Height", &K2KQuad::Height).Field("Area", &K2KQuad::Area);
    // Writing the corner fields does not refresh Width, Height and Area; a script has to call this
    // afterwards.
    c.Method<&K2KQuad::UpdateBounds>("UpdateBounds");
}

SCRIPT_REGISTER_DECLARED_CLASS(Skarvik::K2KQuadFracturer, FsmStoredNames::kBreakableSpritesKit, "K2KQuadFracturer", K2K_QUAD_FRACTURER_FIELDS)
{
    using Skarvik::K2KQuadFracturer;
    c.Base<Skarvik::K2KFracturer>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Shardel/K2K Quad Fracturer");
    // The single steps are not registered here; they rely on the state this method sets up.
    c.Method<&K2KQuadFracturer::FractureDestructible>("FractureDestructible");
}
