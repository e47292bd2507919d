// libFuzzer target over the GI data files. The first byte picks one of the seven file kinds; the rest
// replaces that file of the writer's fuzz scene (GIWriter::MakeGIFuzzScene). The file is parsed from
// memory by its reader, then the scene's files (the replaced one among them) are loaded from a folder
// through the store's loaders, as a level load does; a system whose files all load is allocated in the
// kit, added and solved once, and a probe set likewise. The seed corpus is Tests/GI/Fuzz/corpus/fuzz_gi_data
// ("gi-writer fuzz-seeds <folder>" writes it).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/GIKit/GIKitRecords.h"
#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIDataReaders.h"
#include "Runtime/GI/RadiosityDataManager.h"
#include "Tools/GIWriter/GIWriter.h"

namespace
{
class GIFuzzStream : public Geo::IGeoStream
{
public:
    GIFuzzStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* destination, size_t elementSize, size_t elementCount) override
    {
        if (elementSize == 0 || elementCount == 0 || elementCount > SIZE_MAX / elementSize)
            return 0;
        const size_t wanted = elementSize * elementCount;
        const size_t available = m_Position < m_Size ? m_Size - static_cast<size_t>(m_Position) : 0;
        const size_t taken = wanted < available ? wanted : available;
        if (taken > 0)
            std::memcpy(destination, m_Data + m_Position, taken);
        if (taken < wanted)
        {
            m_Ok = false;
            return taken / elementSize;
        }
        m_Position += taken;
        return elementCount;
    }
    int64_t GetPosition() const override { return static_cast<int64_t>(m_Position); }
    bool SetPosition(int64_t position) override
    {
        if (position < 0)
            return false;
        m_Position = static_cast<uint64_t>(position);
        return true;
    }
    bool IsByteSwapped() const override { return false; }
    bool IsOk() const override { return m_Ok; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

int SilentPrint(int, const char*, va_list) { return 0; }

std::string g_GIFuzzFolder;
std::vector<GIWriter::GIWriterFile> g_GIFuzzFiles;

void GIFuzzParse(int kind, const uint8_t* data, size_t size)
{
    GIFuzzStream stream(data, size);
    switch (kind)
    {
        case 0: Enlighten::DeleteInputWorkspace(ReadInputWorkspace(stream, 0x1F, size)); break;
        case 1: Enlighten::DeleteRadDataBlock(ReadVisibilityData(stream, size)); break;
        case 2: Enlighten::DeleteRadSystemCore(ReadRadSystemCore(stream, 0x3, size)); break;
        case 3: FreeRadiosityNormalTexture(ReadRadiosityNormalTexture(stream, size)); break;
        case 4:
        {
            GIChartMap map;
            ReadGIChartMap(stream, map, size);
            break;
        }
        case 5: Enlighten::DeleteTextureAlbedoWorkspaceMaterialData(ReadTextureAlbedoWorkspaceMaterialData(stream, 1, size)); break;
        default: Enlighten::DeleteRadProbeSetCore(ReadRadProbeSetCore(stream, 0x1F, size)); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(1, *argv);
    SetPrintHook(&SilentPrint);
    // In the run's own temporary folder: a run that ends on a finding leaves the folder there, where
    // the run's clean-up finds it.
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarn-gi-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        std::fprintf(stderr, "cannot make the fuzz scene's folder %s: %s\n", pattern.c_str(), std::strerror(errno));
        std::abort();
    }
    g_GIFuzzFolder = pattern;
    g_GIFuzzFiles = GIWriter::EncodeSceneFiles(GIWriter::MakeGIFuzzScene());
    std::atexit([] { DeletePath(g_GIFuzzFolder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int kind = data[0] % 7;
    const std::string extension = GIWriter::GetGIFileKinds()[kind];
    GIFuzzParse(kind, data + 1, size - 1);

    // The scene's files with this one replaced, loaded as a level load does.
    for (const GIWriter::GIWriterFile& file : g_GIFuzzFiles)
    {
        const std::string path = JoinPath(g_GIFuzzFolder, file.name);
        CreateDirectoryAndParents(DirectoryOfPath(path));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (file.name.find("." + extension) != std::string::npos)
            out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        else
            out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    }
    const GIWriter::GIWriterScene scene = GIWriter::MakeGIFuzzScene();
    const Hash128& systemHash = scene.systems[0].radiositySystemHash;
    const Hash128& probeHash = scene.probeSets[0].radiosityHash;
    RadiosityDataManager store;
    // Every loader runs, whether or not one before it failed.
    const bool inputLoaded = store.LoadSystemInputWorkspace(g_GIFuzzFolder, systemHash);
    const bool visibilityLoaded = store.LoadSystemVisibility(g_GIFuzzFolder, systemHash);
    const bool coreLoaded = store.LoadSystemCore(g_GIFuzzFolder, systemHash);
    const bool albedoLoaded = store.LoadSystemAlbedoWorkspace(g_GIFuzzFolder, systemHash);
    const bool loaded = inputLoaded && visibilityLoaded && coreLoaded && albedoLoaded;
    store.LoadProbeSet(g_GIFuzzFolder, probeHash);
    store.CommitLoadedProbeSets();

    Enlighten::UpdateManagerProperties properties;
    auto* manager = Geo::GeoNew<Enlighten::MultithreadCpuUpdateManager>("fuzz", properties, nullptr);
    RadiosityData* record = store.FindSystemData(systemHash);
    if (loaded && record != nullptr)
    {
        Enlighten::CpuSystem* system = manager->AllocateSystem(record->m_SystemCore, record->m_InputWorkspace, record->m_Visibility, 1);
        if (system != nullptr && !manager->AddSystem(system))
            system->Release();
        store.WriteRendererEmission(scene.systems[0].quads[1].quad.instanceHash, record, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    }
    std::vector<uint8_t> probeOutput(64 * 48);
    if (Enlighten::RadProbeSetCore** core = store.FindProbeSetCore(probeHash))
    {
        const int32_t probes = Enlighten::GetProbeSetNumProbes(*core);
        if (probes >= 0 && probes <= 64)
        {
            Enlighten::BaseProbeSet* probeSet = manager->AllocateProbeSet(*core, nullptr, nullptr, 4, probeOutput.data(), 48);
            if (probeSet != nullptr && !manager->AddProbeSet(probeSet))
                probeSet->Release();
        }
    }
    manager->Update();
    manager->Release();
    return 0;
}
