/*
 * Drives script iterators as coroutines: a step calls MoveNext once, and the value then yielded
 * decides what resumes the next step. CreateCoroutine makes the record and runs its first step at
 * once. After that RunCoroutine, ProcessCoroutineCurrent and HandleCoroutineYield hand it to a
 * delayed call, a download, a loading operation or another coroutine. Whatever is to resume the
 * record holds a reference on it, so a step that arranges nothing lets the count fall to zero,
 * where ReleaseCoroutine ends the coroutine. Stopping cancels scheduled steps first and then
 * detaches the record from its behaviour's list. Calls by method name convert a single argument
 * here when they can and otherwise leave it to a script-side helper.
 */
#include "Runtime/Scripting/Coroutine.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Web/WWW.h"

namespace
{
constexpr int32_t kNextFrameMode = kRunNotThisFrame | kRunAfterUpdate;

// Null until a table is installed, which HandleCoroutineYield tests. The two functions that let go
// of an operation call through it untested, because a record only gets an operation after the
// table was found here.
const CoroutineOperationHooks* g_CoroutineOperationHooks = nullptr;

void RunCoroutine(Coroutine* coroutine);

scripting::ScriptObject* ObjectOf(const scripting::Value& value)
{
    return value.GetKind() == scripting::ValueKind::Object ? value.GetObject() : nullptr;
}

void Link(ScriptBehaviour& owner, Coroutine* coroutine)
{
    // Appends at the tail, so the list keeps start order and a search from the head meets the
    // earliest started coroutine first.
    coroutine->prev = owner.m_CoroutineLast;
    coroutine->next = nullptr;
    if (owner.m_CoroutineLast != nullptr)
        owner.m_CoroutineLast->next = coroutine;
    else
        owner.m_CoroutineFirst = coroutine;
    owner.m_CoroutineLast = coroutine;
    coroutine->linked = true;
}

void Unlink(Coroutine* coroutine)
{
    // One record can come here twice, from StopCoroutineInternal and again from its last release.
    // The linked flag makes the second call do nothing; the owner is needed because both list ends
    // live in the behaviour.
    if (!coroutine->linked || coroutine->owner == nullptr)
    {
        coroutine->linked = false;
        return;
    }
    ScriptBehaviour& owner = *coroutine->owner;
    if (coroutine->prev != nullptr)
        coroutine->prev->next = coroutine->next;
    else
        owner.m_CoroutineFirst = coroutine->next;
    if (coroutine->next != nullptr)
        coroutine->next->prev = coroutine->prev;
    else
        owner.m_CoroutineLast = coroutine->prev;
    coroutine->prev = nullptr;
    coroutine->next = nullptr;
    coroutine->linked = false;
}

// Ends the record's wait on a loading operation: forgets the operation's callback when it has not run,
// and lets go of the operation.
void DropOperationWait(Coroutine* coroutine, bool callbackPending)
{
    void* operation = coroutine->waitingOnOperation;
    if (operation == nullptr)
        return;
    // Emptied before the hooks are called, so the same wait can not be dropped twice. The callback
    // is cleared while the operation is still retained, and the release comes last.
    coroutine->waitingOnOperation = nullptr;
    if (callbackPending)
        g_CoroutineOperationHooks->clearCallback(operation);
    g_CoroutineOperationHooks->release(operation);
}

void ReleaseCoroutine(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    // Callers must treat the record as gone after this call unless they hold another reference,
    // since reaching zero normally deletes it.
    if (--coroutine->refCount > 0)
        return;
    coroutine->done = true;
    // A waiter still attached at this point means the coroutine was stopped or threw, as a normal
    // end detaches it in RunCoroutine. The waiter is not resumed; it only loses the reference its
    // wait held, which can end it in turn, and so on along a chain of waiters.
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->waitingOn = nullptr;
        ReleaseCoroutine(waiter);
    }
    if (Coroutine* waitedFor = coroutine->waitingOn)
    {
        waitedFor->waiter = nullptr;
        coroutine->waitingOn = nullptr;
    }
    Unlink(coroutine);
    DropOperationWait(coroutine, true);
    // The iterator goes even when the record itself has to stay for a script-side handle. Such a
    // record remains with done set, so a later yield on the handle sees that it finished.
    coroutine->enumerator = nullptr;
    if (!coroutine->referencedByManaged)
        delete coroutine;
}

