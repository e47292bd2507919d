// How the legacy multiplayer layer reaches scripts: an arriving remote call runs its method on the
// script components of the view's game object, with the arguments unpacked from the call's bits.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/StringCompressor.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/LegacyNetworkBindings.h"
#include "Runtime/Bindings/LegacyNetworkScriptBridge.h"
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

// The lookup can give null when the script class is not there, and the callers test for it. A
// missing RPC attribute class makes every named method be refused, and a missing stream or info
// class skips the script callback.
const scripting::ScriptClass* EngineClass(const char* fullName) { return scripting::ScriptRegistry::Get().FindClass(fullName); }

// The message is logged as an error and tied to the view's instance ID, so it points to the view
// that received the call and not to a source line, which is why file and line are empty.
void ReportOnView(const std::string& text, const NetworkView& view) { ReportMessage(text.c_str(), 0, "", 0, kLogModeError, view.GetInstanceID()); }

// Array elements that travel as they lie in memory (little-endian fields, not swapped), with their
// size in a script array.
struct RemoteCallArrayElement
{
    // Compared with the element class's full name, so namespace and spelling have to match
    // exactly.
    const char* name;
    // In bytes, and checked against the script class's own value size before any memory is copied.
    size_t size;
};
// Only types whose memory can be copied as it stands belong here. A NetworkViewID is 12 bytes
// because it holds three 32-bit values. An element type missing from the table, other than
// System.String, makes the whole array unsendable and unreadable.
constexpr RemoteCallArrayElement kRemoteCallArrayElements[] = {
    {"System.Boolean", 1},      {"System.Byte", 1},
    {"System.Int32", 4},        {"System.Single", 4},
    {"QuarnEngine.NetworkPlayer", 4}, {"QuarnEngine.NetworkViewID", 12},
    {"QuarnEngine.Vector3", 12}, {"QuarnEngine.Quaternion", 16},
};

// The element size of an array type with an in-memory wire form; 0 for any other type. The script
// array must hold its elements side by side at exactly that size.
size_t RemoteCallElementSize(const scripting::ScriptClass& arrayType)
{
    // All three collection operations are required up front, although reading needs createArray
    // and elementAddress and writing needs count and elementAddress. Sender and receiver thus
    // accept the same array types.
    const scripting::ScriptClass* element = arrayType.GetElementClass();
    const scripting::CollectionOps* ops = arrayType.GetCollectionOps();
    if (element == nullptr || ops == nullptr || ops->createArray == nullptr || ops->elementAddress == nullptr || ops->count == nullptr)
        return 0;
    // A matching name with a different size gives 0 at once, so the array is treated as having no
    // wire form. Copying with the wrong size would shift every element after the first.
    for (const RemoteCallArrayElement& kind : kRemoteCallArrayElements)
        if (element->GetFullName() == kind.name)
            return element->GetValueSize() == kind.size ? kind.size : 0;
    return 0;
}

// Strings are references and not flat bytes, so these arrays are filled and read element by
// element through set and get. That is why this check asks for different operations than
// RemoteCallElementSize does.
bool IsRemoteCallTextArray(const scripting::ScriptClass& arrayType)
{
    const scripting::ScriptClass* element = arrayType.GetElementClass();
    const scripting::CollectionOps* ops = arrayType.GetCollectionOps();
    return element != nullptr && element->GetFullName() == "System.String" && ops != nullptr && ops->createArray != nullptr &&
           ops->set != nullptr && ops->get != nullptr && ops->count != nullptr;
}

// The element class is used without a null test. This holds because ReadRemoteCallArray is called
// only after RemoteCallElementSize returned a nonzero size, which proves that the element class
// exists.
bool IsBoolArray(const scripting::ScriptClass& arrayType) { return arrayType.GetElementClass()->GetFullName() == "System.Boolean"; }

