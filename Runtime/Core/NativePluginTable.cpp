/*
 * Keeps the native plugin records and passes calls on to them. A render event goes to each record
 * with a handler and needs both the list and a device. The count and the audio queries need only
 * the list and give 0 without it.
 */
#include "Runtime/Core/NativePluginTable.h"

#include <vector>

#include "Runtime/Core/StartupTable.h"

namespace
{
using RecordList = std::vector<NativePluginRecord>;
// Created empty by the start-up pass and destroyed by the clean-up pass; never changed in between,
// so the graphics and audio threads read it without a lock.
LabelledStatic<RecordList> g_Plugins(kMemDefault, "NativePlugins", "", kCreateInStartupPass);
ExecutingDeviceAccessor g_DeviceAccessor;
}

void SetPluginEventDeviceAccessor(ExecutingDeviceAccessor accessor) { g_DeviceAccessor = accessor; }

void DispatchPluginRenderEvent(int32_t eventID)
{
    // The device is asked for anew at each event, so no pointer to it is kept between events.
    PluginEventDevice* device = g_DeviceAccessor != nullptr ? g_DeviceAccessor() : nullptr;
    RecordList* plugins = g_Plugins.Get();
    if (device == nullptr || plugins == nullptr)
        return;
    for (const NativePluginRecord& record : *plugins)
    {
        if (record.renderEvent == nullptr)
            continue;
        // Each handler gets its own pair of calls; records without a handler cause none.
        device->BeforePluginRenderEvent();
        record.renderEvent(eventID);
        device->AfterPluginRenderEvent();
    }
}

uint32_t GetNativePluginCount()
{
    RecordList* plugins = g_Plugins.Get();
    return plugins != nullptr ? static_cast<uint32_t>(plugins->size()) : 0u;
}

// A result of 0 from the checks here leaves *definitions untouched, so look at the number first.
int32_t QueryPluginAudioEffects(uint32_t index, void*** definitions)
{
    RecordList* plugins = g_Plugins.Get();
    if (plugins == nullptr || index >= plugins->size() || (*plugins)[index].audioEffectQuery == nullptr)
        return 0;
    return (*plugins)[index].audioEffectQuery(definitions);
}

void AddNativePluginRecordForTests(const NativePluginRecord& record)
{
    // Creates the list if needed; adding can move the records, so no other thread may be reading
    // them.
    g_Plugins.GetOrCreate().push_back(record);
}

void ClearNativePluginRecordsForTests()
{
    if (RecordList* plugins = g_Plugins.Get())
        plugins->clear();
}