void ContinueCoroutine(Object* object, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    // A stopped coroutine has no owner, and an owner that no longer exists does not match the
    // object passed in. In both cases the step is reported and not run.
    if (coroutine->owner != nullptr && object == coroutine->owner)
        RunCoroutine(coroutine);
    else
        ReportMessage("Coroutine continue failure", 0, "", __LINE__, kLogModeError, object != nullptr ? object->GetInstanceID() : 0);
}

// The completion callback of an operation the coroutine waits for. The wait is over; the operation is
// let go only in the clean-up that follows, as the operation is still running its completion.
void ContinueAfterOperation(Object* object, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    // Moved aside before the step runs, because the step may yield a new operation. If A completes
    // and the step yields B, waitingOnOperation holds B while completedOperation holds A, and the
    // clean-up lets go of A alone.
    coroutine->completedOperation = coroutine->waitingOnOperation;
    coroutine->waitingOnOperation = nullptr;
    ContinueCoroutine(object, userData);
}

// The clean-up of that callback, after it ran or when the operation was dropped (or the owner was
// gone) without running it: the operation and the callback's reference on the record go.
void ReleaseOperationWait(void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    // A set completedOperation tells that the callback ran. Otherwise the wait is still recorded
    // in waitingOnOperation and is dropped here, without clearing a callback that is already being
    // disposed of.
    if (void* completed = coroutine->completedOperation)
    {
        coroutine->completedOperation = nullptr;
        g_CoroutineOperationHooks->release(completed);
    }
    else
        DropOperationWait(coroutine, false);
    ReleaseCoroutine(coroutine);
}

void ScheduleStep(Coroutine* coroutine, int32_t mode, float delay)
{
    // Counted before the call is handed over. ReleaseCoroutine goes along as the clean-up and
    // gives this reference back, so it must not be released here as well.
    ++coroutine->refCount;
    ScheduleDelayedCall(&ContinueCoroutine, coroutine->owner, coroutine, &ReleaseCoroutine, mode, delay, 0.0f);
}

int32_t OwnerID(const Coroutine* coroutine) { return coroutine->owner != nullptr ? coroutine->owner->GetInstanceID() : 0; }

float SecondsOf(scripting::ScriptObject* object)
{
    // The seconds are read from the object's storage, not through a named field: the first
    // non-static float found wins, searching the object's own class before its parents. A field
    // holding 2.5 gives a delay of 2.5; a class without such a field gives 0.
    for (const scripting::ScriptClass* c = ManagedObjectClass(object); c != nullptr; c = c->GetParent())
        for (const scripting::ScriptField* field : c->GetDeclaredFields())
            if (!field->IsStatic() && field->IsStoredAs(typeid(float)))
                return *static_cast<float*>(field->GetAddress(object));
    return 0.0f;
}

Coroutine* RecordOfHandle(scripting::ScriptObject* object)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(object);
    return handle != nullptr ? static_cast<Coroutine*>(handle->handlePtr) : nullptr;
}

