/*
 * Turns messages queued by plugins into calls on a game object's scripts. The player loop's hook
 * drains the queue, the queue hands each message to DeliverPluginMessage, and that function finds
 * the target, converts the argument recursively and sends it. InstallPluginMessageDelivery sets
 * both connections and has to run before a message can get through.
 */
#include "Runtime/PlayerLifecycle/PluginMessageDelivery.h"

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/Shell/PluginMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
constexpr int kPluginValueMaxDepth = 10;
// Nesting of the conversion running now; only the main thread converts.
int g_PluginValueDepth = 0;

// The destructor lowers the count on every way out of the conversion, early returns included, so
// one message cannot use up the depth of the next.
struct PluginValueDepthScope
{
    PluginValueDepthScope() { ++g_PluginValueDepth; }
    ~PluginValueDepthScope() { --g_PluginValueDepth; }
};

void DeliverPendingPluginMessages() { GetPluginMessageQueue().DeliverAll(); }
} // namespace

scripting::Value PluginMessageValueToScriptObject(const PluginMessageValue& value)
{
    PluginValueDepthScope depth;
    // The scope above has already counted this call: the outermost value is at depth 1, depth 10
    // still converts, and an element at depth 11 becomes null.
    if (g_PluginValueDepth > kPluginValueMaxDepth)
        return scripting::Value();
    switch (value.kind)
    {
        case kPluginValueInteger: return scripting::Value(value.integer);
        case kPluginValueFloat: return scripting::Value(value.real);
        case kPluginValueText: return NewManagedStringN(value.text.GetText(), static_cast<size_t>(value.text.GetLength()));
        case kPluginValueList:
        {
            const int32_t count = static_cast<int32_t>(value.list.size());
            // An array of System.Object.
            scripting::Ref<scripting::Array<scripting::Value>> array = scripting::Array<scripting::Value>::New(count);
            for (int32_t i = 0; i < count; ++i)
                (*array)[i] = PluginMessageValueToScriptObject(value.list[static_cast<size_t>(i)]);
            return scripting::Value(array);
        }
        default: return scripting::Value();
    }
}

void DeliverPluginMessage(const PluginMessage& message)
{
    const char* objectName = message.objectName.GetText();
    // An empty name skips the search and ends in the not-found message.
    Transform* transform = objectName[0] != '\0' ? FindGameObjectByPath(objectName) : nullptr;
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
    {
        LogPrintf("SendMessage: object %s not found!\n", objectName);
        return;
    }
    // Converted only after the target is found, so a message without one creates no script
    // objects.
    const scripting::Value argument = PluginMessageValueToScriptObject(message.argument);
    if (!SendMessageToScripts(*gameObject, std::string(message.methodName.GetView()), &argument))
        LogPrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName, message.methodName.GetText());
}

void InstallPluginMessageDelivery()
{
    PluginMessageQueue::SetReceiver(&DeliverPluginMessage);
    GetPlayerLoopHooks().deliverPluginMessages = &DeliverPendingPluginMessages;
}
