/*
 * Builds what the GI kit tests run on. A scene description becomes record bytes, and
 * KitSystemRecords turns those into kit objects that it owns and deletes. MakeRecordingManager
 * returns a manager whose systems write the calls they get to one KitCallLog and then pass them on
 * to the base class. The log is held by reference, so it must outlive the manager. The cube-map
 * textures write into a shared Faces block, which a test can still read after the texture is
 * released.
 */
#include "Tests/GI/GIKitTestSupport.h"

#include <cstring>

#include "Runtime/GI/HLRTThreadGroup.h"

Hash128 MakeGIHash(uint64_t a, uint64_t b)
{
    Hash128 hash;
    hash.u64[0] = a;
    hash.u64[1] = b;
    return hash;
}

Geo::GeoGuid ToGeoGuid(const Hash128& hash) { return Geo::GeoGuid::Create(hash.u64[0], hash.u64[1]); }

// Each hash has the seed added in, so two seeds give systems that can live side by side. Seed 1
// gives the input hash (0x1001, 0x2001).
GIWriter::GISystemDescription MakeFacingQuadsSystem(uint64_t seed)
{
    GIWriter::GISystemDescription system;
    system.inputSystemHash = MakeGIHash(0x1000 + seed, 0x2000 + seed);
    system.radiositySystemHash = MakeGIHash(0x3000 + seed, 0x4000 + seed);
    GIWriter::GIQuad floor;
    floor.origin = Vector3f(0.0f, 0.0f, 0.0f);
    // The edge order sets the facing through edgeU x edgeV: here (0,0,1) x (1,0,0) = (0,1,0).
    // Swapping the edges would turn the floor away from the ceiling.
    floor.edgeU = Vector3f(0.0f, 0.0f, 1.0f);
    floor.edgeV = Vector3f(1.0f, 0.0f, 0.0f); // faces +y
    floor.instanceHash = MakeGIHash(0x5000 + seed, 1);
    GIWriter::GIQuad ceiling;
    ceiling.origin = Vector3f(0.0f, 1.0f, 0.0f);
    ceiling.edgeU = Vector3f(1.0f, 0.0f, 0.0f);
    ceiling.edgeV = Vector3f(0.0f, 0.0f, 1.0f); // faces -y
    ceiling.instanceHash = MakeGIHash(0x5000 + seed, 2);
    system.quads = {floor, ceiling};
    return system;
}

KitSystemRecords::KitSystemRecords(const GIWriter::GISystemDescription& description) : KitSystemRecords(GIWriter::BuildSystemData(description)) {}

KitSystemRecords::KitSystemRecords(const GIWriter::GISystemData& systemData) : data(systemData)
{
    // Reads the member copy and not the parameter, which is a temporary when the other constructor
    // delegates here.
    workspace = GIWriter::MakeInputWorkspace(data.inputWorkspace);
    core = GIWriter::MakeRadSystemCore(data.systemCore);
    visibility = GIWriter::MakeVisibilityBlock(data.visibility);
    materials = GIWriter::MakeTextureAlbedoWorkspaceMaterialData(data.albedoWorkspace);
    if (core != nullptr)
        guid = core->m_Guid;
}

KitSystemRecords::~KitSystemRecords()
{
    Enlighten::DeleteInputWorkspace(workspace);
    Enlighten::DeleteRadSystemCore(core);
    Enlighten::DeleteRadDataBlock(visibility);
    Enlighten::DeleteTextureAlbedoWorkspaceMaterialData(materials);
}

RecordingSystem::~RecordingSystem()
{
    std::lock_guard<std::mutex> lock(m_Log.mutex);
    ++m_Log.destroyed;
}

void RecordingSystem::SetAlbedoData(Enlighten::SystemAlbedoData data)
{
    {
        // The inner scope drops the lock before the base call, so the base class never runs under
        // the log's mutex and other systems can record meanwhile.
        std::lock_guard<std::mutex> lock(m_Log.mutex);
        m_Log.albedoCalls.push_back({pthread_self(), data.m_AlbedoData});
    }
    CpuSystem::SetAlbedoData(data);
}

void RecordingSystem::SetOutputChanged(int32_t index, bool changed)
{
    // Counts only output 0 being switched on: (0, false) and (3, true) are forwarded uncounted.
    if (index == 0 && changed)
    {
        std::lock_guard<std::mutex> lock(m_Log.mutex);
        ++m_Log.changedOutput0;
    }
    CpuSystem::SetOutputChanged(index, changed);
}

