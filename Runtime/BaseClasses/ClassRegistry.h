#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Object.h"

using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);
// Makes up to count objects of one class at once, as count calls of the class's factory would, into
// out; answers how many it made (fewer only when memory ran out).
using ObjectRunFactory = size_t (*)(MemoryLabel label, ObjectCreationMode mode, Object** out, size_t count);
using ClassCallback = void (*)();

// One registered class.
struct ClassRTTI
{
    const ClassRTTI* base; // null for Object
    ObjectFactory factory; // null for abstract classes and for classes whose code is not in the build
    ObjectRunFactory runFactory; // null without factory, or when the factory makes runs one by one
    int32_t classID;
    std::string name;
    int32_t size;
    bool isAbstract;
    // Objects of the class have a loading-thread step of their own (PostLoadOnLoadingThread does
    // something); when false, loading skips the call.
    bool loadingThreadStep = true;
};

// Enters a class's callbacks (each may be null) in the class callback table. A second entry for one
// ClassID is reported and replaces the first.
void RegisterClassCallbacks(int32_t classID, ClassCallback registration, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup);
// Enters a class record; nothing when the ClassID is registered already. The base pointer is the base's
// record when that is registered. Without a run factory, a class with a factory makes its runs one
// object at a time through it. loadingThreadStep false: the class keeps Object's loading-thread step,
// which does nothing.
void RegisterClassType(int32_t classID, int32_t baseClassID, const char* name, int32_t size, ObjectFactory factory,
                       bool isAbstract, ObjectRunFactory runFactory = nullptr, bool loadingThreadStep = true);
void RegisterObjectClassType();
// Enters a class of the ClassID table whose code is not in the build (after its base): ID, base, name and
// abstract flag, no factory and size 0, so producing it gives null.
void RegisterKnownClassType(int32_t classID);

// Calls every registration function in ClassID order, registers the classes of the ClassID table that
// registered nothing themselves (without factories), and builds the derived-from matrix.
void RegisterAllClasses();
void CallClassInitializers();
void CallClassPostInitializers();
// Calls the clean-up functions, then frees the callback table.
void RunClassCleanups();

const ClassRTTI* LookupClassRTTI(int32_t classID);
// Whether objects of the class may have a loading-thread step: false only for a registered class
// that keeps Object's, which does nothing.
bool ClassHasLoadingThreadStep(int32_t classID);
// The class name, or the empty text for an unregistered ClassID.
const char* ClassIDToName(int32_t classID);
// -1 when no class has the name (compared exactly).
int32_t ClassNameToID(const char* name);
int32_t ClassNameToID(const std::string& name);
const char* GetClassName(const Object* object);
// The base's ClassID; 0 for a class without base or not registered.
int32_t GetBaseClassID(int32_t classID);
// Whether `derived` is `base` or derives from it. False outside the ClassID space; defined for registered
// classes after RegisterAllClasses.
bool IsDerivedFrom(int32_t derived, int32_t base);
// Appends, in ascending order, every registered ClassID that is or derives from classID.
void FindDerivedClassIDs(int32_t classID, std::vector<int32_t>& result, bool skipAbstract);
// Entries of the class callback table (ClassID + 1 of the highest entered ClassID).
size_t GetClassCallbackTableSize();
// The highest registered ClassID (-1 when none).
int32_t GetHighestRegisteredClassID();

// Creates an object through its class's factory and registers it according to the mode (see
// ObjectCreationMode). Null for unregistered and abstract classes.
Object* ProduceObject(int32_t classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode);

// The registry containers, created and freed by the object model's start-up entry.
void CreateClassRegistry();
void DestroyClassRegistry();
