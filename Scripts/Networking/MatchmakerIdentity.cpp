#include "Scripts/Networking/MatchmakerIdentity.h"

#include <cstring>

#include "Platform/ScriptRuntime/Base64.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Networking/MatchmakerClient.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
struct MatchmakerState
{
    int32_t sourceIdSalt = 0;
    ApplicationId applicationId = ApplicationId::Invalid;
    std::map<Types::NetworkID, scripting::Ref<MatchAccessToken>> tokens;
};
MatchmakerState& Matchmaker()
{
    static MatchmakerState s_State;
    return s_State;
}
} // namespace

MatchAccessToken::MatchAccessToken() : m_Bytes(scripting::Array<uint8_t>::New(64)) {}

MatchAccessToken::MatchAccessToken(const std::string& text)
{
    const std::vector<uint8_t> bytes = scripting::DecodeBase64(text);
    m_Bytes = scripting::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(m_Bytes->Data(), bytes.data(), bytes.size());
}

std::string MatchAccessToken::ToText() const { return scripting::EncodeBase64(m_Bytes->Data(), static_cast<size_t>(m_Bytes->Length())); }

std::string MatchConnectInfo::ToString() const
{
    return "[" + std::to_string(static_cast<uint64_t>(networkId)) + "]" + address + ":" + std::to_string(port) + ", node " +
           std::to_string(static_cast<uint16_t>(nodeId)) + (usingRelay ? ", through the relay" : ", direct");
}

Types::SourceID MatchmakerIdentity::SourceIdOf(const std::string& deviceIdentifier)
{
    const std::u16string text = scripting::Utf8ToUtf16(deviceIdentifier + std::to_string(Matchmaker().sourceIdSalt));
    uint32_t hash = 0;
    for (char16_t unit : text)
        hash = hash * 31u + unit;
    return static_cast<Types::SourceID>(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(hash))));
}

Types::SourceID MatchmakerIdentity::GetSourceId() { return SourceIdOf(SystemInfo::get_deviceUniqueIdentifier()); }
ApplicationId MatchmakerIdentity::GetApplicationId() { return Matchmaker().applicationId; }
void MatchmakerIdentity::SetApplicationId(ApplicationId id) { Matchmaker().applicationId = id; }

void MatchmakerIdentity::SetAccessToken(Types::NetworkID network, const scripting::Ref<MatchAccessToken>& token)
{
    Matchmaker().tokens[network] = token;
}

scripting::Ref<MatchAccessToken> MatchmakerIdentity::GetAccessToken(Types::NetworkID network)
{
    const auto found = Matchmaker().tokens.find(network);
    return found != Matchmaker().tokens.end() ? found->second : scripting::MakeRef<MatchAccessToken>();
}

size_t MatchmakerIdentity::StoredTokenCount() { return Matchmaker().tokens.size(); }

void MatchmakerIdentity::ResetClassState() { Matchmaker() = MatchmakerState(); }
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
namespace qmatch = QuarnEngine::Networking;

SCRIPT_REGISTER_CLASS(qmatch::ApplicationId, kNetworkingAssembly, qmatch::kNetworkingNamespace, "ApplicationId")
{
    c.Item("Invalid", qmatch::ApplicationId::Invalid);
}

SCRIPT_REGISTER_CLASS(qmatch::MatchAccessToken, kNetworkingAssembly, qmatch::kNetworkingNamespace, "MatchAccessToken")
{
    c.Constructor<>();
    c.Constructor<std::string>();
    c.Method<&qmatch::MatchAccessToken::ToText>("ToText");
}

SCRIPT_REGISTER_CLASS(qmatch::MatchConnectInfo, kNetworkingAssembly, qmatch::kNetworkingNamespace, "MatchConnectInfo")
{
    using qmatch::MatchConnectInfo;
    c.Constructor<scripting::Ref<qmatch::MatchCreateResponse>>();
    c.Field("address", &MatchConnectInfo::address).Field("port", &MatchConnectInfo::port);
    c.Field("networkId", &MatchConnectInfo::networkId).Field("accessToken", &MatchConnectInfo::accessToken);
    c.Field("nodeId", &MatchConnectInfo::nodeId).Field("usingRelay", &MatchConnectInfo::usingRelay);
    c.Method<&MatchConnectInfo::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(qmatch::MatchmakerIdentity, kNetworkingAssembly, qmatch::kNetworkingNamespace, "MatchmakerIdentity")
{
    using qmatch::MatchmakerIdentity;
    c.Method<&MatchmakerIdentity::GetSourceId>("GetSourceId").Method<&MatchmakerIdentity::GetApplicationId>("GetApplicationId");
    c.Method<&MatchmakerIdentity::SetApplicationId>("SetApplicationId").Method<&MatchmakerIdentity::SetAccessToken>("SetAccessToken");
    c.Method<&MatchmakerIdentity::GetAccessToken>("GetAccessToken");
}
