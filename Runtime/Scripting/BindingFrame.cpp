/*
 * Connects script objects with native ones for the bindings. Receivers are unwrapped through the
 * cached pointer, handle objects are checked against a set of live records, and a script
 * constructor's native object is produced, set up and bound. Failed receiver checks throw, while a
 * failed production returns null.
 */
#include "Runtime/Scripting/BindingFrame.h"

#include <unordered_set>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

Object& UnwrapNativeObject(scripting::ScriptObject* self)
{
    Object* object = GetWrapperCachedPtr(self);
    if (object == nullptr)
        ThrowNullReference();
    return *object;
}

struct HandleRecordSet::Records
{
    std::unordered_set<const void*> live;
};

HandleRecordSet::HandleRecordSet() : m_Records(new Records) {}
HandleRecordSet::~HandleRecordSet() { delete m_Records; }
void HandleRecordSet::Add(const void* record)
{
    if (record != nullptr)
        m_Records->live.insert(record);
}
void HandleRecordSet::Remove(const void* record) { m_Records->live.erase(record); }
bool HandleRecordSet::Contains(const void* record) const { return record != nullptr && m_Records->live.count(record) != 0; }

void* ReadHandleRecord(scripting::ScriptObject* self, const HandleRecordSet& liveRecords)
{
    // The cast gives null both for a null receiver and for another type, so one test covers both.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr || !liveRecords.Contains(handle->handlePtr))
        ThrowNullReferenceFormatted("GetRef");
    return handle->handlePtr;
}

Object* CreateNativeObjectForScript(scripting::ScriptObject* self, int32_t classID, MemoryLabel label, ScriptCreatedSetUp setUp,
                                    void* context)
{
    // Instance ID 0 asks for a new run-time (negative) instance ID.
    Object* object = ProduceObject(classID, 0, label, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    // Defaults come before setUp so that they cannot overwrite its values. The wrapper is bound
    // after setUp and before PostLoad, so PostLoad runs on an object that already has its script
    // side.
    object->ResetToDefaults();
    if (setUp != nullptr)
        setUp(*object, context);
    BindScriptingWrapper(self, object);
    object->PostLoad(kPostLoadCreated);
    return object;
}

void ReportBindingError(const char* message, int line)
{
    ReportMessage(message, 0, "", line, kLogModeError, 0);
}
