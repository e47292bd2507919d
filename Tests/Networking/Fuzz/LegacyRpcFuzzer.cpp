// Arbitrary bits as the arguments of a remote call arriving at a network view's script: the first
// byte picks one of the script's remote procedures (every parameter kind the layer carries, arrays of
// each kind included), the rest is what follows the call's header.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Support/ScriptingEnvironment.h"

// Declared by hand because its address is passed to EnsureScriptingEnvironment below.
void RegisterNativeClass_NetworkView();

namespace LegacyRpcFuzz
{
// Takes each kind once; what arrives is only looked at.
class Receiver : public QuarnEngine::ScriptBehaviour
{
public:
    void Scalars(bool b, int32_t i, float f, std::string s, QuarnEngine::NetworkMessageInfo info)
    {
        // Folds every argument into the sum so each one is read. The test f == f adds 1 for an
        // ordinary number and 0 for NaN, which avoids converting an arbitrary float to an integer,
        // undefined when the value does not fit. A negative i wraps through uint32_t: -1 adds
        // 4294967295.
        seen += static_cast<size_t>(b) + static_cast<uint32_t>(i) + (f == f) + s.size() + static_cast<uint32_t>(info.m_Sender.m_Index);
    }
    void Values(QuarnEngine::NetworkPlayer p, QuarnEngine::NetworkViewID id, QuarnEngine::Vector3 v, QuarnEngine::Quaternion q)
    {
        seen += static_cast<uint32_t>(p.m_Index) + static_cast<uint32_t>(id.m_ID) + (v.x == v.x) + (q.w == q.w);
    }
    void Arrays(scripting::Ref<scripting::Array<int32_t>> a, scripting::Ref<scripting::Array<float>> b, scripting::Ref<scripting::Array<uint8_t>> c,
                scripting::Ref<scripting::Array<bool>> d)
    {
        seen += a->Length() + b->Length() + c->Length() + d->Length();
        // The lengths above do not touch the elements, so this loop reads each flag of the bool
        // array. MoreArrays does the same for its strings, whose sizes depend on decoded text.
        for (bool flag : *d)
            seen += flag ? 1 : 0;
    }
    void Texts(std::string a, std::string b) { seen += a.size() + b.size(); }
    void MoreArrays(scripting::Ref<scripting::Array<QuarnEngine::NetworkPlayer>> a, scripting::Ref<scripting::Array<QuarnEngine::NetworkViewID>> b,
                    scripting::Ref<scripting::Array<QuarnEngine::Vector3>> c, scripting::Ref<scripting::Array<QuarnEngine::Quaternion>> d,
                    scripting::Ref<scripting::Array<std::string>> e)
    {
        seen += a->Length() + b->Length() + c->Length() + d->Length();
        for (const std::string& text : *e)
            seen += text.size();
    }
    // A running total that is not reset between calls. It is unsigned, so overflow wraps instead
    // of being undefined.
    size_t seen = 0;
};
} // namespace LegacyRpcFuzz

// Binds the class to its script-side names and marks each method with the RPC attribute. The
// strings given to Method must stay equal to those in kRpcFuzzMethods, since the test entry asks
// for a procedure by name.
SCRIPT_REGISTER_CLASS(LegacyRpcFuzz::Receiver, "QuarnEngineTests.dll", "LegacyRpcFuzz", "Receiver")
{
    using LegacyRpcFuzz::Receiver;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Receiver::Scalars>("Scalars").Attr<QuarnEngine::RPC>();
    c.Method<&Receiver::Values>("Values").Attr<QuarnEngine::RPC>();
    c.Method<&Receiver::Arrays>("Arrays").Attr<QuarnEngine::RPC>();
    c.Method<&Receiver::Texts>("Texts").Attr<QuarnEngine::RPC>();
    c.Method<&Receiver::MoreArrays>("MoreArrays").Attr<QuarnEngine::RPC>();
}

namespace
{
GameObject* g_RpcFuzzObject = nullptr;
NetworkView* g_RpcFuzzView = nullptr;
// The first input byte modulo 5 indexes this table, so its length and that literal have to change
// together. Reordering the entries changes which procedure an existing input file reaches.
const char* const kRpcFuzzMethods[] = {"Scalars", "Values", "Arrays", "Texts", "MoreArrays"};

int RpcFuzzQuietPrint(int, const char*, va_list) { return 0; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    SetPrintHook(&RpcFuzzQuietPrint);
    RegisterInternalCalls();
    // The scripting environment is set up, with NetworkView's registration function handed in,
    // before the script manager and the object carrying a NetworkView are made.
    EnsureScriptingEnvironment({&RegisterNativeClass_NetworkView});
    auto* manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->SetAssemblyNames({"QuarnEngine.dll"});
    manager->PostLoad(kPostLoadFromFile);
    g_RpcFuzzObject = CreateGameObject("Receiver", "Transform", "NetworkView", nullptr);
    // CreateGameObject returns the object and not its components, so the view is looked up once
    // here and kept for every call.
    g_RpcFuzzView = static_cast<NetworkView*>(g_RpcFuzzObject->FindComponentExactClass(ClassIDs::NetworkView));
    auto* behaviour = static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    // The behaviour is a generic native component until it is given its script class. That happens
    // before it is attached and before PostLoad runs, so both already see Receiver as its class.
    behaviour->SetClassIdentifier(scripting::ClassOf<LegacyRpcFuzz::Receiver>());
    g_RpcFuzzObject->AttachComponent(behaviour);
    behaviour->PostLoad(kPostLoadCreated);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read. Without a registered invoker there is
    // nothing to call, and the input is dropped.
    if (size < 1 || NetworkView::GetRemoteCallInvoker() == nullptr)
        return 0;
    // Skips the selector byte. An input of exactly one byte gives an empty argument stream, so the
    // call is still made with no bits to read.
    PeerKit::BitStream arguments(data + 1, size - 1, true);
    // A first byte of 7 gives 7 % 5 = 2 and so calls Arrays. The object and view are the ones made
    // at start-up, and the receiver's state is kept from call to call.
    NetworkView::GetRemoteCallInvoker()(*g_RpcFuzzObject, kRpcFuzzMethods[data[0] % 5], arguments, PeerKit::SystemAddress(0, 0),
                                        NetworkViewID::AllocatedID(1), 0, *g_RpcFuzzView);
    return 0;
}
