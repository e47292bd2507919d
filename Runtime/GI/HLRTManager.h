#pragma once
#include <cstdint>

#include "Platform/GIKit/GIKitUpdateManager.h"

struct GIAtlasTextures;

// The kit's system whose outputs lie in a shared atlas texture: the output request asks the runtime
// manager where in the system's atlas output index i goes (GetOrCreateAtlasOutput), and a commit marks
// the atlas textures of the changed outputs dirty.
class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    explicit AtlasedSystem(const Enlighten::CpuSystemParams& params) : CpuSystem(params) {}
    // Gives back one atlas reference per output index that had an address (atomically: the kit may
    // destroy systems on its update thread).
    ~AtlasedSystem() override;

    void* RequestOutput(int32_t index) override;
    void* GetOutputAddress(int32_t index) const override;
    int32_t GetOutputPitch(int32_t index) const override;
    void SetOutputChanged(int32_t index, bool changed) override;
    void CommitOutputs() override;

    GIAtlasTextures* GetAtlas() const { return m_Atlas; }
    void SetAtlas(GIAtlasTextures* atlas) { m_Atlas = atlas; }

private:
    GIAtlasTextures* m_Atlas = nullptr;
    void* m_OutputAddress[Enlighten::kNumSystemOutputs] = {};
    int32_t m_OutputPitch[Enlighten::kNumSystemOutputs] = {};
    int32_t m_OutputChanged[Enlighten::kNumSystemOutputs] = {};
};

// The kit's multithreaded CPU update manager whose systems are AtlasedSystems.
class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties) : MultithreadCpuUpdateManager(properties, nullptr) {}

protected:
    // 520 bytes of kit memory ("AtlasedSystem"); null when the allocation fails.
    Enlighten::CpuSystem* CreateCpuSystem(const Enlighten::CpuSystemParams& params) override;
};

// In kit memory; null when the allocation fails.
HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties);
