// The machine component's network side: synchronising flagged variables through the legacy layer's
// bit stream and its packer, a network view observing the component, the globals once per frame, and
// remote events.
#include <climits>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "PlovanComponentSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/BitStream.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace fsmtest
{
namespace
{
// Packs the items into the fixed-size script array that the set's typed setters take. The order is
// kept, and it matters: no names are written to the stream, so both ends match variables by kind
// and position alone.
template<class T>
Ref<FsmArray<T>> NetworkArray(std::vector<Ref<T>> items)
{
    Ref<FsmArray<T>> array = FsmArray<T>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// V is deduced from the argument, which is why texts are passed as std::string and not as bare
// literals.
template<class T, class V>
Ref<T> NetworkVariable(const char* name, V value, bool synced)
{
    Ref<T> variable = scripting::MakeRef<T>(FsmNameArg(name));
    variable->WriteValue(value);
    variable->SetNetworkSync(synced);
    return variable;
}

// One synchronised variable of every kind (two texts, one of them empty), and unsynchronised ones
// that must not travel, including the kinds that never do.
Ref<FsmVariableSet> NetworkEveryKind(bool zeroed)
{
    // Both forms hold the same variables in the same order and differ only in their values, so
    // bits written from one can be read into the other.
    Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
    // Scales the numeric parts: f is 2.5 in the source and 0 in the zeroed set, so a value found
    // after reading can only have come from the stream.
    const float k = zeroed ? 0.0f : 1.0f;
    // The text "empty" is reversed on purpose: it holds "x" in the zeroed set, so reading a count
    // of 0 has to overwrite it and not just leave it alone.
    set->SetStringArray(NetworkArray<FsmString>({NetworkVariable<FsmString>("t", std::string(zeroed ? "" : "h\xD0\x96"), true),
                                                 NetworkVariable<FsmString>("local", std::string("no"), false),
                                                 NetworkVariable<FsmString>("empty", std::string(zeroed ? "x" : ""), true)}));
    set->SetBoolArray(NetworkArray<FsmBool>({NetworkVariable<FsmBool>("b", !zeroed, true)}));
    // The unsynchronised g is 9 in both sets. If a writer included it, the stream would grow by 32
    // bits and each value after it would be read from the wrong place.
    set->SetFloatArray(NetworkArray<FsmFloat>({NetworkVariable<FsmFloat>("f", 2.5f * k, true), NetworkVariable<FsmFloat>("g", 9.0f, false)}));
    set->SetIntegerArray(NetworkArray<FsmInteger>({NetworkVariable<FsmInteger>("i", zeroed ? 0 : -4, true)}));
    // Not of unit length, so a stream that normalised rotations on the way would fail the
    // comparison.
    set->SetQuaternionArray(NetworkArray<FsmQuaternion>({NetworkVariable<FsmQuaternion>("q", QuarnEngine::Quaternion(0.5f * k, 0, 0, 0.5f * k), true)}));
    set->SetVector3Array(NetworkArray<FsmVector3>({NetworkVariable<FsmVector3>("v", QuarnEngine::Vector3(1 * k, 2 * k, 3 * k), true)}));
    set->SetColorArray(NetworkArray<FsmColor>({NetworkVariable<FsmColor>("c", QuarnEngine::Color(0.1f * k, 0.2f * k, 0.3f * k, 0.4f * k), true)}));
    set->SetVector2Array(NetworkArray<FsmVector2>({NetworkVariable<FsmVector2>("w", QuarnEngine::Vector2(5 * k, 6 * k), true)}));
    // Flagged like the others, yet the expected stream ends with the two floats of w: the flag
    // alone does not make a rectangle travel.
    Ref<FsmRect> rect = scripting::MakeRef<FsmRect>(FsmNameArg("r"));
    rect->SetNetworkSync(true);
    set->SetRectArray(NetworkArray<FsmRect>({rect}));
    return set;
}

// A script bit stream bound to a packer over real bits, as a network view binds one while
// OnSerializeNetworkView runs: a writer, or a reader of bits written before.
class NetworkWire
{
public:
    NetworkWire() : m_Packer(m_Bits, false) { Bind(); }
    // The second packer argument picks the direction: false writes into the bits, true reads from
    // them. The written bits are handed over as whole bytes, so up to 7 padding bits may follow
    // the last value.
    explicit NetworkWire(const PeerKit::BitStream& written) : m_Bits(written.GetData(), written.GetNumberOfBytesUsed(), true), m_Packer(m_Bits, true)
    {
        Bind();
    }
    // The script stream is reference counted and may outlive this object, while the packer dies
    // with it. Clearing the handle leaves a stream kept too long without a packer, not pointing at
    // a destroyed one.
    ~NetworkWire() { m_Stream->handlePtr = nullptr; }
    // A copy would share the script stream, whose handle points at the packer inside the source
    // object.
    NetworkWire(const NetworkWire&) = delete;
    NetworkWire& operator=(const NetworkWire&) = delete;

    const Ref<QuarnEngine::BitStream>& Stream() const { return m_Stream; }
    const PeerKit::BitStream& Bits() const { return m_Bits; }

private:
    void Bind()
    {
        m_Stream = scripting::MakeRef<QuarnEngine::BitStream>();
        m_Stream->handlePtr = &m_Packer;
    }
    // Declared before the packer because members are built in this order and the packer's
    // constructor is given these bits.
    PeerKit::BitStream m_Bits;
    StreamPacker m_Packer;
    Ref<QuarnEngine::BitStream> m_Stream;
};

// Whole bytes, the last one padded, so equal bytes alone do not prove equal lengths; compare the
// bit counts as well.
std::vector<uint8_t> NetworkBytes(const PeerKit::BitStream& bits) { return {bits.GetData(), bits.GetData() + bits.GetNumberOfBytesUsed()}; }

// What a writer of 32-bit integers only wrote, in order.
std::vector<int32_t> NetworkIntegers(const PeerKit::BitStream& written)
{
    PeerKit::BitStream reading(written.GetData(), written.GetNumberOfBytesUsed(), true);
    // Sized from the bits used: 96 bits give 3 values. Any remainder below 32 bits is dropped.
    std::vector<int32_t> values(written.GetNumberOfBitsUsed() / 32);
    for (int32_t& value : values)
        reading.Read(value);
    return values;
}

// Every variable gets the name "n", which the stream does not mind. A lookup by that name is only
// clear for a set built from a single value.
Ref<FsmVariableSet> NetworkInts(std::initializer_list<int32_t> values)
{
    std::vector<Ref<FsmInteger>> variables;
    for (int32_t value : values)
        variables.push_back(NetworkVariable<FsmInteger>("n", value, true));
    Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
    set->SetIntegerArray(NetworkArray<FsmInteger>(variables));
    return set;
}

} // namespace

using PlovanNetwork = PlovanComponentTest;

// Writes the source set, compares the result with a stream built by hand, then reads it into a set
// of other values and checks each kind.
TEST_F(PlovanNetwork, FlaggedVariablesTravelKindByKindAndReadBack)
{
    Ref<FsmVariableSet> source = NetworkEveryKind(false);
    NetworkWire writer;
    PlovanFSM::NetworkSerializeVariables(writer.Stream().Get(), source.Get());
    // Texts as a count and their UTF-16 units, each a whole 32-bit integer; a bool is one bit; floats,
    // integers and the parts of the other kinds 32 bits each.
    PeerKit::BitStream expected;
    // The text "t" is three bytes in UTF-8 but two UTF-16 units, hence 2, 'h', 0x416. The final 0
    // is the count of the empty text; "local" leaves no trace between them.
    for (int32_t value : {2, static_cast<int32_t>('h'), 0x416, 0})
        expected.Write(value);
    // A single bit after 128, so all later values start off a byte boundary, the first float at
    // bit 129.
    expected.Write(true);
    expected.Write(2.5f);
    expected.Write(static_cast<int32_t>(-4));
    for (float value : {0.5f, 0.0f, 0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 0.1f, 0.2f, 0.3f, 0.4f, 5.0f, 6.0f})
        expected.Write(value);
    // 128 bits of text, 1 for the bool, 32 each for the float and the integer and 13 times 32 for
    // the rest make 609 bits, held in 77 bytes.
    EXPECT_EQ(writer.Bits().GetNumberOfBitsUsed(), expected.GetNumberOfBitsUsed());
    EXPECT_EQ(NetworkBytes(writer.Bits()), NetworkBytes(expected));

    Ref<FsmVariableSet> target = NetworkEveryKind(true);
    NetworkWire reader(writer.Bits());
    PlovanFSM::NetworkSerializeVariables(reader.Stream().Get(), target.Get());
    EXPECT_EQ(target->GetStringVariable("t")->ReadValue(), "h\xD0\x96");
    EXPECT_EQ(target->GetStringVariable("empty")->ReadValue(), "");
    EXPECT_EQ(target->GetStringVariable("local")->ReadValue(), "no");
    EXPECT_TRUE(target->GetBoolVariable("b")->ReadValue());
    EXPECT_EQ(target->GetFloatVariable("f")->ReadValue(), 2.5f);
    EXPECT_EQ(target->GetFloatVariable("g")->ReadValue(), 9.0f);
    EXPECT_EQ(target->GetIntegerVariable("i")->ReadValue(), -4);
    EXPECT_EQ(target->GetQuaternionVariable("q")->ReadValue().x, 0.5f);
    EXPECT_EQ(target->GetVector3Variable("v")->ReadValue().z, 3.0f);
    EXPECT_EQ(target->GetColorVariable("c")->ReadValue().a, 0.4f);
    EXPECT_EQ(target->GetVector2Variable("w")->ReadValue().y, 6.0f);

    // Either argument being null raises, whichever of the two it is.
    EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(nullptr, source.Get()), System::NullReferenceException);
    EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(writer.Stream().Get(), nullptr), System::NullReferenceException);
    // A stream no view has bound (or one kept past its call) raises as the engine's stream does.
    Ref<QuarnEngine::BitStream> unbound = scripting::MakeRef<QuarnEngine::BitStream>();
    EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(unbound.Get(), source.Get()), System::NullReferenceException);
}