// An array argument: a 32-bit count, then from the next byte count elements as they lie in memory.
// The count is checked against the bits there before the script array is made.
bool ReadRemoteCallArray(const scripting::ScriptClass& type, size_t elementSize, StreamPacker& packer, BitStream& stream,
                         scripting::Value& argument)
{
    // The count comes from the peer and is signed, so a negative value has to be refused before it
    // is widened to an unsigned size.
    int32_t count = 0;
    packer.SerializeInt(count);
    if (!packer.NoError() || count < 0)
        return false;
    // This mirrors the alignment in WriteRemoteCallArray. If the count ends at bit 33 of the
    // stream, the elements start at bit 40. Aligning on one side only would shift the elements and
    // all later arguments.
    stream.AlignReadToByteBoundary();
    // The product is computed in 64 bits. A count of 2147483647 with 16-byte elements is
    // 34359738352 bytes, which would wrap in 32 bits and could slip past the check below.
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    // The size is compared in bits. An array of 100 Int32 needs 3200 bits, so with 3000 left the
    // call fails here and no script array is allocated.
    if (bytes * 8 > stream.GetNumberOfUnreadBits())
        return false;
    scripting::Ref<scripting::ScriptObject> array = type.GetCollectionOps()->createArray(count);
    // An empty array has no element 0 whose address could be taken, so the copy is skipped and the
    // script still receives an array of length 0 instead of null.
    if (count > 0)
    {
        // The bytes go straight into the script array's own storage, which is why the element size
        // had to match exactly beforehand.
        auto* storage = static_cast<uint8_t*>(type.GetCollectionOps()->elementAddress(array.Get(), 0));
        if (!stream.ReadBytes(storage, static_cast<size_t>(bytes)))
            return false;
        // A bool is 0 or 1 in memory; a peer may send any byte.
        if (IsBoolArray(type))
            for (uint64_t i = 0; i < bytes; ++i)
                storage[i] = storage[i] != 0 ? 1 : 0;
    }
    // The argument is set only after the whole read succeeded, so a failed call does not leave a
    // half-filled array in it.
    argument = scripting::Value(array);
    return true;
}

// An array of texts: a 32-bit count, then each text in the message text form, wherever the stream
// stands. Each takes at least its 16-bit length, which bounds the count before the array is made.
// Unlike a single text, one that does not decode fails the call: the texts after it cannot be found.
bool ReadRemoteCallTextArray(const scripting::ScriptClass& type, StreamPacker& packer, BitStream& stream, scripting::Value& argument)
{
    int32_t count = 0;
    packer.SerializeInt(count);
    // A count of 10 needs at least 160 unread bits. The multiplication is done in 64 bits, so a
    // huge count cannot wrap round to a small number.
    if (!packer.NoError() || count < 0 || static_cast<uint64_t>(count) * 16 > stream.GetNumberOfUnreadBits())
        return false;
    const scripting::CollectionOps& ops = *type.GetCollectionOps();
    scripting::Ref<scripting::ScriptObject> array = ops.createArray(count);
    // One buffer serves all the texts, and each is wrapped into its own script value before the
    // next is decoded.
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        // This reads from the stream directly while the count came through the packer. Both work
        // on the same stream and so share one read position.
        if (!PeerKit::StringCompressor::DecodeString(text, kRemoteCallTextBytes, stream))
            return false;
        ops.set(array.Get(), i, scripting::Value(text));
    }
    argument = scripting::Value(array);
    return true;
}

// One argument by its parameter type; false for a type without a wire form or a read past the end.
bool ReadRemoteCallArgument(const scripting::ScriptClass* type, StreamPacker& packer, BitStream& stream, const NetworkMessageInfo& info,
                            scripting::Value& argument)
{
    // A parameter without a known type cannot be read, and since the arguments follow each other
    // without markers, nothing after it could be located either.
    if (type == nullptr)
        return false;
    const std::string& name = type->GetFullName();
    if (type->IsArray())
    {
        // Flat element types are tried first, then texts. The two cannot overlap, because
        // System.String is not in the element table.
        if (const size_t elementSize = RemoteCallElementSize(*type); elementSize != 0)
            return ReadRemoteCallArray(*type, elementSize, packer, stream, argument);
        if (IsRemoteCallTextArray(*type))
            return ReadRemoteCallTextArray(*type, packer, stream, argument);
        return false;
    }
    if (name == "System.Boolean")
    {
        // The locals in these branches start with a defined value, so a failed read still produces
        // a well-formed argument. The check at the end then rejects it.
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
        // The second argument is 0.0f here and in WriteRemoteCallArgument. The two sides have to
        // pass the same value for the bits to line up.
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
        // A player crosses as its index alone, and the script struct is built from those four
        // bytes, so it must hold exactly one 32-bit integer.
        int32_t index = -1;
        packer.SerializeInt(index);
        argument = scripting::Value::FromStruct(type, &index);
    }
    else if (name == "QuarnEngine.NetworkViewID")
    {
        // The ID goes through the packer's own form here, unlike in an array of view IDs, where
        // the 12 bytes are copied as they stand.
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
        // The starting value is the identity rotation, not four zeros, so the local is a valid
        // rotation before the packer fills it.
        Quaternionf value(0, 0, 0, 1);
        packer.SerializeQuaternion(value, 0.0f);
        argument = scripting::Value::FromStruct(type, &value);
    }
    else if (name == "QuarnEngine.NetworkMessageInfo")
        argument = scripting::Value::FromStruct(type, &info);
    else
        return false;
    // One check covers every branch that went through the packer. The message info branch reads no
    // bits at all, because that struct is filled in by the receiver.
    return packer.NoError();
}

