/*
 * Registers the engine classes the player tests need and gives tests two ways of working over a
 * real persistent manager. FileBackedPersistence installs itself as the persistence hooks:
 * WriteFile stores objects and remaps a logical path to the file, and LoadObject later produces an
 * empty object from the class ID found there. PersistentEngineTest installs the persistence bridge
 * instead, and registers the classes before the test body runs. Both create the persistent manager
 * themselves and take it down again at the end.
 */
#include "SettingsTestSupport.h"

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PersistenceBridge.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/PlayerLifecycle/PlayerInit.h"
#include "Runtime/Player/AsyncOperation.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Support/ScriptingEnvironment.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// A class added to these tests needs its registration function declared here as well as listed in
// EnsureSettingsClassesRegistered, unless a header already declares it.
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_BuildSettings();
void RegisterNativeClass_ResourceManager();
void RegisterNativeClass_LoadProbe();
void RegisterNativeClass_AssetBundle();
void RegisterNativeClass_ScriptManager();
void RegisterNativeClass_PreloadData();
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_InputManager();
void RegisterNativeClass_GraphicsSettings();
void RegisterNativeClass_QualitySettings();
void RegisterNativeClass_CloudWebServicesManager();
void RegisterLevelTestClasses();

namespace settingsstandins
{
QUARN_IMPLEMENT_OBJECT_CLASS(Texture, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Texture2D, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Material, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Font, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Shader, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(RenderSettings, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(LightmapSettings, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Renderer, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(MeshRenderer, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(MeshFilter, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Collider, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(BoxCollider, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(MeshCollider, kConcreteClass);
}

// Atomic because the reading thread loads it while another thread may set it. While it is null,
// reads of a probe record nothing.
std::atomic<AsyncOperation*> LoadProbe::s_Watched{nullptr};
std::vector<float> LoadProbe::s_SeenProgress;

template<class TransferFunction>
void LoadProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only reading passes add a sample, so writing a probe to a file leaves s_SeenProgress alone.
    // The pointer is loaded once into a local, so the null check and the GetProgress call concern
    // the same operation even if s_Watched changes in between.
    if (transfer.IsReading())
        if (AsyncOperation* watched = s_Watched.load())
            s_SeenProgress.push_back(watched->GetProgress());
}
IMPLEMENT_TRANSFER_PASSES(LoadProbe)
QUARN_IMPLEMENT_OBJECT_CLASS(LoadProbe, kConcreteClass);

void EnsureSettingsClassesRegistered()
{
    // Bases stand ahead of the classes derived from them, for instance LevelGameManager before
    // RenderSettings and Collider before BoxCollider. Keep that order when adding an entry.
    EnsureScriptingEnvironment({
        &RegisterNativeClass_LevelGameManager,
        &RegisterNativeClass_PlayerSettings,
        &RegisterNativeClass_BuildSettings,
        &RegisterNativeClass_ResourceManager,
        &settingsstandins::RegisterNativeClass_Texture,
        &settingsstandins::RegisterNativeClass_Texture2D,
        &settingsstandins::RegisterNativeClass_Material,
        &settingsstandins::RegisterNativeClass_Font,
        &settingsstandins::RegisterNativeClass_Shader,
        &settingsstandins::RegisterNativeClass_RenderSettings,
        &settingsstandins::RegisterNativeClass_LightmapSettings,
        &settingsstandins::RegisterNativeClass_Renderer,
        &settingsstandins::RegisterNativeClass_MeshRenderer,
        &settingsstandins::RegisterNativeClass_MeshFilter,
        &settingsstandins::RegisterNativeClass_Collider,
        &settingsstandins::RegisterNativeClass_BoxCollider,
        &settingsstandins::RegisterNativeClass_MeshCollider,
        &RegisterNativeClass_LoadProbe,
        &RegisterNativeClass_AssetBundle,
        &RegisterNativeClass_ScriptManager,
        &RegisterNativeClass_PreloadData,
        &RegisterNativeClass_TimeManager,
        &RegisterNativeClass_InputManager,
        &RegisterNativeClass_GraphicsSettings,
        &RegisterNativeClass_QualitySettings,
        &RegisterNativeClass_CloudWebServicesManager,
        &RegisterLevelTestClasses,
    });
}

FileBackedPersistence::FileBackedPersistence()
{
    // The manager comes first because the hooks forward to GetPersistentManager() as soon as they
    // can be called.
    CreatePersistentManager();
    SetPersistenceHooks(this);
}

FileBackedPersistence::~FileBackedPersistence()
{
    // The reverse of construction: the hooks go first, so no call can arrive through this object
    // once the manager has been cleaned up.
    SetPersistenceHooks(nullptr);
    CleanupPersistentManager();
}

void FileBackedPersistence::WriteFile(const std::string& logicalPath, const std::vector<StoredObject>& objects)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    // Four zero bytes stand in for each object's data. Their content does not matter to
    // LoadObject, which takes the class ID from the file and never reads the data.
    for (const StoredObject& object : objects)
        writer.AddObjectData(object.pathID, object.classID, std::vector<uint8_t>(4, 0), nullptr);
    // The counter keeps the physical names apart: the first call writes file0, the second file1.
    // Writing a logical path again therefore makes a new file and remaps the path to it.
    const std::string file = m_Folder.Path("file" + std::to_string(m_FileCount++));
    writer.WriteFile(file);
    GetPersistentManager().SetPathRemap(logicalPath, file);
}

int32_t FileBackedPersistence::InstanceIDOf(const std::string& logicalPath, int64_t pathID)
{
    return GetPersistentManager().PathAndPathIDToInstanceID(logicalPath, pathID);
}

Object* FileBackedPersistence::LoadObject(int32_t instanceID)
{
    // A negative class ID means that no file holds the object. The result is then null and nothing
    // is added to loads.
    const int32_t classID = GetPersistentManager().GetSerializedClassID(instanceID);
    if (classID < 0)
        return nullptr;
    // The object is made under the requested instance ID, so references that carry this ID find
    // it.
    Object* object = ProduceObject(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    // Noted only after the object exists, so loads never lists a failed production.
    if (object != nullptr)
        loads.push_back(instanceID);
    return object;
}

bool FileBackedPersistence::IsObjectOnDisk(int32_t instanceID)
{
    // The same test LoadObject starts with, so the two agree on which IDs are stored.
    return GetPersistentManager().GetSerializedClassID(instanceID) >= 0;
}

void FileBackedPersistence::GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs,
                                                         std::vector<int32_t>& classIDs)
{
    GetPersistentManager().GetObjectPathIDsAndClassIDs(path, pathIDs, classIDs);
}

int32_t FileBackedPersistence::PathAndPathIDToInstanceID(const std::string& path, int64_t pathID)
{
    return GetPersistentManager().PathAndPathIDToInstanceID(path, pathID);
}

void PersistentEngineTest::SetUp()
{
    EnsureSettingsClassesRegistered();
    // Saved before the test body can change the working folder, for TearDown to restore.
    m_PreviousDirectory = GetCurrentDirectory();
    SetEngineAssembly(m_Assembly);
    CreatePersistentManager();
    InstallPersistenceBridge();
}

void PersistentEngineTest::TearDown()
{
    SetEngineAssembly(nullptr);
    SetCurrentDirectory(m_PreviousDirectory);
    // The slots are emptied before the objects are destroyed, so the table is not left pointing at
    // dead managers.
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
        SetGlobalManager(slot, nullptr);
    RemovePersistenceBridge();
    DestroyAllLiveObjects();
    StopEngineServices();
    // The manager may already be gone by now, so its pointer is checked before cleaning up.
    if (GetPersistentManagerPtr() != nullptr)
        CleanupPersistentManager();
    // Stopped after the objects are destroyed, and only if something started the thread.
    if (IsBatchDeleteThreadRunning())
        StopBatchDeleteThread();
}