void HandleCoroutineYield(Coroutine* coroutine, const scripting::Value& value)
{
    // Values that are not objects, such as a yielded number, leave object and valueClass null.
    // Every class test below then fails and the coroutine resumes at the next frame.
    scripting::ScriptObject* object = ObjectOf(value);
    const scripting::ScriptClass* valueClass = object != nullptr ? ManagedObjectClass(object) : nullptr;
    ScriptingManager* manager = GetScriptingManager();
    const CommonScriptingClasses* common = manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    auto derives = [&](const scripting::ScriptClass* base) {
        return valueClass != nullptr && base != nullptr && valueClass->IsSubclassOf(base, false);
    };
    if (common != nullptr && derives(common->waitForSeconds))
    {
        ScheduleStep(coroutine, kNextFrameMode, SecondsOf(object));
        return;
    }
    if (common != nullptr && derives(common->waitForFixedUpdate))
    {
        ScheduleStep(coroutine, kRunAfterFixedStep, 0.0f);
        return;
    }
    if (common != nullptr && derives(common->waitForEndOfFrame))
    {
        ScheduleStep(coroutine, kRunAtEndOfFrame, -1.0f);
        return;
    }
    if (common != nullptr && derives(common->coroutine))
    {
        Coroutine* other = RecordOfHandle(object);
        // Nothing is left to wait for, so the next step runs at once within this call instead of
        // at the next frame. An iterator that keeps yielding finished coroutines therefore nests
        // one RunCoroutine inside another.
        if (other == nullptr || other->done)
        {
            RunCoroutine(coroutine);
            return;
        }
        // There is room for one waiter per record. A second one gets no reference and no scheduled
        // step, so it ends when the caller's reference goes.
        if (other->waiter != nullptr)
        {
            ReportMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another "
                          "coroutine!",
                          0, "", __LINE__, kLogModeInfo, OwnerID(coroutine));
            return;
        }
        // The reference belongs to the wait. It is given back by RunCoroutine when the other
        // coroutine finishes, by ReleaseCoroutine when that one ends otherwise, or by
        // StopCoroutineInternal when this one is stopped.
        ++coroutine->refCount;
        other->waiter = coroutine;
        coroutine->waitingOn = other;
        return;
    }
    // A download resumes the coroutine in the frame in which it is found done; without its request
    // (disposed) nothing resumes it.
    if (common != nullptr && derives(common->www))
    {
        auto* handle = dynamic_cast<ScriptingHandleObject*>(object);
        if (auto* request = handle != nullptr ? static_cast<WWW*>(handle->handlePtr) : nullptr)
        {
            // Taken only when there is a request to give it back through the clean-up. Without a
            // request the record gains no reference and ends with the caller's.
            ++coroutine->refCount;
            request->CallWhenDone(&ContinueCoroutine, coroutine->owner, coroutine, &ReleaseCoroutine);
        }
        return;
    }
    const CoroutineOperationHooks* operations = g_CoroutineOperationHooks;
    void* operation = operations != nullptr && common != nullptr && derives(common->asyncOperation) ? operations->find(object) : nullptr;
    // An operation that is already done, or one that can not be found, takes the ordinary
    // next-frame path at the end of the function.
    if (operation != nullptr && !operations->isDone(operation))
    {
        if (!operations->hasCallback(operation))
        {
            // Two separate holds: the callback's reference on the record, returned by
            // ReleaseOperationWait, and the record's hold on the operation. Both are in place
            // before the callback is installed.
            ++coroutine->refCount;
            operations->retain(operation);
            coroutine->waitingOnOperation = operation;
            operations->setCallback(operation, &ContinueAfterOperation, coroutine->owner, coroutine, &ReleaseOperationWait);
            return;
        }
        // After the report control falls through to the next-frame step, so the coroutine carries
        // on without waiting for the operation.
        ReportMessage("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can "
                      "only be yielded once.",
                      0, "", __LINE__, kLogModeError, OwnerID(coroutine));
    }
    ScheduleStep(coroutine, kNextFrameMode, 0.0f);
}