// A peer's character count is checked before anything is made of it; what was read before stays.
TEST_F(PlovanNetwork, ReadingRefusesANegativeOrOversizedCharacterCount)
{
    // One negative count, one larger than the bits left (1000 units need 32000 bits and 33
    // remain), and one so large that multiplying it by 32 overflows 32-bit arithmetic.
    for (int32_t badCount : {-1, 1000, INT32_MAX})
    {
        SCOPED_TRACE(badCount);
        Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
        set->SetStringArray(NetworkArray<FsmString>({NetworkVariable<FsmString>("first", std::string("old"), true),
                                                     NetworkVariable<FsmString>("second", std::string("kept"), true)}));
        set->SetBoolArray(NetworkArray<FsmBool>({NetworkVariable<FsmBool>("b", false, true)}));
        PeerKit::BitStream sent;
        // The first text is valid, "ok" with its count of 2. The bad count stands where the second
        // text's count is expected.
        for (int32_t value : {2, static_cast<int32_t>('o'), static_cast<int32_t>('k'), badCount, static_cast<int32_t>('x')})
            sent.Write(value);
        sent.Write(true);
        NetworkWire reader(sent);
        EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(reader.Stream().Get(), set.Get()), System::ArgumentOutOfRangeException);
        // Reading is not undone on failure: the first text has its new value, the second keeps its
        // old one, and the bool, which comes after the texts, is never reached although true was
        // sent for it.
        EXPECT_EQ(set->GetStringVariable("first")->ReadValue(), "ok");
        EXPECT_EQ(set->GetStringVariable("second")->ReadValue(), "kept");
        EXPECT_FALSE(set->GetBoolVariable("b")->ReadValue());
    }
}

