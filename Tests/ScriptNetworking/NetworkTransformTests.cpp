// Transform synchronisation on the headless player with real physics: the angle and rotation
// encodings, the state format, client snapping and steering, and the server's checks on the
// transforms clients send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NetworkObjectScripts.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Scripts/Networking/NetworkTransform.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

// Each call makes a new reader at the start of the written bytes, so a test can read the same
// writer more than once.
Ref<qnet::NetworkDataReader> ReaderOf(const Ref<qnet::NetworkDataWriter>& writer) { return MakeRef<qnet::NetworkDataReader>(writer->ToArray()); }

// Fixed and not zero: a last sync time of 0 means that no state was taken, so any accepted state
// is recognisable by 12.5.
float TransformTestClock() { return 12.5f; }

// Gives tests a fixed network clock, synced objects and connections with two channels. Tests call
// Awake, FixedUpdate and the state methods themselves, so most of them need no frame step.
class NetworkTransformTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        NetworkSceneTest::SetUp();
        qnet::SetNetworkClockSource(&TransformTestClock);
    }
    void TearDown() override
    {
        for (const Ref<qnet::NetworkPeerConnection>& connection : m_Connections)
            connection->Dispose();
        m_Connections.clear();
        // The client flag is static. Left on, it would make the next test start as a client.
        qnet::NetworkClientLink::SetActive(false);
        NetworkSceneTest::TearDown();
    }

    // A networked object with a NetworkTransform of the kind, and its body when the kind has one.
    Ref<qnet::NetworkTransform> MakeSynced(const std::string& name, qnet::TransformSyncKind kind)
    {
        // The body is added before the NetworkTransform, so it is there when Awake runs. Gravity
        // is off so that any velocity a test sees comes from synchronisation. The kind is set
        // after the component is added, and most tests that need the body call Awake afterwards.
        const Ref<qnet::NetworkIdentity> identity = MakeNetworked(name, 0);
        const Ref<QuarnEngine::GameObject> object = identity->get_gameObject();
        if (kind == qnet::TransformSyncKind::Rigidbody3D)
            object->AddComponent<QuarnEngine::Rigidbody>()->set_useGravity(false);
        if (kind == qnet::TransformSyncKind::Rigidbody2D)
            object->AddComponent<QuarnEngine::Rigidbody2D>()->set_gravityScale(0.0f);
        const Ref<qnet::NetworkTransform> transform = object->AddComponent<qnet::NetworkTransform>();
        transform->m_SyncKind = kind;
        return transform;
    }

    Ref<qnet::NetworkPeerConnection> Connection(int32_t id)
    {
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        // The order matters: channels are numbered as they are added, and transform states use
        // channel 1, the unreliable one here.
        config->AddChannel(qnet::QosType::Unreliable);
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        connection->Initialize("10.0.0.3", -1, id, MakeRef<qnet::HostTopology>(config, 4));
        m_Connections.push_back(connection);
        return connection;
    }

    std::vector<Ref<qnet::NetworkPeerConnection>> m_Connections;
};