void ProcessCoroutineCurrent(Coroutine* coroutine)
{
    scripting::Value current;
    try
    {
        // Current is script code and may throw. The exception is logged and nothing is scheduled,
        // so the coroutine ends once the caller's reference is released.
        current = coroutine->enumerator->Current();
    }
    catch (...)
    {
        LogScriptException(std::current_exception(), OwnerID(coroutine));
        return;
    }
    if (current.IsNull())
    {
        ScheduleStep(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    HandleCoroutineYield(coroutine, current);
}

void RunCoroutine(Coroutine* coroutine)
{
    // Keeps the record alive through MoveNext, where the script may stop this very coroutine and
    // thereby drop the other references.
    ++coroutine->refCount;
    bool more = false;
    bool threw = false;
    try
    {
        more = coroutine->enumerator->MoveNext();
    }
    catch (...)
    {
        threw = true;
        LogScriptException(std::current_exception(), OwnerID(coroutine));
    }
    // Read before the release, as the record may not exist afterwards. A value of 1 means this run
    // held the last reference, so the release below ends the coroutine and the function must
    // return without reading it again.
    const int32_t held = coroutine->refCount;
    // Nothing else may touch the record after this release when it was the last reference.
    Coroutine* waiter = !threw && !more && held > 1 ? coroutine->waiter : nullptr;
    if (waiter != nullptr)
    {
        // The pair is taken apart before the waiter runs. Left attached, the waiter would lose its
        // reference a second time when the finished record reaches zero.
        coroutine->waiter = nullptr;
        waiter->waitingOn = nullptr;
    }
    const bool owned = coroutine->owner != nullptr;
    ReleaseCoroutine(coroutine);
    // After an exception the iterator is not asked for Current and no step is scheduled. The
    // waiter stays attached, so the final release drops it without resuming it.
    if (held == 1 || threw)
        return;
    if (!more)
    {
        if (waiter != nullptr)
        {
            // The waiter's next step runs directly, in the same call in which the awaited
            // coroutine finished. The release that follows returns the reference taken when the
            // wait began, whether or not the step ran.
            if (waiter->owner != nullptr)
                RunCoroutine(waiter);
            ReleaseCoroutine(waiter);
        }
        return;
    }
    // A step that stopped its own coroutine has cleared the owner, so whatever it yielded is
    // ignored.
    if (owned && coroutine->owner != nullptr)
        ProcessCoroutineCurrent(coroutine);
}

void StopCoroutineInternal(Coroutine* coroutine)
{
    // Has to precede clearing the owner, since Unlink finds the list through it and would
    // otherwise leave the record in the behaviour's list.
    Unlink(coroutine);
    coroutine->owner = nullptr;
    // The reference held by the wait is returned here, because once the link is cut the other
    // coroutine no longer knows of this one. That can be the last reference, so a caller that uses
    // the record afterwards must hold its own.
    if (Coroutine* waitedFor = coroutine->waitingOn)
    {
        waitedFor->waiter = nullptr;
        coroutine->waitingOn = nullptr;
        ReleaseCoroutine(coroutine);
    }
    // A stopped coroutine is not resumed by the operation: the callback goes, and the reference it held.
    else if (coroutine->waitingOnOperation != nullptr)
    {
        DropOperationWait(coroutine, true);
        ReleaseCoroutine(coroutine);
    }
}

struct NameMatch
{
    const char* name;
};

bool MatchesName(void* userData, void* matchData)
{
    // The cast relies on CancelSteps asking only for calls to ContinueCoroutine, which
    // ScheduleStep always gives the record as user data.
    auto* coroutine = static_cast<Coroutine*>(userData);
    const char* name = static_cast<NameMatch*>(matchData)->name;
    return coroutine->method != nullptr && coroutine->method->GetName() == name;
}

bool MatchesEnumerator(void* userData, void* matchData)
{
    // matchData must be the IEnumerator pointer that AsEnumerator returned. The script object's
    // own pointer may have a different address after the dynamic_cast and would then not match.
    return static_cast<Coroutine*>(userData)->enumerator.Get() == matchData;
}

bool MatchesRecord(void* userData, void* matchData) { return userData == matchData; }

void CancelSteps(ScriptBehaviour& behaviour, DelayedCallMatcher matcher, void* matchData)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelDelayedCalls(behaviour.GetInstanceID(), &ContinueCoroutine, matcher, matchData);
}

scripting::IEnumerator* AsEnumerator(scripting::ScriptObject* object)
{
    return object != nullptr ? dynamic_cast<scripting::IEnumerator*>(object) : nullptr;
}

bool IsEnumeratorMethod(const scripting::ScriptMethod* method)
{
    // The declared return type decides, not the object returned. A method declared to return
    // something else starts no coroutine, even when the object it hands back is an iterator.
    return method != nullptr && method->GetReturnType() == scripting::ClassOf<scripting::IEnumerator>();
}

const char* OwnerName(ScriptBehaviour& behaviour) { return behaviour.GetName(); }

std::string ClassNameOf(ScriptBehaviour& behaviour)
{
    const scripting::ScriptClass* scriptClass = behaviour.GetScriptClass();
    return scriptClass != nullptr ? scriptClass->GetName() : std::string();
}
} // namespace

