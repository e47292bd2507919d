#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Serialize/SerializedIdentifiers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"

// Stand-ins for asset classes whose own code lives in other areas, under their real ClassIDs and bases.
namespace settingsstandins
{
#define QUARN_SETTINGS_STANDIN(Name, Base)                                                                \
    class Name : public Base                                                                              \
    {                                                                                                     \
        QUARN_DECLARE_OBJECT_CLASS(Name, Base)                                                            \
        explicit Name(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Base(label, mode) {} \
    };
QUARN_SETTINGS_STANDIN(Texture, NamedObject)
QUARN_SETTINGS_STANDIN(Texture2D, Texture)
QUARN_SETTINGS_STANDIN(Material, NamedObject)
QUARN_SETTINGS_STANDIN(Font, NamedObject)
QUARN_SETTINGS_STANDIN(Shader, NamedObject)
QUARN_SETTINGS_STANDIN(RenderSettings, LevelGameManager)
QUARN_SETTINGS_STANDIN(LightmapSettings, LevelGameManager)
// The components the unused-asset walk traces through markings of their own.
QUARN_SETTINGS_STANDIN(Renderer, Component)
QUARN_SETTINGS_STANDIN(MeshRenderer, Renderer)
QUARN_SETTINGS_STANDIN(MeshFilter, Component)
QUARN_SETTINGS_STANDIN(Collider, Component)
QUARN_SETTINGS_STANDIN(BoxCollider, Collider)
QUARN_SETTINGS_STANDIN(MeshCollider, Collider)
#undef QUARN_SETTINGS_STANDIN
}

// An asset whose read notes, on the reading thread, the progress of the operation being watched.
class LoadProbe : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(LoadProbe, NamedObject, 203)
    DECLARE_TRANSFER_PASSES(override)
public:
    explicit LoadProbe(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : NamedObject(label, mode) {}

    static std::atomic<class AsyncOperation*> s_Watched;
    // Written by the reading thread; read once the operation is performed.
    static std::vector<float> s_SeenProgress;
};

// Registers the managers of this area, the stand-ins and the level tests' classes once, over the
// script bridge's classes with the script runtime started; runs the class initialisers and fills the
// manager table's expected ClassIDs.
void EnsureSettingsClassesRegistered();

// The object model's loading over a real persistent manager: files are written with the serialized-file
// writer, classes come from their object tables, and loading an object produces an empty one of its
// stored class under its instance ID, noting the order of loads. Creates the persistent manager and
// installs itself for its lifetime.
class FileBackedPersistence : public PersistenceHooks
{
public:
    struct StoredObject
    {
        int64_t pathID;
        int32_t classID;
    };

    FileBackedPersistence();
    ~FileBackedPersistence() override;

    // Writes a file of empty objects under a temporary folder and makes the logical path name it.
    void WriteFile(const std::string& logicalPath, const std::vector<StoredObject>& objects);
    int32_t InstanceIDOf(const std::string& logicalPath, int64_t pathID);

    Object* LoadObject(int32_t instanceID) override;
    Object* ReadObjectForLoadingThread(int32_t instanceID) override { return LoadObject(instanceID); }
    bool IsObjectOnDisk(int32_t instanceID) override;
    void MakeObjectUnpersistent(int32_t, int32_t) override {}
    void RaiseInstanceIDFloors() override {}
    void InstanceIDToLocalIdentifier(int32_t, int32_t& fileID, int64_t& pathID) override { fileID = 0; pathID = 0; }
    int32_t LocalIdentifierToInstanceID(int32_t, int64_t) override { return 0; }
    void Lock() override {}
    void Unlock() override {}
    void GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs,
                                     std::vector<int32_t>& classIDs) override;
    int32_t PathAndPathIDToInstanceID(const std::string& path, int64_t pathID) override;

    // Instance IDs in the order they were loaded.
    std::vector<int32_t> loads;

private:
    TemporaryFolder m_Folder{"settings"};
    int m_FileCount = 0;
};

// A start-up test over the real persistent manager with the given engine assembly installed. Tear-down
// restores the working folder, empties the manager table, destroys every live object and stops the
// engine services the test started.
class PersistentEngineTest : public ::testing::Test
{
protected:
    explicit PersistentEngineTest(void (*assembly)()) : m_Assembly(assembly) {}
    void SetUp() override;
    void TearDown() override;

private:
    void (*m_Assembly)();
    std::string m_PreviousDirectory;
};
