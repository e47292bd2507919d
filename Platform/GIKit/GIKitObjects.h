#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/GIKit/GIKitRecords.h"

// The objects the kit solves: systems (patches of static geometry with an output rectangle), probe sets
// and dynamic cube maps. The manager allocates them from precomputed records on the caller's thread;
// once added they belong to the kit's update thread, and the engine changes them only through commands
// (GIKitCommands.h).
namespace Enlighten
{
class IGpuTexture;
class MultithreadCpuWorker;
namespace Internal
{
struct SystemState;
struct ProbeSetState;
struct CubeMapState;
class Solver;
class SolverTasks;
} // namespace Internal

// Change flag set when a system's inputs (environment binding, albedo) changed.
constexpr uint32_t kSystemChangedInputs = 2;
constexpr int32_t kNumSystemOutputs = 5;

// Where a system's surface colours come from: two RGBA8 buffers of the albedo size, owned by whoever
// sets them; the emissive one RGBM with m_EmissiveScale as multiplier.
struct SystemAlbedoData
{
    uint64_t m_Reserved = 0;
    void* m_AlbedoData = nullptr;
    void* m_EmissiveData = nullptr;
    float m_EmissiveScale = 0.0f;
};
static_assert(sizeof(SystemAlbedoData) == 32, "the albedo record is 32 bytes");

// The request of a copy of a system's input lighting; *m_Destination receives a kit block (free it with
// Geo::GeoFree) or stays null.
struct CopyInputLightingBufferInfo
{
    Geo::GeoGuid m_SystemId;
    void** m_Destination = nullptr;
};
static_assert(sizeof(CopyInputLightingBufferInfo) == 24, "the copy request is 24 bytes");

class BaseSystem : public Geo::IGeoReleasable
{
public:
    const Geo::GeoGuid& GetId() const { return m_Id; }
    // Binds the system to an environment; only a different GUID marks its inputs changed.
    void SetEnvironmentGuid(Geo::GeoGuid guid);
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    virtual void SetAlbedoData(SystemAlbedoData data);
    const SystemAlbedoData& GetAlbedoData() const { return m_AlbedoData; }
    uint32_t GetChangeFlags() const { return m_ChangeFlags; }
    int32_t GetUpdateCounter() const { return m_UpdateCounter; }

protected:
    explicit BaseSystem(const Geo::GeoGuid& id) : m_Id(id) {}
    ~BaseSystem() override = default;

    friend class MultithreadCpuWorker;
    friend class Internal::Solver;
    friend class Internal::SolverTasks;
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentGuid;
    SystemAlbedoData m_AlbedoData;
    uint32_t m_ChangeFlags = 0;
    // -1: solve until the output settles; n > 0: n more steps; 0: at rest.
    int32_t m_UpdateCounter = -1;
};

struct CpuSystemParams
{
    const RadSystemCore* core = nullptr;
    const InputWorkspace* workspace = nullptr;
    const RadDataBlock* visibility = nullptr;
    Internal::SystemState* state = nullptr; // made by the manager, owned by the system
};

// A system solved on the CPU. Its outputs (0 irradiance, RGBM; 1 dominant direction) are written where
// the output operations say: by default into buffers the system owns, output size x 4 bytes per row.
class CpuSystem : public BaseSystem
{
public:
    explicit CpuSystem(const CpuSystemParams& params);
    ~CpuSystem() override;
    // Runs the destructor of the most derived class, then gives the memory back to the kit allocator.
    void Release() override;

    // The kit calls these on the thread that adds the system (the request) and on its update thread.
    virtual void* RequestOutput(int32_t index);
    virtual void* GetOutputAddress(int32_t index) const;
    virtual int32_t GetOutputPitch(int32_t index) const;
    virtual void SetOutputChanged(int32_t index, bool changed);
    virtual void CommitOutputs();

    const RadSystemCore* GetCore() const { return m_Core; }
    const InputWorkspace* GetInputWorkspace() const { return m_Workspace; }
    const RadDataBlock* GetVisibility() const { return m_Visibility; }
    int32_t GetOutputWidth() const;
    int32_t GetOutputHeight() const;
    bool HasInputLighting() const;

private:
    friend class MultithreadCpuWorker;
    friend class Internal::Solver;
    friend class Internal::SolverTasks;
    const RadSystemCore* m_Core;
    const InputWorkspace* m_Workspace;
    const RadDataBlock* m_Visibility;
    Internal::SystemState* m_State;
    void* m_OwnOutputs[kNumSystemOutputs] = {};
    bool m_OwnOutputChanged[kNumSystemOutputs] = {};
};

class BaseProbeSet : public Geo::IGeoReleasable
{
public:
    const Geo::GeoGuid& GetId() const { return m_Id; }
    void SetEnvironmentGuid(Geo::GeoGuid guid) { m_EnvironmentGuid = guid; }
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    int32_t GetNumProbes() const;
    const RadProbeSetCore* GetCore() const { return m_Core; }
    // Whether the kit wrote the output since the last call.
    bool ReadAndClearUpdatedFlag() { return m_Updated.exchange(false); }
    void Release() override;

    BaseProbeSet(const RadProbeSetCore* core, Internal::ProbeSetState* state, void* output, int32_t stride);
    ~BaseProbeSet() override;

private:
    friend class MultithreadCpuWorker;
    friend class Internal::Solver;
    friend class Internal::SolverTasks;
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentGuid;
    const RadProbeSetCore* m_Core;
    Internal::ProbeSetState* m_State;
    uint8_t* m_Output;
    int32_t m_Stride;
    int32_t m_UpdateCounter = -1;
    std::atomic<bool> m_Updated{false};
};

class BaseCubeMap : public Geo::IGeoReleasable
{
public:
    const Geo::GeoGuid& GetId() const { return m_Id; }
    void SetEnvironmentGuid(Geo::GeoGuid guid) { m_EnvironmentGuid = guid; }
    const Geo::GeoGuid& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    // The texture the kit writes the faces into; null when the allocator gave none.
    IGpuTexture* GetGpuTexture() const { return m_Texture; }
    const RadCubeMapCore* GetCore() const { return m_Core; }
    void Release() override;

    BaseCubeMap(const RadCubeMapCore* core, Internal::CubeMapState* state, IGpuTexture* texture);
    ~BaseCubeMap() override;

private:
    friend class MultithreadCpuWorker;
    friend class Internal::Solver;
    friend class Internal::SolverTasks;
    Geo::GeoGuid m_Id;
    Geo::GeoGuid m_EnvironmentGuid;
    const RadCubeMapCore* m_Core;
    Internal::CubeMapState* m_State;
    IGpuTexture* m_Texture;
    int32_t m_UpdateCounter = -1;
    bool m_TextureChanged = false;
};
} // namespace Enlighten
