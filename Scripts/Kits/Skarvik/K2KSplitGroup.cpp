/*
 * Collects the pixels of one split piece, turns them into a byte mask and multiplies that mask by
 * the source alpha. A group is taken with NewSplitGroup, filled through AddPixel or FillTriangle,
 * then passed through BuildData and MultiplyAlpha in that order, and finally given back by
 * ClearSplitGroups. BuildData must follow the last added pixel, because it sizes the mask from
 * Rect as it stands at that moment. The group pool, the pixel record pool and the list of groups
 * are shared by all splits.
 */
#include "Scripts/Kits/Skarvik/K2KSplitGroup.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/SharedItemPool.h"
#include "Scripts/Kits/Skarvik/Internal/K2KRecordPool.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Skarvik
{
namespace
{
using SplitGroupPool = QuarnEngine::SharedItemPool<K2KSplitGroup>;

// The callback is built once and handed to each release; it empties the group, which also sends
// its pixel records back to their own pool.
const scripting::Ref<SplitGroupPool::ItemCallback>& SplitGroupClearOnReturn()
{
    static const scripting::Ref<SplitGroupPool::ItemCallback> s_Clear =
        SplitGroupPool::ItemCallback::FromFunction([](scripting::Ref<K2KSplitGroup> group) { group->Clear(); });
    return s_Clear;
}
} // namespace

K2KSplitGroup::K2KSplitGroup() = default;
K2KSplitGroup::~K2KSplitGroup() = default;

const scripting::Ref<K2KSplitGroupList>& K2KSplitGroup::AllGroups()
{
    static const scripting::Ref<K2KSplitGroupList> s_All = K2KSplitGroupList::New();
    return s_All;
}

scripting::Ref<K2KSplitGroup> K2KSplitGroup::NewSplitGroup(bool listed)
{
    scripting::Ref<K2KSplitGroup> group = SplitGroupPool::Get();
    if (!group)
        group = scripting::MakeRef<K2KSplitGroup>();
    // A listed group is given back by the next ClearSplitGroups; an unlisted one only when it is
    // passed there as the argument.
    if (listed)
        AllGroups()->Add(group);
    return group;
}

void K2KSplitGroup::ClearSplitGroups(const scripting::Ref<K2KSplitGroup>& group)
{
    if (group)
        SplitGroupPool::Release(group, SplitGroupClearOnReturn());
    const scripting::Ref<K2KSplitGroupList>& all = AllGroups();
    if (all->Count() == 0)
        return;
    for (int32_t i = all->Count() - 1; i >= 0; --i)
        // The given group may be listed too; it is in the pool already. Released a second time the
        // pool would hold it twice and hand the one group to two later splits, each writing over the
        // other's pixels.
        if (all->Get(i) != group)
            SplitGroupPool::Release(all->Get(i), SplitGroupClearOnReturn());
    // Must follow the loop: groups left in the list would be released again by the next call.
    all->Clear();
}

void K2KSplitGroup::Clear()
{
    std::vector<scripting::Ref<K2KSplitPixel>>& pixels = Pixels->Items();
    // The test comes before the decrement, so index 0 is still handled and an empty list makes no
    // pass. Each reference is moved out to the pool, which is why the list has to be cleared right
    // after.
    for (size_t i = pixels.size(); i-- > 0;)
        K2KRecordPool<K2KSplitPixel>::Return(std::move(pixels[i]));
    Pixels->Clear();
    Data = nullptr;
    Rect.Clear();
}

void K2KSplitGroup::AddPixel(int32_t x, int32_t y)
{
    scripting::Ref<K2KSplitPixel> pixel = K2KRecordPool<K2KSplitPixel>::Take();
    if (!pixel)
        pixel = scripting::MakeRef<K2KSplitPixel>();
    // A record from the pool may still carry the values of its last use, so all three fields are
    // written.
    pixel->Value = 255;
    pixel->X = x;
    pixel->Y = y;
    Rect.Add(x, y);
    Pixels->Add(std::move(pixel));
}

void K2KSplitGroup::BuildData()
{
    // A group without pixels has area 0 and gets an array of length 0.
    Data = K2KByteArray::New(Rect.get_Area());
    uint8_t* bytes = Data->Data();
    const std::vector<scripting::Ref<K2KSplitPixel>>& pixels = Pixels->Items();
    const int32_t stride = Rect.get_SizeX();
    for (size_t i = pixels.size(); i-- > 0;)
    {
        const K2KSplitPixel& pixel = *pixels[i];
        // The index counts from the corner of Rect, not of the image. With Rect x 3 to 6 and y 7
        // to 10 the stride is 3, and pixel (5, 8) lands at 2 + 1 * 3 = 5. A place listed twice is
        // simply written twice; as the loop runs backwards, the earlier entry wins.
        bytes[(pixel.X - Rect.MinX) + (pixel.Y - Rect.MinY) * stride] = static_cast<uint8_t>(pixel.Value & 0xFF);
    }
}

void K2KSplitGroup::MultiplyAlpha(const scripting::Ref<K2KByteArray>& alpha, int32_t width, int32_t height)
{
    // Leaves the mask untouched unless BuildData has run and both arrays cover their areas; pixels
    // added since then may have made Rect larger than the mask. The products are taken in 64 bits
    // so that large sizes cannot wrap and pass the test.
    if (!Data || !alpha || static_cast<int64_t>(Data->Length()) < static_cast<int64_t>(Rect.get_SizeX()) * Rect.get_SizeY() ||
        static_cast<int64_t>(alpha->Length()) < static_cast<int64_t>(width) * height)
        return;
    uint8_t* mask = Data->Data();
    const uint8_t* source = alpha->Data();
    for (int32_t i = 0; i < Rect.get_SizeY(); ++i)
        for (int32_t j = 0; j < Rect.get_SizeX(); ++j)
        {
            const int32_t k = j + i * Rect.get_SizeX();
            const int32_t sx = Rect.MinX + j;
            const int32_t sy = Rect.MinY + i;
            // Both axes are tested separately because a combined index can look valid: sx = -1 on
            // row 1 would give width - 1, the last pixel of row 0.
            if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                mask[k] = static_cast<uint8_t>(
                    K2KHelper::ConvertAlpha(K2KHelper::ConvertAlpha(mask[k]) * K2KHelper::ConvertAlpha(source[sx + sy * width])));
            else
                mask[k] = 0;
        }
}

void K2KSplitGroup::FillTriangle(K2KPoint a, K2KPoint b, K2KPoint c)
{
    // Three corners on one row enclose no rows. Past this point the highest and lowest Y differ,
    // so the division by a.Y - c.Y below has a nonzero divisor.
    if (a.Y == b.Y && b.Y == c.Y)
        return;
    // Three swaps sort the corners by falling Y. Rows 1, 5, 3 become 5, 1, 3 and then 5, 3, 1.
    if (a.Y < b.Y)
        std::swap(a, b);
    if (a.Y < c.Y)
        std::swap(a, c);
    if (b.Y < c.Y)
        std::swap(b, c);
    auto d = [](int32_t p, int32_t q) { return K2KHelper::Divide(static_cast<float>(p), static_cast<float>(q)); };
    // The x where the long edge from a to c crosses b's row, which cuts the triangle into two
    // halves with a level side. For a (10, 10), b (0, 5) and c (0, 0) it is 0 + 10 * 0.5 = 5.
    const int32_t splitX = K2KHelper::TruncateToInt(static_cast<float>(c.X) + static_cast<float>(a.X - c.X) * d(b.Y - c.Y, a.Y - c.Y));
    // Both halves start on b's row and walk away from it. With Y values 10, 5 and 0 this one
    // covers rows 5 to 9 and the next rows 5 down to 1, so row 5 is added twice, which BuildData
    // tolerates. If b is level with a or c, that half has 0 rows and adds nothing.
    FillTriangleHalf(b.Y, 1, a.Y - b.Y, static_cast<float>(b.X), static_cast<float>(splitX), d(a.X - b.X, a.Y - b.Y),
                     d(a.X - splitX, a.Y - b.Y));
    FillTriangleHalf(b.Y, -1, b.Y - c.Y, static_cast<float>(b.X), static_cast<float>(splitX), d(c.X - b.X, b.Y - c.Y),
                     d(c.X - splitX, b.Y - c.Y));
}

void K2KSplitGroup::FillTriangleHalf(int32_t y, int32_t direction, int32_t rows, float xA, float xB, float slopeA, float slopeB)
{
    // xA has to be the left edge for the scan below; the slopes are swapped along with it so that
    // each stays with its own edge.
    if (xA > xB)
    {
        std::swap(xA, xB);
        std::swap(slopeA, slopeB);
    }
    for (int32_t row = 0; row < rows; ++row)
    {
        // Rounds outwards, with the end excluded: edges 2.3 and 4.1 give pixels 2, 3 and 4. Two
        // edges on the same whole number give none.
        const int32_t end = QuarnEngine::Mathf::CeilAsInt(xB);
        for (int32_t x = QuarnEngine::Mathf::FloorAsInt(xA); x < end; ++x)
            AddPixel(x, y);
        // The slopes are x change per row away from b's row, so they are added whichever way y
        // moves.
        xA += slopeA;
        xB += slopeB;
        y += direction;
    }
}
} // namespace Skarvik

