// The machine component's network side: synchronising flagged variables through the in-memory bit
// stream, the globals once per frame, and remote events.
#include "Platform/ScriptRuntime/Exception.h"
#include "PlovanComponentSupport.h"
#include "Scripts/Engine/BitStream.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Tests/Harness/FakeModules.h"

namespace fsmtest
{
namespace
{
template<class T>
Ref<FsmArray<T>> NetworkArray(std::vector<Ref<T>> items)
{
    Ref<FsmArray<T>> array = FsmArray<T>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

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
    Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
    const float k = zeroed ? 0.0f : 1.0f;
    set->SetStringArray(NetworkArray<FsmString>({NetworkVariable<FsmString>("t", std::string(zeroed ? "" : "h\xD0\x96"), true),
                                                 NetworkVariable<FsmString>("local", std::string("no"), false),
                                                 NetworkVariable<FsmString>("empty", std::string(zeroed ? "x" : ""), true)}));
    set->SetBoolArray(NetworkArray<FsmBool>({NetworkVariable<FsmBool>("b", !zeroed, true)}));
    set->SetFloatArray(NetworkArray<FsmFloat>({NetworkVariable<FsmFloat>("f", 2.5f * k, true), NetworkVariable<FsmFloat>("g", 9.0f, false)}));
    set->SetIntegerArray(NetworkArray<FsmInteger>({NetworkVariable<FsmInteger>("i", zeroed ? 0 : -4, true)}));
    set->SetQuaternionArray(NetworkArray<FsmQuaternion>({NetworkVariable<FsmQuaternion>("q", QuarnEngine::Quaternion(0.5f * k, 0, 0, 0.5f * k), true)}));
    set->SetVector3Array(NetworkArray<FsmVector3>({NetworkVariable<FsmVector3>("v", QuarnEngine::Vector3(1 * k, 2 * k, 3 * k), true)}));
    set->SetColorArray(NetworkArray<FsmColor>({NetworkVariable<FsmColor>("c", QuarnEngine::Color(0.1f * k, 0.2f * k, 0.3f * k, 0.4f * k), true)}));
    set->SetVector2Array(NetworkArray<FsmVector2>({NetworkVariable<FsmVector2>("w", QuarnEngine::Vector2(5 * k, 6 * k), true)}));
    Ref<FsmRect> rect = scripting::MakeRef<FsmRect>(FsmNameArg("r"));
    rect->SetNetworkSync(true);
    set->SetRectArray(NetworkArray<FsmRect>({rect}));
    return set;
}

std::vector<std::string> NetworkMembers(const std::vector<FakeBitStreams::Entry>& entries)
{
    std::vector<std::string> members;
    for (const FakeBitStreams::Entry& entry : entries)
        members.push_back(entry.member);
    return members;
}

Ref<FsmVariableSet> NetworkInts(std::initializer_list<int32_t> values)
{
    std::vector<Ref<FsmInteger>> variables;
    for (int32_t value : values)
        variables.push_back(NetworkVariable<FsmInteger>("n", value, true));
    Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
    set->SetIntegerArray(NetworkArray<FsmInteger>(variables));
    return set;
}

std::vector<int32_t> NetworkIntegers(const std::vector<FakeBitStreams::Entry>& entries)
{
    std::vector<int32_t> values;
    for (const FakeBitStreams::Entry& entry : entries)
        values.push_back(entry.integer);
    return values;
}
} // namespace

class PlovanNetwork : public PlovanComponentTest
{
protected:
    void SetUp() override
    {
        PlovanComponentTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
    }
    void TearDown() override
    {
        fakes.reset();
        PlovanComponentTest::TearDown();
    }
    std::unique_ptr<HarnessFakes> fakes;
};

TEST_F(PlovanNetwork, FlaggedVariablesTravelKindByKindAndReadBack)
{
    Ref<FsmVariableSet> source = NetworkEveryKind(false);
    Ref<QuarnEngine::BitStream> writer = fakes->BitStreams().NewWriter();
    PlovanFSM::NetworkSerializeVariables(writer.Get(), source.Get());
    const std::vector<FakeBitStreams::Entry> written = fakes->BitStreams().EntriesOf(*writer);
    EXPECT_EQ(NetworkMembers(written),
              (std::vector<std::string>{"Serializei", "Serializei", "Serializei", "Serializei", "Serializeb", "Serializef", "Serializei",
                                        "Serializeq", "Serializev", "Serializef", "Serializef", "Serializef", "Serializef", "Serializef",
                                        "Serializef"}));
    ASSERT_EQ(written.size(), 15u);
    EXPECT_EQ(written[0].integer, 2) << "two UTF-16 units";
    EXPECT_EQ(written[2].integer, 0x416) << "each unit whole, high byte included";
    EXPECT_EQ(written[3].integer, 0) << "the empty text is its count alone";
    EXPECT_EQ(written[4].integer, 1);
    EXPECT_EQ(written[5].maxDelta, 1e-05f);
    EXPECT_EQ(written[7].maxDelta, 1e-05f);
    EXPECT_EQ(written[13].numbers[0], 5.0f);

    Ref<FsmVariableSet> target = NetworkEveryKind(true);
    Ref<QuarnEngine::BitStream> reader = fakes->BitStreams().NewReader(written);
    PlovanFSM::NetworkSerializeVariables(reader.Get(), target.Get());
    EXPECT_EQ(target->GetStringVariable("t")->ReadValue(), "h\xD0\x96");
    EXPECT_EQ(target->GetStringVariable("empty")->ReadValue(), "");
    EXPECT_EQ(target->GetStringVariable("local")->ReadValue(), "no");
    EXPECT_TRUE(target->GetBoolVariable("b")->ReadValue());
    EXPECT_EQ(target->GetFloatVariable("f")->ReadValue(), 2.5f);
    EXPECT_EQ(target->GetIntegerVariable("i")->ReadValue(), -4);
    EXPECT_EQ(target->GetQuaternionVariable("q")->ReadValue().x, 0.5f);
    EXPECT_EQ(target->GetVector3Variable("v")->ReadValue().z, 3.0f);
    EXPECT_EQ(target->GetColorVariable("c")->ReadValue().a, 0.4f);
    EXPECT_EQ(target->GetVector2Variable("w")->ReadValue().y, 6.0f);

    EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(nullptr, source.Get()), System::NullReferenceException);
    EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(writer.Get(), nullptr), System::NullReferenceException);
}

