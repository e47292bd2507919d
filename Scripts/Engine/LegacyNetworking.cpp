#include "Scripts/Engine/LegacyNetworking.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/LegacyNetworkBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace legacy_network_bindings;

struct LegacyNetworkingWrapperSlots
{
    detail::WrapperSlot<GetStringOf> ipAddress{"QuarnEngine.NetworkPlayer::Internal_GetIPAddress(System.Int32)"};
    detail::WrapperSlot<GetIntOf> port{"QuarnEngine.NetworkPlayer::Internal_GetPort(System.Int32)"};
    detail::WrapperSlot<GetString> externalIP{"QuarnEngine.NetworkPlayer::Internal_GetExternalIP()"};
    detail::WrapperSlot<GetInt> externalPort{"QuarnEngine.NetworkPlayer::Internal_GetExternalPort()"};
    detail::WrapperSlot<GetString> localIP{"QuarnEngine.NetworkPlayer::Internal_GetLocalIP()"};
    detail::WrapperSlot<GetInt> localPort{"QuarnEngine.NetworkPlayer::Internal_GetLocalPort()"};
    detail::WrapperSlot<GetInt> playerIndex{"QuarnEngine.NetworkPlayer::Internal_GetPlayerIndex()"};
    detail::WrapperSlot<GetStringOf> guid{"QuarnEngine.NetworkPlayer::Internal_GetGUID(System.Int32)"};
    detail::WrapperSlot<GetString> localGUID{"QuarnEngine.NetworkPlayer::Internal_GetLocalGUID()"};
    detail::WrapperSlot<ViewIDOut> unassigned{"QuarnEngine.NetworkViewID::INTERNAL_get_unassigned(QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<ViewIDQuery> isMine{"QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine(QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<ViewIDOwner> owner{
        "QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner(QuarnEngine.NetworkViewID&,QuarnEngine.NetworkPlayer&)"};
    detail::WrapperSlot<ViewIDText> text{"QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString(QuarnEngine.NetworkViewID&)"};
    detail::WrapperSlot<ViewIDCompare> compare{
        "QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare(QuarnEngine.NetworkViewID&,QuarnEngine.NetworkViewID&)"};
};
LegacyNetworkingWrapperSlots g_LegacyNetworkingSlots;

bool NetworkPlayerIsLocal(int32_t index) { return index == g_LegacyNetworkingSlots.playerIndex()(); }
} // namespace

std::string NetworkPlayer::get_ipAddress() const
{
    return NetworkPlayerIsLocal(m_Index) ? g_LegacyNetworkingSlots.localIP()() : g_LegacyNetworkingSlots.ipAddress()(m_Index);
}

int32_t NetworkPlayer::get_port() const
{
    return NetworkPlayerIsLocal(m_Index) ? g_LegacyNetworkingSlots.localPort()() : g_LegacyNetworkingSlots.port()(m_Index);
}

std::string NetworkPlayer::get_guid() const
{
    return NetworkPlayerIsLocal(m_Index) ? g_LegacyNetworkingSlots.localGUID()() : g_LegacyNetworkingSlots.guid()(m_Index);
}

std::string NetworkPlayer::get_externalIP() const { return g_LegacyNetworkingSlots.externalIP()(); }
int32_t NetworkPlayer::get_externalPort() const { return g_LegacyNetworkingSlots.externalPort()(); }

bool NetworkPlayer::EqualsObject(const scripting::Value& other) const
{
    const NetworkPlayer* player = detail::UnboxedAs<NetworkPlayer>(other);
    return player != nullptr && player->m_Index == m_Index;
}

NetworkViewID NetworkViewID::get_unassigned()
{
    NetworkViewID id;
    g_LegacyNetworkingSlots.unassigned()(&id);
    return id;
}

bool NetworkViewID::get_isMine() const { return g_LegacyNetworkingSlots.isMine()(this); }

NetworkPlayer NetworkViewID::get_owner() const
{
    NetworkPlayer player;
    g_LegacyNetworkingSlots.owner()(this, &player.m_Index);
    return player;
}

bool NetworkViewID::EqualsObject(const scripting::Value& other) const
{
    const NetworkViewID* id = detail::UnboxedAs<NetworkViewID>(other);
    return id != nullptr && g_LegacyNetworkingSlots.compare()(this, id);
}

std::string NetworkViewID::ToString() const { return g_LegacyNetworkingSlots.text()(this); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::RPC, "QuarnEngine.dll", "QuarnEngine", "RPC")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkPlayer, "QuarnEngine.dll", "QuarnEngine", "NetworkPlayer")
{
    using QuarnEngine::NetworkPlayer;
    c.Field("m_Index", &NetworkPlayer::m_Index, scripting::kFieldPrivate);
    c.Property<&NetworkPlayer::get_ipAddress>("ipAddress").Property<&NetworkPlayer::get_port>("port");
    c.Property<&NetworkPlayer::get_guid>("guid").Property<&NetworkPlayer::get_externalIP>("externalIP");
    c.Property<&NetworkPlayer::get_externalPort>("externalPort").Property<&NetworkPlayer::get_unassigned>("unassigned");
    c.Method<&NetworkPlayer::EqualsObject>("EqualsObject").Method<&NetworkPlayer::GetHashCode>("GetHashCode");
    c.Method<&NetworkPlayer::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkViewID, "QuarnEngine.dll", "QuarnEngine", "NetworkViewID")
{
    using QuarnEngine::NetworkViewID;
    c.Field("m_LevelPrefix", &NetworkViewID::m_LevelPrefix, scripting::kFieldPrivate);
    c.Field("m_ID", &NetworkViewID::m_ID, scripting::kFieldPrivate);
    c.Field("m_Type", &NetworkViewID::m_Type, scripting::kFieldPrivate);
    c.Property<&NetworkViewID::get_unassigned>("unassigned").Property<&NetworkViewID::get_isMine>("isMine");
    c.Property<&NetworkViewID::get_owner>("owner");
    c.Method<&NetworkViewID::EqualsObject>("EqualsObject").Method<&NetworkViewID::GetHashCode>("GetHashCode");
    c.Method<&NetworkViewID::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::NetworkMessageInfo, "QuarnEngine.dll", "QuarnEngine", "NetworkMessageInfo")
{
    using QuarnEngine::NetworkMessageInfo;
    c.Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp, scripting::kFieldPrivate);
    c.Field("m_Sender", &NetworkMessageInfo::m_Sender, scripting::kFieldPrivate);
    c.Field("m_ViewID", &NetworkMessageInfo::m_ViewID, scripting::kFieldPrivate);
    c.Property<&NetworkMessageInfo::get_timestamp>("timestamp").Property<&NetworkMessageInfo::get_sender>("sender");
    c.Property<&NetworkMessageInfo::get_viewID>("viewID");
}
