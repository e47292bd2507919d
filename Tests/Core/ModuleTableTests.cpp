#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/NativePluginTable.h"

TEST(ModuleInterfaces, AbsentModulesAnswerNull)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIPhysics2D(), nullptr);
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
PluginEventDevice* Executing() { return g_Device; }
std::vector<int> g_Events;
void OnRenderEvent(int32_t id) { g_Events.push_back(id); }
int32_t TwoEffects(void*** definitions)
{
    // Static, because the caller receives this array's address and it must outlive the call.
    static void* list[2] = {nullptr, nullptr};
    *definitions = list;
    return 2;
}
}

TEST(NativePluginTable, EmptyTableMakesNoDeviceCalls)
{
    RecordingDevice device;
    g_Device = &device;
    // The events of an earlier run of this test in the same program (--gtest_repeat) are not this one's.
    g_Events.clear();
    SetPluginEventDeviceAccessor(&Executing);
    DispatchPluginRenderEvent(7);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(GetNativePluginCount(), 0u);
    // A marker address, never dereferenced: it shows that a query answering 0 leaves the output
    // pointer alone.
    void** untouched = reinterpret_cast<void**>(0x1234);
    EXPECT_EQ(QueryPluginAudioEffects(0, &untouched), 0);
    EXPECT_EQ(untouched, reinterpret_cast<void**>(0x1234));

    // One record has only an effects callback, the other only an event callback, so event 9 brings
    // a single prepare and restore pair.
    AddNativePluginRecordForTests(NativePluginRecord{nullptr, nullptr, nullptr, &TwoEffects});
    AddNativePluginRecordForTests(NativePluginRecord{nullptr, nullptr, &OnRenderEvent, nullptr});
    DispatchPluginRenderEvent(9);
    EXPECT_EQ(device.calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(g_Events, (std::vector<int>{9}));
    EXPECT_EQ(QueryPluginAudioEffects(0, &untouched), 2);
    EXPECT_EQ(QueryPluginAudioEffects(1, &untouched), 0);
    // Index 1 is a record without effects, index 2 is past the end; both answer 0.
    EXPECT_EQ(QueryPluginAudioEffects(2, &untouched), 0);
    ClearNativePluginRecordsForTests();
    SetPluginEventDeviceAccessor(nullptr);
}