// The table has to stay installed while a coroutine waits on an operation, since ending that wait
// calls through it.
void SetCoroutineOperationHooks(const CoroutineOperationHooks* hooks) { g_CoroutineOperationHooks = hooks; }

const CoroutineOperationHooks* GetCoroutineOperationHooks() { return g_CoroutineOperationHooks; }

Coroutine* CreateCoroutine(ScriptBehaviour& behaviour, scripting::ScriptObject* enumerator, const scripting::ScriptMethod* method)
{
    scripting::IEnumerator* iterator = AsEnumerator(enumerator);
    if (iterator == nullptr)
    {
        const std::string message = method != nullptr ? FormatToString("Coroutine '%s' couldn't be started!", method->GetName().c_str())
                                                      : std::string("Coroutine couldn't be started!");
        ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeInfo, behaviour.GetInstanceID());
        return nullptr;
    }
    auto* coroutine = new Coroutine();
    coroutine->refCount = 1;
    coroutine->enumerator = iterator;
    coroutine->method = method;
    coroutine->owner = &behaviour;
    Link(behaviour, coroutine);
    // The first step runs before the caller gets the record, so the script can already have
    // finished, failed or stopped the coroutine by then.
    RunCoroutine(coroutine);
    // Read before the start reference is returned, which may delete the record. If the first step
    // yields null, the scheduled step brings the count to 2 and the record is returned. If the
    // iterator ends at once the count is 1, the release ends it, and the answer is null.
    const int32_t held = coroutine->refCount;
    ReleaseCoroutine(coroutine);
    return held >= 2 ? coroutine : nullptr;
}

Coroutine* StartCoroutineManaged(ScriptBehaviour& behaviour, scripting::ScriptObject* enumerator)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    // The activity test stands here and in StartCoroutineByName, not in CreateCoroutine. A
    // coroutine started through InvokeMethodOrCoroutine directly is not subject to it.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        ReportMessage(FormatToString("Coroutine couldn't be started because the the game object '%s' is inactive!", OwnerName(behaviour))
                          .c_str(),
                      0, "", __LINE__, kLogModeError, behaviour.GetInstanceID());
        return nullptr;
    }
    return CreateCoroutine(behaviour, enumerator, nullptr);
}

Coroutine* StartCoroutineByName(ScriptBehaviour& behaviour, const char* methodName, const scripting::Value* argument)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
    {
        ReportMessage(FormatToString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", methodName,
                                     OwnerName(behaviour))
                          .c_str(),
                      0, "", __LINE__, kLogModeError, behaviour.GetInstanceID());
        return nullptr;
    }
    const scripting::ScriptMethod* method = behaviour.FindInstanceMethod(methodName);
    if (method == nullptr)
    {
        ReportMessage(FormatToString("Coroutine '%s' couldn't be started!", methodName).c_str(), 0, "", __LINE__, kLogModeError,
                      behaviour.GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutine(behaviour, method, argument);
}

scripting::Ref<scripting::ScriptObject> WrapCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptClass* handleClass = manager != nullptr ? manager->GetCommonClasses().coroutine : nullptr;
    if (handleClass == nullptr)
        return nullptr;
    scripting::Ref<scripting::ScriptObject> made = NewManagedObject(handleClass);
    auto* handle = dynamic_cast<ScriptingHandleObject*>(made.Get());
    if (handle == nullptr)
        return nullptr;
    handle->handlePtr = coroutine;
    // From here on the record's memory has two holders. Reaching a count of zero no longer deletes
    // it; the handle's clean-up does.
    coroutine->referencedByManaged = true;
    return made;
}

void CleanupCoroutineFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->referencedByManaged)
        return;
    // Whichever side lets go last deletes the record. While references remain only the flag is
    // cleared, and ReleaseCoroutine then deletes at zero.
    if (coroutine->refCount > 0)
        coroutine->referencedByManaged = false;
    else
        delete coroutine;
}

void StopCoroutineByName(ScriptBehaviour& behaviour, const char* name)
{
    NameMatch match{name};
    // Steps go first. A record whose only reference was its scheduled step ends as that reference
    // is returned and leaves the list by itself; the loop is for one that is still listed, for
    // instance because it waits on another coroutine.
    CancelSteps(behaviour, &MatchesName, &match);
    for (Coroutine* c = behaviour.m_CoroutineFirst; c != nullptr; c = c->next)
        if (c->method != nullptr && c->method->GetName() == name)
        {
            StopCoroutineInternal(c);
            return;
        }
}

void StopCoroutineByEnumerator(ScriptBehaviour& behaviour, scripting::ScriptObject* enumerator)
{
    scripting::IEnumerator* iterator = AsEnumerator(enumerator);
    if (iterator == nullptr)
        return;
    CancelSteps(behaviour, &MatchesEnumerator, iterator);
    for (Coroutine* c = behaviour.m_CoroutineFirst; c != nullptr; c = c->next)
        if (c->enumerator.Get() == iterator)
        {
            // The record may be deleted by this call, so the loop returns at once instead of
            // reading its next pointer.
            StopCoroutineInternal(c);
            return;
        }
}

void StopCoroutineByHandle(ScriptBehaviour& behaviour, Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // Only a record of this behaviour's own list is touched.
    bool found = false;
    // Compares addresses only, so the record passed in is not read until it is known to be in this
    // list.
    for (Coroutine* c = behaviour.m_CoroutineFirst; c != nullptr && !found; c = c->next)
        found = c == coroutine;
    if (!found)
        return;
    // Cancelling the step can return the last other reference, which would delete the record
    // before StopCoroutineInternal uses it.
    coroutine->refCount += 1;
    CancelSteps(behaviour, &MatchesRecord, coroutine);
    StopCoroutineInternal(coroutine);
    ReleaseCoroutine(coroutine);
}

void StopAllCoroutines(ScriptBehaviour& behaviour)
{
    if (behaviour.m_CoroutineFirst == nullptr)
        return;
    CancelSteps(behaviour, nullptr, nullptr);
    // Waits on downloads are registered with the request and not as delayed calls, so CancelSteps
    // does not reach them.
    WWW::CancelCallsWhenDone(&behaviour);
    // Takes the head anew each time instead of following next, because releasing one record can
    // also end its waiter and unlink that from the same list. The loop finishes because stopping a
    // record always unlinks it.
    while (Coroutine* first = behaviour.m_CoroutineFirst)
    {
        ++first->refCount;
        StopCoroutineInternal(first);
        ReleaseCoroutine(first);
    }
}

Coroutine* StartCoroutineIfEnumerator(ScriptBehaviour& behaviour, const scripting::ScriptMethod* method, const scripting::Value& result)
{
    if (!IsEnumeratorMethod(method))
        return nullptr;
    return CreateCoroutine(behaviour, ObjectOf(result), method);
}

