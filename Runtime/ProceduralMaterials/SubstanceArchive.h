#pragma once
// A substance package: a named object holding the package bytes (the assembly) the linker takes, the
// state of the current packing batch (pushed, the prototypes linked from it) and the linked data it
// keeps by prototype name for its material clones.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/NamedObject.h"

class SubstanceArchive : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject)
    DECLARE_TRANSFER_PASSES(override)

    explicit SubstanceArchive(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SubstanceArchive() override;
    // Waits for a packing batch in progress (which reads the bytes) and unhooks the materials waiting
    // to be packed from it.
    void ReleaseBeforeDestroy() override;

    const uint8_t* GetAssemblyData() const { return m_AssemblyData.data(); }
    uint32_t GetAssemblySize() const { return uint32_t(m_AssemblyData.size()); }
    void SetAssemblyData(std::vector<uint8_t> bytes) { m_AssemblyData = std::move(bytes); }

    // Copies the block under the name; false (and a warning) when the name holds data already or the
    // copy cannot be allocated.
    bool SaveLinkedData(const std::string& prototypeName, const void* data, size_t size);
    bool HasLinkedData(const std::string& prototypeName) const;
    // The block and its size, or null and 0.
    const void* GetLinkedData(const std::string& prototypeName, size_t* size = nullptr) const;

    bool pushed = false;
    std::set<std::string> pushedPrototypes;

private:
    struct LinkedBlock
    {
        void* data = nullptr;
        size_t size = 0;
    };
    std::vector<uint8_t> m_AssemblyData;
    std::map<std::string, LinkedBlock> linkedData;
};
