#include "SettingsTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void RegisterNativeClass_GameManager();
void RegisterNativeClass_GlobalGameManager();
void RegisterNativeClass_NamedObject();
void RegisterNativeClass_PlayerSettings();
void RegisterNativeClass_BuildSettings();
void RegisterNativeClass_ResourceManager();

namespace settingsstandins
{
QUARN_IMPLEMENT_OBJECT_CLASS(TextAsset, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(ScriptAsset, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Texture, kAbstractClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Texture2D, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Material, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Font, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(Shader, kConcreteClass);
}

void EnsureSettingsClassesRegistered()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterNativeClass_GameManager();
    RegisterNativeClass_GlobalGameManager();
    RegisterNativeClass_NamedObject();
    RegisterNativeClass_PlayerSettings();
    RegisterNativeClass_BuildSettings();
    RegisterNativeClass_ResourceManager();
    settingsstandins::RegisterNativeClass_TextAsset();
    settingsstandins::RegisterNativeClass_ScriptAsset();
    settingsstandins::RegisterNativeClass_Texture();
    settingsstandins::RegisterNativeClass_Texture2D();
    settingsstandins::RegisterNativeClass_Material();
    settingsstandins::RegisterNativeClass_Font();
    settingsstandins::RegisterNativeClass_Shader();
    RegisterAllClasses();
    CallClassInitializers();
    FillGlobalManagerClassIDs();
}

void DestroyAllLiveObjects()
{
    std::vector<Object*> objects;
    FindObjectsOfClass(ClassIDs::Object, &objects, false);
    for (Object* object : objects)
        DestroyObjectNow(object);
}

namespace
{
LogCapture* g_Capture = nullptr;

void Listen(const std::string& message, const std::string&, int)
{
    if (g_Capture != nullptr)
        g_Capture->messages.push_back(message);
}

int Quiet(int, const char*, va_list)
{
    return 0;
}
}

LogCapture::LogCapture()
{
    g_Capture = this;
    SetLogListener(&Listen);
    SetPrintHook(&Quiet);
}

LogCapture::~LogCapture()
{
    SetLogListener(nullptr);
    SetPrintHook(nullptr);
    g_Capture = nullptr;
}

size_t LogCapture::Count(const std::string& message) const
{
    size_t count = 0;
    for (const std::string& m : messages)
        count += m == message ? 1 : 0;
    return count;
}

FileBackedPersistence::FileBackedPersistence()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn-settings-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    m_Folder = made != nullptr ? std::string(made) : std::filesystem::temp_directory_path().string();
    CreatePersistentManager();
    SetPersistenceHooks(this);
}

FileBackedPersistence::~FileBackedPersistence()
{
    SetPersistenceHooks(nullptr);
    CleanupPersistentManager();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

void FileBackedPersistence::WriteFile(const std::string& logicalPath, const std::vector<StoredObject>& objects)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    for (const StoredObject& object : objects)
        writer.AddObjectData(object.pathID, object.classID, std::vector<uint8_t>(4, 0), nullptr);
    const std::string file = m_Folder + "/file" + std::to_string(m_FileCount++);
    writer.WriteFile(file);
    GetPersistentManager().SetPathRemap(logicalPath, file);
}

int32_t FileBackedPersistence::InstanceIDOf(const std::string& logicalPath, int64_t pathID)
{
    return GetPersistentManager().PathAndPathIDToInstanceID(logicalPath, pathID);
}

Object* FileBackedPersistence::LoadObject(int32_t instanceID)
{
    const int32_t classID = GetPersistentManager().GetSerializedClassID(instanceID);
    if (classID < 0)
        return nullptr;
    Object* object = ProduceObject(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
        loads.push_back(instanceID);
    return object;
}

bool FileBackedPersistence::IsObjectOnDisk(int32_t instanceID)
{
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
