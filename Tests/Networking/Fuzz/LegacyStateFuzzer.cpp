// Arbitrary bits as the state of a network view: the first byte picks the view (an observed
// Transform in the reliable delta mode or the unreliable one, with or without a previous state) and
// the message ID; the rest is what follows the view ID.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Platform/PeerKit/BitStream.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Tests/Support/LegacyNetworkProbe.h"

namespace
{
NetworkView* g_StateFuzzViews[4] = {};

int StateFuzzQuietPrint(int, const char*, va_list) { return 0; }

NetworkView* StateFuzzView(const char* name, int mode)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", "NetworkView", nullptr);
    auto* view = static_cast<NetworkView*>(gameObject->FindComponentExactClass(ClassIDs::NetworkView));
    view->SetStateSynchronization(mode);
    view->SetViewID(NetworkViewID::AllocatedID(1));
    return view;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    SetPrintHook(&StateFuzzQuietPrint);
    legacy_network_test::EnsureLegacyObjectModel();
    g_StateFuzzViews[0] = StateFuzzView("Delta", NetworkView::kSyncReliableDeltaCompressed);
    g_StateFuzzViews[1] = StateFuzzView("DeltaWithPrevious", NetworkView::kSyncReliableDeltaCompressed);
    g_StateFuzzViews[2] = StateFuzzView("Unreliable", NetworkView::kSyncUnreliable);
    g_StateFuzzViews[3] = StateFuzzView("UnreliableWithPrevious", NetworkView::kSyncUnreliable);
    // A previous state: an initial state of real values received once.
    for (int i : {1, 3})
    {
        PeerKit::BitStream initial;
        for (float value : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        {
            if (i == 1)
                initial.Write1();
            initial.Write(value);
        }
        g_StateFuzzViews[i]->ReceiveState(initial, NetworkMessageInfo{}, ID_STATE_INITIAL);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    NetworkView& view = *g_StateFuzzViews[data[0] & 3];
    const uint8_t id = (data[0] & 4) != 0 ? ID_STATE_INITIAL : ID_STATE_UPDATE;
    PeerKit::BitStream stream(data + 1, size - 1, true);
    view.ReceiveState(stream, NetworkMessageInfo{}, id);
    return 0;
}