Enlighten::CpuSystem* RecordingUpdateManager::CreateCpuSystem(const Enlighten::CpuSystemParams& params)
{
    return Geo::GeoNew<RecordingSystem>("RecordingSystem", params, m_Log);
}

KitManagerPtr MakeRecordingManager(KitCallLog& log, int32_t workers, Enlighten::IGpuTextureAllocator* textures)
{
    Enlighten::UpdateManagerProperties properties;
    properties.m_GpuTextureAllocator = textures;
    // Zero or a negative count gives no thread group.
    properties.m_ThreadGroup = workers > 0 ? HLRTThreadGroup::Create(workers) : nullptr;
    return KitManagerPtr(Geo::GeoNew<RecordingUpdateManager>("RecordingUpdateManager", properties, log));
}

namespace
{
class MemoryCubeMapUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    MemoryCubeMapUpdater(std::shared_ptr<MemoryCubeMapTextures::Faces> faces, int32_t format) : m_Faces(std::move(faces)), m_Format(format) {}
    void Release() override { delete this; }
    void* GetFaceData(int32_t face) override
    {
        const size_t faceBytes = static_cast<size_t>(m_Faces->resolution) * m_Faces->resolution * 4;
        // Faces lie one after another: at resolution 8 a face takes 8 x 8 x 4 = 256 bytes, so face
        // 2 starts at byte 512.
        return face >= 0 && face < 6 ? m_Faces->pixels.data() + faceBytes * static_cast<size_t>(face) : nullptr;
    }
    int32_t GetRowPitch() const override { return m_Faces->resolution * 4; }
    int32_t GetSlicePitch() const override { return -1; }
    int32_t GetNumMipLevels() const override { return 1; }
    // Nothing is copied, as the caller has already written into the pixels through GetFaceData;
    // only the thread is noted.
    void Upload() override { m_Faces->uploads.push_back(pthread_self()); }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Invalidate() override {}
    bool IsFormatSupported(int32_t format) const override { return format == m_Format; }

private:
    ~MemoryCubeMapUpdater() override { m_Faces->released = true; }
    std::shared_ptr<MemoryCubeMapTextures::Faces> m_Faces;
    int32_t m_Format;
};

class MemoryCubeMapTexture : public Enlighten::IGpuTexture
{
public:
    explicit MemoryCubeMapTexture(Enlighten::IGpuTextureUpdater* updater) : m_Updater(updater) {}
    void Release() override { delete this; }
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    // The texture owns its updater, so a single Release() on the texture frees both and sets the
    // released flag.
    ~MemoryCubeMapTexture() override { m_Updater->Release(); }
    Enlighten::IGpuTextureUpdater* m_Updater;
};
} // namespace

Enlighten::IGpuTexture* MemoryCubeMapTextures::CreateCubeMapTexture(int32_t resolution, int32_t format)
{
    auto faces = std::make_shared<Faces>();
    faces->resolution = resolution;
    faces->pixels.assign(static_cast<size_t>(resolution) * resolution * 4 * 6, 0);
    // This second reference keeps the pixels and the upload list alive after the texture is gone.
    made.push_back(faces);
    return new MemoryCubeMapTexture(new MemoryCubeMapUpdater(faces, format));
}

std::vector<float> MakeFlatEnvironment(int32_t resolution, float r, float g, float b)
{
    // Four floats per texel: resolution 2 gives 2 x 2 x 6 x 4 = 96.
    std::vector<float> faces(static_cast<size_t>(resolution) * resolution * 6 * 4);
    for (size_t i = 0; i < faces.size(); i += 4)
    {
        faces[i] = r;
        faces[i + 1] = g;
        faces[i + 2] = b;
        faces[i + 3] = 1.0f;
    }
    return faces;
}

Enlighten::InputLight MakePointLight(float x, float y, float z, float range, float r, float g, float b)
{
    // Direction, spot angles and falloff table are not written here; a test that needs them sets
    // them on the result.
    Enlighten::InputLight light;
    light.m_Type = Enlighten::kInputLightTypePoint;
    light.m_Position[0] = x;
    light.m_Position[1] = y;
    light.m_Position[2] = z;
    light.m_Position[3] = 1.0f;
    light.m_Colour[0] = r;
    light.m_Colour[1] = g;
    light.m_Colour[2] = b;
    light.m_Colour[3] = 1.0f;
    light.m_Range = range;
    return light;
}
