// The receipt of script remote calls: every script method marked as a remote procedure is registered
// under its name with this one handler. It reads the call's header, lets a server forward a call meant
// for one other player, relays and buffers by the call's mode, and hands the rest to the script side.
#include <string>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"

using PeerKit::BitStream;

namespace
{
NetworkView::RemoteCallInvoker g_RemoteCallInvoker = nullptr;

// The call mode's three bits, most significant first.
int ReadCallMode(BitStream& stream)
{
    int mode = 0;
    for (int i = 0; i < 3; ++i)
    {
        bool bit = false;
        stream.Read(bit);
        mode = (mode << 1) | (bit ? 1 : 0);
    }
    return mode;
}

void WriteCallMode(BitStream& stream, int mode)
{
    for (int i = 2; i >= 0; --i)
        stream.Write(((mode >> i) & 1) != 0);
}
} // namespace

void NetworkView::SetRemoteCallInvoker(RemoteCallInvoker invoker) { g_RemoteCallInvoker = invoker; }
NetworkView::RemoteCallInvoker NetworkView::GetRemoteCallInvoker() { return g_RemoteCallInvoker; }

void NetworkView::ReceiveRemoteCall(PeerKit::RemoteCallParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || call == nullptr || call->functionName == nullptr)
        return;
    const std::string name = call->functionName;
    BitStream stream(call->input, (call->numberOfBitsOfData + 7) / 8, false);
    stream.SetWriteOffset(call->numberOfBitsOfData);
    NetworkViewID viewID;
    viewID.Read(stream);
    const int mode = ReadCallMode(stream);
    manager->NetworkLog("Received RPC '%s'- mode %d - sender %s", name.c_str(), mode & 3, call->sender.ToString().c_str());

    bool forward = false;
    if ((mode & 3) == 3 && stream.Read(forward) && forward)
    {
        // A call for one other player: the server sends it on with the forward bit cleared.
        int32_t target = -1;
        if (!stream.Read(target))
            return manager->NetworkError("RPC '%s' to a specific target ends before its target", name.c_str());
        manager->NetworkLog("Relay RPC to specifc target - player ID %s", std::to_string(target).c_str());
        if (!manager->IsServer())
            return manager->NetworkError("RPC '%s' asks to be forwarded, but only a server forwards calls", name.c_str());
        BitStream forwarded;
        viewID.Write(forwarded);
        WriteCallMode(forwarded, mode);
        forwarded.Write0();
        forwarded.WriteFrom(stream, stream.GetNumberOfUnreadBits());
        manager->RelayRPCToPlayer(name, forwarded, target);
        return;
    }

    NetworkView* view = manager->FindNetworkView(viewID);
    if (view == nullptr)
        return ReportMessage(FormatToString("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name.c_str(),
                                            viewID.ToString().c_str())
                                 .c_str(),
                             0, "", 0, kLogModeError, 0);
    if (!manager->MayReceiveFrom(call->sender, view->GetGroup()))
        return manager->NetworkInfo("RPC %s is ignored since the group of the network view is disabled.", name.c_str());
    // The header's end: where the arguments begin.
    const size_t arguments = stream.GetReadOffset();
    stream.ResetReadPointer();
    manager->RelayRPC(name, mode, viewID, view->GetGroup(), call->remoteTimestamp, call->sender, stream);
    stream.SetReadOffset(arguments);
    if (g_RemoteCallInvoker == nullptr)
        return ReportMessage(FormatToString("RPC call '%s' arrived, but no script layer is there to run it", name.c_str()).c_str(), 0,
                             "", 0, kLogModeError, view->GetInstanceID());
    if (GameObject* gameObject = view->GetGameObjectPtr())
        g_RemoteCallInvoker(*gameObject, name.c_str(), stream, call->sender, viewID, call->remoteTimestamp, *view);
}