// A peer's character count is checked before anything is made of it; what was read before stays.
TEST_F(PlovanNetwork, ReadingRefusesANegativeOrOversizedCharacterCount)
{
    for (int32_t badCount : {-1, 1000, INT32_MAX})
    {
        SCOPED_TRACE(badCount);
        Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
        set->SetStringArray(NetworkArray<FsmString>({NetworkVariable<FsmString>("first", std::string("old"), true),
                                                     NetworkVariable<FsmString>("second", std::string("kept"), true)}));
        set->SetBoolArray(NetworkArray<FsmBool>({NetworkVariable<FsmBool>("b", false, true)}));
        Ref<QuarnEngine::BitStream> reader = fakes->BitStreams().NewReader({{"Serializei", 2, {}, 0.0f},
                                                                            {"Serializei", 'o', {}, 0.0f},
                                                                            {"Serializei", 'k', {}, 0.0f},
                                                                            {"Serializei", badCount, {}, 0.0f},
                                                                            {"Serializei", 'x', {}, 0.0f},
                                                                            {"Serializeb", 1, {}, 0.0f}});
        EXPECT_THROW(PlovanFSM::NetworkSerializeVariables(reader.Get(), set.Get()), System::ArgumentOutOfRangeException);
        EXPECT_EQ(set->GetStringVariable("first")->ReadValue(), "ok");
        EXPECT_EQ(set->GetStringVariable("second")->ReadValue(), "kept");
        EXPECT_FALSE(set->GetBoolVariable("b")->ReadValue());
    }
}

TEST_F(PlovanNetwork, GlobalsTravelOncePerFrameBeforeTheFirstComponentsOwnVariables)
{
    FsmGlobalsAsset::GetInstance()->SetVariables(NetworkInts({42}));
    Ref<PlovanFSM> first = Host(QuarnEngine::GameObject::New("A"), MachineUsing({}));
    Ref<PlovanFSM> second = Host(QuarnEngine::GameObject::New("B"), MachineUsing({}));
    first->GetMachine()->SetVariableSet(NetworkInts({1}));
    second->GetMachine()->SetVariableSet(NetworkInts({2}));
    Ref<QuarnEngine::BitStream> writer = fakes->BitStreams().NewWriter();
    first->get_gameObject()->SendMessage("OnSerializeNetworkView", scripting::Value(writer.Get()));
    second->OnSerializeNetworkView(writer);
    EXPECT_EQ(NetworkIntegers(fakes->BitStreams().EntriesOf(*writer)), (std::vector<int32_t>{42, 1, 2}));
    harness.StepFrame();
    Ref<QuarnEngine::BitStream> next = fakes->BitStreams().NewWriter();
    second->OnSerializeNetworkView(next);
    first->OnSerializeNetworkView(next);
    EXPECT_EQ(NetworkIntegers(fakes->BitStreams().EntriesOf(*next)), (std::vector<int32_t>{42, 2, 1}));
}

TEST_F(PlovanNetwork, RemoteEventsRaiseOnlyRegisteredEventsFromCheckedSenders)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"REMOTE GO", "B"}}}, {"B", {}}});
    Ref<PlovanFSM> component = Host(QuarnEngine::GameObject::New("Ship"), machine);
    const int32_t registered = FsmNamedEvent::AllEvents()->Count();

    harness.Log().Clear();
    component->get_gameObject()->SendMessage("RemoteSendEvent", scripting::Value("NEVER HEARD OF"));
    EXPECT_FALSE(FsmNamedEvent::EventExists("NEVER HEARD OF"));
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), registered);
    EXPECT_EQ(harness.Log().Count(std::string(PlovanFSM::kRemoteUnknownText) + "NEVER HEARD OF"), 1u);

    const FsmNetworkMessageInfo info;
    component->RemoteSendEventFrom("REMOTE GO", info);
    EXPECT_EQ(component->GetActiveStateName(), "A") << "no sender check is installed: refused";
    EXPECT_EQ(harness.Log().Count(std::string(PlovanFSM::kRemoteRefusedText) + "REMOTE GO"), 1u);

    PlovanFSM* checked = nullptr;
    bool accept = false;
    PlovanFSM::SetRemoteSenderCheck([&](PlovanFSM& receiver, const FsmNetworkMessageInfo&) {
        checked = &receiver;
        return accept;
    });
    component->RemoteSendEventFrom("REMOTE GO", info);
    EXPECT_EQ(checked, component.Get());
    EXPECT_EQ(component->GetActiveStateName(), "A");
    accept = true;
    component->RemoteSendEventFrom("REMOTE GO", info);
    EXPECT_EQ(component->GetActiveStateName(), "B");
}
} // namespace fsmtest