// ---- Sending: script values in the wire form the receiving scripts read.

bool RemoteCallWriteFailed(std::string* error, const std::string& text)
{
    // The caller may pass null when it does not want the reason. The result is false in every
    // case, so a failing step can report and return in one statement.
    if (error != nullptr)
        *error = text;
    return false;
}

bool WriteRemoteCallText(const std::string& text, BitStream& stream, std::string* error)
{
    // The limit itself is already too long: 4095 bytes pass and 4096 are refused. The length is
    // counted in bytes, so a text with multi-byte characters reaches it with fewer characters.
    if (text.size() >= kRemoteCallTextBytes)
        return RemoteCallWriteFailed(error, "a text of " + std::to_string(text.size()) + " bytes is longer than the " +
                                                std::to_string(kRemoteCallTextBytes - 1) + " a remote call carries");
    // The same limit is given to the encoder here and to DecodeString on the reading side, and the
    // two have to be changed together.
    PeerKit::StringCompressor::EncodeString(text, kRemoteCallTextBytes, stream);
    return true;
}

bool WriteRemoteCallViewID(const NetworkViewID& id, StreamPacker& packer, std::string* error)
{
    // The result of packing an ID is judged by whether the write position moved. If it did not,
    // nothing was written, and the receiver would take the next argument's bits for the ID.
    const size_t before = packer.GetStream().GetWriteOffset();
    // The packer takes its values by non-const reference because it also reads through them, so a
    // copy protects the caller's ID.
    NetworkViewID copy = id;
    packer.SerializeViewID(copy);
    if (packer.GetStream().GetWriteOffset() == before)
        return RemoteCallWriteFailed(error, "the view ID " + id.ToString() + " has no compressed form");
    return true;
}

bool WriteRemoteCallArray(const scripting::ScriptClass& type, const scripting::Value& value, StreamPacker& packer, std::string* error)
{
    // The same two type checks are used as on the reading side, so an array is sent only in a form
    // that ReadRemoteCallArgument would choose for that type.
    const size_t elementSize = RemoteCallElementSize(type);
    const bool texts = elementSize == 0 && IsRemoteCallTextArray(type);
    if (elementSize == 0 && !texts)
        return RemoteCallWriteFailed(error, "an array of " + type.GetFullName() + " has no wire form");
    // The class must be exactly the parameter's array type. A null array is refused too, since the
    // wire form has a count but no mark for null; an empty array is sent as a count of 0.
    scripting::ScriptObject* array = value.GetKind() == scripting::ValueKind::Object ? value.GetObject() : nullptr;
    if (array == nullptr || array->GetClass() != &type)
        return RemoteCallWriteFailed(error, "the argument for " + type.GetFullName() + " is not such an array");
    const scripting::CollectionOps& ops = *type.GetCollectionOps();
    int32_t count = ops.count(array);
    packer.SerializeInt(count);
    BitStream& stream = packer.GetStream();
    if (texts)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // A null element is an error here, because the array form has no way to express it.
            // Elements before it are already in the stream by then.
            const scripting::Value element = ops.get(array, i);
            if (element.GetKind() != scripting::ValueKind::String)
                return RemoteCallWriteFailed(error, "a text array's element " + std::to_string(i) + " is null");
            if (!WriteRemoteCallText(element.GetString(), stream, error))
                return false;
        }
        return true;
    }
    // Done for an empty array too, because the reader aligns before it looks at whether the count
    // is 0.
    stream.AlignWriteToByteBoundary();
    // The elements are copied as one block: three Vector3 are 36 bytes. For a count of 0 there is
    // no first element to take the address of.
    if (count > 0)
        stream.WriteBytes(ops.elementAddress(array, 0), static_cast<size_t>(count) * elementSize);
    return true;
}

