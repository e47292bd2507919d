// One compute of the procedural-texture kit over a five-node graph (noise, gradient, blend, levels,
// scroll) at 256 x 256 and 1024 x 1024, its output raw (format 0) and in PVRTC (format 7), beside a
// plain loop that writes the same number of RGBA texels; and one procedural material's path from a
// generation request to its texture uploaded by the substance system's Update (packing done, the worker
// computing), beside the bare kit compute of the same graph; and a material of loading behaviour 4
// whose outputs are all in the output cache, read from it on each request, beside the same material
// generated.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/BenchFolder.h"
#include "Bench/PairedTiming.h"
#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Web/AssetCache/AssetCache.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
// Registered by Link as the kit's output-ready callback, so it runs during a compute. The output
// index only leads to the description, and the output is then taken by the identifier found there.
// If either call returns non-zero, nothing is touched or freed.
void BenchTakeOutput(SubstanceEngineHandle* handle, unsigned int outputIndex, void*)
{
    SubstanceOutputDesc desc{};
    SubstanceTexture texture{};
    if (substanceHandleGetOutputDesc(handle, outputIndex, &desc) == 0 &&
        substanceHandleGetOutput(handle, Substance_GetOutput_ByIdentifier, desc.identifier, 1, &texture) == 0)
    {
        // Reading one texel byte makes the result count as used.
        benchmark::DoNotOptimize(static_cast<uint8_t*>(texture.buffer)[0]);
        // A buffer taken from the handle belongs to the taker. Without this free, each pass of a
        // benchmark would leave another full texture in memory.
        std::free(texture.buffer);
    }
}

// One graph's output linked alone into a kit handle whose outputs the benchmark takes; released with it.
struct BenchKitCompute
{
    // Link fills these from the top down. They start as null so that the destructor can tell how
    // far Link came.
    SubstanceContext* context = nullptr;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    SubstanceEngineHandle* handle = nullptr;
    // Written by the shuffle call in Link: the identifier of the packed output, which Compute then
    // requests.
    uint32_t output = 0;

    // True only when both the link and the making of the handle return 0. Call it once per object,
    // as a second call would overwrite the pointers that the destructor has to release. After a
    // failure the object can still be destroyed, but Compute must not be called.
    bool Link(const std::vector<uint8_t>& package, unsigned int format)
    {
        substanceContextInit(&context, nullptr, Substance_Context_Version, 0);
        substanceContextSetCallback(context, Substance_Callback_OutputReady, reinterpret_cast<SubstanceCallbackRoutine>(&BenchTakeOutput));
        substanceLinkerContextInit(&linkerContext, Substance_Linker_Context_Version, Substance_Linker_Context_Target);
        substanceLinkerHandleInit(&linker, linkerContext);
        substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size());
        // Each channel of the packed output takes the same-numbered channel of output 10, so the
        // order stays as it is: k = 2 gives {10, 2, 0, 1}.
        SubstanceChannelMap map{};
        for (int k = 0; k < 4; ++k)
            map.channels[k] = {10, k, 0.0f, 1.0f};
        substanceLinkerHandleShuffleOutputs(linker, &output, format, 0, Substance_Shuffle_Channels, &map);
        const void* data = nullptr;
        size_t size = 0;
        // The order of the two calls matters: data and size are filled by the link, and the &&
        // keeps the handle from being made of them when the link fails.
        return substanceLinkerHandleLink(linker, &data, &size) == 0 && substanceHandleInit(&handle, context, data, size, nullptr) == 0;
    }
    // Needs a successful Link. The pixels do not come back from here; BenchTakeOutput receives and
    // frees them. Clearing the requests at the end lets the next call start with an empty list
    // instead of adding to this one.
    void Compute()
    {
        substanceHandleRequestOutputs(handle, Substance_Request_Outputs, &output, 1, nullptr);
        substanceHandleCompute(handle, 0);
        substanceHandleClearRequests(handle);
    }
    // Releases in the reverse of the order of creation: the handle was made from the linker's data
    // and on the context, so it goes before both.
    ~BenchKitCompute()
    {
        if (handle != nullptr)
            substanceHandleRelease(handle);
        if (linker != nullptr)
            substanceLinkerHandleRelease(linker);
        if (linkerContext != nullptr)
            substanceLinkerContextRelease(linkerContext);
        if (context != nullptr)
            substanceContextRelease(context);
    }
};

