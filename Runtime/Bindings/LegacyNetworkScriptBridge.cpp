// How the legacy multiplayer layer reaches scripts: an arriving remote call runs its method on the
// script components of the view's game object, with the arguments unpacked from the call's bits.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/StringCompressor.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/LegacyNetworkBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"

namespace
{
using PeerKit::BitStream;

// Texts decode into this many bytes at most.
constexpr size_t kRemoteCallTextBytes = 4096;

const scripting::ScriptClass* EngineClass(const char* fullName) { return scripting::ScriptRegistry::Get().FindClass(fullName); }

void ReportOnView(const std::string& text, const NetworkView& view) { ReportMessage(text.c_str(), 0, "", 0, kLogModeError, view.GetInstanceID()); }

// An array argument: a 32-bit count, then from the next byte count elements as they lie in memory.
template<class T>
bool ReadRemoteCallArray(StreamPacker& packer, BitStream& stream, scripting::Value& argument)
{
    int32_t count = 0;
    packer.SerializeInt(count);
    if (!packer.NoError() || count < 0)
        return false;
    stream.AlignReadToByteBoundary();
    if (static_cast<uint64_t>(count) * sizeof(T) * 8 > stream.GetNumberOfUnreadBits())
        return false;
    auto array = scripting::MakeRef<scripting::Array<T>>(count);
    if (count > 0 && !stream.ReadBytes(array->Data(), static_cast<size_t>(count) * sizeof(T)))
        return false;
    argument = scripting::Value(array);
    return true;
}

// One argument by its parameter type; false for a type without a wire form or a read past the end.
bool ReadRemoteCallArgument(const scripting::ScriptClass* type, StreamPacker& packer, BitStream& stream, const NetworkMessageInfo& info,
                            scripting::Value& argument)
{
    if (type == nullptr)
        return false;
    const std::string& name = type->GetFullName();
    if (type->IsArray())
    {
        const scripting::ScriptClass* element = type->GetElementClass();
        const std::string elementName = element != nullptr ? element->GetFullName() : std::string();
        if (elementName == "System.Int32")
            return ReadRemoteCallArray<int32_t>(packer, stream, argument);
        if (elementName == "System.Single")
            return ReadRemoteCallArray<float>(packer, stream, argument);
        if (elementName == "System.Byte")
            return ReadRemoteCallArray<uint8_t>(packer, stream, argument);
        if (elementName == "System.Boolean")
            return ReadRemoteCallArray<bool>(packer, stream, argument);
        return false;
    }
    if (name == "System.Boolean")
    {
        uint8_t value = 0;
        packer.SerializeBool(value);
        argument = scripting::Value(value != 0);
    }
    else if (name == "System.Int32")
    {
        int32_t value = 0;
        packer.SerializeInt(value);
        argument = scripting::Value(value);
    }
    else if (name == "System.Single")
    {
        float value = 0;
        packer.SerializeFloat(value, 0.0f);
        argument = scripting::Value(value);
    }
    else if (name == "System.String")
    {
        // A text that does not decode arrives as null without failing the call.
        std::string text;
        if (PeerKit::StringCompressor::DecodeString(text, kRemoteCallTextBytes, stream))
            argument = scripting::Value(text);
        else
            argument = scripting::Value();
    }
    else if (name == "QuarnEngine.NetworkPlayer")
    {
        int32_t index = -1;
        packer.SerializeInt(index);
        argument = scripting::Value::FromStruct(type, &index);
    }
    else if (name == "QuarnEngine.NetworkViewID")
    {
        NetworkViewID id;
        packer.SerializeViewID(id);
        argument = scripting::Value::FromStruct(type, &id);
    }
    else if (name == "QuarnEngine.Vector3")
    {
        Vector3f value(0, 0, 0);
        packer.SerializeVector3(value, 0.0f);
        argument = scripting::Value::FromStruct(type, &value);
    }
    else if (name == "QuarnEngine.Quaternion")
    {
        Quaternionf value(0, 0, 0, 1);
        packer.SerializeQuaternion(value, 0.0f);
        argument = scripting::Value::FromStruct(type, &value);
    }
    else if (name == "QuarnEngine.NetworkMessageInfo")
        argument = scripting::Value::FromStruct(type, &info);
    else
        return false;
    return packer.NoError();
}

// Runs the method with the arguments of the stream; true when it ran without an exception.
bool InvokeRemoteCall(ScriptBehaviour& script, const scripting::ScriptMethod& method, BitStream& stream, const NetworkMessageInfo& info,
                      NetworkView& view)
{
    StreamPacker packer(stream, true);
    std::vector<scripting::Value> arguments(static_cast<size_t>(method.GetParameterCount()));
    bool matched = true;
    for (int i = 0; i < method.GetParameterCount() && matched; ++i)
        matched = !method.GetParameter(i).byRef &&
                  ReadRemoteCallArgument(method.GetParameter(i).type, packer, stream, info, arguments[static_cast<size_t>(i)]);
    const scripting::ScriptClass* scriptClass = script.GetScriptClass();
    const std::string className = scriptClass != nullptr ? scriptClass->GetName() : std::string();
    if (!matched)
    {
        ReportOnView("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '" + method.GetName() +
                         "' of '" + className + "'.",
                     view);
        return false;
    }
    std::exception_ptr exception;
    const scripting::Value result =
        method.TryInvoke(script.GetInstance(), arguments.data(), static_cast<int>(arguments.size()), exception);
    if (exception != nullptr)
    {
        LogScriptException(exception, script.GetInstanceID());
        return false;
    }
    StartCoroutineIfEnumerator(script, &method, result);
    return true;
}

// The view's scripts, in component order: the first whose method runs handles the call.
void InvokeRemoteCallOnScripts(GameObject& gameObject, const char* name, BitStream& stream, const PeerKit::SystemAddress& sender,
                               const NetworkViewID& viewID, uint64_t remoteTimestamp, NetworkView& view)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    info.m_TimeStamp = static_cast<double>(remoteTimestamp) / 1000.0;
    info.m_Sender = manager != nullptr ? manager->FindPlayerIndex(sender) : -1;
    info.m_ViewID = viewID;
    const scripting::ScriptClass* rpc = EngineClass("QuarnEngine.RPC");
    const size_t arguments = stream.GetReadOffset();
    bool found = false;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour)
            continue;
        auto& script = static_cast<ScriptBehaviour&>(*component);
        const scripting::ScriptClass* scriptClass = script.GetScriptClass();
        const scripting::ScriptMethod* method = scriptClass != nullptr ? scriptClass->FindMethod(name) : nullptr;
        if (method == nullptr)
        {
            if (script.GetInstance() != nullptr)
                continue;
            return ReportOnView(std::string("RPC call failed because the script couldn't be loaded. The function was '") + name + "'.", view);
        }
        if (rpc == nullptr || !method->HasAttribute(rpc))
            return ReportOnView(std::string("RPC call failed because the function '") + name + "' in '" + scriptClass->GetName() +
                                    "' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                                view);
        found = true;
        stream.SetReadOffset(arguments);
        if (InvokeRemoteCall(script, *method, stream, info, view))
            return;
    }
    if (!found)
        ReportOnView(std::string("RPC call failed because the function '") + name + "' does not exist in any script attached to'" +
                         gameObject.GetName() + "'",
                     view);
}

