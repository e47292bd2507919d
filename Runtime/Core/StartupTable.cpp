#include "Runtime/Core/StartupTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Constant-initialised before any static constructor runs, so registrations from any translation unit are safe.
constinit StartupTable g_StartupTable;

void CopyIdentifier(char (&target)[32], const char* text)
{
    std::memset(target, 0, sizeof(target));
    if (text != nullptr)
        std::strncpy(target, text, sizeof(target) - 1);
}

void CreateIfMissing(void* userData)
{
    CreateLabelledStaticObject(static_cast<LabelledStaticRecord*>(userData));
}

void DestroyIfPresent(void* userData)
{
    auto* record = static_cast<LabelledStaticRecord*>(userData);
    if (record->object != nullptr)
        record->destroy(record);
}
}

void StartupTable::Register(StartupFunction startup, CleanupFunction cleanup, int order, void* userData)
{
    if (m_Count >= kStartupTableCapacity)
    {
        // Static registrations outgrew the table: a build error, but say so before stopping.
        std::fprintf(stderr, "Start-up table is full (%d entries); cannot register another start-up entry.\n", kStartupTableCapacity);
        std::fflush(stderr);
        std::abort();
    }
    m_Entries[m_Count] = Entry{order, userData, startup, cleanup, false};
    ++m_Count;
}

void StartupTable::RunStartup()
{
    // Not stable: entries of equal order run in no defined order.
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again after every call: entries registered by a start-up function run in this pass.
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].startup != nullptr && !m_Entries[i].done)
        {
            m_Entries[i].done = true;
            m_Entries[i].startup(m_Entries[i].userData);
        }
    }
}

void StartupTable::RunCleanup()
{
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
}

void RegisterStartupCleanupCallbacks(StartupFunction startup, CleanupFunction cleanup, int order, void* userData)
{
    g_StartupTable.Register(startup, cleanup, order, userData);
}

void RunStartupCallbacks() { g_StartupTable.RunStartup(); }
void RunCleanupCallbacks() { g_StartupTable.RunCleanup(); }
int GetStartupTableCount() { return g_StartupTable.GetCount(); }

void CreateLabelledStaticObject(LabelledStaticRecord* record)
{
    if (record->object == nullptr)
        record->create(record);
}

void InitLabelledStaticObject(LabelledStaticRecord* record, const char* area, const char* name, int createMode, int order)
{
    CopyIdentifier(record->area, area);
    CopyIdentifier(record->name, name);
    if (createMode == kCreateNow)
        CreateLabelledStaticObject(record);
    RegisterStartupCleanupCallbacks(createMode == kCreateInStartupPass ? &CreateIfMissing : nullptr, &DestroyIfPresent, order, record);
}
