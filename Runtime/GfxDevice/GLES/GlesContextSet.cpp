/*
 * Tracks which GL context is current and keeps one record per key, made on first use. MakeCurrent
 * hands the record's vertex array to the api and resets it, even when the same context was current
 * already.
 */
#include "Runtime/GfxDevice/GLES/GlesContextSet.h"

#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

GlesContextSet::~GlesContextSet() = default;

void GlesContextSet::MakeCurrent(uintptr_t key, GlesApi& api)
{
    // Key 1 is an alias: if the first record was made under key 7, asking for 1 selects that one
    // and stores 7. In an empty set it creates a record like other keys.
    if (key == kMainContextKey && !m_Records.empty())
    {
        m_CurrentKey = m_MainKey;
        m_Current = m_Main;
    }
    else if (key != m_CurrentKey || m_Current == nullptr)
    {
        auto it = m_Records.find(key);
        if (it == m_Records.end())
        {
            auto record = std::make_unique<GlesContextRecord>(api, m_Device);
            if (GetGraphicsCaps().gles.useVertexArrayObjects && api.gl.GenVertexArrays != nullptr)
                api.gl.GenVertexArrays(1, &record->defaultVertexArray);
            it = m_Records.emplace(key, std::move(record)).first;
            if (m_Main == nullptr)
            {
                m_Main = it->second.get();
                m_MainKey = key;
            }
        }
        m_CurrentKey = key;
        m_Current = it->second.get();
    }
    api.SetContextDefaultVertexArray(m_Current->defaultVertexArray);
    api.Reset();
}

void GlesContextSet::ClearCurrent()
{
    m_CurrentKey = 0;
    m_Current = nullptr;
}

void GlesContextSet::DeleteVertexArrays(GlesApi& api)
{
    for (auto& [key, record] : m_Records)
    {
        if (record->defaultVertexArray != 0 && api.gl.DeleteVertexArrays != nullptr)
            api.gl.DeleteVertexArrays(1, &record->defaultVertexArray);
        // Zeroed so that a second call deletes nothing.
        record->defaultVertexArray = 0;
    }
}
