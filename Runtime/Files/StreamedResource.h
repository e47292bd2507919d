#pragma once
#include <cstdint>
#include <string>

// A byte range inside another file, with which an asset keeps bulk data outside its serialized
// object. m_Source comes from data files: open it only through ResolveSourcePath.
struct StreamedResource
{
    static const char* GetTypeString() { return "StreamedResource"; }

    std::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    // The path to open for m_Source: an archive name as it stands, or a file inside the data
    // folder (the current directory), relative or absolute. Anything that would reach outside
    // (a ".." that climbs out, another absolute path, a memory path) is refused with an error and
    // gives false.
    bool ResolveSourcePath(std::string& path) const;

    // The serialized fields, for every transfer pass; there are no object references.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kSerializedFieldFlag);
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset", kSerializedFieldFlag);
        transfer.Transfer(m_Size, "m_Size", kSerializedFieldFlag);
    }

private:
    static constexpr uint32_t kSerializedFieldFlag = 1;
};
