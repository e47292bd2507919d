/*
 * Keeps a record of each registered class, answers questions about names, bases and derivation
 * from it, and makes objects through the recorded factories. Classes first enter callbacks in a
 * table indexed by ClassID; RegisterAllClasses then runs the registration callbacks, which add
 * records, fills in table classes that have none, and builds a bit matrix for derivation tests.
 * The callback table and the registry are separate heap objects with separate lifetimes, each
 * reached through a global pointer that is null until first use. Derivation questions answer false
 * until RegisterAllClasses has run, while name and record lookups work as soon as a class is
 * registered.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/ClassIDTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
// Orders names by strcmp, so a comparison ends at the first null character in a name.
struct CStringLess
{
    bool operator()(const std::string& a, const std::string& b) const { return std::strcmp(a.c_str(), b.c_str()) < 0; }
};

struct ClassRegistryState
{
    std::map<int32_t, ClassRTTI> records;
    // The records of the class IDs below kClassIDCount by ID, so that the lookups of every produced or
    // loaded object index an array instead of walking the tree; records never move once made.
    std::vector<const ClassRTTI*> byID = std::vector<const ClassRTTI*>(size_t(kClassIDCount), nullptr);
    std::map<std::string, int32_t, CStringLess> nameIndex;
    // Bit (base + derived * kClassIDCount) is set when derived is base or derives from it.
    std::vector<uint32_t> derivedBits;
    // Zero until RegisterAllClasses sets it, which makes TestDerivedBit refuse every pair before
    // the matrix exists.
    int32_t classCount = 0;
};

// The callbacks of one ClassID; a slot whose four pointers are null counts as free.
struct ClassCallbackEntry
{
    ClassCallback registration;
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
};

ClassRegistryState* g_Registry = nullptr;
// Created on first use; it may be filled before the registry containers exist.
std::vector<ClassCallbackEntry>* g_ClassCallbacks = nullptr;

ClassRegistryState& Registry()
{
    // Registration may come before the start-up pass in odd set-ups (a tool's main); create then.
    if (g_Registry == nullptr)
        CreateClassRegistry();
    return *g_Registry;
}

// Reads one bit of the matrix. With a class count of 100, base 3 and derived 5 give bit 3 + 5 *
// 100 = 503, which is bit 23 of word 15.
bool TestDerivedBit(const ClassRegistryState& registry, int32_t derived, int32_t base)
{
    // The derived ID picks the row and the base ID the column, so a base past the count would
    // otherwise land in another class's row.
    if (derived < 0 || base < 0 || derived >= registry.classCount || base >= registry.classCount)
        return false;
    size_t bit = static_cast<size_t>(base) + static_cast<size_t>(derived) * static_cast<size_t>(registry.classCount);
    if (bit / 32 >= registry.derivedBits.size())
        return false;
    return (registry.derivedBits[bit / 32] >> (bit % 32)) & 1u;
}

// Marks the class as derived from itself and each of its ancestors.
void SetDerivedBits(ClassRegistryState& registry, const ClassRTTI& derived)
{
    // IDs outside the table have no row: LookupClassRTTI finds such a class, but IsDerivedFrom
    // answers false for it, even against itself.
    if (derived.classID < 0 || derived.classID >= kClassIDCount)
        return;
    // Follows the base pointers stored at registration, so the walk ends early at a class whose
    // base had no record at that time.
    for (const ClassRTTI* ancestor = &derived; ancestor != nullptr; ancestor = ancestor->base)
    {
        if (ancestor->classID < 0 || ancestor->classID >= kClassIDCount)
            continue;
        const size_t bit = static_cast<size_t>(ancestor->classID) + static_cast<size_t>(derived.classID) * kClassIDCount;
        registry.derivedBits[bit / 32] |= 1u << (bit % 32);
    }
}

// Registers a table class that registered nothing itself, after its base.
void RegisterKnownClass(const KnownClassType& known)
{
    if (LookupClassRTTI(known.classID) != nullptr)
        return;
    // The recursion climbs until it meets a registered base, because RegisterClassType stores a
    // null base pointer when the base has no record.
    if (LookupClassRTTI(known.baseClassID) == nullptr)
    {
        if (const KnownClassType* base = FindKnownClassType(known.baseClassID))
            RegisterKnownClass(*base);
        else if (known.baseClassID == ClassIDs::Object)
            RegisterObjectClassType();
    }
    RegisterClassType(known.classID, known.baseClassID, known.name, 0, nullptr, known.isAbstract);
}

// Compares a class's record with its table entry and only reports a mismatch; the record stays as
// registered.
void CheckAgainstKnownClass(const KnownClassType& known)
{
    const ClassRTTI* rtti = LookupClassRTTI(known.classID);
    if (rtti == nullptr)
        return;
    int32_t base = rtti->base != nullptr ? rtti->base->classID : -1;
    if (base != known.baseClassID || rtti->name != known.name)
    {
        std::string message = FormatToString("ClassID %d is registered as \"%s\" with base %d, but the ClassID table has \"%s\" with base %d",
                                             known.classID, rtti->name.c_str(), base, known.name, known.baseClassID);
        ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
    }
}

template<class Member>
void CallEach(Member member)
{
    // The table's size is read again after each call: a callback may register further classes.
    for (size_t i = 0; g_ClassCallbacks != nullptr && i < g_ClassCallbacks->size(); ++i)
    {
        // The pointer is copied out before the call, since a callback that grows the table can
        // move its entries. A class entered below the current index is not reached in this pass.
        ClassCallback callback = (*g_ClassCallbacks)[i].*member;
        if (callback != nullptr)
            callback();
    }
}
}

void CreateClassRegistry()
{
    if (g_Registry != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(ClassRegistryState), kMemBaseObject, alignof(ClassRegistryState), "", __LINE__);
    // Built by placement new in labelled memory, which is why DestroyClassRegistry calls the
    // destructor by hand and frees with the same label.
    g_Registry = new (memory) ClassRegistryState();
}

void DestroyClassRegistry()
{
    if (g_Registry == nullptr)
        return;
    // Ends the life of the ClassRTTI pointers and class names handed out so far.
    g_Registry->~ClassRegistryState();
    FreeWithLabel(g_Registry, kMemBaseObject);
    g_Registry = nullptr;
}

void RegisterClassCallbacks(int32_t classID, ClassCallback registration, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup)
{
    if (classID < 0)
        return;
    if (g_ClassCallbacks == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(std::vector<ClassCallbackEntry>), kMemBaseObject, 16, "", __LINE__);
        g_ClassCallbacks = new (memory) std::vector<ClassCallbackEntry>();
    }
    std::vector<ClassCallbackEntry>& table = *g_ClassCallbacks;
    // Entering ClassID 7 in an empty table makes 8 slots; 0 to 6 stay null and CallEach skips
    // them.
    if (table.size() <= static_cast<size_t>(classID))
        table.resize(static_cast<size_t>(classID) + 1, ClassCallbackEntry{});
    ClassCallbackEntry& entry = table[static_cast<size_t>(classID)];
    if (entry.registration != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr || entry.cleanup != nullptr)
    {
        char buffer[512];
        std::snprintf(buffer, sizeof(buffer), "ClassID: %d is already registered. ClassID's have to be unique", classID);
        ReportMessage(buffer, 0, "", __LINE__, kLogModeInternalError, 0);
    }
    entry = ClassCallbackEntry{registration, initialize, postInitialize, cleanup};
}

size_t GetClassCallbackTableSize()
{
    return g_ClassCallbacks != nullptr ? g_ClassCallbacks->size() : 0;
}

void RegisterClassType(int32_t classID, int32_t baseClassID, const char* name, int32_t size, ObjectFactory factory,
                       bool isAbstract, ObjectRunFactory runFactory, bool loadingThreadStep)
{
    ClassRegistryState& registry = Registry();
    if (registry.records.count(classID) != 0)
        return;
    // The base is looked up only here. Registering it later does not fill in a null pointer in
    // this record, so bases have to come first.
    auto baseIt = registry.records.find(baseClassID);
    const ClassRTTI* base = baseIt != registry.records.end() ? &baseIt->second : nullptr;
    // The run factory is dropped when there is no factory, so a non-null runFactory implies a
    // factory too.
    auto made = registry.records.emplace(classID, ClassRTTI{base, factory, factory != nullptr ? runFactory : nullptr, classID,
                                                               name != nullptr ? name : "", size, isAbstract,
                                                               loadingThreadStep});
    if (classID >= 0 && classID < kClassIDCount)
        registry.byID[size_t(classID)] = &made.first->second;
    // The first class to register a name keeps it, since emplace leaves an existing entry alone.
    registry.nameIndex.emplace(name != nullptr ? name : "", classID);
    // A class registered after the derivation table was built (a program's own class, added once the
    // engine runs) joins it at once.
    if (!registry.derivedBits.empty())
        SetDerivedBits(registry, made.first->second);
}

// Unlike RegisterKnownClass, this may run while other registration callbacks are still to come, so
// a base that has its own callback is registered through that.
void RegisterKnownClassType(int32_t classID)
{
    const KnownClassType* known = FindKnownClassType(classID);
    if (known == nullptr || LookupClassRTTI(classID) != nullptr)
        return;
    // The base is registered by its own entry when it has one, so that it keeps its size and factory.
    if (LookupClassRTTI(known->baseClassID) == nullptr)
    {
        // A negative base ID turns into a huge size_t and fails the size test below, so it cannot
        // index the table.
        const size_t base = static_cast<size_t>(known->baseClassID);
        if (g_ClassCallbacks != nullptr && base < g_ClassCallbacks->size() && (*g_ClassCallbacks)[base].registration != nullptr)
            (*g_ClassCallbacks)[base].registration();
        else if (known->baseClassID == ClassIDs::Object)
            RegisterObjectClassType();
        else
            RegisterKnownClassType(known->baseClassID);
    }
    RegisterClassType(known->classID, known->baseClassID, known->name, 0, nullptr, known->isAbstract);
}

void RegisterObjectClassType()
{
    // Passing -1 as the base leaves the base pointer null, which ends the ancestor walk in
    // SetDerivedBits.
    RegisterClassType(ClassIDs::Object, -1, "Object", static_cast<int32_t>(sizeof(Object)), nullptr, true);
}

void RegisterAllClasses()
{
    ClassRegistryState& registry = Registry();
    CallEach(&ClassCallbackEntry::registration);
    // The check comes before the gaps are filled, so that it looks at what the classes registered
    // themselves; records copied from the table would match it trivially.
    for (const KnownClassType& known : GetKnownClassTypes())
        CheckAgainstKnownClass(known);
    for (const KnownClassType& known : GetKnownClassTypes())
        RegisterKnownClass(known);

    // TestDerivedBit takes its row length from this count and SetDerivedBits uses kClassIDCount,
    // so the two must be equal.
    registry.classCount = kClassIDCount;
    const size_t bitCount = static_cast<size_t>(kClassIDCount) * kClassIDCount;
    // Rounds up to whole 32-bit words: 10000 bits take 313 words. Bits from an earlier run are
    // cleared.
    registry.derivedBits.assign((bitCount + 31) / 32, 0u);
    for (const auto& [derivedID, derived] : registry.records)
        SetDerivedBits(registry, derived);
}

// The pass goes by ClassID, not by derivation, so a class with a lower ID than its base is
// initialized before it.
void CallClassInitializers() { CallEach(&ClassCallbackEntry::initialize); }
void CallClassPostInitializers() { CallEach(&ClassCallbackEntry::postInitialize); }

void RunClassCleanups()
{
    if (g_ClassCallbacks == nullptr)
        return;
    // The table is freed only after the last clean-up, because CallEach reads it between calls.
    CallEach(&ClassCallbackEntry::cleanup);
    g_ClassCallbacks->~vector();
    FreeWithLabel(g_ClassCallbacks, kMemBaseObject);
    g_ClassCallbacks = nullptr;
}

const ClassRTTI* LookupClassRTTI(int32_t classID)
{
    if (g_Registry == nullptr)
        return nullptr;
    // In this range byID gives the full answer: null means unregistered, and the tree is not
    // searched.
    if (classID >= 0 && classID < kClassIDCount)
        return g_Registry->byID[size_t(classID)];
    auto it = g_Registry->records.find(classID);
    return it != g_Registry->records.end() ? &it->second : nullptr;
}

bool ClassHasLoadingThreadStep(int32_t classID)
{
    const ClassRTTI* rtti = LookupClassRTTI(classID);
    // An unregistered class answers true, so that a step it may need is not skipped.
    return rtti == nullptr || rtti->loadingThreadStep;
}

// The text belongs to the class record and lasts until DestroyClassRegistry.
const char* ClassIDToName(int32_t classID)
{
    const ClassRTTI* rtti = LookupClassRTTI(classID);
    return rtti != nullptr ? rtti->name.c_str() : "";
}

int32_t ClassNameToID(const char* name)
{
    if (name == nullptr || g_Registry == nullptr)
        return -1;
    auto it = g_Registry->nameIndex.find(name);
    return it != g_Registry->nameIndex.end() ? it->second : -1;
}

int32_t ClassNameToID(const std::string& name) { return ClassNameToID(name.c_str()); }

const char* GetClassName(const Object* object)
{
    return object != nullptr ? ClassIDToName(object->GetCachedClassID()) : "";
}

int32_t GetBaseClassID(int32_t classID)
{
    const ClassRTTI* rtti = LookupClassRTTI(classID);
    return rtti != nullptr && rtti->base != nullptr ? rtti->base->classID : 0;
}

bool IsDerivedFrom(int32_t derived, int32_t base)
{
    return g_Registry != nullptr && TestDerivedBit(*g_Registry, derived, base);
}

// Before RegisterAllClasses this appends nothing, not even classID itself. Earlier contents of
// result are kept, so a caller that reuses its vector clears it first, as EnterRules does.
void FindDerivedClassIDs(int32_t classID, std::vector<int32_t>& result, bool skipAbstract)
{
    if (g_Registry == nullptr)
        return;
    for (const auto& [id, rtti] : g_Registry->records)
        if (TestDerivedBit(*g_Registry, id, classID) && (!skipAbstract || !rtti.isAbstract))
            result.push_back(id);
}

int32_t GetHighestRegisteredClassID()
{
    if (g_Registry == nullptr || g_Registry->records.empty())
        return -1;
    // The map is sorted by ClassID, so its last record has the highest.
    return g_Registry->records.rbegin()->first;
}

Object* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRTTI* rtti = LookupClassRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr)
        return nullptr;
    Object* object = rtti->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->SetInstanceID(instanceID);
        // GetClassName reads the cached ClassID, so it is stored before the object goes into the
        // map.
        object->CacheClassID();
        // Under a mode other than these two, the object has its ID but is not entered in the map
        // here.
        if (mode == kCreateObjectDefault)
            InsertIntoInstanceIDMapLocked(object);
        else if (mode == kCreateObjectNoLock)
            InsertIntoInstanceIDMap(object);
    }
    else if (mode == kCreateObjectNoLock)
    {
        object->SetInstanceID(NextRunTimeInstanceIDNoLock());
        object->CacheClassID();
        InsertIntoInstanceIDMap(object);
    }
    else
    {
        // Reached with instance ID 0 in the default mode and in each other mode except
        // kCreateObjectNoLock.
        AssignNewInstanceID(object);
    }
    return object;
}
