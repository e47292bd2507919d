// Loads of procedural materials through the player's loader thread and preload manager: the loader
// thread moves the substance system's load stamp on; a load operation (a scene's too) stays in the
// integration list while a material of its stamp waits to be generated, not for one of an older stamp;
// the preload manager steps the system meanwhile (dropping queued work when stopping); and a baked
// texture is read again from its file when the texture quality level changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/LoadOperation.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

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

namespace
{
class LoadingRecordingDevice : public NullGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int lightmapFormat, int colorSpace) override
    {
        NullGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, lightmapFormat,
                                       colorSpace);
        uploads.emplace_back(data, data + dataSize);
    }
    std::vector<std::vector<uint8_t>> uploads;
};

// Holds the system's packing lock on a thread of its own, which takes no other lock meanwhile: the
// worker cannot pack, so the materials queued for packing wait there.
class LoadingPackingHold
{
public:
    explicit LoadingPackingHold(Mutex& lock)
        : m_Thread([this, &lock] {
              lock.Lock();
              std::unique_lock<std::mutex> guard(m_Mutex);
              m_Held = true;
              m_Changed.notify_all();
              m_Changed.wait(guard, [this] { return m_Release; });
              lock.Unlock();
          })
    {
        std::unique_lock<std::mutex> guard(m_Mutex);
        m_Changed.wait(guard, [this] { return m_Held; });
    }
    ~LoadingPackingHold() { Release(); }
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Release = true;
        }
        m_Changed.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Held = false;
    bool m_Release = false;
    std::thread m_Thread;
};

template<class T>
T* LoadingNew()
{
    return static_cast<T*>(ProduceObject(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

class ProceduralLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                                &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_TextAsset,
                                &RegisterNativeClass_Shader, &RegisterNativeClass_ScriptMapper, &RegisterNativeClass_CGProgram,
                                &RegisterNativeClass_Material, &RegisterNativeClass_PlayerSettings, &RegisterNativeClass_Texture,
                                &RegisterNativeClass_Texture2D, &RegisterNativeClass_ProceduralMaterial,
                                &RegisterNativeClass_ProceduralTexture, &RegisterNativeClass_SubstanceArchive});
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.Reset();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        for (bool& supported : caps.supportsTextureFormat)
            supported = true;
        SetGfxDevice(&m_Device);
        SetTextureQualityLevel(0, false);
        CreatePersistentManager();
        InstallPersistenceBridge();
        SubstanceSystem::Initialize();
        system = GetSubstanceSystem();
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        ReleasePreloadManager();
        system->WaitForIdle();
        RemovePersistenceBridge();
        DestroyAllLiveObjects();
        CleanupPersistentManager();
        SubstanceSystem::Shutdown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps().Reset();
    }

    // A package of graphs "A" and "B", a raw texture and a material of graph "A" with that loading
    // behaviour, written to a file and destroyed; their path IDs are 1, 2 and 3. With a separate
    // package, as a scene keeps its assets apart, the package is file "<name>-package" and the file
    // holds the texture and the material at 1 and 2.
    std::string WriteMaterialFile(const std::string& name, int32_t behavior, const std::vector<uint8_t>& baked = {},
                                  bool separatePackage = false)
    {
        auto* package = LoadingNew<SubstanceArchive>();
        package->SetName("Package");
        package->SetAssemblyData(ProceduralWriter::WritePackage(ProceduralWriter::MakeTwoPrototypePackage(4)));
        auto* texture = LoadingNew<ProceduralTexture>();
        texture->SetName("Output");
        texture->m_SubstanceTextureUID = (uint64_t(10) << 32) | 10;
        texture->m_Format = 1;
        if (!baked.empty())
        {
            texture->GetBakedParameters() = TextureParameters{2, 2, 1, kTexFormatRGBA32};
            texture->GetBakedData() = baked;
        }
        auto* material = LoadingNew<ProceduralMaterial>();
        material->SetName("Rock");
        material->m_PrototypeName = "A";
        material->SetLoadingBehavior(behavior);
        material->m_SubstancePackage = PPtr<SubstanceArchive>(package->GetInstanceID());
        material->m_Textures.push_back(PPtr<ProceduralTexture>(texture->GetInstanceID()));
        texture->m_SubstanceMaterial = PPtr<ProceduralMaterial>(material->GetInstanceID());
        SubstanceInput size;
        size.name = "$outputsize";
        size.internalType = 8;
        size.internalIdentifier = 1;
        size.value.scalar[0] = size.value.scalar[1] = 4;
        size.alteredTexturesUID.insert(10);
        material->GetInputs().push_back(size);
        if (!separatePackage)
            return WriteFile(name, {package, texture, material});
        const std::string packagePath = m_Folder.Path(name + "-package");
        const std::string path = WriteFile(name, {texture, material}, packagePath, package);
        WriteFile(name + "-package", {package});
        return path;
    }

    // The objects at path IDs 1, 2, ..., then destroyed; the external object, when given, is path ID 1
    // of the external file.
    std::string WriteFile(const std::string& name, const std::vector<Object*>& objects, const std::string& external = "",
                          Object* externalObject = nullptr)
    {
        SerializedFileWriter writer;
        if (externalObject != nullptr)
        {
            ExternalFileReference reference;
            reference.path = external;
            const int32_t index = writer.AddExternal(reference);
            writer.MapReference(externalObject->GetInstanceID(), LocalIdentifier{index, 1});
        }
        for (size_t i = 0; i < objects.size(); ++i)
            writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i) + 1});
        for (size_t i = 0; i < objects.size(); ++i)
            writer.AddObject(int64_t(i) + 1, objects[i]->GetClassID(), *objects[i]);
        const std::string path = m_Folder.Path(name);
        EXPECT_TRUE(writer.WriteFile(path)) << writer.GetError();
        for (Object* object : objects)
            DestroyObjectNow(object);
        return path;
    }

    static std::vector<int32_t> IDsOf(const std::string& path, int count)
    {
        std::vector<int32_t> ids;
        for (int i = 1; i <= count; ++i)
            ids.push_back(GetPersistentManager().PathAndPathIDToInstanceID(path, i));
        return ids;
    }

    static LoadOperation* QueueLoad(const std::vector<int32_t>& ids)
    {
        auto* operation = new LoadOperation;
        operation->GetInstanceIDs() = ids;
        GetPreloadManager().QueueOperation(operation);
        return operation;
    }

    // Main-thread steps of the preload manager only (no player frame), until done() holds.
    static bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            GetPreloadManager().IntegrateFrontOperation(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static ProceduralMaterial* LoadedMaterial()
    {
        std::vector<Object*> materials;
        FindObjectsOfClass(ClassIDs::ProceduralMaterial, &materials, false);
        return materials.empty() ? nullptr : static_cast<ProceduralMaterial*>(materials.front());
    }

    bool Pending(ProceduralMaterial* material)
    {
        Mutex::AutoLock lock(system->pendingPackingLock);
        return std::find(system->pendingPacking.begin(), system->pendingPacking.end(), material) != system->pendingPacking.end();
    }

    SubstanceSystem* system = nullptr;
    LoadingRecordingDevice m_Device;
    TemporaryFolder m_Folder{"procloading"};
};
} // namespace

