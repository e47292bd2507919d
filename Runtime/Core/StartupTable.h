#pragma once
#include <cstdint>
#include <new>

#include "Runtime/Memory/Allocation.h"

// Global registries and pools are created by the start-up pass and destroyed by the clean-up pass,
// under their own memory label, instead of by static constructors and destructors.

using StartupFunction = void (*)(void* userData);
using CleanupFunction = void (*)(void* userData);

constexpr int kStartupTableCapacity = 350;

// A fixed table of start-up and clean-up pairs. The process has one (behind the free functions
// below); tests make their own. Constant-initialised, so static initialisers may register at any time.
class StartupTable
{
public:
    void Register(StartupFunction startup, CleanupFunction cleanup, int order, void* userData);
    void RunStartup();
    void RunCleanup();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order;
        void* userData;
        StartupFunction startup;
        CleanupFunction cleanup;
        bool done;
    };
    Entry m_Entries[kStartupTableCapacity] = {};
    int m_Count = 0;
};

// Appends an entry; a full table ends the process after logging why.
void RegisterStartupCleanupCallbacks(StartupFunction startup, CleanupFunction cleanup, int order, void* userData);
// Runs, in ascending order, every start-up function that has not run yet; entries added meanwhile run too.
void RunStartupCallbacks();
// Runs every clean-up function, last entry first.
void RunCleanupCallbacks();
int GetStartupTableCount();

// Registers its pair during static initialisation (order 0 unless given, no user data).
struct StartupCallbackRegistrar
{
    StartupCallbackRegistrar(StartupFunction startup, CleanupFunction cleanup, int order = 0)
    {
        RegisterStartupCleanupCallbacks(startup, cleanup, order, nullptr);
    }
};

enum LabelledStaticCreateMode
{
    kCreateNow = 0,
    kCreateInStartupPass = 1,
    kCreateOnFirstUse = 2,
};

// The record of one labelled static object: the owned object, its allocation label and alignment,
// and two identifying texts (cut to 31 characters).
struct LabelledStaticRecord
{
    void* object;
    MemoryLabel label;
    uint64_t alignment;
    char area[32];
    char name[32];
    void (*create)(LabelledStaticRecord* record);
    void (*destroy)(LabelledStaticRecord* record);
};

void InitLabelledStaticObject(LabelledStaticRecord* record, const char* area, const char* name, int createMode, int order);
// Creates the object when the record holds none yet.
void CreateLabelledStaticObject(LabelledStaticRecord* record);

// A global that owns one T created by the start-up pass (or now, or on first use) and destroyed by
// the clean-up pass. Get() is null before creation and after clean-up.
template<class T>
class LabelledStatic
{
public:
    LabelledStatic(MemoryLabel label, const char* area, const char* name, int createMode, int order = 0)
    {
        m_Record.object = nullptr;
        m_Record.label = label;
        m_Record.alignment = alignof(T) > 16 ? alignof(T) : 16;
        m_Record.create = &Create;
        m_Record.destroy = &Destroy;
        InitLabelledStaticObject(&m_Record, area, name, createMode, order);
    }
    T* Get() const { return static_cast<T*>(m_Record.object); }
    // For objects created on first use.
    T& GetOrCreate()
    {
        CreateLabelledStaticObject(&m_Record);
        return *Get();
    }
    const LabelledStaticRecord& GetRecord() const { return m_Record; }

private:
    static void Create(LabelledStaticRecord* record)
    {
        void* memory = AllocateWithLabel(sizeof(T), record->label, static_cast<size_t>(record->alignment), "", __LINE__);
        record->object = new (memory) T();
    }
    static void Destroy(LabelledStaticRecord* record)
    {
        static_cast<T*>(record->object)->~T();
        FreeWithLabel(record->object, record->label);
        record->object = nullptr;
    }

    LabelledStaticRecord m_Record;
};
