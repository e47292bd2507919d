// The legacy multiplayer bindings called through the binding table.
#include <gtest/gtest.h>

#include <string>

#include "BindingsTestSupport.h"
#include "Platform/PeerKit/BitStream.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/LegacyNetworkBindings.h"
#include "Runtime/Bindings/NetworkingBindings.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Scripts/Engine/BitStream.h"

namespace
{
namespace lnb = legacy_network_bindings;
namespace nb = networking_bindings;

// The legacy managers in their slots for one test.
class LegacyNetworkBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        m_Manager = static_cast<NetworkManager*>(ProduceObject(ClassIDs::NetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
        m_Master = static_cast<MasterServerInterface*>(ProduceObject(ClassIDs::MasterServerInterface, 0, kMemBaseObject, kCreateObjectDefault));
        // The bindings find both managers through these slots, so each test starts with new
        // objects already in place.
        SetGlobalManager(kNetworkManagerSlot, m_Manager);
        SetGlobalManager(kMasterServerInterfaceSlot, m_Master);
    }
    void TearDown() override
    {
        // Both slots are emptied before either object is destroyed, so no lookup can reach a dead
        // manager. The objects then go in the reverse order of their creation.
        SetGlobalManager(kNetworkManagerSlot, nullptr);
        SetGlobalManager(kMasterServerInterfaceSlot, nullptr);
        DestroyObjectNow(m_Master);
        DestroyObjectNow(m_Manager);
    }
    NetworkManager* m_Manager = nullptr;
    MasterServerInterface* m_Master = nullptr;
};
} // namespace

TEST_F(LegacyNetworkBindings, BitStreamGoesThroughItsBoundPackerAndRefusesOnceUnbound)
{
    // The bool variant takes a pointer to a 32-bit integer, the same function type as Serializei,
    // although it puts only one bit in the stream.
    auto serializeb = ResolvedBinding<nb::BitStreamSerializeInt>("QuarnEngine.BitStream::Serializeb");
    auto serializec = ResolvedBinding<nb::BitStreamSerializeChar>("QuarnEngine.BitStream::Serializec");
    auto serializei = ResolvedBinding<nb::BitStreamSerializeInt>("QuarnEngine.BitStream::Serializei");
    auto isWriting = ResolvedBinding<nb::BitStreamGetFlag>("QuarnEngine.BitStream::get_isWriting");
    auto unread = ResolvedBinding<nb::BitStreamGetCount>("QuarnEngine.BitStream::get_unreadBitCount");
    scripting::Ref<QuarnEngine::BitStream> script = scripting::MakeRef<QuarnEngine::BitStream>();

    // Declared outside both blocks because the writer fills it and the reader then consumes the
    // same bits.
    PeerKit::BitStream bits;
    {
        // The flag is false for a packer that writes and true for one that reads.
        StreamPacker writer(bits, false);
        // The script object holds a bare pointer to a packer on the stack, so it must be pointed
        // elsewhere before that packer is used again through a binding after its block ends.
        script->handlePtr = &writer;
        EXPECT_TRUE(isWriting(script.Get()));
        // Any nonzero value counts as true: 7 is written as one bit, and the caller's variable is
        // set to 1 even though the stream is writing.
        int32_t flag = 7;
        serializeb(script.Get(), &flag);
        EXPECT_EQ(flag, 1) << "a bool crosses as 0 or 1";
        // Only 0x34 goes into the stream, yet the variable keeps 0x1234 because writing does not
        // store the shortened value back.
        char16_t unit = 0x1234;
        serializec(script.Get(), &unit);
        EXPECT_EQ(unit, 0x1234) << "a writing stream leaves the value";
        int32_t number = -5;
        serializei(script.Get(), &number);
    }
    EXPECT_EQ(bits.GetNumberOfBitsUsed(), 1u + 8u + 32u) << "a char travels as its low byte";

    {
        StreamPacker reader(bits, true);
        script->handlePtr = &reader;
        EXPECT_FALSE(isWriting(script.Get()));
        // All 1 + 8 + 32 = 41 bits are still unread before the first call.
        EXPECT_EQ(unread(script.Get()), 41);
        int32_t flag = 0;
        // The values carry no tags, so they must be read back in the order they were written:
        // bool, char, integer.
        serializeb(script.Get(), &flag);
        EXPECT_EQ(flag, 1);
        // The high byte is set beforehand to show that it survives: 0xAB00 with the low byte 0x34
        // read in becomes 0xAB34.
        char16_t unit = 0xAB00;
        serializec(script.Get(), &unit);
        EXPECT_EQ(unit, 0xAB34) << "reading replaces only the low byte";
        int32_t number = 0;
        serializei(script.Get(), &number);
        EXPECT_EQ(number, -5);
    }
    // The reader has gone out of scope, so the handle is cleared; a call through a null handle
    // raises instead of touching the old packer.
    script->handlePtr = nullptr;
    int32_t kept = 0;
    ExpectThrowsWithMessage<System::NullReferenceException>([&] { serializei(script.Get(), &kept); }, "CHECK_PTR",
                                                            "a stream kept past its serialisation");
}

