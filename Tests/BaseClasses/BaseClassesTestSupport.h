#pragma once
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

// Registers the classes of this area and the test classes below once per process, builds the class
// tables, the manager table's expected ClassIDs and the message IDs.
void EnsureTestClassesRegistered();

// A plain concrete class for object-model tests (ClassID 200, base EditorExtension).
class TestThing : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TestThing, EditorExtension, 200)
    explicit TestThing(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : EditorExtension(label, mode) {}
    void ReleaseBeforeDestroy() override;

    // Called from ReleaseBeforeDestroy with the object.
    static void (*s_OnRelease)(TestThing* thing);
};

// Stand-ins for managers whose own code is not part of this area, with their real ClassIDs and names.
#define QUARN_TEST_MANAGER(Name, Base)                                                                    \
    class Name : public Base                                                                              \
    {                                                                                                     \
        QUARN_DECLARE_OBJECT_CLASS(Name, Base)                                                            \
        explicit Name(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Base(label, mode) {} \
    };
namespace testmanagers
{
QUARN_TEST_MANAGER(PlayerSettings, GlobalGameManager)
QUARN_TEST_MANAGER(InputManager, GlobalGameManager)
QUARN_TEST_MANAGER(TimeManager, GlobalGameManager)
QUARN_TEST_MANAGER(BuildSettings, GlobalGameManager)
QUARN_TEST_MANAGER(RenderSettings, LevelGameManager)
QUARN_TEST_MANAGER(HaloManager, LevelGameManager)
QUARN_TEST_MANAGER(LightmapSettings, LevelGameManager)
}

// An in-memory persistent manager: files of (path ID, ClassID) objects produced on demand. Stands in
// for the installed hooks while it lives.
class FakePersistence : public PersistenceHooks
{
public:
    FakePersistence();
    ~FakePersistence() override;

    void AddFileObject(const std::string& path, int64_t pathID, int32_t classID);
    int32_t InstanceIDOf(const std::string& path, int64_t pathID);

    Object* LoadObject(int32_t instanceID) override;
    Object* ReadObjectForLoadingThread(int32_t instanceID) override;
    bool IsObjectOnDisk(int32_t instanceID) override;
    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode) override;
    void RaiseInstanceIDFloors() override;
    void InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int64_t& pathID) override;
    int32_t LocalIdentifierToInstanceID(int32_t fileID, int64_t pathID) override;
    void Lock() override { ++lockDepth; }
    void Unlock() override { --lockDepth; }
    void GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& classIDs) override;
    int32_t PathAndPathIDToInstanceID(const std::string& path, int64_t pathID) override;

    std::vector<std::string> calls;
    int lockDepth = 0;

private:
    struct FileObject
    {
        std::string path;
        int64_t pathID;
        int32_t classID;
    };
    std::map<int32_t, FileObject> m_Objects;
    int32_t m_NextID = 2;
    PersistenceHooks* m_Previous; // the object model's own hooks, put back afterwards
};

// A script bridge that records what the object model asks of it.
class FakeWrapperHooks : public ScriptingWrapperHooks
{
public:
    FakeWrapperHooks();
    ~FakeWrapperHooks() override;
    int32_t NewStrongManagedHandle(void* wrapper) override;
    void FreeManagedHandle(int32_t handle) override;
    void SetWrapperCachedPtr(void* wrapper, Object* object) override;

    std::map<int32_t, void*> liveHandles;
    int32_t nextHandle = 1;
};

// A wrapper as the fake bridge sees it.
struct FakeWrapper
{
    int32_t instanceID = 0;
    Object* cachedPtr = nullptr;
};
