/*
 * Builds the small test system, turns it into files in memory, finds those files by extension and
 * puts them on disk. MakeSmallSystemFiles runs the chain from MakeSmallWriterSystem through the
 * writer's build and encode steps; the result can be damaged through Bytes and is then streamed
 * directly or handed to WriteGIFiles.
 */
#include "Tests/GI/GIDataTestSupport.h"

#include <fstream>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"

// The cast holds only while the kit uses its AnsiAllocator; with another allocator installed, this
// count would be meaningless.
int64_t GIKitLiveBlocks() { return static_cast<Geo::AnsiAllocator*>(Geo::GetMemoryAllocator())->GetLiveBlockCount(); }

Hash128 MakeGIHashFromBytes(std::initializer_list<uint8_t> bytes)
{
    Hash128 hash;
    size_t i = 0;
    for (uint8_t b : bytes)
        if (i < 16)
            hash.bytes[i++] = b;
    return hash;
}

GIWriter::GIWriterSystem MakeSmallWriterSystem(uint64_t seed)
{
    GIWriter::GIWriterSystem system;
    system.inputSystemHash.u64[0] = 0x51000 + seed;
    system.inputSystemHash.u64[1] = 7;
    // Only the low byte of the seed goes in here: seeds 1 and 257 would share their file names
    // although their input hashes differ.
    system.radiositySystemHash = MakeGIHashFromBytes({0x3a, 0x07, static_cast<uint8_t>(seed), 0x42});
    GIWriter::GIWriterQuad floor;
    floor.quad.origin = Vector3f(0, 0, 0);
    floor.quad.edgeU = Vector3f(0, 0, 1);
    floor.quad.edgeV = Vector3f(1, 0, 0);
    floor.quad.patchesU = floor.quad.patchesV = 1;
    floor.quad.pointsPerPatchSide = 1;
    floor.quad.instanceHash.u64[0] = 0x1111;
    floor.quad.instanceHash.u64[1] = seed;
    GIWriter::GIWriterQuad ceiling = floor;
    ceiling.quad.origin = Vector3f(0, 1, 0);
    // The edges trade places, so U x V is (0, -1, 0) where the floor has (0, 1, 0), and the quads
    // face each other.
    ceiling.quad.edgeU = Vector3f(1, 0, 0);
    ceiling.quad.edgeV = Vector3f(0, 0, 1);
    ceiling.quad.instanceHash.u64[0] = 0x2222;
    system.quads = {floor, ceiling};
    return system;
}

const std::vector<uint8_t>& GISmallSystemFiles::Bytes(const std::string& extension) const
{
    for (const GIWriter::GIWriterFile& file : files)
        if (file.name.find("." + extension) != std::string::npos)
            return file.bytes;
    // Static because a reference is returned and has to outlive the call.
    static const std::vector<uint8_t> none;
    return none;
}

std::vector<uint8_t>& GISmallSystemFiles::Bytes(const std::string& extension)
{
    for (GIWriter::GIWriterFile& file : files)
        if (file.name.find("." + extension) != std::string::npos)
            return file.bytes;
    static std::vector<uint8_t> none;
    return none;
}

GISmallSystemFiles MakeSmallSystemFiles(uint64_t seed)
{
    GISmallSystemFiles out;
    out.system = MakeSmallWriterSystem(seed);
    out.files = GIWriter::EncodeSystemFiles(out.system, GIWriter::BuildSystemData(out.system.Description()));
    return out;
}

bool WriteGIFiles(const std::string& folder, const std::vector<GIWriter::GIWriterFile>& files)
{
    for (const GIWriter::GIWriterFile& file : files)
    {
        const std::string path = JoinPath(folder, file.name);
        // The names start with a folder such as "3a/", which has to exist before the file can be
        // opened. A failure stops the loop, and files written earlier stay.
        if (!CreateDirectoryAndParents(DirectoryOfPath(path)))
            return false;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        if (!out)
            return false;
    }
    return true;
}
