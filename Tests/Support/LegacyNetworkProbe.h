#pragma once
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Tests/Support/ObjectModelFixture.h"

// A component that hears the legacy layer's script events (OnServerInitialized, OnPlayerConnected,
// OnConnectedToServer, OnPlayerDisconnected, OnDisconnectedFromServer, OnFailedToConnect and the
// master-server ones) and records each as "Name value" ("Name" without a value) in one list.
// It takes an ID no engine class uses.
class LegacyNetworkProbe : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(LegacyNetworkProbe, Component, 153)
    explicit LegacyNetworkProbe(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
};

namespace legacy_network_test
{
// The events heard since the last Take, in order.
std::vector<std::string> TakeNetworkEvents();
const std::vector<std::string>& PeekNetworkEvents();
// Registers the object model with the legacy managers and the probe once per process.
void EnsureLegacyObjectModel();
// What that registers: the classes, in order, and the probe's message handlers, for a program whose
// object model holds other areas' classes beside them.
const std::vector<RegistrationFunction>& LegacyObjectModelClasses();
void RegisterProbeHandlers();
// A game object carrying the probe.
void MakeNetworkProbe();
} // namespace legacy_network_test
