/*
 * Registers the transport's enums with the script runtime, pairing each script-visible name with
 * its C++ enumerator. The numeric values come from the enum definitions, so only the names are
 * spelled out here, and an enumerator added there needs its own entry to be registered by name.
 */
#include "Scripts/Engine/NetworkTransportTypes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

// The delivery types a ChannelQos carries. A channel created without one uses Unreliable.
SCRIPT_REGISTER_CLASS(QosType, "QuarnEngine.dll", "QuarnEngine.Networking", "QosType")
{
    c.Item("Unreliable", QosType::Unreliable).Item("UnreliableFragmented", QosType::UnreliableFragmented);
    c.Item("UnreliableSequenced", QosType::UnreliableSequenced).Item("Reliable", QosType::Reliable);
    c.Item("ReliableFragmented", QosType::ReliableFragmented).Item("ReliableSequenced", QosType::ReliableSequenced);
    c.Item("StateUpdate", QosType::StateUpdate).Item("ReliableStateUpdate", QosType::ReliableStateUpdate);
    c.Item("AllCostReliable", QosType::AllCostReliable);
}

// The result type of NetworkTransport's ReceiveFromHost and ReceiveRelayEventFromHost.
SCRIPT_REGISTER_CLASS(TransportEventType, "QuarnEngine.dll", "QuarnEngine.Networking", "TransportEventType")
{
    c.Item("Data", TransportEventType::Data).Item("Connected", TransportEventType::Connected);
    c.Item("Disconnected", TransportEventType::Disconnected).Item("NoEvent", TransportEventType::NoEvent);
    c.Item("Broadcast", TransportEventType::Broadcast);
}

// Failure names, with Ok as the entry for success.
SCRIPT_REGISTER_CLASS(TransportError, "QuarnEngine.dll", "QuarnEngine.Networking", "TransportError")
{
    c.Item("Ok", TransportError::Ok).Item("InvalidHost", TransportError::InvalidHost).Item("InvalidConnection", TransportError::InvalidConnection);
    c.Item("InvalidChannel", TransportError::InvalidChannel).Item("OutOfResources", TransportError::OutOfResources);
    c.Item("MalformedMessage", TransportError::MalformedMessage).Item("TimedOut", TransportError::TimedOut);
    c.Item("MessageTooLarge", TransportError::MessageTooLarge).Item("InvalidOperation", TransportError::InvalidOperation);
    c.Item("ProtocolVersionMismatch", TransportError::ProtocolVersionMismatch);
    c.Item("ChannelConfigMismatch", TransportError::ChannelConfigMismatch);
}

// Just the Invalid value has a name; other network ids are plain numbers carried in the enum type.
// The two registrations below follow the same pattern.
SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::Types::NetworkID, "QuarnEngine.dll", "QuarnEngine.Networking.Types", "NetworkID")
{
    c.Item("Invalid", QuarnEngine::Networking::Types::NetworkID::Invalid);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::Types::SourceID, "QuarnEngine.dll", "QuarnEngine.Networking.Types", "SourceID")
{
    c.Item("Invalid", QuarnEngine::Networking::Types::SourceID::Invalid);
}

// GetConnectionInfo reports a node id alongside the network id, whereas a source id is only ever
// passed in.
SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::Types::NodeID, "QuarnEngine.dll", "QuarnEngine.Networking.Types", "NodeID")
{
    c.Item("Invalid", QuarnEngine::Networking::Types::NodeID::Invalid);
}