// One argument by its parameter type, as ReadRemoteCallArgument reads it back.
bool WriteRemoteCallArgument(const scripting::ScriptClass* type, const scripting::Value& value, StreamPacker& packer, std::string* error)
{
    if (type == nullptr)
        return RemoteCallWriteFailed(error, "a parameter has no type");
    const std::string& name = type->GetFullName();
    // The message info adds no bits, and its argument is not even looked at, since the receiver
    // builds its own. This test comes before the kind checks so that any value passes in that
    // position.
    if (name == "QuarnEngine.NetworkMessageInfo")
        return true;
    if (type->IsArray())
        return WriteRemoteCallArray(*type, value, packer, error);
    const scripting::ValueKind kind = value.GetKind();
    // A struct must be of exactly the parameter's class before its bytes are copied out in the
    // branches below.
    const bool isStruct = kind == scripting::ValueKind::Struct && value.GetClass() == type;
    if (name == "System.Boolean" && kind == scripting::ValueKind::Boolean)
    {
        uint8_t bit = value.GetBoolean() ? 1 : 0;
        packer.SerializeBool(bit);
        return true;
    }
    // No conversion between number types takes place. An Int32 value given for a System.Single
    // parameter matches neither branch and ends in the error at the bottom.
    if (name == "System.Int32" && kind == scripting::ValueKind::Int32)
    {
        int32_t number = static_cast<int32_t>(value.GetRawInteger());
        packer.SerializeInt(number);
        return true;
    }
    if (name == "System.Single" && kind == scripting::ValueKind::Float32)
    {
        // The value was a 32-bit float to begin with, so going through double and back loses
        // nothing.
        float number = static_cast<float>(value.ToDouble());
        packer.SerializeFloat(number, 0.0f);
        return true;
    }
    if (name == "System.String" && kind == scripting::ValueKind::String)
        return WriteRemoteCallText(value.GetString(), packer.GetStream(), error);
    if (name == "QuarnEngine.NetworkPlayer" && isStruct)
    {
        int32_t index = 0;
        // The bytes are copied instead of read through a cast pointer, so neither the alignment
        // nor the type of the script's storage matters.
        std::memcpy(&index, value.GetStructData(), sizeof(index));
        packer.SerializeInt(index);
        return true;
    }
    if (name == "QuarnEngine.NetworkViewID" && isStruct)
    {
        NetworkViewID id;
        std::memcpy(&id, value.GetStructData(), sizeof(id));
        return WriteRemoteCallViewID(id, packer, error);
    }
    if (name == "QuarnEngine.Vector3" && isStruct)
    {
        Vector3f vector(0, 0, 0);
        // Exactly three floats, 12 bytes, are taken from the script struct, whatever the size of
        // the native type.
        std::memcpy(&vector, value.GetStructData(), sizeof(float) * 3);
        packer.SerializeVector3(vector, 0.0f);
        return true;
    }
    if (name == "QuarnEngine.Quaternion" && isStruct)
    {
        Quaternionf rotation(0, 0, 0, 1);
        std::memcpy(&rotation, value.GetStructData(), sizeof(float) * 4);
        packer.SerializeQuaternion(rotation, 0.0f);
        return true;
    }
    // A null text ends here as well, because its kind is not String. The reader may hand a script
    // a null text after a failed decode, but the sender cannot send one.
    return RemoteCallWriteFailed(error, "the argument for " + name + " is of another type or the type has no wire form");
}