// Uncompressed angles are four-byte floats. The two compressed settings checked here send a 16-bit
// integer cut towards zero, so 359.7 arrives as 359 and -12.9 as -12, not -13. Values too large
// for it stop at the limit: 1.0e9 arrives as 32767.
TEST_F(NetworkTransformTest, AnglesAndRotationsTravelInTheirCompressionAndAxes)
{
    struct AngleCase
    {
        qnet::AngleCompression compression;
        float sent;
        float received;
        uint32_t bytes;
    };
    for (const AngleCase& item : {AngleCase{qnet::AngleCompression::Uncompressed, 359.7f, 359.7f, 4},
                                  AngleCase{qnet::AngleCompression::Compressed, 359.7f, 359.0f, 2},
                                  AngleCase{qnet::AngleCompression::StronglyCompressed, -12.9f, -12.0f, 2},
                                  AngleCase{qnet::AngleCompression::Compressed, 1.0e9f, 32767.0f, 2}})
    {
        Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
        qnet::NetworkTransform::WriteAngle(writer, item.sent, item.compression);
        EXPECT_EQ(writer->FullPosition(), item.bytes);
        EXPECT_EQ(qnet::NetworkTransform::ReadAngle(ReaderOf(writer), item.compression), item.received);
    }

    // YZ: two angles, y then z; x reads as 0.
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    qnet::NetworkTransform::WriteRotation(writer, Quaternion::Euler(30.0f, 40.0f, 50.0f), qnet::RotationAxes::YZ, qnet::AngleCompression::Uncompressed);
    EXPECT_EQ(writer->FullPosition(), 8u);
    Ref<qnet::NetworkDataReader> reader = ReaderOf(writer);
    // Reads must follow the order of writing, so y is taken into a variable before z is read in
    // the next line.
    const float y = reader->ReadSingle();
    EXPECT_NEAR(reader->ReadSingle(), 50.0f, 1e-3f);
    // y is compared with the angle the quaternion itself reports, because that is what is written;
    // Euler angles need not come back from a quaternion as they went in.
    EXPECT_NEAR(y, Quaternion::Euler(30.0f, 40.0f, 50.0f).get_eulerAngles().y, 1e-3f);
    // A second reader starts from the beginning and lets ReadRotation rebuild the rotation, with
    // the axis that was not sent at 0.
    const Vector3 read = qnet::NetworkTransform::ReadRotation(ReaderOf(writer), qnet::RotationAxes::YZ, qnet::AngleCompression::Uncompressed)
                             .get_eulerAngles();
    EXPECT_NEAR(read.x, 0.0f, 1e-3f);
    EXPECT_NEAR(read.z, 50.0f, 1e-3f);

    // None: nothing written, the identity read back; spins keep unselected components at 0.
    Ref<qnet::NetworkDataWriter> none = MakeRef<qnet::NetworkDataWriter>();
    qnet::NetworkTransform::WriteRotation(none, Quaternion::Euler(1.0f, 2.0f, 3.0f), qnet::RotationAxes::None, qnet::AngleCompression::Compressed);
    EXPECT_EQ(none->FullPosition(), 0u);
    // The reader has no bytes at all, so this also shows that ReadRotation reads nothing for None;
    // any read would run past the end.
    EXPECT_TRUE(Quaternion::OperatorEqual(qnet::NetworkTransform::ReadRotation(ReaderOf(none), qnet::RotationAxes::None, qnet::AngleCompression::Compressed),
                                          Quaternion::get_identity()));
    Ref<qnet::NetworkDataWriter> spin = MakeRef<qnet::NetworkDataWriter>();
    // Only 4 and 6 are sent. The 5 on y is dropped and comes back as 0, not as its old value.
    qnet::NetworkTransform::WriteSpin(spin, Vector3(4.0f, 5.0f, 6.0f), qnet::RotationAxes::XZ, qnet::AngleCompression::Uncompressed);
    EXPECT_TRUE(qnet::NetworkTransform::ReadSpin(ReaderOf(spin), qnet::RotationAxes::XZ, qnet::AngleCompression::Uncompressed) == Vector3(4.0f, 0.0f, 6.0f));
}

