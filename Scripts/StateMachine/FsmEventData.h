#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
class FsmStateNode;

// The engine's network message information, copied whole.
struct FsmNetworkMessageInfo
{
    uint8_t bytes[24] = {};
};

// The sender is written by every raise; the payload only by the actions and network handlers that
// set it. Material and texture are held as engine objects.
#define FSM_EVENT_DATA_FIELDS(FIELD)                                                \
    FIELD(public, scripting::Ref<FsmInstance>, senderMachine, )                     \
    FIELD(public, scripting::Ref<FsmStateNode>, senderState, )                      \
    FIELD(public, scripting::Ref<FsmAction>, senderAction, )                        \
    FIELD(public, bool, boolValue, false)                                           \
    FIELD(public, int32_t, intValue, 0)                                             \
    FIELD(public, float, floatValue, 0.0f)                                          \
    FIELD(public, QuarnEngine::Vector2, vector2Value, )                             \
    FIELD(public, QuarnEngine::Vector3, vector3Value, )                             \
    FIELD(public, std::string, textValue, )                                         \
    FIELD(public, QuarnEngine::Quaternion, quaternionValue, )                     \
    FIELD(public, QuarnEngine::Rect, rectValue, )                                   \
    FIELD(public, QuarnEngine::Color, colourValue, )                              \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, objectValue, )               \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, gameObjectValue, )       \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, materialValue, )             \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, textureValue, )              \
    FIELD(public, int32_t, networkPlayer, 0)                                        \
    FIELD(public, int32_t, disconnectionCode, 0)                                    \
    FIELD(public, int32_t, connectionErrorCode, 0)                                  \
    FIELD(public, int32_t, masterServerEventCode, 0)

// The data of the event being raised or handled: who sent it and what it carries.
class FsmEventData final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmEventData, FSM_EVENT_DATA_FIELDS);
    // Everything zero or null.
    FsmEventData();
    // Every field; references are shared. Null raises System.NullReferenceException.
    explicit FsmEventData(const FsmEventData* source);
    ~FsmEventData() override;

    FsmNetworkMessageInfo networkMessageInfo;

    // Three info lines: the sender machine's name, the sender state's name, the sender action's class.
    void LogToConsole() const;
};
} // namespace Quarn::StateMachine