SCRIPT_REGISTER_CLASS(Skarvik::K2KSplitPixel, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KSplitPixel")
{
    using Skarvik::K2KSplitPixel;
    c.Field("Value", &K2KSplitPixel::Value).Field("X", &K2KSplitPixel::X).Field("Y", &K2KSplitPixel::Y);
}

SCRIPT_REGISTER_CLASS(Skarvik::K2KSplitGroup, FsmStoredNames::kBreakableSpritesKit.assembly, FsmStoredNames::kBreakableSpritesKit.nameSpace,
                      "K2KSplitGroup")
{
    using Skarvik::K2KSplitGroup;
    c.Field("Pixels", &K2KSplitGroup::Pixels).Field("Data", &K2KSplitGroup::Data).Field("Rect", &K2KSplitGroup::Rect);
    c.Method<&K2KSplitGroup::NewSplitGroup>("NewSplitGroup").Method<&K2KSplitGroup::ClearSplitGroups>("ClearSplitGroups");
    c.Method<&K2KSplitGroup::Clear>("Clear").Method<&K2KSplitGroup::AddPixel>("AddPixel").Method<&K2KSplitGroup::BuildData>("BuildData");
    c.Method<&K2KSplitGroup::MultiplyAlpha>("MultiplyAlpha").Method<&K2KSplitGroup::FillTriangle>("FillTriangle");
    c.Method<&K2KSplitGroup::FillTriangleHalf>("FillTriangleHalf");
}
