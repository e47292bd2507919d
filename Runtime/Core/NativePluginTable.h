#pragma once
#include <cstdint>

// Native plugins would receive render events and offer audio effects through this table. The player
// never adds a record, so the device and the audio module behave as with plugins that offer nothing.
struct NativePluginRecord
{
    void (*unused0)();
    void (*unused1)();
    void (*renderEvent)(int32_t eventID);
    // Sets *definitions to the plugin's effect definitions and returns their number.
    int32_t (*audioEffectQuery)(void*** definitions);
};

// The device that executes graphics commands, as the table needs it: plugins draw between the two calls.
class PluginEventDevice
{
public:
    virtual ~PluginEventDevice() = default;
    virtual void BeforePluginRenderEvent() = 0;
    virtual void AfterPluginRenderEvent() = 0;
};

// The graphics layer installs the accessor of its executing device; null means no device exists.
using ExecutingDeviceAccessor = PluginEventDevice* (*)();
void SetPluginEventDeviceAccessor(ExecutingDeviceAccessor accessor);

void DispatchPluginRenderEvent(int32_t eventID);
uint32_t GetNativePluginCount();
int32_t QueryPluginAudioEffects(uint32_t index, void*** definitions);
// Only tests add records.
void AddNativePluginRecordForTests(const NativePluginRecord& record);
void ClearNativePluginRecordsForTests();
