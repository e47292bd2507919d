#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine::Networking
{
class NetworkManager;

// A ready-made control panel for the network manager on the same object, drawn with the
// immediate-mode GUI and driven by keys: host, join, serve, become ready, stop, and matchmaking.
// Without a manager on its object each update and GUI pass fails as a missing object.
class NetworkManagerHUD : public ScriptBehaviour
{
public:
    // Key codes of the engine's input.
    static constexpr int32_t kServerKey = 115; // S
    static constexpr int32_t kHostKey = 104;   // H
    static constexpr int32_t kClientKey = 99;  // C
    static constexpr int32_t kHaltKey = 120;   // X
    // The first service choice: this machine, plain scheme.
    static constexpr int32_t kLocalServicePort = 1337;

    void Awake();
    void Update();
    void OnGUI();

    const scripting::Ref<NetworkManager>& Manager() const { return m_Manager; }

    scripting::Ref<NetworkManager> m_Manager;
    bool m_ShowGUI = true;
    int32_t m_OffsetX = 0;
    int32_t m_OffsetY = 0;
    bool m_ShowServerChoice = false;

private:
    bool ClientConnected() const;
    bool MatchmakingOn() const;
};
} // namespace QuarnEngine::Networking
