/*
 * Gives level tests classes whose state shows what a load did, and a way to put their objects into
 * a file. The classes with a reference transfer it after their base class's data, and one of them
 * also resolves it during the read. RegisterLevelTestClasses comes first, since the classes must
 * be registered before their objects can be made by class ID. A test then writes its objects with
 * WriteObjectsToFile and removes them with DestroyWrittenObjects, so that a later load has to make
 * them afresh.
 */
#include "LevelTestSupport.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

std::vector<int32_t> LevelListener::s_Received;
int LevelListener::s_QuitsReceived = 0;
scripting::Ref<HeldWrapper> HeldWrapper::s_Held;

SCRIPT_REGISTER_CLASS(HeldWrapper, "LevelTests.dll", "LevelTests", "HeldWrapper")
{
    c.StaticField("held", &HeldWrapper::s_Held);
}

namespace
{
void LevelListenerReceive(Object*, int32_t, MessagePayload& data) { LevelListener::s_Received.push_back(data.intValue); }
void LevelListenerQuit(Object*, int32_t, MessagePayload&) { ++LevelListener::s_QuitsReceived; }
}

void LevelListener::InitializeClass()
{
    RegisterClassMessageHandler(kClassID, EngineMessages::OnLevelWasLoaded, &LevelListenerReceive, 0);
    RegisterClassMessageHandler(kClassID, EngineMessages::OnApplicationQuit, &LevelListenerQuit, 0);
}
QUARN_IMPLEMENT_OBJECT_CLASS(LevelListener, kConcreteClass, .initialize = &LevelListener::InitializeClass);

template<class TransferFunction>
void AssetHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Asset, "m_Asset");
}
IMPLEMENT_TRANSFER_PASSES(AssetHolder)
QUARN_IMPLEMENT_OBJECT_CLASS(AssetHolder, kConcreteClass);

template<class TransferFunction>
void AssetLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
}
IMPLEMENT_TRANSFER_PASSES(AssetLink)
QUARN_IMPLEMENT_OBJECT_CLASS(AssetLink, kConcreteClass);

template<class TransferFunction>
void ReadResolvedLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
    // Only a reading pass resolves the reference, so writing leaves m_Resolved alone. The flag
    // tells the resolver whether this read runs on the loading thread.
    if (transfer.IsReading())
        m_Resolved = ResolvePPtrForLoading(m_Target.GetInstanceID(), transfer.HasFlag(kTransferOnLoadingThread));
}
IMPLEMENT_TRANSFER_PASSES(ReadResolvedLink)
QUARN_IMPLEMENT_OBJECT_CLASS(ReadResolvedLink, kConcreteClass);

void RegisterLevelTestClasses()
{
    RegisterNativeClass_LevelListener();
    RegisterNativeClass_AssetHolder();
    RegisterNativeClass_AssetLink();
    RegisterNativeClass_ReadResolvedLink();
}

bool WriteObjectsToFile(const std::string& path, const std::vector<Object*>& objects, std::string& error)
{
    SerializedFileWriter writer;
    // Path IDs are mapped for the whole list before the first object is added, so that a reference
    // to an object later in the list already has its target. Three objects get path IDs 1, 2 and
    // 3.
    for (size_t i = 0; i < objects.size(); ++i)
        writer.MapReference(objects[i]->GetInstanceID(), LocalIdentifier{0, int64_t(i) + 1});
    for (size_t i = 0; i < objects.size(); ++i)
        writer.AddObject(int64_t(i) + 1, objects[i]->GetClassID(), *objects[i]);
    const bool written = writer.WriteFile(path);
    error = writer.GetError();
    return written;
}

void DestroyWrittenObjects(const std::vector<Object*>& objects)
{
    // Instance IDs are kept instead of pointers, because a component destroyed along with its game
    // object would leave a dangling pointer in the list.
    std::vector<int32_t> written;
    for (Object* object : objects)
        written.push_back(object->GetInstanceID());
    for (int32_t instanceID : written)
        if (auto* gameObject = dynamic_cast<GameObject*>(InstanceIDMapFind(instanceID)))
            DestroyObjectChecked(gameObject, false);
    for (int32_t instanceID : written)
        DestroyObjectNow(InstanceIDMapFind(instanceID));
}
