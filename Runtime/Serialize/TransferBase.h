#pragma once
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/TypeTree.h"

// Instructions a pass carries. Bits other than those the serialization layer reads are carried unchanged.
enum TransferFlags : uint32_t
{
    kTransferNone = 0,
    kTransferFileLocalReferences = 0x1,        // references are (file ID, path ID) pairs of the file
    kTransferNoIndexForFlaggedFields = 0x20,   // fields with kNoFieldIndexFlag get m_Index -1
    kTransferFromSerializedFile = 0x100,
    kTransferSwapByteOrder = 0x200,            // the data's byte order is not the running one
    kTransferRunningLayout = 0x2000,
    kTransferLiveCopy = 0x4000,                // a copy between live objects (cloning, CopySerialized)
    kTransferOnLoadingThread = 0x800000,
    kTransferBuiltinResourceFile = 0x1000000,
    kTransferUnusedAssetCollection = 0x2000000,
    kTransferCloneRead = 0x10000000,
};

// The members every transfer kind begins with, and the questions a class's transfer routine may ask
// of any pass. The stream passes only ever see data of the running layout, so their version
// questions answer "current".
class TransferBase
{
public:
    explicit TransferBase(uint32_t flags = kTransferNone, MemoryLabel label = kMemSerialization)
        : m_Flags(flags), m_MemLabel(label) {}

    uint32_t GetFlags() const { return m_Flags; }
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    MemoryLabel GetMemoryLabel() const { return m_MemLabel; }

    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapping() const { return false; }
    bool IsBuildingTypeTree() const { return false; }

    // The next string or array field keeps its bytes in resource image slot N of the file. Only the
    // stream passes of a serialized file act on it; every other pass transfers the field as usual.
    void UseResourceImage(int) {}

    void SetFieldVersion(int) {}
    bool VersionIsCurrent() const { return true; }
    bool VersionEquals(int) const { return false; }
    bool VersionAtMost(int) const { return false; }

protected:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    MemoryLabel m_MemLabel;
};