namespace
{
// The element kind a value of this kind would have as a parameter; 0 for others (enum values too,
// whose class is a value type of its own).
int32_t ElementKindOfValue(const scripting::Value& value)
{
    if (value.IsEnum())
        return 0;
    switch (value.GetKind())
    {
        case scripting::ValueKind::Boolean: return scripting::kElementBoolean;
        case scripting::ValueKind::Char: return scripting::kElementChar;
        case scripting::ValueKind::Int8: return scripting::kElementInt8;
        case scripting::ValueKind::UInt8: return scripting::kElementUInt8;
        case scripting::ValueKind::Int16: return scripting::kElementInt16;
        case scripting::ValueKind::UInt16: return scripting::kElementUInt16;
        case scripting::ValueKind::Int32: return scripting::kElementInt32;
        case scripting::ValueKind::UInt32: return scripting::kElementUInt32;
        case scripting::ValueKind::Int64: return scripting::kElementInt64;
        case scripting::ValueKind::UInt64: return scripting::kElementUInt64;
        case scripting::ValueKind::Float32: return scripting::kElementFloat32;
        case scripting::ValueKind::Float64: return scripting::kElementFloat64;
        case scripting::ValueKind::String: return scripting::kElementString;
        default: return 0;
    }
}

// Floating point to int32 as the device converts: toward zero, saturating, NaN to 0.
int32_t TruncateToInt32(double value)
{
    // Must come first: NaN fails both range comparisons and would reach the cast, which C++ leaves
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double is
    // undefined. So 3e9 gives 2147483647, while -2.9 passes both tests and gives -2.
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(value);
}

// The argument as the parameter takes it, by the parameter's element kind; false when no conversion
// fits (the script side's InvokeMember converts those).
bool ConvertArgument(const scripting::Value& argument, const scripting::ScriptClass* parameter, scripting::Value& converted)
{
    if (parameter == nullptr)
        return false;
    const int32_t kind = parameter->GetElementKind();
    const int32_t argumentKind = ElementKindOfValue(argument);
    const bool isFloat32 = argumentKind == scripting::kElementFloat32;
    const bool isFloat64 = argumentKind == scripting::kElementFloat64;
    const bool isInt32 = argumentKind == scripting::kElementInt32;
    // Relies on the primitive element kinds lying between these two constants.
    if (kind >= scripting::kElementBoolean && kind <= scripting::kElementFloat64)
    {
        // Besides an exact match, only int32, float and double convert into one another. Int32 7
        // becomes 7.0 for a float parameter and double 2.9 becomes 2 for an int32 one, but an
        // int32 for an int64 parameter is refused here.
        if (argumentKind == kind)
            converted = argument;
        else if (kind == scripting::kElementFloat64 && (isFloat32 || isInt32))
            converted = scripting::Value(argument.ToDouble());
        else if (kind == scripting::kElementFloat32 && (isFloat64 || isInt32))
            converted = scripting::Value(float(argument.ToDouble()));
        else if (kind == scripting::kElementInt32 && (isFloat32 || isFloat64))
            converted = scripting::Value(TruncateToInt32(argument.ToDouble()));
        else
            return false;
        return true;
    }
    switch (kind)
    {
        case scripting::kElementString:
            if (argumentKind != scripting::kElementString)
                return false;
            break;
        case scripting::kElementObject:
            break;
        case scripting::kElementValueType:
            // The class must match exactly. An enum value passes for its own enum type, as its
            // argument kind is 0, whereas a plain integer offered for an enum parameter is
            // refused.
            if (argument.GetClass() != parameter || argumentKind != 0 || argument.GetKind() == scripting::ValueKind::Object)
                return false;
            break;
        case scripting::kElementClass:
            // A null reference is refused as well and so takes the script-side route.
            if (argument.GetKind() != scripting::ValueKind::Object || argument.GetObject() == nullptr ||
                !argument.GetObject()->GetClass()->IsSubclassOf(parameter))
                return false;
            break;
        default: return false;
    }
    converted = argument;
    return true;
}
}