TEST_F(NetworkTransformTest, TheStateFormatFollowsTheSyncKind)
{
    // Not initial and not dirty: one zero byte.
    const Ref<qnet::NetworkTransform> plain = MakeSynced("Plain", qnet::TransformSyncKind::Transform);
    Ref<qnet::NetworkDataWriter> idle = MakeRef<qnet::NetworkDataWriter>();
    // False tells the caller that there is nothing to send, yet the zero byte is still written, so
    // a reader of the stream knows that no fields follow.
    EXPECT_FALSE(plain->WriteState(idle, false));
    EXPECT_EQ(idle->FullPosition(), 1u);
    EXPECT_EQ(idle->ToArray()->Data()[0], 0);

    // Dirty: the byte 1, the position and three angles.
    plain->get_transform()->set_position(Vector3(1.0f, 2.0f, 3.0f));
    // The position change alone does not make this state dirty; the bit is set by hand because no
    // FixedUpdate runs here.
    plain->SetDirtyBits(1);
    Ref<qnet::NetworkDataWriter> dirty = MakeRef<qnet::NetworkDataWriter>();
    EXPECT_TRUE(plain->WriteState(dirty, false));
    // One marker byte, three position floats (12) and three uncompressed angles (12) make 25.
    EXPECT_EQ(dirty->FullPosition(), 1u + 12u + 12u);

    // A 2D rotation of -30 degrees is sent as 330.
    const Ref<qnet::NetworkTransform> flat = MakeSynced("Flat", qnet::TransformSyncKind::Rigidbody2D);
    // Awake has to run before the body is used through the component.
    flat->Awake();
    flat->get_rigidbody2D()->set_rotation(-30.0f);
    Ref<qnet::NetworkDataWriter> initial = MakeRef<qnet::NetworkDataWriter>();
    EXPECT_TRUE(flat->WriteState(initial, true));
    // An initial state has no marker byte: position 8, velocity 8 and one angle 4 make 20.
    ASSERT_EQ(initial->FullPosition(), 8u + 8u + 4u);
    Ref<qnet::NetworkDataReader> reader = ReaderOf(initial);
    // Position and velocity are read past to reach the angle. It is sent in the range from 0 up,
    // so -30 + 360 = 330.
    reader->ReadVector2();
    reader->ReadVector2();
    EXPECT_NEAR(reader->ReadSingle(), 330.0f, 1e-3f);

    // Off writes nothing after the dirty byte; a 3D body with spin adds velocity and spin.
    const Ref<qnet::NetworkTransform> off = MakeSynced("Off", qnet::TransformSyncKind::Off);
    Ref<qnet::NetworkDataWriter> offWriter = MakeRef<qnet::NetworkDataWriter>();
    // An initial state returns true even when the kind writes nothing, so the return value does
    // not say whether bytes were written.
    EXPECT_TRUE(off->WriteState(offWriter, true));
    EXPECT_EQ(offWriter->FullPosition(), 0u);
    const Ref<qnet::NetworkTransform> body = MakeSynced("Body", qnet::TransformSyncKind::Rigidbody3D);
    body->Awake();
    body->m_SyncSpin = true;
    body->m_RotationAxes = qnet::RotationAxes::Y;
    body->m_AngleCompression = qnet::AngleCompression::Compressed;
    Ref<qnet::NetworkDataWriter> bodyWriter = MakeRef<qnet::NetworkDataWriter>();
    EXPECT_TRUE(body->WriteState(bodyWriter, true));
    // Position 12, velocity 12, then one compressed angle of 2 bytes for the rotation and one for
    // the spin, since only Y is selected: 28 in all.
    EXPECT_EQ(bodyWriter->FullPosition(), 12u + 12u + 2u + 2u);
}

TEST_F(NetworkTransformTest, ValidationClampsTheSettings)
{
    const Ref<qnet::NetworkTransform> transform = MakeSynced("Odd", qnet::TransformSyncKind::Transform);
    // Neither 9 nor 8 is a valid choice. The kind falls back to Transform and the axes to None, so
    // later code can rely on a known value.
    transform->m_SyncKind = static_cast<qnet::TransformSyncKind>(9);
    transform->m_RotationAxes = static_cast<qnet::RotationAxes>(8);
    // Negative settings are raised to the least value each one allows: 0 for the send interval and
    // the movement threshold, 0.01 for the snap threshold and the two interpolation factors.
    transform->m_SendInterval = -1.0f;
    transform->m_MovementThreshold = -1.0f;
    transform->m_SnapThreshold = -1.0f;
    transform->m_InterpolateRotation = -1.0f;
    transform->m_InterpolateMovement = -2.0f;
    transform->OnValidate();
    EXPECT_EQ(transform->m_SyncKind, qnet::TransformSyncKind::Transform);
    EXPECT_EQ(transform->m_RotationAxes, qnet::RotationAxes::None);
    EXPECT_EQ(transform->m_SendInterval, 0.0f);
    EXPECT_EQ(transform->m_MovementThreshold, 0.0f);
    EXPECT_EQ(transform->m_SnapThreshold, 0.01f);
    EXPECT_EQ(transform->m_InterpolateRotation, 0.01f);
    EXPECT_EQ(transform->m_InterpolateMovement, 0.01f);
    EXPECT_EQ(transform->SyncChannel(), 1);
    // The interval reported for synchronisation is the clamped 0, not the -1 that was set.
    EXPECT_EQ(transform->SyncInterval(), 0.0f);
}