// The first argument is the base-2 logarithm of the side, the second the kit's output format.
void BM_ProceduralCompute(benchmark::State& state)
{
    const int32_t sizeLog2 = int32_t(state.range(0));
    const unsigned int format = unsigned(state.range(1));
    const std::vector<uint8_t> package = ProceduralWriter::WritePackage(ProceduralWriter::MakeFiveNodePackage(sizeLog2));

    BenchKitCompute kit;
    if (!kit.Link(package, format))
    {
        state.SkipWithError("the package did not link");
        // Returning at once is enough here, as the kit's destructor releases whatever Link had
        // made.
        return;
    }

    // Side squared, by shifting twice the logarithm: 8 gives 1 << 16 = 65,536 texels, 10 gives 1
    // << 20 = 1,048,576. The baseline writes four bytes for each of them whatever the kit's format
    // is, so both formats are held against the same work.
    const size_t texels = size_t(1) << (2 * sizeLog2);
    std::vector<uint8_t> plain(texels * 4);
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            kit.Compute();
        });
        timing.Baseline([&] {
            // The index is spread over three bytes, so the values change from texel to texel: i =
            // 65,793 would write 1, 1, 1, 255. At 256 x 256 the index stays below 65,536 and the
            // third byte is 0 throughout.
            for (size_t i = 0; i < texels; ++i)
            {
                plain[i * 4 + 0] = uint8_t(i);
                plain[i * 4 + 1] = uint8_t(i >> 8);
                plain[i * 4 + 2] = uint8_t(i >> 16);
                plain[i * 4 + 3] = 255;
            }
            benchmark::DoNotOptimize(plain.data());
        });
    }
    timing.Report(state);
}
// Four runs: each of the two sizes with each of the two formats.
BENCHMARK(BM_ProceduralCompute)->ArgsProduct({{8, 10}, {0, 7}})->Unit(benchmark::kMillisecond);

class BenchCountingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) override
    {
        NullGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, lightmapFormat,
                                       colorSpace);
        // Raised after the base call has returned, so whoever sees the new count knows that the
        // upload has been carried out.
        ++uploads;
    }
    // Only ever grows. Callers remember its value before a request and wait for one more.
    std::atomic<int> uploads{0};
};

// Asking for T's own class ID is what makes the cast right. The class must have been registered,
// which main does; the benchmarks destroy the objects through DestroyAllLiveObjects.
template<class T>
T* BenchProduce()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// A material of the five-node graph with a raw output and the loading behaviour given.
ProceduralMaterial* BenchFiveNodeMaterial(SubstanceArchive* archive, int32_t sizeLog2, int32_t behavior, uint8_t hashByte)
{
    ProceduralTexture* texture = BenchProduce<ProceduralTexture>();
    // Output 10 in both halves of the 64-bit value: (10 << 32) | 10 = 42,949,672,970. The inputs
    // below name the same 10 as the texture they alter.
    texture->m_SubstanceTextureUID = (uint64_t(10) << 32) | 10;
    texture->m_Format = 1;
    texture->ResolveFormat();
    ProceduralMaterial* material = BenchProduce<ProceduralMaterial>();
    material->m_PrototypeName = "Material";
    material->SetLoadingBehavior(behavior);
    // Lets two materials made from one archive carry different hashes; BM_ProceduralCachedOutputs
    // passes 1 and 2.
    material->m_Hash.bytes[0] = hashByte;
    material->m_SubstancePackage = PPtr<SubstanceArchive>(archive->GetInstanceID());
    material->m_Textures.push_back(PPtr<ProceduralTexture>(texture->GetInstanceID()));
    // Runs parallel to the types below: entry i of both describes input i, whose identifier is i +
    // 1.
    const char* names[3] = {"$outputsize", "$randomseed", "$time"};
    const int32_t types[3] = {8, 4, 0};
    for (uint32_t i = 0; i < 3; ++i)
    {
        SubstanceInput input;
        input.name = names[i];
        input.internalType = types[i];
        input.internalIndex = i;
        input.internalIdentifier = i + 1;
        input.alteredTexturesUID.insert(10);
        material->GetInputs().push_back(input);
    }
    // Input 0 is "$outputsize", and it exists only once the loop has run. It holds logarithms, one
    // for each side, so 8 stands for 256 x 256.
    material->GetInputs()[0].value.scalar[0] = material->GetInputs()[0].value.scalar[1] = float(sizeLog2);
    return material;
}