// Runs the method with the arguments of the stream; true when it ran without an exception.
bool InvokeRemoteCall(ScriptBehaviour& script, const scripting::ScriptMethod& method, BitStream& stream, const NetworkMessageInfo& info,
                      NetworkView& view)
{
    // The true puts the packer in reading mode; WriteRemoteCallArguments passes false for the same
    // class.
    StreamPacker packer(stream, true);
    std::vector<scripting::Value> arguments(static_cast<size_t>(method.GetParameterCount()));
    // The loop stops at the first parameter that cannot be read. By-reference parameters are
    // refused before any of their bits are consumed, as they are on the sending side.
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
        // False lets InvokeRemoteCallOnScripts go on to the next script, which may have a method
        // of the same name whose parameters do fit.
        return false;
    }
    std::exception_ptr exception;
    const scripting::Value result =
        method.TryInvoke(script.GetInstance(), arguments.data(), static_cast<int>(arguments.size()), exception);
    // A script exception is logged against the script, not the view, and does not leave this
    // function. It counts as not handled, so a later script with the same method still gets its
    // turn.
    if (exception != nullptr)
    {
        LogScriptException(exception, script.GetInstanceID());
        return false;
    }
    // A method that returns an enumerator has not run its body yet, so its result is handed on
    // here to be started as a coroutine.
    StartCoroutineIfEnumerator(script, &method, result);
    return true;
}

// The view's scripts, in component order: the first whose method runs handles the call.
void InvokeRemoteCallOnScripts(GameObject& gameObject, const char* name, BitStream& stream, const PeerKit::SystemAddress& sender,
                               const NetworkViewID& viewID, uint64_t remoteTimestamp, NetworkView& view)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    // The timestamp is divided as a double: 2500 becomes 2.5. An integer division would drop the
    // fraction.
    info.m_TimeStamp = static_cast<double>(remoteTimestamp) / 1000.0;
    // Without a manager the sender cannot be looked up, and -1 is passed instead; the call itself
    // still goes ahead.
    info.m_Sender = manager != nullptr ? manager->FindPlayerIndex(sender) : -1;
    info.m_ViewID = viewID;
    const scripting::ScriptClass* rpc = EngineClass("QuarnEngine.RPC");
    // The position of the first argument is remembered, because one script may consume bits and
    // fail before another is tried.
    const size_t arguments = stream.GetReadOffset();
    bool found = false;
    // The count is asked for again on every round, since a script that ran and then threw may have
    // changed the components of the object.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAt(i);
        if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour)
            continue;
        auto& script = static_cast<ScriptBehaviour&>(*component);
        const scripting::ScriptClass* scriptClass = script.GetScriptClass();
        // A behaviour whose script class is missing has no method either, so both cases meet in
        // the null test below.
        const scripting::ScriptMethod* method = scriptClass != nullptr ? scriptClass->FindMethod(name) : nullptr;
        if (method == nullptr)
        {
            // A loaded script without the method is simply passed over. One without an instance
            // stops the search with an error, because it might have been the script the call was
            // meant for.
            if (script.GetInstance() != nullptr)
                continue;
            return ReportOnView(std::string("RPC call failed because the script couldn't be loaded. The function was '") + name + "'.", view);
        }
        // The missing attribute ends the search at once: a later script with a properly marked
        // method of that name is not reached. This keeps peers from running methods that were not
        // marked as callable.
        if (rpc == nullptr || !method->HasAttribute(rpc))
            return ReportOnView(std::string("RPC call failed because the function '") + name + "' in '" + scriptClass->GetName() +
                                    "' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                                view);
        // Set before the method runs, so a call that failed on its arguments or threw is not
        // reported a second time as a function that does not exist.
        found = true;
        // Without this rewind the second candidate would start reading where the first one stopped
        // and get the wrong arguments.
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
    // The cast is unchecked, so the component passed in has to be a ScriptBehaviour.
    auto& script = static_cast<ScriptBehaviour&>(component);
    GameObject* gameObject = script.GetGameObjectPtr();
    const scripting::ScriptMethod* method = script.GetMethod(kScriptMethodOnSerializeNetworkView);
    // Inactive objects, scripts that did not load and scripts without the callback give false
    // before any script object is created, and the packer is left untouched.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || script.GetInstance() == nullptr || method == nullptr)
        return false;
    const scripting::ScriptClass* streamClass = EngineClass("QuarnEngine.BitStream");
    const scripting::ScriptClass* infoClass = EngineClass("QuarnEngine.NetworkMessageInfo");
    const scripting::ScriptMethod* make = streamClass != nullptr ? streamClass->GetDefaultConstructor() : nullptr;
    if (make == nullptr || infoClass == nullptr)
        return false;
    scripting::Value made = make->Invoke(nullptr, nullptr, 0);
    // The script class has to be backed by a handle object, since that is where the packer pointer
    // goes. PackerOf makes the same cast when the script calls the stream.
    auto* stream = dynamic_cast<ScriptingHandleObject*>(made.GetObject());
    if (stream == nullptr)
        return false;
    stream->handlePtr = &packer;
    // The stream object is held by both this array and made, so it is still there when its handle
    // is cleared after the call.
    scripting::Value arguments[2] = {made, scripting::Value::FromStruct(infoClass, &info)};
    std::exception_ptr exception;
    // A callback with one parameter gets the stream alone; otherwise the message info follows it.
    // Exceptions are caught into the pointer, so the unbinding below is reached even when the
    // script throws.
    method->TryInvoke(script.GetInstance(), arguments, method->GetParameterCount() == 1 ? 1 : 2, exception);
    // A script that keeps the stream finds it unbound from now on.
    stream->handlePtr = nullptr;
    if (exception != nullptr)
        LogScriptException(exception, script.GetInstanceID());
    (void)view;
    // True means that the callback was run, including when it threw and the exception was logged.
    return true;
}