// Each value differs, so the integers in the stream show who wrote them and in what order.
TEST_F(PlovanNetwork, GlobalsTravelOncePerFrameBeforeTheFirstComponentsOwnVariables)
{
    FsmGlobalsAsset::GetInstance()->SetVariables(NetworkInts({42}));
    Ref<PlovanFSM> first = Host(QuarnEngine::GameObject::New("A"), MachineUsing({}));
    Ref<PlovanFSM> second = Host(QuarnEngine::GameObject::New("B"), MachineUsing({}));
    first->GetMachine()->SetVariableSet(NetworkInts({1}));
    second->GetMachine()->SetVariableSet(NetworkInts({2}));
    NetworkWire writer;
    // Sent by message name here and called directly on the next line; both ways lead to the same
    // handler and share the once-per-frame rule.
    first->get_gameObject()->SendMessage("OnSerializeNetworkView", scripting::Value(writer.Stream()));
    second->OnSerializeNetworkView(writer.Stream());
    // The globals' 42 comes once, ahead of the first component's 1; the second component adds only
    // its own 2.
    EXPECT_EQ(NetworkIntegers(writer.Bits()), (std::vector<int32_t>{42, 1, 2}));
    // A new frame lets the globals travel again.
    harness.StepFrame();
    NetworkWire next;
    // The order is swapped to show that the globals go with whichever component serialises first
    // in the frame, not with a fixed one.
    second->OnSerializeNetworkView(next.Stream());
    first->OnSerializeNetworkView(next.Stream());
    EXPECT_EQ(NetworkIntegers(next.Bits()), (std::vector<int32_t>{42, 2, 1}));
}