TEST_F(NetworkTransformTest, AClientBodyFarFromItsTargetJumpsAndANearOneIsSteered)
{
    qnet::NetworkClientLink::SetActive(true);
    struct SteerCase
    {
        Vector3 target;
        bool jumps;
    };
    // The body starts at the origin. A target 6 units away is beyond the default snap threshold
    // and one 3 units away is within it.
    for (const SteerCase& item : {SteerCase{Vector3(6.0f, 0.0f, 0.0f), true}, SteerCase{Vector3(3.0f, 0.0f, 0.0f), false}})
    {
        const Ref<qnet::NetworkTransform> transform = MakeSynced("Copy", qnet::TransformSyncKind::Rigidbody3D);
        // A client copy and not the server's: only such an object applies the states it receives.
        transform->Identity()->MarkClientServer(true, false);
        transform->Awake();
        Ref<qnet::NetworkDataWriter> state = MakeRef<qnet::NetworkDataWriter>();
        // Builds by hand what WriteState sends for a 3D body when the state is not initial: the
        // marker 1, position, velocity, rotation. The fields must keep this order.
        state->WriteCompactUInt32(1);
        state->WriteVector3(item.target);
        // The sent velocity is zero, so whatever velocity the body has later comes from steering.
        state->WriteVector3(Vector3());
        qnet::NetworkTransform::WriteRotation(state, Quaternion::get_identity(), qnet::RotationAxes::XYZ, qnet::AngleCompression::Uncompressed);
        transform->ReadState(ReaderOf(state), false);
        EXPECT_NE(transform->get_lastSyncTime(), 0.0f);
        const Vector3 position = transform->get_rigidbody3D()->get_position();
        // Checked before FixedUpdate, since the jump happens while the state is read; a near body
        // has not moved yet.
        EXPECT_EQ(position == item.target, item.jumps) << item.target.x;
        // FixedUpdate turns the distance left into a velocity. 3 units at 0.1 give 3 / 0.1 = 30,
        // while the body that jumped has no distance left and stays at rest.
        transform->FixedUpdate();
        const Vector3 velocity = transform->get_rigidbody3D()->get_velocity();
        if (item.jumps)
            EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
        else
            EXPECT_NEAR(velocity.x, 3.0f / 0.1f, 1e-3f);
    }
}

TEST_F(NetworkTransformTest, AStateForAnObjectWithAuthorityIsReadAndDiscardedButCountsAsReceived)
{
    qnet::NetworkClientLink::SetActive(true);
    for (const qnet::TransformSyncKind kind : {qnet::TransformSyncKind::Transform, qnet::TransformSyncKind::Rigidbody3D})
    {
        const Ref<qnet::NetworkTransform> own = MakeSynced("Own", kind);
        const Ref<qnet::NetworkIdentity> identity = own->Identity();
        // On a client, authority needs both: the identity must allow it to the local player and
        // must be marked as the local player's.
        identity->SetLocalPlayerAuthority(true);
        identity->MarkLocalPlayer(0);
        own->Awake();
        ASSERT_TRUE(own->HasAuthority());
        Ref<qnet::NetworkDataWriter> state = MakeRef<qnet::NetworkDataWriter>();
        state->WriteCompactUInt32(1);
        state->WriteVector3(Vector3(5.0f, 0.0f, 0.0f));
        // The velocity field exists only for the body kind, so the state has to match the kind or
        // the reader would end up at the wrong offset.
        if (kind == qnet::TransformSyncKind::Rigidbody3D)
            state->WriteVector3(Vector3(1.0f, 0.0f, 0.0f));
        qnet::NetworkTransform::WriteRotation(state, Quaternion::Euler(0.0f, 90.0f, 0.0f), qnet::RotationAxes::XYZ, qnet::AngleCompression::Uncompressed);
        // A marker byte behind the state stands for whatever comes next in the same stream. It
        // reads back as 0x7A only if the discarded state was consumed in full.
        state->WriteByte(0x7A);
        const Ref<qnet::NetworkDataReader> reader = ReaderOf(state);
        own->ReadState(reader, false);
        EXPECT_TRUE(own->get_transform()->get_position() == Vector3()) << "the object moves itself";
        // The time is recorded even though the values are dropped, so the object does not look as
        // if it had stopped receiving states.
        EXPECT_EQ(own->get_lastSyncTime(), TransformTestClock());
        EXPECT_EQ(reader->ReadByte(), 0x7A) << "the state's fields were read past";
    }
}

