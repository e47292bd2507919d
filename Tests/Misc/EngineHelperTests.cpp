/*
 * Checks small engine helpers that need no scene: half-float conversion, the global random
 * generator, module interface slots, the native plugin table and segment bounds. The module slots,
 * the plugin table and the device accessor are process-wide, so the tests that fill them empty
 * them again before they end. The plugin test swaps in a device that records its calls in order,
 * so the order around a render event can be compared as a list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Misc/GlobalRandom.h"
#include "Runtime/Misc/HalfFloat.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/NativePluginTable.h"
#include "Runtime/Misc/SegmentBounds.h"

TEST(HalfFloat, TruncatingConversionKeepsClasses)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // 6.1035156e-05 is 2^-14, the smallest normal half, and 5.9604645e-08 is 2^-24, the smallest
    // subnormal one; 1e-8 lies below both and drops to zero.
    const Case cases[] = {
        {1.0f, 0x3C00}, {65536.0f, 0x7C00}, {1e-8f, 0x0000}, {-2.0f, 0xC000}, {0.0f, 0x0000}, {-0.0f, 0x8000},
        {65519.0f, 0x7BFF}, // truncation: would round up to infinity
        {std::numeric_limits<float>::infinity(), 0x7C00}, {6.1035156e-05f, 0x0400}, {5.9604645e-08f, 0x0001},
    };
    FloatToHalfTables tables;
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalfTruncated(tables, c.value), c.half) << c.value;
    uint16_t nan = FloatToHalfTruncated(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    // All exponent bits with a zero mantissa would be infinity, so at least one mantissa bit has
    // to survive. Which one is left open.
    EXPECT_NE(nan & 0x03FF, 0);
}

TEST(GlobalRandom, SeedExpandsWithTheMultiplier)
{
    RandomState state{};
    SeedRandomState(state, 1);
    EXPECT_EQ(state.x, 1u);
    EXPECT_EQ(state.y, 1812433254u);
    // Unsigned products wrap modulo 2^32 here just as in the generator.
    EXPECT_EQ(state.z, 1812433254u * 1812433253u + 1u);
    EXPECT_EQ(state.w, state.z * 1812433253u + 1u);
}

TEST(GlobalRandom, DrawsReachBothEndsOfTheUnitRange)
{
    // With x = 0 the next word is w ^ (w >> 19): 0 for w = 0, and 0x007FFFFF (low 23 bits all
    // set) for w = 0x007FFFF0.
    RandomState state{0, 0, 0, 0};
    EXPECT_EQ(RandomNextFloat(state), 0.0f);
    state = {0, 0, 0, 0x007FFFF0u};
    // The float range is closed at both ends, so scaling a draw to an array index can land one
    // past the last element.
    EXPECT_EQ(RandomNextFloat(state), 1.0f);
    EXPECT_EQ(state.w, 0x007FFFFFu);
}

TEST(ModuleInterfaces, AbsentModulesAnswerNull)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    // The address is only stored and compared, never dereferenced.
    IAudio* fake = reinterpret_cast<IAudio*>(0x1000);
    SetIAudio(fake);
    EXPECT_EQ(GetIAudio(), fake);
    SetIAudio(nullptr);
}

namespace
{
struct RecordingDevice : PluginEventDevice
{
    std::vector<int> calls; // 1 prepare, 2 restore
    void BeforePluginRenderEvent() override { calls.push_back(1); }
    void AfterPluginRenderEvent() override { calls.push_back(2); }
};
RecordingDevice* g_Device;
// The accessor is a plain function pointer and can't capture the test's local device, hence the
// global.
PluginEventDevice* Executing() { return g_Device; }
std::vector<int> g_Events;
void OnRenderEvent(int32_t id) { g_Events.push_back(id); }
int32_t TwoEffects(void*** definitions)
{
    // Static, so the list outlives the call that hands it out.
    static void* list[2] = {nullptr, nullptr};
    *definitions = list;
    return 2;
}
}

TEST(NativePluginTable, EmptyTableMakesNoDeviceCalls)
{
    RecordingDevice device;
    g_Device = &device;
    SetPluginEventDeviceAccessor(&Executing);
    DispatchPluginRenderEvent(7);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(GetNativePluginCount(), 0u);
    void** untouched = reinterpret_cast<void**>(0x1234);
    // An index past the end answers 0 and leaves the output pointer alone.
    EXPECT_EQ(QueryPluginAudioEffects(0, &untouched), 0);
    EXPECT_EQ(untouched, reinterpret_cast<void**>(0x1234));

    // Each record fills one callback and leaves the others null. The dispatch has to skip the
    // first record, and the device is prepared and restored once.
    AddNativePluginRecordForTests(NativePluginRecord{nullptr, nullptr, nullptr, &TwoEffects});
    AddNativePluginRecordForTests(NativePluginRecord{nullptr, nullptr, &OnRenderEvent, nullptr});
    DispatchPluginRenderEvent(9);
    EXPECT_EQ(device.calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(g_Events, (std::vector<int>{9}));
    EXPECT_EQ(QueryPluginAudioEffects(0, &untouched), 2);
    EXPECT_EQ(QueryPluginAudioEffects(1, &untouched), 0);
    EXPECT_EQ(QueryPluginAudioEffects(2, &untouched), 0);
    ClearNativePluginRecordsForTests();
    SetPluginEventDeviceAccessor(nullptr);
}

TEST(SegmentBounds, BoxesAndOverlapIncludingTouching)
{
    float mn[3], mx[3];
    // No segments give an inverted box, minimum +infinity and maximum -infinity, which the first
    // real point would replace on each axis.
    ComputeSegmentsBounds(nullptr, 0, mn, mx);
    EXPECT_EQ(mn[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(mx[2], -std::numeric_limits<float>::infinity());

    const SegmentRecord segments[] = {{0, {0, 0, 0}, {2, -1, 3}}, {1, {-4, 5, 1}, {1, 1, 1}}};
    ComputeSegmentsBounds(segments, 2, mn, mx);
    EXPECT_EQ(std::vector<float>(mn, mn + 3), (std::vector<float>{-4, -1, 0}));
    EXPECT_EQ(std::vector<float>(mx, mx + 3), (std::vector<float>{2, 5, 3}));

    const SegmentRecord segment{0, {0, 0, 0}, {2, 0, 0}}; // centre (1,0,0), half-size (1,0,0)
    const SegmentBox touching{{3, 0, 0}, {1, 1, 1}};
    const SegmentBox apart{{3.5f, 0, 0}, {1, 1, 1}};
    // The centres are 2 apart on x and the half-sizes add up to 1 + 1 = 2, so touching counts as
    // overlap. At 3.5 the gap is 2.5 and the boxes are apart.
    EXPECT_TRUE(SegmentBoundsOverlapAny(segment, &touching, 1));
    EXPECT_FALSE(SegmentBoundsOverlapAny(segment, &apart, 1));
}
