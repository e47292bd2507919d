/*
 * Walks the graph of script objects from given roots and reports those of a wanted class in
 * batches; separately, it empties the reference fields of a single object. The walk marks objects
 * in a visited set and keeps pending ones on a stack that Drain works off, while Flush hands full
 * or final batches to the callback. Both parts find references through the registered field
 * descriptions of a class and its parents.
 */
#include "Platform/ScriptRuntime/Liveness.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/Value.h"

namespace scripting
{
namespace
{
// The data pointer is the start of whatever holds the fields, an object or a nested struct. A
// struct at offset 16 with a reference at its own offset 8 is reached by recursion at data + 24.
void ReleaseReferencesInFields(const ScriptClass* fieldsOf, char* data)
{
    for (const ScriptClass* c = fieldsOf; c != nullptr; c = c->GetParent())
    {
        for (const ScriptField* field : c->GetDeclaredFields())
        {
            const StorageOps& storage = field->GetStorage();
            if (field->IsStatic() || storage.visit == nullptr)
                continue;
            char* slot = data + field->GetOffset();
            const ScriptClass* type = storage.getClass != nullptr ? storage.getClass() : nullptr;
            if (type != nullptr && type->IsValueType())
            {
                ReleaseReferencesInFields(type, slot);
                continue;
            }
            // Storing null takes the old reference out of the slot before letting go of it, so a
            // destructor that this sets off finds the slot already empty.
            try
            {
                storage.assign(slot, Value());
            }
            catch (const System::Exception&)
            {
                // A struct of a type that never registered takes no null; it holds what it holds.
            }
        }
    }
}
} // namespace

void ReleaseFieldReferences(ScriptObject& object)
{
    ReleaseReferencesInFields(object.GetClass(), reinterpret_cast<char*>(&object));
}

// A batch size of zero or less becomes 1, so each object is then delivered alone.
LivenessWalk::LivenessWalk(const ScriptClass* filterClass, int maxBatch, LivenessCallback callback, void* userData)
    : m_Filter(filterClass), m_Callback(callback), m_UserData(userData), m_MaxBatch(maxBatch > 0 ? static_cast<size_t>(maxBatch) : 1)
{
}

LivenessWalk::~LivenessWalk()
{
    Flush();
}

void LivenessWalk::Reach(ScriptObject* object, void* userData)
{
    auto* walk = static_cast<LivenessWalk*>(userData);
    // Marked when pushed, not when popped, so an object referred to from several places is stacked
    // once and a cycle such as A to B to A comes to an end.
    if (walk->m_Visited.insert(object).second)
        walk->m_Stack.push_back(object);
}

// The visited set lasts as long as the walk object: a second root does not report again what an
// earlier one reached.
void LivenessWalk::WalkFrom(ScriptObject* root)
{
    if (root != nullptr)
        Reach(root, this);
    Drain();
    Flush();
}

void LivenessWalk::WalkStatics()
{
    RefVisitor visitor{&Reach, this};
    for (const ScriptField* field : ScriptRegistry::Get().GetStaticFields())
        if (field->GetStorage().visit != nullptr)
            field->GetStorage().visit(field->GetAddress(nullptr), visitor);
    Drain();
    Flush();
}

void LivenessWalk::Drain()
{
    // An explicit stack replaces recursion, so a long chain of objects cannot exhaust the thread's
    // call stack.
    RefVisitor visitor{&Reach, this};
    while (!m_Stack.empty())
    {
        ScriptObject* object = m_Stack.back();
        m_Stack.pop_back();
        const ScriptClass* objectClass = object->GetClass();
        // The filter limits only what is reported. Other objects are still walked through, as they
        // may lead to matching ones.
        if (m_Filter == nullptr || objectClass->IsSubclassOf(m_Filter))
        {
            m_Batch.push_back(object);
            if (m_Batch.size() >= m_MaxBatch)
                Flush();
        }
        for (const ScriptClass* c = objectClass; c != nullptr; c = c->GetParent())
            for (const ScriptField* field : c->GetDeclaredFields())
                if (!field->IsStatic() && field->GetStorage().visit != nullptr)
                    field->GetStorage().visit(reinterpret_cast<char*>(object) + field->GetOffset(), visitor);
        objectClass->TraceExtraReferences(object, visitor);
    }
}

void LivenessWalk::Flush()
{
    if (m_Batch.empty())
        return;
    if (m_Callback != nullptr)
        m_Callback(m_Batch.data(), static_cast<int>(m_Batch.size()), m_UserData);
    // The callback was given a pointer into this vector, so it must copy the entries it wants to
    // keep.
    m_Batch.clear();
}

LivenessWalk* BeginLivenessCalculation(const ScriptClass* filterClass, int maxBatch, LivenessCallback callback, void* userData)
{
    return new LivenessWalk(filterClass, maxBatch, callback, userData);
}

void CalculateLivenessFromRoot(LivenessWalk* walk, ScriptObject* root)
{
    if (walk != nullptr)
        walk->WalkFrom(root);
}

void CalculateLivenessFromStatics(LivenessWalk* walk)
{
    if (walk != nullptr)
        walk->WalkStatics();
}

void EndLivenessCalculation(LivenessWalk* walk)
{
    // The destructor flushes what is still batched; a null walk is accepted here as in the
    // functions above.
    delete walk;
}
} // namespace scripting
