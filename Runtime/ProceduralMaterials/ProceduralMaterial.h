#pragma once
// A material whose textures the procedural-texture kit generates: it names a substance package and
// one graph of it (the prototype), the procedural textures that receive the graph's outputs and the
// graph's inputs with their values. Loading registers it with the substance system, which packs it
// into an engine handle and generates its textures on the worker thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/ProceduralMaterials/SubstanceTypes.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/Mutex.h"

class SubstanceArchive;
class ProceduralTexture;

// Material flags (m_Flags).
enum : uint32_t
{
    kProceduralOldLoadingBehavior = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralNeedsOwnTextures = 0x8,
    kProceduralFixedSizeAndSeed = 0x20,
    kProceduralGenerateAfterPacking = 0x40,
    kProceduralClone = 0x80,
    kProceduralBroken = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralLastOfBatch = 0x2000,
    kProceduralRemoved = 0x4000,
    kProceduralCached = 0x8000,
    kProceduralChangedWhileCached = 0x10000,
};

// Loading behaviours (m_LoadingBehavior); every other value behaves as 1.
enum : int32_t
{
    kProceduralLoadDoNothing = 0,
    kProceduralLoadGenerate = 1,
    kProceduralLoadBakeAndKeep = 3,
    kProceduralLoadCache = 4,
    kProceduralLoadDoNothingAndCache = 5,
};

// Guards every material's inputs while values are applied (worker) or the time is set (main thread);
// taken before any list lock of the substance system.
Mutex& SubstanceInputsMutex();

class ProceduralMaterial : public Material
{
    QUARN_DECLARE_OBJECT_CLASS(ProceduralMaterial, Material)
    DECLARE_TRANSFER_PASSES(override)

    explicit ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ProceduralMaterial() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;

    void ResolveTextures();
    void ResolveAlphaSources();
    // Clones get their own textures first (CloneTextures), then a generation is queued.
    void RebuildTextures();
    // A new material of the same package, prototype, inputs and textures, flagged as a clone that needs
    // its own textures; what material instancing makes of a procedural material.
    ProceduralMaterial* Clone();
    // Replaces every texture by a clone owned by this material.
    void CloneTextures();
    // For every procedural material: waits for the system, then (release) makes textures showing baked
    // or generated data forget their size and release their device copy, and (regenerate) re-uploads
    // the baked data of loading behaviour 3 or queues a generation; waits again.
    static void ReloadAll(bool release, bool regenerate);
    void ReleaseHandle();
    void UpdateAnimation(float time);
    void SetTimeInput(const SubstanceValue& value);

    // Generation (worker).
    void ApplyInputValue(const std::string& name, const SubstanceValue& value);
    bool GenerateTextures(SubstanceOutputMap& outputs);
    void ApplyInputs(bool& changed, int pass, std::set<uint32_t>& wanted);
    void SelectOutputs(bool& changed, int pass, std::set<uint32_t>& wanted, const std::set<uint32_t>& fromCache);
    // The engine asks for the image of an image input (inside a compute): the source texture's pixels,
    // flipped and converted into the layout the engine asked for; transparent black without a source,
    // opaque red when the source cannot be read.
    void ApplyTextureInput(unsigned int inputIndex, const SubstanceTextureInput* request);
    // Destroys the converted images; the next request makes them again.
    void FreeImageInputs();
    std::vector<SubstanceImageInput>& GetImageInputs() { return imageInputs; }
    // The output cache (loading behaviours 4 and 5; SubstanceCache.cpp). Load puts what it read into
    // the current job and reports whether every output came from it.
    std::string GetCacheFolder() const;
    bool LoadCachedOutputs(std::set<uint32_t>& fromCache);
    void StoreCachedOutputs(const SubstanceOutputMap& outputs, const std::set<uint32_t>& fromCache);

    bool IsBroken() const { return (m_Flags & kProceduralBroken) != 0; }
    void MarkBroken() { m_Flags.fetch_or(kProceduralBroken); }
    bool IsReadable() const { return (m_Flags & kProceduralReadable) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    void AddFlags(uint32_t bits) { m_Flags.fetch_or(bits); }
    void ClearFlags(uint32_t bits) { m_Flags.fetch_and(~bits); }
    int32_t GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int32_t value) { m_LoadingBehavior = value; }
    SubstanceHandle* GetSubstanceHandle() const { return handle; }
    void SetSubstanceHandle(SubstanceHandle* value) { handle = value; }
    SubstanceEngineHandle* GetEngineHandle() const
    {
        SubstanceHandle* shared = handle.load();
        return shared != nullptr ? shared->engineHandle : nullptr;
    }
    SubstanceArchive* GetPackage() const { return package; }
    // The package is being destroyed: the material no longer refers to it (its packing then fails).
    void ForgetPackage()
    {
        package = nullptr;
        m_SubstancePackage = PPtr<SubstanceArchive>();
    }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    SubstanceInput* FindInput(const std::string& name);
    std::vector<ProceduralTexture*>& GetResolvedTextures() { return resolvedTextures; }
    int32_t GetLoadStamp() const { return loadStamp; }
    void SetLoadStamp(int32_t value) { loadStamp = value; }

    int32_t budgetLevel = 0;
    int32_t idleBudgetLevel = 4;
    PPtr<SubstanceArchive> m_SubstancePackage;
    std::string m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    Hash128 m_Hash;
    int32_t m_AnimationUpdateRate = 42;
    float lastAnimationTime = 0.0f;

private:
    SubstanceArchive* package = nullptr;
    // Set by packing on the worker, read by the main thread's queueing: atomic, as are the flags.
    std::atomic<SubstanceHandle*> handle{nullptr};
    std::vector<ProceduralTexture*> resolvedTextures;
    std::vector<SubstanceInput> m_Inputs;
    std::vector<SubstanceImageInput> imageInputs;
    std::atomic<uint32_t> m_Flags{0};
    int32_t m_LoadingBehavior = kProceduralLoadGenerate;
    int32_t loadStamp = 0;
};