// A network view observing a machine component packs the machine's flagged variables into its state
// messages through the engine's script bridge, and the receiving view's machine takes them; with deltas
// an unchanged machine sends nothing.
TEST_F(PlovanNetwork, AViewObservingTheComponentCarriesItsVariablesToAnotherPeersMachine)
{
    // With an empty set of globals the message carries only the machine's own variable.
    FsmGlobalsAsset::GetInstance()->SetVariables(scripting::MakeRef<FsmVariableSet>());
    struct Peer
    {
        Ref<PlovanFSM> component;
        NetworkView* view = nullptr;
    };
    const auto makePeer = [&](const char* name, int32_t value) {
        Peer peer;
        peer.component = Host(QuarnEngine::GameObject::New(name), MachineUsing({}));
        peer.component->GetMachine()->SetVariableSet(NetworkInts({value}));
        // The view is added and set up on the engine side, so the native object behind the script
        // wrapper is needed; the same goes for the observed component below.
        auto* owner = static_cast<::GameObject*>(GetWrapperCachedPtr(peer.component->get_gameObject().Get()));
        std::string error;
        peer.view = static_cast<NetworkView*>(AddComponentByName(*owner, "NetworkView", &error));
        EXPECT_NE(peer.view, nullptr) << error;
        if (peer.view != nullptr)
        {
            peer.view->SetViewID(NetworkViewID::SceneID(3));
            peer.view->SetStateSynchronization(NetworkView::kSyncReliableDeltaCompressed);
            peer.view->SetObserved(static_cast<::Component*>(GetWrapperCachedPtr(peer.component.Get())));
        }
        return peer;
    };
    // The receiver starts at 0, so the 17 found later must have come through the message.
    Peer sender = makePeer("Sender", 17);
    Peer receiver = makePeer("Receiver", 0);
    ASSERT_TRUE(sender.view != nullptr && receiver.view != nullptr);

    PeerKit::BitStream message;
    std::vector<uint8_t> reference;
    // No earlier state is passed in, so this is a full send. It also fills the reference that the
    // delta send below is compared with.
    ASSERT_TRUE(sender.view->PackState(message, &reference, nullptr, 0, ID_STATE_INITIAL));
    // The receiver reads past the time marker, the time, the message ID and the view ID.
    PeerKit::BitStream values(message.GetData(), message.GetNumberOfBytesUsed(), true);
    values.IgnoreBits(10 * 8);
    NetworkViewID skipped;
    // Read only to move past the ID, so that the values come next.
    ASSERT_TRUE(skipped.Read(values));
    receiver.view->ReceiveState(values, NetworkMessageInfo{}, ID_STATE_INITIAL);
    EXPECT_EQ(receiver.component->GetMachine()->GetVariableSet()->GetIntegerVariable("n")->ReadValue(), 17);

    harness.StepFrame();
    std::vector<uint8_t> unchanged;
    EXPECT_FALSE(sender.view->PackState(message, &unchanged, reference.data(), static_cast<int>(reference.size()), ID_STATE_UPDATE))
        << "a still machine sends nothing after its initial state";
}

// Goes through the outcomes in turn: unknown event, no sender check, a check that refuses, and a
// check that accepts.
TEST_F(PlovanNetwork, RemoteEventsRaiseOnlyRegisteredEventsFromCheckedSenders)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"REMOTE GO", "B"}}}, {"B", {}}});
    Ref<PlovanFSM> component = Host(QuarnEngine::GameObject::New("Ship"), machine);
    // Counted after the machine is built, so that its own events are already included.
    const int32_t registered = FsmNamedEvent::AllEvents()->Count();

    harness.Log().Clear();
    component->get_gameObject()->SendMessage("RemoteSendEvent", scripting::Value("NEVER HEARD OF"));
    EXPECT_FALSE(FsmNamedEvent::EventExists("NEVER HEARD OF"));
    // An unknown name is only logged. It must not be registered on arrival, or remote peers could
    // add events at will.
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), registered);
    EXPECT_EQ(harness.Log().Count(std::string(PlovanFSM::kRemoteUnknownText) + "NEVER HEARD OF"), 1u);

    const FsmNetworkMessageInfo info;
    component->RemoteSendEventFrom("REMOTE GO", info);
    EXPECT_EQ(component->GetActiveStateName(), "A") << "no sender check is installed: refused";
    EXPECT_EQ(harness.Log().Count(std::string(PlovanFSM::kRemoteRefusedText) + "REMOTE GO"), 1u);

    PlovanFSM* checked = nullptr;
    bool accept = false;
    // The flag is captured by reference, so changing it below changes the answer without
    // installing another check.
    PlovanFSM::SetRemoteSenderCheck([&](PlovanFSM& receiver, const FsmNetworkMessageInfo&) {
        checked = &receiver;
        return accept;
    });
    component->RemoteSendEventFrom("REMOTE GO", info);
    // The check was really asked, and about the receiving component; the unchanged state that
    // follows is therefore its refusal and not the missing-check case again.
    EXPECT_EQ(checked, component.Get());
    EXPECT_EQ(component->GetActiveStateName(), "A");
    accept = true;
    component->RemoteSendEventFrom("REMOTE GO", info);
    EXPECT_EQ(component->GetActiveStateName(), "B");
}
} // namespace fsmtest
