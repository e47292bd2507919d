// The batch build's steps on hand-made element lists: overlap depths, the sort, batches, and how a
// vertex colour is packed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/UIVertex.h"

namespace
{
using namespace UI;

// An element standing for a quad over the rectangle, with four vertices from `vertices`.
CanvasRenderElement BatchElement(int32_t index, int32_t material, const Rectf& rect, const UIVertex* vertices, int32_t texture = 0)
{
    // The index doubles as the order key, so it should equal the element's place in the list for
    // the sorted letters to read as hierarchy order.
    CanvasRenderElement element;
    element.material = material;
    element.texture = texture;
    element.orderKey = index;
    element.canvasRect = rect;
    element.vertices = vertices;
    element.vertexCount = 4;
    return element;
}

struct BatchOutcome
{
    std::vector<int32_t> depths;
    std::string order;   // element letters in sorted order
    std::string batches; // letters of each batch, batches separated by '|'
};

// Runs the three steps in the order they depend on each other: depths, then the sort by them, then
// the cut into batches. Elements with depth -1 do not reach the sorted list, so their letters are
// missing from both strings.
BatchOutcome RunBatching(const std::vector<CanvasRenderElement>& elements)
{
    BatchOutcome outcome;
    ComputeCanvasElementDepths(elements, outcome.depths);
    std::vector<const CanvasRenderElement*> sorted;
    SortCanvasElements(elements, outcome.depths, sorted);
    // The sorted list points into `elements`, so the distance from its start is the element's
    // index: 0 gives 'A', 2 gives 'C'. Letters run out after 26 elements.
    for (const CanvasRenderElement* element : sorted)
        outcome.order += static_cast<char>('A' + (element - elements.data()));
    std::vector<CanvasBatch> batches;
    MakeCanvasBatches(sorted, batches);
    for (const CanvasBatch& batch : batches)
    {
        if (!outcome.batches.empty())
            outcome.batches += '|';
        // A batch refers to a run of neighbouring entries in `sorted` and does not hold its own
        // list, so `sorted` has to stay unchanged while the batches are read.
        for (int32_t i = 0; i < batch.elementCount; ++i)
            outcome.batches += static_cast<char>('A' + (batch.firstElement[i] - elements.data()));
    }
    return outcome;
}

// The contents do not matter to these steps; the elements only need a vertex pointer that is not
// null.
const UIVertex kQuad[4] = {};
} // namespace

TEST(CanvasBatching, OverlapRaisesDepthOnlyAcrossMaterials)
{
    const Rectf shared(0.0f, 0.0f, 10.0f, 10.0f);
    // In the first case B lies over A with another material and gets depth 1. C has A's material
    // but lies over B as well, so it gets 2 and cannot join A. With the three apart all depths are
    // 0, the sort puts the two elements of material 1 side by side, and A and C share a batch
    // although B comes between them in the hierarchy.
    struct Case
    {
        const char* name;
        std::vector<CanvasRenderElement> elements;
        std::vector<int32_t> depths;
        const char* order;
        const char* batches;
    } cases[] = {
        {"A(1) B(2) C(1) all overlapping",
         {BatchElement(0, 1, shared, kQuad), BatchElement(1, 2, shared, kQuad), BatchElement(2, 1, shared, kQuad)},
         {0, 1, 2},
         "ABC",
         "A|B|C"},
        {"the same three apart",
         {BatchElement(0, 1, Rectf(0, 0, 10, 10), kQuad), BatchElement(1, 2, Rectf(20, 0, 10, 10), kQuad),
          BatchElement(2, 1, Rectf(40, 0, 10, 10), kQuad)},
         {0, 0, 0},
         "ACB",
         "AC|B"},
        {"touching edges overlap",
         {BatchElement(0, 1, Rectf(0, 0, 10, 10), kQuad), BatchElement(1, 2, Rectf(10, 10, 5, 5), kQuad)},
         {0, 1},
         "AB",
         "A|B"},
        {"same material over the same material stays level, a third material above both",
         {BatchElement(0, 1, shared, kQuad), BatchElement(1, 1, shared, kQuad), BatchElement(2, 3, shared, kQuad)},
         {0, 0, 1},
         "ABC",
         "AB|C"},
        {"another texture counts as another material",
         {BatchElement(0, 1, shared, kQuad, 5), BatchElement(1, 1, shared, kQuad, 6)},
         {0, 1},
         "AB",
         "A|B"},
        {"no vertices or no material: not drawn",
         {BatchElement(0, 0, shared, kQuad), BatchElement(1, 1, shared, nullptr), BatchElement(2, 2, shared, kQuad)},
         {-1, -1, 0},
         "C",
         "C"},
    };
    // BatchElement sets the vertex count to 4 whatever the pointer is, so the element without
    // vertices gets its 0 here. The index 5 means the last case and must follow if cases are added
    // before it.
    cases[5].elements[1].vertexCount = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BatchOutcome outcome = RunBatching(c.elements);
        EXPECT_EQ(outcome.depths, c.depths);
        EXPECT_EQ(outcome.order, c.order);
        EXPECT_EQ(outcome.batches, c.batches);
    }
}

