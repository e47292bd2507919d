#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Networking/NetworkBehaviour.h"
#include "Scripts/Networking/NetworkDataBuffer.h"

namespace QuarnEngine
{
class Animator;
}

namespace QuarnEngine::Networking
{
class NetworkDataReader;
class NetworkDataWriter;
class NetworkMessage;
class NetworkPayload;

// Keeps layer 0 of an Animator in step across the network. The driving side (the server for objects
// without local player authority, the owning client for objects with it) sends the layer's state
// changes (kind 40), its parameters at the send interval (kind 41) and the triggers set through the
// component (kind 42); the server applies what the owning client sends and passes it on.
class NetworkAnimator : public NetworkBehaviour
{
public:
    static constexpr int32_t kFloatParameter = 1;
    static constexpr int32_t kIntParameter = 3;
    static constexpr int32_t kBoolParameter = 4;

    NetworkAnimator();
    ~NetworkAnimator() override;

    const scripting::Ref<Animator>& get_animator() const { return m_Animator; }
    void set_animator(const scripting::Ref<Animator>& animator);
    void ResetParameterOptions();
    void SetParameterAutoSend(int32_t index, bool value);
    bool GetParameterAutoSend(int32_t index) const;
    uint32_t ParameterSendBits() const { return m_ParameterSendBits; }
    void SetTrigger(const std::string& name);
    void SetTrigger(int32_t hash);

    void HandleServerStart() override;
    void HandleAuthorityStart() override;
    bool WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial) override;
    void ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial) override;

    // The engine's per-frame message: the parameter and state checks of the driving side.
    void Update();

    // The parameters in the animator's order; in auto-send mode only those whose send bit is set.
    void WriteParameters(const scripting::Ref<NetworkDataWriter>& writer, bool autoSend);
    void ReadParameters(const scripting::Ref<NetworkDataReader>& reader, bool autoSend);

    static void HandleServerState(const scripting::Ref<NetworkMessage>& message);
    static void HandleServerParams(const scripting::Ref<NetworkMessage>& message);
    static void HandleServerTrigger(const scripting::Ref<NetworkMessage>& message);
    static void HandleClientState(const scripting::Ref<NetworkMessage>& message);
    static void HandleClientParams(const scripting::Ref<NetworkMessage>& message);
    static void HandleClientTrigger(const scripting::Ref<NetworkMessage>& message);

    void ApplyState(int32_t stateHash, float normalizedTime, const scripting::Ref<NetworkBytes>& parameters);
    void ApplyParams(const scripting::Ref<NetworkBytes>& parameters);
    void ApplyTrigger(int32_t hash);

    bool IsDrivingSide() const { return m_Writer != nullptr; }

    scripting::Ref<Animator> m_Animator;

    // The last values sent and received of parameters 0 to 5, for inspection.
    std::string param0;
    std::string param1;
    std::string param2;
    std::string param3;
    std::string param4;
    std::string param5;

private:
    void CheckSendRate();
    bool CheckStateChange(int32_t& stateHash, float& normalizedTime);
    void SendToServerOrObservers(int16_t kind, const scripting::Ref<NetworkPayload>& payload);
    scripting::Ref<NetworkBytes> ParameterBytes(bool autoSend);

    uint32_t m_ParameterSendBits = 0;
    int32_t m_StateHash = 0;
    int32_t m_TransitionHash = 0;
    bool m_SeenState = false;
    scripting::Ref<NetworkDataWriter> m_Writer;
    float m_SendTimer = 0.0f;
};
} // namespace QuarnEngine::Networking