// A network-instantiated clone's script hears OnNetworkInstantiate with the sender and time.
void NotifyScriptOfInstantiate(Component& component, const NetworkMessageInfo& info)
{
    auto& script = static_cast<ScriptBehaviour&>(component);
    // A missing script is reported by the clone's name and tied to the game object, with instance
    // ID 0 if there is none, because the component has no script that could be named.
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
    // Not having the callback is normal and passes silently, unlike the missing script above.
    if (method == nullptr || infoClass == nullptr)
        return;
    scripting::Value argument = scripting::Value::FromStruct(infoClass, &info);
    std::exception_ptr exception;
    // Exactly one argument, the message info, is passed. An exception is logged and goes no
    // further, so the code that sent the notice carries on.
    method->TryInvoke(script.GetInstance(), &argument, 1, exception);
    if (exception != nullptr)
        LogScriptException(exception, script.GetInstanceID());
}
} // namespace

// Installed with the network view's bindings: remote calls, observed scripts and instantiated
// clones of the legacy layer reach their scripts.
void InstallLegacyNetworkScriptBridge()
{
    // These are static hooks, so one installation serves all views and the manager. The functions
    // live in the unnamed namespace and are reached from outside only through these pointers.
    NetworkView::SetRemoteCallInvoker(&InvokeRemoteCallOnScripts);
    NetworkView::SetScriptSerializer(&SerializeScriptState);
    NetworkManager::SetInstantiateNotifier(&NotifyScriptOfInstantiate);
}

bool WriteRemoteCallArguments(const scripting::ScriptMethod& method, const std::vector<scripting::Value>& arguments, PeerKit::BitStream& stream,
                              std::string* error)
{
    // The message info parameter counts as well: a method taking an Int32 and a NetworkMessageInfo
    // needs two arguments, although only the first adds bits. A wrong count is refused before
    // anything is written.
    if (arguments.size() != static_cast<size_t>(method.GetParameterCount()))
        return RemoteCallWriteFailed(error, "'" + method.GetName() + "' takes " + std::to_string(method.GetParameterCount()) + " arguments, not " +
                                                std::to_string(arguments.size()));
    StreamPacker packer(stream, false);
    // Arguments are written in declaration order with no type marks, so the receiver's method must
    // declare the same types in the same order. On failure the earlier arguments stay in the
    // stream, so a caller must not send it.
    for (int i = 0; i < method.GetParameterCount(); ++i)
        if (method.GetParameter(i).byRef || !WriteRemoteCallArgument(method.GetParameter(i).type, arguments[static_cast<size_t>(i)], packer, error))
        {
            // The test above stops at byRef without calling the writer, so no reason has been set
            // yet. In the other case the writer has already stored its own, which must not be
            // overwritten.
            if (method.GetParameter(i).byRef)
                RemoteCallWriteFailed(error, "a by-reference parameter has no wire form");
            return false;
        }
    return true;
}
