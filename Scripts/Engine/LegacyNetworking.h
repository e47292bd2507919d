#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Value.h"

// The value types and the attribute of the legacy multiplayer layer's script side.
namespace QuarnEngine
{
// Marks a script method as a remote procedure: only such methods run when a call arrives.
class RPC : public System::Attribute
{
};

// A player by index: -1 no player, -2 the server behind the proxy.
struct NetworkPlayer
{
    int32_t m_Index = -1;

    // Own player: this peer's local address, port and GUID; others: those of the player list.
    std::string get_ipAddress() const;
    int32_t get_port() const;
    std::string get_guid() const;
    std::string get_externalIP() const;
    int32_t get_externalPort() const;
    static NetworkPlayer get_unassigned() { return NetworkPlayer{}; }
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return m_Index; }
    std::string ToString() const { return std::to_string(m_Index); }
};

// A network view's identity: level prefix, number and kind (1 scene, 0 allocated).
struct NetworkViewID
{
    int32_t m_LevelPrefix = 0;
    int32_t m_ID = 0;
    int32_t m_Type = 0;

    static NetworkViewID get_unassigned();
    bool get_isMine() const;
    NetworkPlayer get_owner() const;
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return m_LevelPrefix ^ m_ID ^ m_Type; }
    std::string ToString() const;
};

// What a remote call, a state and an instantiation tell their scripts about the message.
struct NetworkMessageInfo
{
    double m_TimeStamp = -1.0;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return m_Sender; }
    NetworkViewID get_viewID() const { return m_ViewID; }
};
} // namespace QuarnEngine
