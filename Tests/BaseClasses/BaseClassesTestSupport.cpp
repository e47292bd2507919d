#include "BaseClassesTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

void RegisterSceneTestClasses();
void RegisterBehaviourTestClasses();
void RegisterComponentStandIns();
void RegisterComponentTestMessageHandlers();
void RegisterSceneTestMessageHandlers();

void (*TestThing::s_OnRelease)(TestThing*) = nullptr;
void TestThing::ReleaseBeforeDestroy()
{
    if (s_OnRelease != nullptr)
        s_OnRelease(this);
}
QUARN_IMPLEMENT_OBJECT_CLASS(TestThing, kConcreteClass);

namespace testmanagers
{
QUARN_IMPLEMENT_OBJECT_CLASS(PlayerSettings, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(InputManager, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(TimeManager, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(BuildSettings, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(RenderSettings, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(HaloManager, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(LightmapSettings, kConcreteClass);
}

void EnsureTestClassesRegistered()
{
    EnsureObjectModelReady(
        {
            &RegisterNativeClass_EditorExtension,
            &RegisterNativeClass_GameManager,
            &RegisterNativeClass_GlobalGameManager,
            &RegisterNativeClass_LevelGameManager,
            &RegisterNativeClass_NamedObject,
            &RegisterNativeClass_TagManager,
            &RegisterNativeClass_TestThing,
            &RegisterNativeClass_GameObject,
            &RegisterNativeClass_Component,
            &RegisterNativeClass_Transform,
            &RegisterNativeClass_RectTransform,
            &RegisterSceneTestClasses,
            &RegisterNativeClass_Behaviour,
            &RegisterNativeClass_DelayedCallManager,
            &RegisterBehaviourTestClasses,
            &RegisterComponentStandIns,
            &testmanagers::RegisterNativeClass_PlayerSettings,
            &testmanagers::RegisterNativeClass_InputManager,
            &testmanagers::RegisterNativeClass_TimeManager,
            &testmanagers::RegisterNativeClass_BuildSettings,
            &testmanagers::RegisterNativeClass_RenderSettings,
            &testmanagers::RegisterNativeClass_HaloManager,
            &testmanagers::RegisterNativeClass_LightmapSettings,
        },
        {&RegisterSceneTestMessageHandlers, &RegisterComponentTestMessageHandlers});
}

FakePersistence::FakePersistence() : m_Previous(GetPersistenceHooks()) { SetPersistenceHooks(this); }
FakePersistence::~FakePersistence() { SetPersistenceHooks(m_Previous); }

void FakePersistence::AddFileObject(const std::string& path, int64_t pathID, int32_t classID)
{
    m_Objects[m_NextID] = FileObject{path, pathID, classID};
    m_NextID += 2;
}

int32_t FakePersistence::InstanceIDOf(const std::string& path, int64_t pathID)
{
    for (const auto& [id, object] : m_Objects)
        if (object.path == path && object.pathID == pathID)
            return id;
    return 0;
}

Object* FakePersistence::LoadObject(int32_t instanceID)
{
    calls.push_back("LoadObject " + std::to_string(instanceID));
    auto it = m_Objects.find(instanceID);
    if (it == m_Objects.end())
        return nullptr;
    Object* object = ProduceObject(it->second.classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
        object->SetPersistent(true);
    return object;
}

Object* FakePersistence::ReadObjectForLoadingThread(int32_t instanceID)
{
    calls.push_back("ReadObjectForLoadingThread " + std::to_string(instanceID));
    return nullptr;
}

bool FakePersistence::IsObjectOnDisk(int32_t instanceID)
{
    calls.push_back("IsObjectOnDisk " + std::to_string(instanceID));
    return m_Objects.count(instanceID) != 0;
}

void FakePersistence::MakeObjectUnpersistent(int32_t instanceID, int32_t mode)
{
    calls.push_back("MakeObjectUnpersistent " + std::to_string(instanceID) + " " + std::to_string(mode));
    if (Object* object = InstanceIDMapFind(instanceID))
        object->SetPersistent(false);
}

void FakePersistence::RaiseInstanceIDFloors()
{
    calls.push_back("RaiseInstanceIDFloors");
    ReserveRunTimeInstanceIDs();
}

void FakePersistence::InstanceIDToLocalIdentifier(int32_t instanceID, int32_t& fileID, int64_t& pathID)
{
    auto it = m_Objects.find(instanceID);
    fileID = 0;
    pathID = it != m_Objects.end() ? it->second.pathID : 0;
}

int32_t FakePersistence::LocalIdentifierToInstanceID(int32_t, int64_t) { return 0; }

void FakePersistence::GetObjectPathIDsAndClassIDs(const std::string& path, std::vector<int64_t>& pathIDs, std::vector<int32_t>& classIDs)
{
    calls.push_back("GetObjectPathIDsAndClassIDs " + path + (lockDepth > 0 ? " locked" : " unlocked"));
    for (const auto& [id, object] : m_Objects)
    {
        if (object.path != path)
            continue;
        pathIDs.push_back(object.pathID);
        classIDs.push_back(object.classID);
    }
}

int32_t FakePersistence::PathAndPathIDToInstanceID(const std::string& path, int64_t pathID)
{
    return InstanceIDOf(path, pathID);
}

FakeWrapperHooks::FakeWrapperHooks() { SetScriptingWrapperHooks(this); }
FakeWrapperHooks::~FakeWrapperHooks() { SetScriptingWrapperHooks(nullptr); }

int32_t FakeWrapperHooks::NewStrongManagedHandle(void* wrapper)
{
    liveHandles[nextHandle] = wrapper;
    return nextHandle++;
}

void FakeWrapperHooks::FreeManagedHandle(int32_t handle) { liveHandles.erase(handle); }

void FakeWrapperHooks::SetWrapperCachedPtr(void* wrapper, Object* object)
{
    static_cast<FakeWrapper*>(wrapper)->cachedPtr = object;
}
