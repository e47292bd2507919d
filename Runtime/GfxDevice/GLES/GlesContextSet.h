#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"

class GfxDevice;
class GlesApi;

// What the device keeps for each GL context it has drawn into.
struct GlesContextRecord
{
    GlesContextRecord(GlesApi& api, GfxDevice* device) : framebuffer(api, this, device) {}
    GlesContextRecord(const GlesContextRecord&) = delete;
    GlesContextRecord& operator=(const GlesContextRecord&) = delete;
    GlesFramebufferState framebuffer;
    GLuint defaultVertexArray = 0; // 0 when the caps have no vertex-array objects
};

// The GL contexts of one device, by key (key 1 names the main context). The first record made is
// the main one. Records live until the set is destroyed.
class GlesContextSet
{
public:
    static constexpr uintptr_t kMainContextKey = 1;

    // device: the device whose contexts these are (their framebuffer states delete textures through it).
    GlesContextSet(int level, int type, GfxDevice* device = nullptr) : m_Level(level), m_Type(type), m_Device(device) {}
    ~GlesContextSet();

    // Selects the context's record, creating it on first use, then resets the GL context through
    // the api (which reads the record's default vertex-array object).
    void MakeCurrent(uintptr_t key, GlesApi& api);
    // No record is current until the next MakeCurrent.
    void ClearCurrent();

    GlesContextRecord* GetCurrent() const { return m_Current; }
    uintptr_t GetCurrentKey() const { return m_CurrentKey; }
    GlesContextRecord* GetMain() const { return m_Main; }
    size_t GetCount() const { return m_Records.size(); }
    int GetLevel() const { return m_Level; }
    int GetType() const { return m_Type; }
    const std::map<uintptr_t, std::unique_ptr<GlesContextRecord>>& GetRecords() const { return m_Records; }
    // Deletes the records' default vertex-array objects (at device tear-down, context current).
    void DeleteVertexArrays(GlesApi& api);

private:
    std::map<uintptr_t, std::unique_ptr<GlesContextRecord>> m_Records;
    uintptr_t m_CurrentKey = 0;
    GlesContextRecord* m_Current = nullptr;
    uintptr_t m_MainKey = 0;
    GlesContextRecord* m_Main = nullptr;
    int m_Level;
    int m_Type;
    GfxDevice* m_Device;
};
