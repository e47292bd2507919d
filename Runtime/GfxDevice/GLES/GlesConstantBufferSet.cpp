/*
 * Holds uniform data in CPU shadows until a commit sends it to GL. m_Keys and m_Entries grow
 * together, so one index serves both and stays valid until Clear. Create adds an entry, Find gives
 * its index and may attach a slot, Write touches the shadow alone, and Commit does the GL work.
 */
#include "Runtime/GfxDevice/GLES/GlesConstantBufferSet.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GLES/GlesApi.h"

GlesConstantBufferSet::~GlesConstantBufferSet() { Clear(nullptr); }

void GlesConstantBufferSet::Create(GlesApi& api, int nameId, int size)
{
    // The size sits in the key's upper half and is read back from there: name 5 with size 64 gives
    // 0x00400005, and a shift by 16 returns 64.
    const uint32_t key = MakeKey(nameId, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end() || size <= 0)
        return;
    Entry entry;
    entry.shadow = new uint8_t[static_cast<size_t>(size)]();
    entry.buffer = api.CreateBuffer(kGlesBufferUniform, size, nullptr, GL_STREAM_DRAW);
    m_Entries.push_back(entry);
    m_Keys.push_back(key);
}

int GlesConstantBufferSet::Find(int nameId, int binding, int size)
{
    const auto it = std::find(m_Keys.begin(), m_Keys.end(), MakeKey(nameId, size));
    if (it == m_Keys.end())
        return -1;
    const int index = static_cast<int>(it - m_Keys.begin());
    if (binding >= 0)
        m_Entries[static_cast<size_t>(index)].binding = static_cast<int16_t>(binding);
    return index;
}

void GlesConstantBufferSet::ResetBindings()
{
    for (Entry& entry : m_Entries)
        entry.binding = -1;
}

void GlesConstantBufferSet::Write(int index, size_t offset, const void* data, size_t length)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    Entry& entry = m_Entries[static_cast<size_t>(index)];
    const size_t size = m_Keys[static_cast<size_t>(index)] >> 16;
    if (offset >= size)
        return;
    // With size 64, offset 48 and length 32, 16 bytes are left to copy.
    length = std::min(length, size - offset);
    if (std::memcmp(entry.shadow + offset, data, length) == 0)
        return;
    std::memcpy(entry.shadow + offset, data, length);
    entry.dirty = true;
}

void GlesConstantBufferSet::Commit(GlesApi& api)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        // Entries start dirty, so the first commit uploads the zeroed shadow even without a write.
        if (entry.dirty)
            api.BufferSubData(entry.buffer, 0, static_cast<GLsizeiptr>(m_Keys[i] >> 16), entry.shadow);
        if (entry.binding >= 0)
            api.BindUniformBuffer(entry.binding, entry.buffer);
        entry.dirty = false;
    }
}

void GlesConstantBufferSet::Clear(GlesApi* api)
{
    for (Entry& entry : m_Entries)
    {
        delete[] entry.shadow;
        if (api != nullptr)
            api->DeleteBuffer(entry.buffer);
    }
    m_Entries.clear();
    m_Keys.clear();
}
