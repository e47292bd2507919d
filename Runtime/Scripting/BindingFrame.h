#pragma once
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

class Object;
class ScriptingHandleObject;
namespace scripting
{
class ScriptObject;
}

// What every native binding shares: reaching the native object of a script receiver, reading the
// record of a handle object, building the native object of a script constructor and logging a
// failure that lets the script continue.

// The receiver's native object: one load of the wrapper's cached pointer and one test. A null receiver
// or one whose native object is gone raises System.NullReferenceException with an empty message.
// Never searches by instance ID.
Object& UnwrapNativeObject(scripting::ScriptObject* self);

// The live records of one handle class. A record joins when its Init allocates it and leaves when its
// Cleanup frees it, so a handle read never follows an address that is not one of them.
class HandleRecordSet
{
public:
    HandleRecordSet();
    ~HandleRecordSet();
    HandleRecordSet(const HandleRecordSet&) = delete;
    HandleRecordSet& operator=(const HandleRecordSet&) = delete;

    void Add(const void* record);
    void Remove(const void* record);
    bool Contains(const void* record) const;

private:
    struct Records;
    Records* m_Records;
};

// The receiver's record: System.NullReferenceException "GetRef" when the receiver is null, is not a
// handle object, its handlePtr is null or names no live record of the class.
void* ReadHandleRecord(scripting::ScriptObject* self, const HandleRecordSet& liveRecords);

// The native object of a script constructor: produced under the label, given a new instance ID, put to
// its defaults, set up by the class (setUp may be null), bound to the script object under construction
// as its only wrapper and post-loaded as a new object. Null when the class cannot be produced.
using ScriptCreatedSetUp = void (*)(Object& object, void* context);
Object* CreateNativeObjectForScript(scripting::ScriptObject* self, int32_t classID, MemoryLabel label,
                                    ScriptCreatedSetUp setUp = nullptr, void* context = nullptr);

// A failure that the script continues after: logged as an error (error number 0, no file, the
// binding's line). The binding then returns its default.
void ReportBindingError(const char* message, int line);