bool InvokeMethodWithArgument(ScriptBehaviour& behaviour, const scripting::ScriptMethod* method, const scripting::Value* argument,
                              scripting::Value& result, std::exception_ptr& exceptionOut)
{
    scripting::ScriptObject* instance = behaviour.GetInstance();
    // Refused without a message and with exceptionOut untouched, so the caller can not tell the
    // reason. A static method needs no instance.
    if (method == nullptr || (instance == nullptr && !method->IsStatic()))
        return false;
    const int parameters = method->GetParameterCount();
    // A method without parameters is called even when an argument was supplied; the argument is
    // ignored.
    if (parameters == 0)
    {
        result = method->TryInvoke(instance, nullptr, 0, exceptionOut);
        // Success is judged by exceptionOut alone, so it should be empty on entry, as it is in
        // InvokeMethodOrCoroutine.
        return exceptionOut == nullptr;
    }
    if (argument == nullptr || parameters != 1)
    {
        const std::string head = FormatToString("Failed to call function %s of class %s\n", method->GetName().c_str(),
                                                ClassNameOf(behaviour).c_str());
        const std::string tail = argument == nullptr
                                     ? FormatToString("Calling function %s with no parameters but the function requires %d.",
                                                      method->GetName().c_str(), parameters)
                                     : FormatToString("Calling function %s with 1 parameter but the function requires %d.",
                                                      method->GetName().c_str(), parameters);
        ReportMessage((head + tail).c_str(), 0, "", __LINE__, kLogModeError, behaviour.GetInstanceID());
        return false;
    }
    scripting::Value converted;
    if (ConvertArgument(*argument, method->GetParameter(0).type, converted))
    {
        result = method->TryInvoke(instance, &converted, 1, exceptionOut);
        return exceptionOut == nullptr;
    }
    // No conversion fits: the script side converts the argument and makes the call by name.
    ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptMethod* invokeMember = manager != nullptr ? manager->GetCommonClasses().setupCoroutineInvokeMember : nullptr;
    // Without the script side's converter (a required method, whose absence start-up reports) there is
    // no call to hand the argument to; this says so rather than call through a missing method.
    if (invokeMember == nullptr)
    {
        ReportMessage(FormatToString("Failed to call function %s of class %s\n", method->GetName().c_str(), ClassNameOf(behaviour).c_str())
                          .append("The argument can not be converted to the parameter's type.")
                          .c_str(),
                      0, "", __LINE__, kLogModeError, behaviour.GetInstanceID());
        return false;
    }
    // The helper is called without an instance, so the target object and the method's name travel
    // as the first two arguments, followed by the argument unconverted.
    scripting::Value arguments[3] = {scripting::Value(instance), scripting::Value(method->GetName()), *argument};
    result = invokeMember->TryInvoke(nullptr, arguments, 3, exceptionOut);
    return exceptionOut == nullptr;
}

Coroutine* InvokeMethodOrCoroutine(ScriptBehaviour& behaviour, const scripting::ScriptMethod* method, const scripting::Value* argument)
{
    scripting::Value result;
    std::exception_ptr exception;
    // Taken before the call, because the script may destroy the behaviour while it runs.
    const int32_t id = behaviour.GetInstanceID();
    if (!InvokeMethodWithArgument(behaviour, method, argument, result, exception))
    {
        // Without an exception the call was refused, and any message about that has already been
        // given.
        if (exception != nullptr)
            LogScriptException(exception, id);
        return nullptr;
    }
    // The lookup by ID compares addresses without reading the behaviour, which may be gone by now.
    // Results that are null or not objects also stop here, so they do not cause a message that a
    // coroutine couldn't be started.
    if (ObjectOf(result) == nullptr || InstanceIDMapFind(id) != &behaviour)
        return nullptr;
    return StartCoroutineIfEnumerator(behaviour, method, result);
}