// Pumps the system until the device has seen `count` uploads (30 s at most).
bool BenchWaitForUploads(SubstanceSystem* system, const BenchCountingDevice& device, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The system has to be pumped from here, since finished textures are uploaded by its Update;
    // merely sleeping would run into the deadline. If the count is already reached, Update is not
    // called at all.
    while (device.uploads.load() < count && std::chrono::steady_clock::now() < deadline)
    {
        system->Update(false);
        std::this_thread::yield();
    }
    // The counter is read again, so an upload made in the last pass before the deadline still
    // counts. False means that the time ran out.
    return device.uploads.load() >= count;
}

void BM_ProceduralMaterialGeneration(benchmark::State& state)
{
    const int32_t sizeLog2 = int32_t(state.range(0));
    const std::vector<uint8_t> package = ProceduralWriter::WritePackage(ProceduralWriter::MakeFiveNodePackage(sizeLog2));
    BenchCountingDevice device;
    // The device is a local object, so the pointer set here must be cleared before the function
    // returns.
    SetGfxDevice(&device);
    SubstanceSystem::Initialize();
    SubstanceSystem* system = GetSubstanceSystem();

    SubstanceArchive* archive = BenchProduce<SubstanceArchive>();
    archive->SetAssemblyData(package);
    ProceduralMaterial* material = BenchFiveNodeMaterial(archive, sizeLog2, kProceduralLoadGenerate, 0);
    material->PostLoad(kPostLoadFromFile);
    auto waitForUploads = [&](int count) { return BenchWaitForUploads(system, device, count); };
    // There is no return after the error: a state marked this way runs its loop zero times, and
    // the teardown at the end still has to happen.
    if (!waitForUploads(1))
        state.SkipWithError("the material was not generated");

    // The bare kit compute of the same graph, raw.
    BenchKitCompute kit;
    kit.Link(package, Substance_Format_RGBA8);

    PairedTiming timing(true);
    // A new seed for every request (1, 2, 3 and so on), so that each one asks for a texture not
    // generated before.
    float seed = 1.0f;
    for (auto _ : state)
    {
        timing.Workload([&] {
            SubstanceValue value;
            value.scalar[0] = seed;
            seed += 1.0f;
            // Must be read before the request. Read afterwards, it could already include the
            // awaited upload, and the wait would go on for one that never comes.
            const int before = device.uploads.load();
            system->SetInputValueAsync(material, "$randomseed", value);
            material->RebuildTextures();
            waitForUploads(before + 1);
        });
        timing.Baseline([&] {
            kit.Compute();
        });
    }
    timing.Report(state);
    // Work in flight may still use the material and its archive, so the system comes to rest
    // before the objects are destroyed. The device goes last, after everything that could upload
    // to it.
    system->WaitForIdle();
    DestroyAllLiveObjects();
    SubstanceSystem::Shutdown();
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_ProceduralMaterialGeneration)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ProceduralCachedOutputs(benchmark::State& state)
{
    const int32_t sizeLog2 = int32_t(state.range(0));
    const BenchFolder made("quarn-bench-cache");
    const std::string& folder = made.Path();
    if (folder.empty())
    {
        state.SkipWithError("no temporary folder");
        // Nothing global has been changed yet, so there is nothing to undo.
        return;
    }
    SetAssetCacheBaseFolder(folder);
    // Drops any manager made earlier, so that the next line gets one that starts out with the
    // folder just set. Its index must be complete before a material uses the cache.
    DestroyAssetCacheManager();
    GetAssetCacheManager().GetCurrentCache().WaitForIndex();
    BenchCountingDevice device;
    SetGfxDevice(&device);
    SubstanceSystem::Initialize();
    SubstanceSystem* system = GetSubstanceSystem();
    SubstanceArchive* archive = BenchProduce<SubstanceArchive>();
    archive->SetAssemblyData(ProceduralWriter::WritePackage(ProceduralWriter::MakeFiveNodePackage(sizeLog2)));
    ProceduralMaterial* cached = BenchFiveNodeMaterial(archive, sizeLog2, 4, 1);
    ProceduralMaterial* generated = BenchFiveNodeMaterial(archive, sizeLog2, 1, 2);
    auto waitForUploads = [&](int count) { return BenchWaitForUploads(system, device, count); };
    // The first generation of each; the behaviour-4 one writes its output to the cache.
    cached->PostLoad(kPostLoadFromFile);
    generated->PostLoad(kPostLoadFromFile);
    if (!waitForUploads(2))
        state.SkipWithError("the materials were not generated");
    // An uploaded texture does not show that its cache entry is finished too. The flag is
    // therefore looked at only when the system is idle.
    system->WaitForIdle();
    if ((cached->GetFlags() & kProceduralCached) == 0)
        state.SkipWithError("the output was not cached");

    PairedTiming timing(true);
    float seed = 1.0f;
    for (auto _ : state)
    {
        timing.Workload([&] {
            // Every output is in the cache: read, uploaded, nothing computed.
            const int before = device.uploads.load();
            // No input is changed on this side, unlike in the baseline, where a new seed forces a
            // computation. Both sides watch the same upload counter, so each must see its own
            // upload before the other starts.
            cached->RebuildTextures();
            waitForUploads(before + 1);
        });
        timing.Baseline([&] {
            SubstanceValue value;
            value.scalar[0] = seed;
            seed += 1.0f;
            const int before = device.uploads.load();
            system->SetInputValueAsync(generated, "$randomseed", value);
            generated->RebuildTextures();
            waitForUploads(before + 1);
        });
    }
    timing.Report(state);
    system->WaitForIdle();
    DestroyAllLiveObjects();
    SubstanceSystem::Shutdown();
    SetGfxDevice(nullptr);
    // Done while the temporary folder's object is still in scope, as the manager works in that
    // folder.
    DestroyAssetCacheManager();
}
BENCHMARK(BM_ProceduralCachedOutputs)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);
} // namespace

// Declared outside the anonymous namespace: inside it, these would be different functions, local
// to this file and without a body.
void RegisterNativeClass_GameManager();
void RegisterNativeClass_GlobalGameManager();
void RegisterNativeClass_TextAsset();
void RegisterNativeClass_Shader();
void RegisterNativeClass_ScriptMapper();
void RegisterNativeClass_CGProgram();
void RegisterNativeClass_Material();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_ProceduralMaterial();
void RegisterNativeClass_ProceduralTexture();
void RegisterNativeClass_SubstanceArchive();

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_TextAsset, &RegisterNativeClass_Shader,
                            &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_CGProgram, &RegisterNativeClass_Material,
                            &RegisterNativeClass_PlayerSettings, &RegisterNativeClass_Texture, &RegisterNativeClass_Texture2D,
                            &RegisterNativeClass_ProceduralMaterial, &RegisterNativeClass_ProceduralTexture,
                            &RegisterNativeClass_SubstanceArchive});
    // A reference to the engine's own capabilities, filled in by hand before any texture is made.
    // The size limit lies far above the largest side used, 1024, and no format is held to be
    // unsupported.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 16384;
    // The loop variable must be a reference; a copy would leave the table as it was.
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
