// Arbitrary bits as a network instantiation arriving at a server: the parameters of
// "__RPCNetworkInstantiate" for a manager that knows two prefabs (one with three network views in
// its hierarchy, one with a single view), handed to NetworkInstantiateImpl. Whatever it makes is
// destroyed again.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Platform/PeerKit/BitStream.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Tests/Support/LegacyNetworkProbe.h"

namespace
{
// Made once in LLVMFuzzerInitialize and reused for each input, so the prefab table and any state
// the manager keeps carry over from one run to the next.
NetworkManager* g_InstantiateFuzzManager = nullptr;

int InstantiateFuzzQuietPrint(int, const char*, va_list) { return 0; }

// Builds a root with the given number of direct children, each object carrying its own
// NetworkView, and enters it in the manager's prefab table. The view count is therefore children +
// 1: the call (1, 2) gives three views and (2, 0) gives one.
void InstantiateFuzzPrefab(uint32_t guidWord, int children)
{
    GameObject* root = CreateGameObject("Prefab", "Transform", "NetworkView", nullptr);
    for (int i = 0; i < children; ++i)
        QueryTransform(*CreateGameObject("Child", "Transform", "NetworkView", nullptr))->SetParent(QueryTransform(*root));
    GUID guid;
    guid.data[0] = guidWord;
    // Keyed by GUID, so two calls with the same guidWord would leave only the later prefab in the
    // table. The entry holds the root's instance ID, not its pointer.
    g_InstantiateFuzzManager->GetAssetToPrefab()[guid] = PPtr<GameObject>(root->GetInstanceID());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    SetPrintHook(&InstantiateFuzzQuietPrint);
    legacy_network_test::EnsureLegacyObjectModel();
    g_InstantiateFuzzManager = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kNetworkManagerSlot, g_InstantiateFuzzManager);
    InstantiateFuzzPrefab(1, 2);
    InstantiateFuzzPrefab(2, 0);
    g_InstantiateFuzzManager->AwakeFromLoad();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PeerKit::BitStream stream(data, size, true);
    Object* made = g_InstantiateFuzzManager->NetworkInstantiateImpl(stream, PeerKit::SystemAddress(0, 0), 0);
    if (made != nullptr)
    {
        // The result may be the GameObject itself or one of its components. Anything that is not
        // exactly a GameObject is cast to Component without a further check, then its owner is
        // looked up, so the whole object goes and instances do not pile up between inputs.
        GameObject* gameObject = made->GetClassID() == ClassIDs::GameObject ? static_cast<GameObject*>(made)
                                                                             : static_cast<Component*>(made)->GetGameObjectPtr();
        DestroyObjectChecked(gameObject, false);
    }
    return 0;
}
