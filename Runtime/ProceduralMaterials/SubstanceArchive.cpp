/*
 * Stores a package's bytes and, per prototype name, a private copy of its linked data.
 * SaveLinkedData fills the map and GetLinkedData lends out its blocks, which stay valid until the
 * archive is destroyed because entries are never replaced or removed. Only the package bytes are
 * serialized.
 */
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Serialize/TransferUtility.h"

QUARN_IMPLEMENT_OBJECT_CLASS(SubstanceArchive, kConcreteClass);

SubstanceArchive::SubstanceArchive(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// The map holds raw blocks, so each one is freed here, under the label it was allocated with.
SubstanceArchive::~SubstanceArchive()
{
    for (auto& entry : linkedData)
        FreeWithLabel(entry.second.data, kMemSubstance);
}

void SubstanceArchive::ReleaseBeforeDestroy()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ForgetPackage(this);
    Super::ReleaseBeforeDestroy();
}

bool SubstanceArchive::SaveLinkedData(const std::string& prototypeName, const void* data, size_t size)
{
    if (linkedData.count(prototypeName) != 0)
    {
        WarningStringObject("Trying to save linked substance data to a package that already has it", 0);
        return false;
    }
    // An empty block still gets one byte, so its pointer is not null and the entry counts as
    // present; the recorded size remains 0.
    void* block = AllocateAlignedWithLabel(size == 0 ? 1 : size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, "",
                                           __LINE__);
    if (block == nullptr)
    {
        WarningStringObject("Could not allocate memory for a Substance package linked data", 0);
        return false;
    }
    if (size != 0)
        std::memcpy(block, data, size);
    linkedData[prototypeName] = LinkedBlock{block, size};
    return true;
}

bool SubstanceArchive::HasLinkedData(const std::string& prototypeName) const { return linkedData.count(prototypeName) != 0; }

// Test the pointer, not the size, to see whether data exists: an empty entry and a missing one
// both report 0.
const void* SubstanceArchive::GetLinkedData(const std::string& prototypeName, size_t* size) const
{
    auto found = linkedData.find(prototypeName);
    if (size != nullptr)
        *size = found != linkedData.end() ? found->second.size : 0;
    return found != linkedData.end() ? found->second.data : nullptr;
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssemblyData, "m_AssemblyData");
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(SubstanceArchive)