TEST(CanvasBatching, EqualElementsKeepHierarchyOrderAndDepthsSeeEarlierGroups)
{
    // Twenty side-by-side elements of one material: all level, sorted by their order keys whatever the
    // sort's own stability; one batch.
    std::vector<CanvasRenderElement> elements;
    // Each rectangle is 10 wide and starts 20 after the one before, so a gap of 10 remains and
    // none touch, which by the rule above would count as an overlap.
    for (int32_t i = 0; i < 20; ++i)
        elements.push_back(BatchElement(i, 7, Rectf(float(i) * 20.0f, 0.0f, 10.0f, 10.0f), kQuad));
    BatchOutcome outcome = RunBatching(elements);
    EXPECT_EQ(outcome.order, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(outcome.batches, "ABCDEFGHIJKLMNOPQRST");

    // An element in the second group of sixteen over one in the first group is raised by it; a group
    // whose rectangle it misses does not count.
    elements.push_back(BatchElement(20, 8, Rectf(65.0f, 5.0f, 2.0f, 2.0f), kQuad)); // over element 3 only
    // The new element spans x 65 to 67, inside element 3 with 60 to 70. As number 20 it belongs to
    // the second group (16 to 31) and element 3 to the first (0 to 15), so the search must look
    // back across groups.
    outcome = RunBatching(elements);
    // One above element 3's depth of 0, because the materials 8 and 7 differ. The greater depth
    // sorts it last, and it forms a batch of its own.
    EXPECT_EQ(outcome.depths[20], 1);
    EXPECT_EQ(outcome.order, "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(outcome.batches, "ABCDEFGHIJKLMNOPQRST|U");
}

TEST(CanvasBatching, NestedCanvasElementIsABatchOfItsOwn)
{
    std::vector<CanvasRenderElement> elements = {BatchElement(0, 1, Rectf(0, 0, 10, 10), kQuad), CanvasRenderElement(),
                                                 BatchElement(2, 1, Rectf(0, 0, 10, 10), kQuad)};
    // Without this flag the element, which has no material and no vertices, would be left out with
    // depth -1 like those in the first test's last case.
    elements[1].nestedCanvas = true;
    elements[1].canvasRect = Rectf(0, 0, 10, 10);
    const BatchOutcome outcome = RunBatching(elements);
    // The nested canvas (material 0) sits above A, so C (same material as A) goes above it.
    EXPECT_EQ(outcome.depths, (std::vector<int32_t>{0, 1, 2}));
    // A and C could be merged by material, but then the nested canvas would be drawn before or
    // after both instead of between them.
    EXPECT_EQ(outcome.batches, "A|B|C");
    // The list is written out by hand in the order the depths give, because RunBatching returns
    // only letters and the batches' own fields are checked here.
    std::vector<const CanvasRenderElement*> sorted = {&elements[0], &elements[1], &elements[2]};
    std::vector<CanvasBatch> batches;
    MakeCanvasBatches(sorted, batches);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_TRUE(batches[0].drawable);
    // The nested canvas keeps its place in the sequence as a batch with nothing to draw, and it
    // adds no vertices to the total.
    EXPECT_FALSE(batches[1].drawable);
    EXPECT_EQ(batches[1].vertexTotal, 0);
    EXPECT_EQ(batches[2].vertexTotal, 4);
}

TEST(CanvasBatching, VertexColoursPackTheProductOfColoursAndAlphas)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    // In linear mode grey 128 is converted from sRGB: 128/255 = 0.502 becomes about 0.216, and
    // times 255 that is 55. In gamma mode it stays 128. The tint case rounds to the nearest byte:
    // 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75 gives 64.
    struct Case
    {
        const char* name;
        ColorRGBA32 vertex;
        ColorRGBAf element;
        float groupAlpha;
        float canvasAlpha;
        bool linear;
        ColorRGBA32 expected;
    } cases[] = {
        {"linear grey 128 under white", {128, 128, 128, 255}, white, 1.0f, 1.0f, true, {55, 55, 55, 255}},
        {"gamma grey 128 under white", {128, 128, 128, 255}, white, 1.0f, 1.0f, false, {128, 128, 128, 255}},
        {"element tint multiplies", {255, 255, 255, 255}, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f), 1.0f, 1.0f, false, {128, 64, 255, 128}},
        {"group and canvas alpha", {255, 0, 0, 255}, white, 0.5f, 0.5f, false, {255, 0, 0, 64}},
        {"values above one clamp", {255, 255, 255, 255}, ColorRGBAf(2.0f, 1.0f, 1.0f, 1.0f), 1.0f, 1.0f, false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The canvas alpha goes in already quantised, while the group alpha is passed as it is.
        // With both at 0.5 the packed alpha is 0.5 * 128/255 * 255 = 64.
        const ColorRGBA32 packed = PackCanvasVertexColor(c.vertex, c.element, c.groupAlpha, QuantizeCanvasAlpha(c.canvasAlpha), c.linear);
        // Comparing the packed words checks all four channels at once; the message lists them one
        // by one to show which is off.
        EXPECT_EQ(packed.AsUInt32(), c.expected.AsUInt32())
            << int(packed.r) << " " << int(packed.g) << " " << int(packed.b) << " " << int(packed.a);
    }
    // Half of 255 is 127.5 and rounds up to 128, so the quantised value lies slightly above 0.5.
    // An alpha of 1 must come through unchanged, or an opaque canvas would turn faintly
    // transparent.
    EXPECT_FLOAT_EQ(QuantizeCanvasAlpha(0.5f), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(QuantizeCanvasAlpha(1.0f), 1.0f);
}
