#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class GlesApi;

// The device's uniform buffers, one per distinct (name id, size): a CPU shadow each, uploaded whole
// at the commit when a write changed it, and bound to the slot the current program asked for.
// Grows with every new key; emptied at device tear-down or program release.
class GlesConstantBufferSet
{
public:
    struct Entry
    {
        uint8_t* shadow = nullptr;
        GLuint buffer = 0;
        int16_t binding = -1; // -1: not bound at the next commit
        bool dirty = true;
    };

    GlesConstantBufferSet() = default;
    ~GlesConstantBufferSet();
    GlesConstantBufferSet(const GlesConstantBufferSet&) = delete;
    GlesConstantBufferSet& operator=(const GlesConstantBufferSet&) = delete;

    static uint32_t MakeKey(int nameId, int size) { return static_cast<uint32_t>(nameId) | (static_cast<uint32_t>(size) << 16); }

    // A zeroed shadow and a GL buffer of that size, unless the key is known.
    void Create(GlesApi& api, int nameId, int size);
    // The entry of the key, or -1; a binding >= 0 is stored in it.
    int Find(int nameId, int binding, int size);
    void ResetBindings();
    // Copies the bytes into the shadow when they differ; writes past the shadow's end are cut.
    void Write(int index, size_t offset, const void* data, size_t length);
    // Uploads dirty shadows, binds entries with a binding, clears the dirty flags.
    void Commit(GlesApi& api);
    // Frees the shadows and deletes the GL buffers (with api null only the shadows).
    void Clear(GlesApi* api);

    size_t GetCount() const { return m_Entries.size(); }
    const Entry& GetEntry(int index) const { return m_Entries[static_cast<size_t>(index)]; }

private:
    std::vector<uint32_t> m_Keys;
    std::vector<Entry> m_Entries;
};
