#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

#include "Platform/GIKit/GIKitGpu.h"
#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Tools/GIWriter/GIRecordBuilder.h"

// Fixtures of the GI kit's tests: systems, probe sets and cube maps made in kit memory from a small
// scene, a manager whose systems record what reaches them, and a GPU texture allocator over plain memory.

Hash128 MakeGIHash(uint64_t a, uint64_t b);
Geo::GeoGuid ToGeoGuid(const Hash128& hash);

// Two unit quads facing each other one unit apart (a floor and a ceiling), 2 x 2 patches each.
GIWriter::GISystemDescription MakeFacingQuadsSystem(uint64_t seed);

// A system's records in kit memory; freed with the fixture.
struct KitSystemRecords
{
    explicit KitSystemRecords(const GIWriter::GISystemDescription& description);
    explicit KitSystemRecords(const GIWriter::GISystemData& data);
    ~KitSystemRecords();
    KitSystemRecords(const KitSystemRecords&) = delete;
    KitSystemRecords& operator=(const KitSystemRecords&) = delete;

    GIWriter::GISystemData data;
    Enlighten::InputWorkspace* workspace = nullptr;
    Enlighten::RadSystemCore* core = nullptr;
    Enlighten::RadDataBlock* visibility = nullptr;
    Enlighten::TextureAlbedoWorkspaceMaterialData* materials = nullptr;
    Geo::GeoGuid guid;
};

struct KitProbeSetRecord
{
    explicit KitProbeSetRecord(const GIWriter::RecordBytes& bytes) : core(GIWriter::MakeRadProbeSetCore(bytes)) {}
    ~KitProbeSetRecord() { Enlighten::DeleteRadProbeSetCore(core); }
    KitProbeSetRecord(const KitProbeSetRecord&) = delete;
    KitProbeSetRecord& operator=(const KitProbeSetRecord&) = delete;
    Enlighten::RadProbeSetCore* core;
};

struct KitCubeMapRecord
{
    explicit KitCubeMapRecord(const GIWriter::RecordBytes& bytes) : core(GIWriter::MakeRadCubeMapCore(bytes)) {}
    ~KitCubeMapRecord() { Enlighten::DeleteRadCubeMapCore(core); }
    KitCubeMapRecord(const KitCubeMapRecord&) = delete;
    KitCubeMapRecord& operator=(const KitCubeMapRecord&) = delete;
    Enlighten::RadCubeMapCore* core;
};

// What the recording systems saw, shared by every system of one manager.
struct KitCallLog
{
    struct AlbedoCall
    {
        pthread_t thread;
        void* albedo;
    };
    std::mutex mutex;
    std::vector<AlbedoCall> albedoCalls;
    int changedOutput0 = 0;
    int destroyed = 0;
};

class RecordingSystem : public Enlighten::CpuSystem
{
public:
    RecordingSystem(const Enlighten::CpuSystemParams& params, KitCallLog& log) : CpuSystem(params), m_Log(log) {}
    ~RecordingSystem() override;
    void SetAlbedoData(Enlighten::SystemAlbedoData data) override;
    void SetOutputChanged(int32_t index, bool changed) override;

private:
    KitCallLog& m_Log;
};

// An update manager in kit memory whose systems are RecordingSystems; released with Release().
class RecordingUpdateManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    RecordingUpdateManager(const Enlighten::UpdateManagerProperties& properties, KitCallLog& log)
        : MultithreadCpuUpdateManager(properties, nullptr), m_Log(log)
    {
    }

protected:
    Enlighten::CpuSystem* CreateCpuSystem(const Enlighten::CpuSystemParams& params) override;

private:
    KitCallLog& m_Log;
};

struct KitManagerDeleter
{
    void operator()(Enlighten::MultithreadCpuUpdateManager* manager) const
    {
        if (manager != nullptr)
            manager->Release();
    }
};
using KitManagerPtr = std::unique_ptr<Enlighten::MultithreadCpuUpdateManager, KitManagerDeleter>;

// A manager with the engine's thread group of the given size (0: no thread group).
KitManagerPtr MakeRecordingManager(KitCallLog& log, int32_t workers, Enlighten::IGpuTextureAllocator* textures = nullptr);

// Cube-map textures over plain memory; records the uploads and the thread each ran on.
class MemoryCubeMapTextures : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* Create2DTexture(int32_t, int32_t, int32_t) override { return nullptr; }
    Enlighten::IGpuTexture* Create3DTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
    Enlighten::IGpuTexture* CreateCubeMapTexture(int32_t resolution, int32_t format) override;
    Enlighten::IGpuTexture* CreateTextureArray(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }

    struct Faces
    {
        int32_t resolution = 0;
        std::vector<uint8_t> pixels; // six faces of resolution^2 texels
        std::vector<pthread_t> uploads;
        bool released = false;
    };
    std::vector<std::shared_ptr<Faces>> made;
};

// The environment faces of one flat colour.
std::vector<float> MakeFlatEnvironment(int32_t resolution, float r, float g, float b);
// A point light of the given colour and range at the position.
Enlighten::InputLight MakePointLight(float x, float y, float z, float range, float r, float g, float b);