TEST_F(ProceduralLoadingTest, TheSystemInstallsTheLoadingSlots)
{
    const LevelLoadModules& modules = GetLevelLoadModules();
    EXPECT_NE(modules.advanceProceduralLoadingGeneration, nullptr);
    EXPECT_NE(modules.proceduralLoadingIdle, nullptr);
    EXPECT_NE(modules.proceduralLoadingStep, nullptr);
    EXPECT_NE(GetProceduralTextureReloadRoutine(), nullptr);
    EXPECT_NE(Material::GetProceduralCloneRoutine(), nullptr);
}

TEST_F(ProceduralLoadingTest, ALoadCompletesOnlyOnceTheMaterialsOfItsStampAreGenerated)
{
    struct Case
    {
        const char* kind;
        std::function<PreloadManagerOperation*(const std::string& path)> start;
    };
    const Case cases[] = {
        {"object load", [](const std::string& path) { return QueueLoad(IDsOf(path, 3)); }},
        {"scene load", [](const std::string& path) { return CreateLoadSceneOperation(path, "", 1, kLoadAdditiveScene, false); }},
    };
    int file = 0;
    for (const Case& c : cases)
    {
        const bool scene = std::string(c.kind) == "scene load";
        const std::string path = WriteMaterialFile("materials" + std::to_string(file++), kProceduralLoadGenerate, {}, scene);
        const int32_t stampBefore = system->loadStamp.load();
        // The worker cannot pack meanwhile: the loaded material waits.
        LoadingPackingHold hold(system->packingLock);
        PreloadManagerOperation* operation = c.start(path);
        ASSERT_TRUE(StepUntil([&] {
            ProceduralMaterial* material = LoadedMaterial();
            return operation->GetState() == PreloadManagerOperation::kPerformed && material != nullptr && Pending(material);
        })) << c.kind << " state " << operation->GetState() << " material " << (LoadedMaterial() ? LoadedMaterial()->GetFlags() : 0xFFFFFFFFu)
            << " handle " << (LoadedMaterial() ? (void*)LoadedMaterial()->GetSubstanceHandle() : nullptr);
        EXPECT_EQ(system->loadStamp.load(), stampBefore + 1) << c.kind;
        ProceduralMaterial* material = LoadedMaterial();
        EXPECT_EQ(material->GetLoadStamp(), stampBefore + 1) << c.kind;
        for (int frame = 0; frame < 20; ++frame)
            GetPreloadManager().IntegrateFrontOperation(0);
        EXPECT_FALSE(operation->IsDone()) << c.kind;
        EXPECT_TRUE(GetPreloadManager().HasPendingOperations()) << c.kind;
        hold.Release();

        // Only the preload manager's steps run: they step the system, which wakes the worker and
        // uploads what it generated.
        ASSERT_TRUE(StepUntil([&] { return operation->IsDone(); })) << c.kind;
        EXPECT_TRUE(system->IsIdle());
        ProceduralTexture* texture = material->GetResolvedTextures()[0];
        EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated) << c.kind << ": generated when the load completes";
        operation->Release();
        DestroyAllLiveObjects();
    }
}