TEST_F(LegacyNetworkBindings, ViewIDsComparePrintAndStartUnassigned)
{
    auto unassigned = ResolvedBinding<lnb::ViewIDOut>("QuarnEngine.NetworkViewID::INTERNAL_get_unassigned");
    auto compare = ResolvedBinding<lnb::ViewIDCompare>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare");
    auto text = ResolvedBinding<lnb::ViewIDText>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString");
    auto owner = ResolvedBinding<lnb::ViewIDOwner>("QuarnEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner");
    // Starts as a fully assigned ID, so the unassigned result must come from the binding
    // overwriting it.
    NetworkViewID id = NetworkViewID::SceneID(7);
    id.m_LevelPrefix = 2;
    unassigned(&id);
    EXPECT_TRUE(id.IsUnassigned());
    // The fields are level prefix, number and kind, which the printed text gives in another order.
    // The third ID differs from the first in its number alone.
    const NetworkViewID scene{2, 7, NetworkViewID::kSceneID}, same{2, 7, NetworkViewID::kSceneID}, other{2, 8, NetworkViewID::kSceneID};
    EXPECT_TRUE(compare(&scene, &same));
    EXPECT_FALSE(compare(&scene, &other));
    EXPECT_EQ(text(&scene), "SceneID: 7 Level Prefix: 2");
    // The owner lookup below is made with a running server, so the test stops here if the server
    // does not start; 0 means it did.
    ASSERT_EQ(m_Manager->InitializeServer(2, 0, false), 0);
    const NetworkViewID allocated = NetworkViewID::AllocatedID(3);
    // Starts at a value that is no answer, so the 0 read afterwards proves the binding wrote the
    // owner: the server itself is player 0.
    int32_t player = -7;
    owner(&allocated, &player);
    EXPECT_EQ(player, 0);
    // Ends the server before TearDown destroys its manager.
    m_Manager->Disconnect(0, true);
}

TEST_F(LegacyNetworkBindings, NetworkAndMasterServerMembersReachTheirManagers)
{
    auto peerType = ResolvedBinding<lnb::GetInt>("QuarnEngine.Network::get_peerType");
    auto sendRate = ResolvedBinding<lnb::GetFloat>("QuarnEngine.Network::get_sendRate");
    auto setMax = ResolvedBinding<lnb::SetInt>("QuarnEngine.Network::set_maxConnections");
    auto getMax = ResolvedBinding<lnb::GetInt>("QuarnEngine.Network::get_maxConnections");
    auto ping = ResolvedBinding<lnb::GetIntOf>("QuarnEngine.Network::GetLastPing");
    auto guid = ResolvedBinding<lnb::GetStringOf>("QuarnEngine.NetworkPlayer::Internal_GetGUID");
    auto setPort = ResolvedBinding<lnb::SetInt>("QuarnEngine.MasterServer::set_port");
    auto getPort = ResolvedBinding<lnb::GetInt>("QuarnEngine.MasterServer::get_port");
    auto setDedicated = ResolvedBinding<lnb::SetBool>("QuarnEngine.MasterServer::set_dedicatedServer");
    auto getDedicated = ResolvedBinding<lnb::GetBool>("QuarnEngine.MasterServer::get_dedicatedServer");

    // A manager that has neither hosted nor connected reports peer type 0 and a send rate of 15.
    EXPECT_EQ(peerType(), 0);
    EXPECT_EQ(sendRate(), 15.0f);
    setMax(3);
    EXPECT_EQ(getMax(), 3);
    // No player 4 exists, so the ping is -1 and the GUID is the text "0", not an exception.
    EXPECT_EQ(ping(4), -1);
    EXPECT_EQ(guid(4), "0");
    // The value wraps at 65536: 70000 - 65536 = 4464.
    setPort(70000);
    EXPECT_EQ(getPort(), 4464) << "the port is 16 bits";
    setDedicated(true);
    EXPECT_TRUE(getDedicated());

    // Without the managers the queries answer their empty values.
    SetGlobalManager(kNetworkManagerSlot, nullptr);
    // Only the slots are cleared. The fixture still holds both objects, so TearDown can destroy
    // them as usual.
    SetGlobalManager(kMasterServerInterfaceSlot, nullptr);
    EXPECT_EQ(peerType(), 0);
    EXPECT_EQ(ping(0), -1);
    EXPECT_EQ(guid(0), "0");
    // The port stored earlier as 4464 lives in the manager object, so without the slot the getter
    // falls back to 0.
    EXPECT_EQ(getPort(), 0);
}
