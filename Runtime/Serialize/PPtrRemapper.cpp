/*
 * Hands each visited reference to a functor and stores the ID it returns. The collector returns
 * the old ID, so its pass changes no reference; it uses the calls to walk from object to object,
 * starting a new remapper for each one through the installed hooks.
 */
#include "Runtime/Serialize/PPtrRemapper.h"

#include "Runtime/Serialize/ObjectReferenceHooks.h"

GenerateIDFunctor::~GenerateIDFunctor() = default;

// The bottom entry of 0 stays on the stack, so back() is valid before any flags are pushed.
PPtrRemapper::PPtrRemapper(GenerateIDFunctor& functor, uint32_t flags, bool resolve)
    : TransferBase(flags), m_Functor(functor), m_MetaFlags(1, 0u), m_Resolve(resolve)
{
}

void PPtrRemapper::TransferPPtr(PPtrBase& data, uint32_t metaFlags)
{
    if (metaFlags != 0)
        PushMetaFlags(metaFlags);
    data.SetInstanceID(m_Functor.GenerateInstanceID(data.GetInstanceID(), m_MetaFlags.back()));
    if (metaFlags != 0)
        PopMetaFlags();
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags)
{
    if (!(metaFlags & kStrongReferenceFlag) || oldInstanceID == 0 || m_IDs.count(oldInstanceID) != 0)
        return oldInstanceID;
    const ObjectReferenceHooks& hooks = GetObjectReferenceHooks();
    if (hooks.remapReferencesOfInstanceID == nullptr)
        return oldInstanceID;
    // Entered before the walk so that a reference back to this object ends the recursion.
    m_IDs.insert(oldInstanceID);
    PPtrRemapper remapper(*this, kTransferNone, false);
    // An ID that names no object is taken out again, so only objects that were found stay
    // collected.
    if (!hooks.remapReferencesOfInstanceID(oldInstanceID, remapper))
        m_IDs.erase(oldInstanceID);
    return oldInstanceID;
}

void CollectStrongReferences(int32_t instanceID, std::set<int32_t>& ids)
{
    IDCollectorFunctor collector(ids);
    // The strong flag is passed for the starting object too, since the functor would otherwise
    // skip it.
    collector.GenerateInstanceID(instanceID, kStrongReferenceFlag);
}
