/*
 * Routes an engine message to the script method that takes it. The message ID is looked up in the
 * registration list, and its position there selects the entry in the behaviour's method table; the
 * query and the delivery share this lookup. Delivery then builds at most one argument from the
 * payload, by the parameter type in the message's definition, and passes it on with the method to
 * InvokeMethodOrCoroutine. The query tests only for an instance and a method, so a message it
 * accepts can still be dropped at delivery, for instance because the behaviour is disabled.
 */
#include <span>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/IPhysics2D.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// The message's place in the registration order (its method-table entry is 28 + that), or -1.
int32_t MessageIndex(int32_t messageID, const MessageDefinition** definition)
{
    std::span<MessageDefinition* const> messages = GetMessageRegistrationList();
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i]->messageID == messageID)
        {
            *definition = messages[i];
            // The definition is written only on a match, so callers start it at null and read it
            // only after a method was found.
            return static_cast<int32_t>(i);
        }
    return -1;
}

const scripting::ScriptMethod* MessageMethod(ScriptBehaviour& behaviour, int32_t messageID, const MessageDefinition** definition)
{
    const int32_t index = MessageIndex(messageID, definition);
    if (index < 0 || behaviour.GetInstance() == nullptr)
        return nullptr;
    // The message at position 3 is read from entry 28 + 3 = 31, so the method table has to be
    // filled in registration order or messages would reach the wrong methods.
    return behaviour.GetMethod(kScriptMethodFirstMessage + index);
}
}

bool ScriptBehaviour::WillHandleMessage(Object* receiver, int32_t messageID, MessagePayload&)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(receiver);
    const MessageDefinition* definition = nullptr;
    return behaviour != nullptr && MessageMethod(*behaviour, messageID, &definition) != nullptr;
}

void ScriptBehaviour::HandleMessage(Object* receiver, int32_t messageID, MessagePayload& data)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(receiver);
    if (behaviour == nullptr || behaviour->IsStateMachineBehaviourAsset())
        return;
    const MessageDefinition* definition = nullptr;
    const scripting::ScriptMethod* method = MessageMethod(*behaviour, messageID, &definition);
    if (method == nullptr)
        return;
    // Such messages reach enabled behaviours only.
    if (!behaviour->GetEnabled() && (definition->options & kMessageOnlyEnabledBehaviours) != 0)
        return;
    scripting::Value argument;
    bool hasArgument = true;
    switch (definition->parameterClassID)
    {
    case kMessageParameterNone:
        hasArgument = false;
        break;
    case kMessageParameterInt:
        argument = scripting::Value(data.intValue);
        break;
    case kMessageParameterBool:
        argument = scripting::Value(data.boolValue);
        break;
    case kMessageParameterFloat:
        argument = scripting::Value(data.floatValue);
        break;
    case kMessageParameterScriptObject:
    {
        auto* object = static_cast<scripting::ScriptObject*>(data.scriptObject);
        // The type check needs a method with exactly one parameter and an object that is not null.
        // A null object skips it and is passed on as a null reference.
        const scripting::ScriptClass* expected = method->GetParameterCount() == 1 ? method->GetParameter(0).type : nullptr;
        const scripting::ScriptClass* actual = object != nullptr ? ManagedObjectClass(object) : nullptr;
        if (expected != nullptr && actual != nullptr && !actual->IsSubclassOf(expected))
        {
            ReportMessage(FormatToString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                         method->GetName().c_str(), expected->GetName().c_str(), actual->GetName().c_str())
                              .c_str(),
                          0, "", __LINE__, kLogModeError, behaviour->GetInstanceID());
            return;
        }
        argument = scripting::Value(scripting::Ref<scripting::ScriptObject>(object));
        break;
    }
    case kMessageParameterCollision:
    {
        // A new script object per receiver, from the 3D physics module's contact record.
        IPhysics* physics = GetIPhysics();
        // Without the module or a contact record the argument stays a default value, and the
        // method is still called.
        if (physics != nullptr && data.pointer != nullptr)
            argument = scripting::Value(physics->CreateScriptCollision(data.pointer));
        break;
    }
    case kMessageParameterCollision2D:
    {
        // A new script object per receiver, from the 2D physics module's contact record.
        IPhysics2D* physics = GetIPhysics2D();
        if (physics != nullptr && data.pointer != nullptr)
            argument = scripting::Value(physics->ConvertCollision2D(*static_cast<const ContactRecord2D*>(data.pointer)));
        break;
    }
    default:
        // Parameter types without a case of their own are taken as engine objects. The cast is
        // unchecked, so a new type whose payload pointer is not an Object needs its own case
        // above.
        argument = scripting::Value(scripting::Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(static_cast<Object*>(data.pointer))));
        break;
    }
    // A script may declare the method without the parameter; the argument built above is then
    // dropped and null is passed.
    if (method->GetParameterCount() == 0)
        hasArgument = false;
    InvokeMethodOrCoroutine(*behaviour, method, hasArgument ? &argument : nullptr);
}
