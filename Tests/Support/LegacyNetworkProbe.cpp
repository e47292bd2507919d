/*
 * Handlers append a text line to one file-level list whenever a network message reaches a probe
 * component, and tests read that list by draining it or by looking at it in place.
 * EnsureLegacyObjectModel hands the class list and RegisterProbeHandlers to
 * EnsureObjectModelReady, which runs the class registrations before the handler ones. That has to
 * happen before MakeNetworkProbe, which asks for the probe by its class name.
 */
#include "Tests/Support/LegacyNetworkProbe.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Tests/Support/ObjectModelFixture.h"

QUARN_IMPLEMENT_OBJECT_CLASS(LegacyNetworkProbe, kConcreteClass);

void RegisterNativeClass_NetworkManager();
void RegisterNativeClass_MasterServerInterface();
void RegisterNativeClass_NetworkView();

namespace
{
std::vector<std::string> g_LegacyNetworkEvents;

// The message is a template argument, so each message gets its own function with the plain handler
// signature and knows its name without being passed it.
template<const MessageDefinition& Message>
void RecordLegacyNetworkEvent(Object*, int32_t, MessagePayload& data)
{
    std::string event = Message.name;
    // Only an integer payload is written out: OnPlayerConnected with the integer 3 becomes
    // "OnPlayerConnected 3", and a payload of another type leaves the name alone.
    if (data.type == kMessageParameterInt)
        event += " " + std::to_string(data.intValue);
    g_LegacyNetworkEvents.push_back(event);
}

} // namespace

namespace legacy_network_test
{
void RegisterProbeHandlers()
{
    using namespace EngineMessages;
    const int32_t id = LegacyNetworkProbe::kClassID;
    // Each line names its message twice, and the two must agree: the template argument decides the
    // name that is recorded.
    RegisterClassMessageHandler(id, OnServerInitialized, &RecordLegacyNetworkEvent<OnServerInitialized>, 0);
    RegisterClassMessageHandler(id, OnPlayerConnected, &RecordLegacyNetworkEvent<OnPlayerConnected>, 0);
    RegisterClassMessageHandler(id, OnConnectedToServer, &RecordLegacyNetworkEvent<OnConnectedToServer>, 0);
    RegisterClassMessageHandler(id, OnPlayerDisconnected, &RecordLegacyNetworkEvent<OnPlayerDisconnected>, 0);
    RegisterClassMessageHandler(id, OnDisconnectedFromServer, &RecordLegacyNetworkEvent<OnDisconnectedFromServer>, 0);
    RegisterClassMessageHandler(id, OnFailedToConnect, &RecordLegacyNetworkEvent<OnFailedToConnect>, 0);
    RegisterClassMessageHandler(id, OnFailedToConnectToMasterServer, &RecordLegacyNetworkEvent<OnFailedToConnectToMasterServer>, 0);
    RegisterClassMessageHandler(id, OnDisconnectedFromMasterServer, &RecordLegacyNetworkEvent<OnDisconnectedFromMasterServer>, 0);
    RegisterClassMessageHandler(id, OnMasterServerEvent, &RecordLegacyNetworkEvent<OnMasterServerEvent>, 0);
}

std::vector<std::string> TakeNetworkEvents()
{
    std::vector<std::string> events;
    // The swap leaves the shared list empty, so the next call returns only what arrived in
    // between.
    events.swap(g_LegacyNetworkEvents);
    return events;
}

// This is the live list and not a copy: it grows with later events and is emptied by
// TakeNetworkEvents.
const std::vector<std::string>& PeekNetworkEvents() { return g_LegacyNetworkEvents; }

const std::vector<RegistrationFunction>& LegacyObjectModelClasses()
{
    static const std::vector<RegistrationFunction> classes = {
        &RegisterNativeClass_EditorExtension, &RegisterNativeClass_GameManager, &RegisterNativeClass_GlobalGameManager,
        &RegisterNativeClass_LevelGameManager, &RegisterNativeClass_NamedObject, &RegisterNativeClass_TagManager,
        &RegisterNativeClass_GameObject, &RegisterNativeClass_Component, &RegisterNativeClass_Transform,
        &RegisterNativeClass_Behaviour, &RegisterNativeClass_NetworkView, &RegisterNativeClass_NetworkManager,
        &RegisterNativeClass_MasterServerInterface, &RegisterNativeClass_LegacyNetworkProbe};
    return classes;
}

// EnsureObjectModelReady acts only on its first call in the process, so a program that has already
// called it with other classes gets nothing from this one.
void EnsureLegacyObjectModel() { EnsureObjectModelReady(LegacyObjectModelClasses(), {&RegisterProbeHandlers}); }

void MakeNetworkProbe() { CreateGameObject("NetworkProbe", "LegacyNetworkProbe", nullptr); }
} // namespace legacy_network_test