TEST_F(ProceduralLoadingTest, AMaterialOfAnOlderStampDoesNotHoldALoad)
{
    const std::string path = WriteMaterialFile("older", kProceduralLoadGenerate);
    // Made before the load, with the stamp then current, and kept waiting for packing.
    const std::string other = WriteFile("plain", {LoadingNew<SubstanceArchive>()});
    LoadOperation* first = QueueLoad(IDsOf(path, 3));
    ASSERT_TRUE(StepUntil([&] { return first->IsDone(); }));
    first->Release();
    ProceduralMaterial* older = LoadedMaterial();
    ASSERT_NE(older, nullptr);
    LoadingPackingHold hold(system->packingLock);
    older->ReleaseHandle();
    older->RebuildTextures();
    ASSERT_TRUE(Pending(older));
    EXPECT_FALSE(system->IsIdle());

    LoadOperation* later = QueueLoad(IDsOf(other, 1));
    ASSERT_TRUE(StepUntil([&] { return later->IsDone(); })) << "the older material held the load";
    EXPECT_TRUE(Pending(older));
    later->Release();
}

TEST_F(ProceduralLoadingTest, StoppingDropsTheQueuedGenerations)
{
    const std::string path = WriteMaterialFile("stopping", kProceduralLoadGenerate);
    LoadOperation* load = QueueLoad(IDsOf(path, 3));
    ASSERT_TRUE(StepUntil([&] { return load->IsDone(); }));
    load->Release();
    ProceduralMaterial* packed = LoadedMaterial();
    // A second material waits for packing, which keeps the worker from taking the queued job.
    auto* waiting = packed->Clone();
    LoadingPackingHold hold(system->packingLock);
    waiting->RebuildTextures();
    packed->RebuildTextures();
    {
        Mutex::AutoLock lock(system->queuedLock);
        ASSERT_EQ(system->queuedJobs.size(), 1u);
    }
    GetPreloadManager().IntegrateFrontOperation(PreloadManager::kStopping);
    {
        Mutex::AutoLock lock(system->queuedLock);
        EXPECT_TRUE(system->queuedJobs.empty());
    }
}

TEST_F(ProceduralLoadingTest, BakedTexturesAreReadAgainFromTheirFileWhenTheQualityChanges)
{
    const std::vector<uint8_t> baked(16, 0x33);
    const std::string path = WriteMaterialFile("baked", kProceduralLoadBakeAndKeep, baked);
    LoadOperation* load = QueueLoad(IDsOf(path, 3));
    ASSERT_TRUE(StepUntil([&] { return load->IsDone(); }));
    load->Release();
    ProceduralMaterial* material = LoadedMaterial();
    ASSERT_NE(material, nullptr);
    ProceduralTexture* texture = material->GetResolvedTextures()[0];
    ASSERT_EQ(texture->GetUploadState(), kProceduralUploadBaked);
    ASSERT_TRUE(texture->GetBakedData().empty());
    ASSERT_FALSE(m_Device.uploads.empty());
    EXPECT_EQ(m_Device.uploads.back(), baked);

    const size_t uploads = m_Device.uploads.size();
    SetTextureQualityLevel(1, true);
    ASSERT_EQ(m_Device.uploads.size(), uploads + 1);
    EXPECT_EQ(m_Device.uploads.back(), baked);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadBaked);
    EXPECT_EQ(texture->GetSourceWidth(), 2);
    SetTextureQualityLevel(0, false);
}