TEST_F(NetworkTransformTest, ClientTransformsAreTakenOnlyFromTheOwningConnectionAndOnlyWhenFinite)
{
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const Ref<qnet::NetworkTransform> transform = MakeSynced("Mover", qnet::TransformSyncKind::Transform);
    const Ref<QuarnEngine::GameObject> object = transform->get_gameObject();
    // Spawning gives the object its id, which the messages below use to name it.
    qnet::NetworkServerHub::Spawn(object);
    const Ref<qnet::NetworkPeerConnection> owner = Connection(1);
    const Ref<qnet::NetworkPeerConnection> other = Connection(2);
    owner->SetPlayerSlot(MakeRef<qnet::LocalPlayerSlot>(object, 0));
    // The other connection has a player of its own, so it is refused for naming an object it does
    // not own, not for having no player.
    other->SetPlayerSlot(MakeRef<qnet::LocalPlayerSlot>(MakeNetworked("OtherPlayer", 0)->get_gameObject(), 0));
    // A client's message is the object id, the position and the rotation, without the marker byte
    // of a server state. Invoke returns true once a handler has run, even when that handler
    // refuses the content, so the effects have to be checked separately.
    const auto send = [&](const Ref<qnet::NetworkPeerConnection>& from, Vector3 position) {
        Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
        writer->WriteObjectId(transform->ObjectId());
        writer->WriteVector3(position);
        qnet::NetworkTransform::WriteRotation(writer, Quaternion::Euler(0.0f, 90.0f, 0.0f), qnet::RotationAxes::XYZ, qnet::AngleCompression::Uncompressed);
        EXPECT_TRUE(qnet::NetworkServerHub::Instance().Handlers().Invoke(qnet::NetworkMessageKind::PlayerTransform, from.Get(), ReaderOf(writer), 1));
    };
    HarnessLog& log = harness->Log();
    // The log may already hold such lines, so the test counts only those added after this point.
    const size_t refusedBefore = log.CountContaining("is not a player of connection");
    send(other, Vector3(9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(object->get_transform()->get_position() == Vector3());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each vector breaks a different component in a different way (NaN, infinity, negative
    // infinity), so a check of x alone, or for NaN alone, would let one through.
    for (const Vector3& bad : {Vector3(nan, 0.0f, 0.0f), Vector3(0.0f, inf, 0.0f), Vector3(0.0f, 0.0f, -inf)})
        send(owner, bad);
    EXPECT_TRUE(object->get_transform()->get_position() == Vector3());
    EXPECT_EQ(transform->get_lastSyncTime(), 0.0f);
    // One refusal for the wrong connection and three for the positions that are not finite, all
    // logged with the same phrase.
    EXPECT_EQ(log.CountContaining("is not a player of connection") - refusedBefore, 4u);
    // Nothing relayed: the next state flush still sends the server's own position.
    transform->SetDirtyBits(1);
    Ref<qnet::NetworkDataWriter> relay = MakeRef<qnet::NetworkDataWriter>();
    transform->WriteState(relay, false);
    Ref<qnet::NetworkDataReader> relayed = ReaderOf(relay);
    // Skips the marker byte in front of the position.
    relayed->ReadByte();
    EXPECT_TRUE(relayed->ReadVector3() == Vector3());

    // The same connection is accepted once its values are finite: earlier refusals leave no
    // lasting mark on it.
    send(owner, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(object->get_transform()->get_position() == Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NE(transform->get_lastSyncTime(), 0.0f);

    // An unknown object or one without a NetworkTransform is skipped silently.
    Ref<qnet::NetworkDataWriter> unknown = MakeRef<qnet::NetworkDataWriter>();
    // Only an id is written, with no position or rotation, so the handler has to stop at the
    // unknown id; reading on would run past the end.
    unknown->WriteObjectId(qnet::NetworkObjectId(999));
    EXPECT_TRUE(qnet::NetworkServerHub::Instance().Handlers().Invoke(qnet::NetworkMessageKind::PlayerTransform, owner.Get(), ReaderOf(unknown), 1));
}

} // namespace

namespace
{
// The kinds of the frames the batchers sent.
std::vector<int16_t> g_TransformSentKinds;

// Stands in for the transport and notes the kind of each frame. One buffer can hold several: two
// bytes of size, two of kind, both low byte first, then the payload. With size 0 the walk moves on
// by 4, with size 20 by 24. The passed length bounds it, since the array may be longer than its
// used part.
bool RecordTransformSend(int32_t, int32_t, uint8_t, const Ref<scripting::Array<uint8_t>>& bytes, int32_t length, uint8_t& error)
{
    for (int32_t at = 0; at + 4 <= length;)
    {
        const int32_t size = bytes->Data()[at] | (bytes->Data()[at + 1] << 8);
        g_TransformSentKinds.push_back(static_cast<int16_t>(bytes->Data()[at + 2] | (bytes->Data()[at + 3] << 8)));
        at += 4 + size;
    }
    // Reporting success keeps the batcher from treating the recorded bytes as a failed send.
    error = 0;
    return true;
}

TEST_F(NetworkTransformTest, TheServerMarksMovedObjectsDirtyAndAnOwningClientSendsItsOwnMoves)
{
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const Ref<qnet::NetworkTransform> served = MakeSynced("Served", qnet::TransformSyncKind::Transform);
    qnet::NetworkServerHub::Spawn(served->get_gameObject());
    // Awake takes the starting position as the reference, so the FixedUpdate that follows finds no
    // movement and leaves the object clean.
    served->Awake();
    served->FixedUpdate();
    EXPECT_EQ(served->DirtyBits(), 0u);
    // Half a unit is more than the default movement threshold, so the next FixedUpdate sets the
    // dirty bit.
    served->get_transform()->set_position(Vector3(0.5f, 0.0f, 0.0f));
    served->FixedUpdate();
    EXPECT_EQ(served->DirtyBits(), 1u);
    // The rest plays the client's part, so the server must no longer be active.
    qnet::NetworkServerHub::Shutdown();

    // A client's own player with local player authority sends kind 6 on its ready connection when it
    // has moved, and not again until it moves once more.
    g_TransformSentKinds.clear();
    qnet::SetBatcherTransportSend(&RecordTransformSend);
    const Ref<qnet::NetworkPeerConnection> server = Connection(1);
    server->SetChannelMaxDelay(-1.0f);
    // SendOwnTransform has no connection argument; it uses the one declared ready here.
    ASSERT_TRUE(qnet::ClientWorld::DeclareReady(server));
    const Ref<qnet::NetworkTransform> own = MakeSynced("Own", qnet::TransformSyncKind::Transform);
    const Ref<qnet::NetworkIdentity> identity = own->Identity();
    identity->SetLocalPlayerAuthority(true);
    // The object is not spawned in this half, so it is given an id by hand for its messages to
    // carry.
    identity->SetObjectId(qnet::NetworkObjectId(900));
    identity->MarkLocalPlayer(0);
    own->Awake();
    ASSERT_TRUE(own->HasAuthority());
    // Nothing has moved since Awake, so this first call must send nothing.
    own->SendOwnTransform();
    own->get_transform()->set_position(Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_TRUE(own->HasMoved());
    own->SendOwnTransform();
    // Sending takes the current position as the new reference, which is why HasMoved turns false
    // and the third call stays silent.
    EXPECT_FALSE(own->HasMoved());
    own->SendOwnTransform();
    // Messages wait in the channel batchers, so they have to be flushed before the recorder is
    // looked at, and while it is still installed.
    server->FlushAllChannels();
    qnet::SetBatcherTransportSend(nullptr);
    // Three calls must have produced one frame. Counting by kind ignores any other message sent on
    // the same connection.
    EXPECT_EQ(std::count(g_TransformSentKinds.begin(), g_TransformSentKinds.end(), qnet::NetworkMessageKind::PlayerTransform), 1);
}
} // namespace

namespace
{
TEST_F(NetworkTransformTest, TheVisualizerShowsTheReceivedTargetWithItsLineMaterialAndGoesWithItsObject)
{
    // The line material is made once, on the line shader, hidden and saved nowhere.
    const Ref<QuarnEngine::Material> material = qnet::NetworkTransformVisualizer::EnsureLineMaterial();
    ASSERT_NE(material, nullptr);
    // The second call returns the same object, so drawing does not create a new material each
    // time.
    EXPECT_EQ(qnet::NetworkTransformVisualizer::EnsureLineMaterial(), material);
    EXPECT_EQ(material->get_shader()->get_name(), qnet::NetworkTransformVisualizer::kLineShaderName);
    EXPECT_EQ(static_cast<int32_t>(material->get_hideFlags()), 61);

    qnet::NetworkClientLink::SetActive(true);
    const Ref<QuarnEngine::GameObject> marker = QuarnEngine::GameObject::New("Marker");
    // The marker has a body because the shown copy is to take over the received velocity as well
    // as the position.
    marker->AddComponent<QuarnEngine::Rigidbody>()->set_useGravity(false);
    const Ref<qnet::NetworkTransform> transform = MakeSynced("Remote", qnet::TransformSyncKind::Rigidbody3D);
    transform->get_transform()->set_position(Vector3(1.0f, 2.0f, 3.0f));
    const Ref<qnet::NetworkTransformVisualizer> visualizer = transform->get_gameObject()->AddComponent<qnet::NetworkTransformVisualizer>();
    // The prefab has to be set before HandleClientStart, which makes the shown copy from it at the
    // object's current position.
    visualizer->m_VisualizerPrefab = marker;
    transform->Identity()->MarkClientServer(true, false);
    transform->Awake();
    visualizer->HandleClientStart();
    const Ref<QuarnEngine::GameObject> shown = visualizer->VisualizerObject();
    ASSERT_NE(shown, nullptr);
    // The shown object is a copy; the marker itself is never moved or destroyed along with the
    // remote object.
    EXPECT_NE(shown, marker);
    EXPECT_TRUE(shown->get_transform()->get_position() == Vector3(1.0f, 2.0f, 3.0f));
    // Before any state has arrived there is nothing to draw.
    visualizer->OnRenderObject();

    // A received state moves the shown object to the target, with its velocity and rotation.
    const Vector3 target(2.0f, 2.0f, 3.0f);
    const Quaternion turned = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    Ref<qnet::NetworkDataWriter> state = MakeRef<qnet::NetworkDataWriter>();
    state->WriteCompactUInt32(1);
    state->WriteVector3(target);
    state->WriteVector3(Vector3(0.0f, 1.0f, 0.0f));
    qnet::NetworkTransform::WriteRotation(state, turned, qnet::RotationAxes::XYZ, qnet::AngleCompression::Uncompressed);
    transform->ReadState(ReaderOf(state), false);
    visualizer->FixedUpdate();
    EXPECT_TRUE(shown->get_transform()->get_position() == target);
    // The velocity is the one in the state, not one worked out from the distance to the target.
    EXPECT_TRUE(shown->GetComponent<QuarnEngine::Rigidbody>()->get_velocity() == Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_LT(Quaternion::Angle(shown->get_transform()->get_rotation(), turned), 0.5f);
    // The lines need the shader's pass, which the headless player does not have: it says so and
    // draws nothing.
    harness->Log().ExpectError("Trying to access pass 0");
    visualizer->OnRenderObject();

    // Destroying the object takes the shown one with it.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(transform->get_gameObject()));
    // A frame runs before the check, so a destruction that is put off until the end of the frame
    // has taken effect.
    harness->StepFrame();
    // The reference still points to a script object after the engine object is gone, so the
    // engine's own conversion to bool is asked instead of comparing with null.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(shown)));
}
} // namespace