// A script observed by a view serialises itself: OnSerializeNetworkView gets a new QuarnEngine.BitStream
// bound to the packer for the call's length only. False when the script had nothing to run.
bool SerializeScriptState(NetworkView& view, Component& component, StreamPacker& packer, const NetworkMessageInfo& info)
{
    auto& script = static_cast<ScriptBehaviour&>(component);
    GameObject* gameObject = script.GetGameObjectPtr();
    const scripting::ScriptMethod* method = script.GetMethod(kScriptMethodOnSerializeNetworkView);
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || script.GetInstance() == nullptr || method == nullptr)
        return false;
    const scripting::ScriptClass* streamClass = EngineClass("QuarnEngine.BitStream");
    const scripting::ScriptClass* infoClass = EngineClass("QuarnEngine.NetworkMessageInfo");
    const scripting::ScriptMethod* make = streamClass != nullptr ? streamClass->GetDefaultConstructor() : nullptr;
    if (make == nullptr || infoClass == nullptr)
        return false;
    scripting::Value made = make->Invoke(nullptr, nullptr, 0);
    auto* stream = dynamic_cast<ScriptingHandleObject*>(made.GetObject());
    if (stream == nullptr)
        return false;
    stream->handlePtr = &packer;
    scripting::Value arguments[2] = {made, scripting::Value::FromStruct(infoClass, &info)};
    std::exception_ptr exception;
    method->TryInvoke(script.GetInstance(), arguments, method->GetParameterCount() == 1 ? 1 : 2, exception);
    // A script that keeps the stream finds it unbound from now on.
    stream->handlePtr = nullptr;
    if (exception != nullptr)
        LogScriptException(exception, script.GetInstanceID());
    (void)view;
    return true;
}

// A network-instantiated clone's script hears OnNetworkInstantiate with the sender and time.
void NotifyScriptOfInstantiate(Component& component, const NetworkMessageInfo& info)
{
    auto& script = static_cast<ScriptBehaviour&>(component);
    if (script.GetInstance() == nullptr)
    {
        GameObject* gameObject = script.GetGameObjectPtr();
        const std::string name = gameObject != nullptr ? gameObject->GetName() : "";
        ReportMessage(("Network instantiated object, " + name + ", has a missing script component attached").c_str(), 0, "", 0, kLogModeError,
                      gameObject != nullptr ? gameObject->GetInstanceID() : 0);
        return;
    }
    const scripting::ScriptMethod* method = script.GetMethod(kScriptMethodOnNetworkInstantiate);
    const scripting::ScriptClass* infoClass = EngineClass("QuarnEngine.NetworkMessageInfo");
    if (method == nullptr || infoClass == nullptr)
        return;
    scripting::Value argument = scripting::Value::FromStruct(infoClass, &info);
    std::exception_ptr exception;
    method->TryInvoke(script.GetInstance(), &argument, 1, exception);
    if (exception != nullptr)
        LogScriptException(exception, script.GetInstanceID());
}
} // namespace

// Installed with the network view's bindings: remote calls, observed scripts and instantiated
// clones of the legacy layer reach their scripts.
void InstallLegacyNetworkScriptBridge()
{
    NetworkView::SetRemoteCallInvoker(&InvokeRemoteCallOnScripts);
    NetworkView::SetScriptSerializer(&SerializeScriptState);
    NetworkManager::SetInstantiateNotifier(&NotifyScriptOfInstantiate);
}
