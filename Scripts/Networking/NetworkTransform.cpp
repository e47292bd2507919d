/*
 * Keeps an object's position, rotation and velocity in step between a server and its clients. On
 * the server, movement past a threshold marks the component dirty and WriteState serialises it; a
 * client that owns its player sends the same fields in a message of its own, which
 * HandleClientTransform accepts only for that client's players. ReadFields takes the fields in the
 * order WriteFields put them, and ApplySample stores them as targets that are applied at once or
 * approached step by step in FixedUpdate. The time of the last receipt, zero until a first state
 * arrives, switches on both relaying and interpolation. A second component shows the targets on
 * screen for debugging, and the registrations at the end expose the types to the script runtime.
 */
#include "Scripts/Networking/NetworkTransform.h"

#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GL.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// An axis is recognised by listing the values that contain it, not by testing bits. XZ, for
// example, passes the X and Z tests and fails Y, so two angles are sent. A new combination has to
// be added to each of these three tests that it concerns.
bool SyncAxisX(RotationAxes axes) { return axes == RotationAxes::X || axes == RotationAxes::XY || axes == RotationAxes::XZ || axes == RotationAxes::XYZ; }
bool SyncAxisY(RotationAxes axes) { return axes == RotationAxes::Y || axes == RotationAxes::XY || axes == RotationAxes::YZ || axes == RotationAxes::XYZ; }
bool SyncAxisZ(RotationAxes axes) { return axes == RotationAxes::Z || axes == RotationAxes::XZ || axes == RotationAxes::YZ || axes == RotationAxes::XYZ; }

// Refuses NaN as well as both infinities.
bool SyncFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Into 0 <= a < 360.
float SyncNormalisedAngle(float degrees)
{
    // fmod keeps the sign of its first argument, hence the correction that follows: 725 gives 5,
    // while -90 stays -90 and then becomes 270.
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added in single
    // precision; folding that to 0 keeps the upper bound exclusive.
    return angle >= 360.0f ? 0.0f : angle;
}

// Uses the engine's own truth test instead of comparing the Ref with null, for objects that may
// have been destroyed while a Ref to them remains.
bool SyncAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

// Lets 2D states share the Vector3 fields of the 3D ones; z is 0 and is dropped again when a 2D
// body is driven.
Vector3 SyncVector3(Vector2 value) { return Vector3(value.x, value.y, 0.0f); }

// The warning of a kind-6 message the server will not use.
void RefuseClientTransform(NetworkObjectId id, int32_t connectionId)
{
    // The text is built only when warnings are enabled, so refused messages cost no formatting
    // otherwise.
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning("HandleClientTransform: object " + id.ToString() + " is not a player of connection " +
                                      std::to_string(connectionId) + "; the transform is refused");
}
} // namespace

// Covers every field ReadFields can fill, 2D and 3D alike, whatever the sync kind. ApplySample
// relies on it as its only check of the numbers, so a new field in the sample needs its test here.
bool TransformSample::IsFinite() const
{
    return SyncFinite(position) && SyncFinite(velocity) && SyncFinite(spin) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
           std::isfinite(rotation.z) && std::isfinite(rotation.w) && std::isfinite(angle2D) && std::isfinite(spin2D);
}

NetworkTransform::NetworkTransform() = default;
NetworkTransform::~NetworkTransform() = default;

// Uncompressed takes a four-byte float. Any other setting takes the two-byte path, so Compressed
// and StronglyCompressed give the same result here.
void NetworkTransform::WriteAngle(const scripting::Ref<NetworkDataWriter>& writer, float value, AngleCompression compression)
{
    if (compression == AngleCompression::Uncompressed)
    {
        writer->WriteSingle(value);
        return;
    }
    // Truncated to a whole degree; outside the 16-bit range (or not a number) the value is clamped.
    float whole = std::isfinite(value) ? std::trunc(value) : 0.0f;
    // The clamp has to come before the cast, because converting a float outside the range of
    // int16_t is undefined behaviour. 40000 is sent as 32767, and 12.9 as 12.
    whole = whole < -32768.0f ? -32768.0f : (whole > 32767.0f ? 32767.0f : whole);
    writer->WriteInt16(static_cast<int16_t>(whole));
}

// Nothing in the data says which encoding was used. Both ends need the same compression setting,
// or the widths differ and all that follows is read from the wrong place.
float NetworkTransform::ReadAngle(const scripting::Ref<NetworkDataReader>& reader, AngleCompression compression)
{
    if (compression == AngleCompression::Uncompressed)
        return reader->ReadSingle();
    return static_cast<float>(reader->ReadInt16());
}

// Sends Euler angles instead of the four quaternion components, so the cost depends on the axes: Y
// alone, compressed, is two bytes.
void NetworkTransform::WriteRotation(const scripting::Ref<NetworkDataWriter>& writer, Quaternion rotation, RotationAxes axes,
                                     AngleCompression compression)
{
    WriteSpin(writer, rotation.get_eulerAngles(), axes, compression);
}

Quaternion NetworkTransform::ReadRotation(const scripting::Ref<NetworkDataReader>& reader, RotationAxes axes, AngleCompression compression)
{
    // With no axis selected the writer sent nothing, so nothing may be read. Callers test for None
    // before they store or apply the result, so this identity does not overwrite a rotation.
    if (axes == RotationAxes::None)
        return Quaternion::get_identity();
    return Quaternion::Euler(ReadSpin(reader, axes, compression));
}

// Serves both angular velocity and the Euler angles of WriteRotation. The order is fixed as x, y,
// z and skipped axes leave no gap: XZ, compressed, is four bytes, x then z. The reader must have
// the same axes selected.
void NetworkTransform::WriteSpin(const scripting::Ref<NetworkDataWriter>& writer, Vector3 spin, RotationAxes axes, AngleCompression compression)
{
    if (SyncAxisX(axes))
        WriteAngle(writer, spin.x, compression);
    if (SyncAxisY(axes))
        WriteAngle(writer, spin.y, compression);
    if (SyncAxisZ(axes))
        WriteAngle(writer, spin.z, compression);
}

Vector3 NetworkTransform::ReadSpin(const scripting::Ref<NetworkDataReader>& reader, RotationAxes axes, AngleCompression compression)
{
    // An axis that is not selected keeps the vector's default value, since no number for it is in
    // the data.
    Vector3 spin;
    if (SyncAxisX(axes))
        spin.x = ReadAngle(reader, compression);
    if (SyncAxisY(axes))
        spin.y = ReadAngle(reader, compression);
    if (SyncAxisZ(axes))
        spin.z = ReadAngle(reader, compression);
    return spin;
}

// Looks up all three components, whatever the sync kind. The write and apply methods call it again
// when the one they need is null, so a component added after Awake is still found; they test once
// more afterwards, as the lookup can come back empty.
void NetworkTransform::CacheComponents()
{
    const scripting::Ref<GameObject> object = get_gameObject();
    m_Body3D = object->GetComponent<Rigidbody>();
    m_Body2D = object->GetComponent<Rigidbody2D>();
    m_Controller = object->GetComponent<CharacterController>();
}

void NetworkTransform::Awake()
{
    CacheComponents();
    const scripting::Ref<Transform> transform = get_transform();
    // The pose at start is the first baseline, so DetectServerMovement and HasMoved measure from
    // here and not from the origin.
    m_LastSentPosition = transform->get_position();
    m_LastSentRotation = transform->get_rotation();
    m_LastSentSquaredSpeed = 0.0f;
    // Only a client with local authority sends its own transform. If this is false now and changes
    // later, SendOwnTransform makes the writer when it first needs it.
    if (LocalPlayerAuthority())
        m_OwnWriter = scripting::MakeRef<NetworkDataWriter>();
}

void NetworkTransform::OnValidate()
{
    // The bounds here and for the axes below fit the five sync kinds and eight axis values
    // registered at the end. An enum value added beyond them would be reset here until its bound
    // is raised.
    if (static_cast<int32_t>(m_SyncKind) < 0 || static_cast<int32_t>(m_SyncKind) > 4)
        m_SyncKind = TransformSyncKind::Transform;
    if (m_SendInterval < 0.0f)
        m_SendInterval = 0.0f;
    if (static_cast<int32_t>(m_RotationAxes) < 0 || static_cast<int32_t>(m_RotationAxes) > 7)
        m_RotationAxes = RotationAxes::None;
    if (m_MovementThreshold < 0.0f)
        m_MovementThreshold = 0.0f;
    if (m_SnapThreshold < 0.0f)
        m_SnapThreshold = 0.01f;
    if (m_InterpolateRotation < 0.0f)
        m_InterpolateRotation = 0.01f;
    if (m_InterpolateMovement < 0.0f)
        m_InterpolateMovement = 0.01f;
}

// Writes bare values with no tags or lengths. Order and width depend on the sync kind, axes,
// compression and spin setting, so any change here needs the same change in ReadFields. Both
// WriteState and SendOwnTransform use it.
void NetworkTransform::WriteFields(const scripting::Ref<NetworkDataWriter>& writer)
{
    const scripting::Ref<Transform> transform = get_transform();
    // The server passes on what the owning client sent it.
    const bool relay = IsServer() && m_LastReceiveTime != 0.0f;
    switch (m_SyncKind)
    {
    case TransformSyncKind::Transform:
        // There is no relay choice for this kind: ApplySample sets the transform directly, so its
        // current pose already is the received one.
        writer->WriteVector3(transform->get_position());
        if (m_RotationAxes != RotationAxes::None)
            WriteRotation(writer, transform->get_rotation(), m_RotationAxes, m_AngleCompression);
        break;
    case TransformSyncKind::Rigidbody3D:
        if (m_Body3D == nullptr)
            CacheComponents();
        if (m_Body3D == nullptr)
            return;
        // When relaying, the stored target is sent and not the body's own position, because a body
        // told to move by MovePosition may not have got there yet.
        writer->WriteVector3(relay ? m_TargetPosition : m_Body3D->get_position());
        writer->WriteVector3(relay ? m_TargetVelocity : m_Body3D->get_velocity());
        if (m_RotationAxes != RotationAxes::None)
            WriteRotation(writer, relay ? m_TargetRotation : m_Body3D->get_rotation(), m_RotationAxes, m_AngleCompression);
        // The spin uses the rotation axes too, so with None selected this writes nothing, and
        // ReadSpin reads nothing.
        if (m_SyncSpin)
            WriteSpin(writer, m_Body3D->get_angularVelocity(), m_RotationAxes, m_AngleCompression);
        break;
    case TransformSyncKind::Rigidbody2D:
    {
        if (m_Body2D == nullptr)
            CacheComponents();
        if (m_Body2D == nullptr)
            return;
        const Vector2 position = relay ? Vector2(m_TargetPosition.x, m_TargetPosition.y) : m_Body2D->get_position();
        const Vector2 velocity = relay ? Vector2(m_TargetVelocity.x, m_TargetVelocity.y) : m_Body2D->get_velocity();
        writer->WriteVector2(position);
        writer->WriteVector2(velocity);
        // A 2D body has one angle, so any axis setting other than None sends it. The angle can
        // count past full turns, and normalising keeps it within 16 bits: 36090 is sent as 90,
        // where the clamp would have made it 32767.
        if (m_RotationAxes != RotationAxes::None)
            WriteAngle(writer, SyncNormalisedAngle(relay ? m_TargetAngle2D : m_Body2D->get_rotation()), m_AngleCompression);
        // Depends on the spin setting alone, unlike the 3D case, where the axes decide as well.
        if (m_SyncSpin)
            WriteAngle(writer, m_Body2D->get_angularVelocity(), m_AngleCompression);
        break;
    }
    case TransformSyncKind::CharacterController:
        if (m_Controller == nullptr)
            CacheComponents();
        if (m_Controller == nullptr)
            return;
        writer->WriteVector3(relay ? m_TargetPosition : transform->get_position());
        if (m_RotationAxes != RotationAxes::None)
            WriteRotation(writer, relay ? m_TargetRotation : transform->get_rotation(), m_RotationAxes, m_AngleCompression);
        break;
    case TransformSyncKind::Off:
        break;
    }
}

// Takes the current pose and speed as the new baseline. Both senders call it straight after
// WriteFields, so the next movement test measures from what was last sent.
void NetworkTransform::RefreshLastSent()
{
    const scripting::Ref<Transform> transform = get_transform();
    m_LastSentPosition = transform->get_position();
    m_LastSentRotation = transform->get_rotation();
    if (m_Body2D != nullptr)
    {
        m_LastSentAngle2D = m_Body2D->get_rotation();
        m_LastSentSquaredSpeed = Vector2::SqrMagnitude(m_Body2D->get_velocity());
    }
    if (m_Body3D != nullptr)
        m_LastSentSquaredSpeed = Vector3::SqrMagnitude(m_Body3D->get_velocity());
    // Must stay last, since it overrides what a body stored above: these two kinds send no
    // velocity.
    if (m_SyncKind == TransformSyncKind::Transform || m_SyncKind == TransformSyncKind::CharacterController)
        m_LastSentSquaredSpeed = 0.0f;
}

// An initial state has no leading flag and is always written. A later one starts with a byte of 0
// or 1, so an unchanged object costs one byte, and false tells the caller that no fields followed.
bool NetworkTransform::WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial)
{
    if (!initial)
    {
        if (DirtyBits() == 0)
        {
            writer->WriteByte(0);
            return false;
        }
        // ReadState reads this flag as a compact unsigned integer, so the scheme holds only while
        // 0 and 1 have the same single-byte form in both encodings.
        writer->WriteByte(1);
    }
    WriteFields(writer);
    RefreshLastSent();
    return true;
}

// Only reads; the component is left untouched, so a caller can judge or discard the whole sample
// first. The layout comes from this component's own settings, which must match the sender's.
TransformSample NetworkTransform::ReadFields(const scripting::Ref<NetworkDataReader>& reader)
{
    TransformSample sample;
    switch (m_SyncKind)
    {
    case TransformSyncKind::Transform:
    case TransformSyncKind::CharacterController:
        sample.position = reader->ReadVector3();
        sample.rotation = ReadRotation(reader, m_RotationAxes, m_AngleCompression);
        break;
    case TransformSyncKind::Rigidbody3D:
        sample.position = reader->ReadVector3();
        sample.velocity = reader->ReadVector3();
        sample.rotation = ReadRotation(reader, m_RotationAxes, m_AngleCompression);
        if (m_SyncSpin)
            sample.spin = ReadSpin(reader, m_RotationAxes, m_AngleCompression);
        break;
    case TransformSyncKind::Rigidbody2D:
        sample.position = SyncVector3(reader->ReadVector2());
        sample.velocity = SyncVector3(reader->ReadVector2());
        if (m_RotationAxes != RotationAxes::None)
            sample.angle2D = ReadAngle(reader, m_AngleCompression);
        if (m_SyncSpin)
            sample.spin2D = ReadAngle(reader, m_AngleCompression);
        break;
    case TransformSyncKind::Off:
        break;
    }
    return sample;
}

// False means that the sample held a number that is not finite, in which case nothing has been
// stored or moved. The flag for an initial state makes the rotation take effect at once where it
// would otherwise be eased.
bool NetworkTransform::ApplySample(const TransformSample& sample, bool initial)
{
    if (!sample.IsFinite())
        return false;
    switch (m_SyncKind)
    {
    case TransformSyncKind::Transform:
        get_transform()->set_position(sample.position);
        if (m_RotationAxes != RotationAxes::None)
            get_transform()->set_rotation(sample.rotation);
        break;
    case TransformSyncKind::Rigidbody3D:
        ApplyBody3D(sample, initial);
        break;
    case TransformSyncKind::Rigidbody2D:
        ApplyBody2D(sample, initial);
        break;
    case TransformSyncKind::CharacterController:
        ApplyController(sample, initial);
        break;
    case TransformSyncKind::Off:
        // Leaves before the time is stamped, so with syncing off neither relaying nor
        // interpolation ever starts.
        return true;
    }
    // From here on WriteFields on a server relays the targets, and FixedUpdate on a client may
    // start to interpolate.
    m_LastReceiveTime = NetworkTimeNow();
    return true;
}

// Stores the targets before anything is moved, because the interpolation, the relaying and the
// visualizer all read them later. A client then corrects only what cannot wait and leaves the rest
// to InterpolateOnClient; a process that is not a client drives the body straight to the target.
void NetworkTransform::ApplyBody3D(const TransformSample& sample, bool initial)
{
    if (m_Body3D == nullptr)
        CacheComponents();
    if (m_Body3D == nullptr)
        return;
    m_TargetPosition = sample.position;
    m_TargetVelocity = sample.velocity;
    if (m_RotationAxes != RotationAxes::None)
        m_TargetRotation = sample.rotation;
    if (m_SyncSpin)
        m_TargetSpin = sample.spin;
    if (IsClient())
    {
        // FixedUpdate does not interpolate at a zero interval, so everything has to be applied
        // here.
        if (SyncInterval() == 0.0f)
        {
            m_Body3D->MovePosition(m_TargetPosition);
            m_Body3D->MoveRotation(m_TargetRotation);
            m_Body3D->set_velocity(m_TargetVelocity);
            if (m_SyncSpin)
                m_Body3D->set_angularVelocity(m_TargetSpin);
            return;
        }
        // Too far off to ease towards, so the body jumps. With a threshold of 5, a gap of 6 is
        // closed here at once and a gap of 3 is left to the interpolation.
        if (Vector3::Distance(m_Body3D->get_position(), m_TargetPosition) > m_SnapThreshold)
        {
            m_Body3D->set_position(m_TargetPosition);
            m_Body3D->set_velocity(m_TargetVelocity);
        }
        // An initial state has no earlier rotation worth easing from, and with zero interpolation
        // no later step would turn the body.
        if (m_InterpolateRotation == 0.0f || initial)
        {
            m_Body3D->set_rotation(m_TargetRotation);
            if (m_SyncSpin)
                m_Body3D->set_angularVelocity(m_TargetSpin);
        }
        // InterpolateOnClient leaves the velocity alone when this factor is zero, so the position
        // must be set here or the body would stay behind.
        if (m_InterpolateMovement == 0.0f)
            m_Body3D->set_position(m_TargetPosition);
        return;
    }
    m_Body3D->MovePosition(m_TargetPosition);
    m_Body3D->MoveRotation(m_TargetRotation);
    m_Body3D->set_velocity(m_TargetVelocity);
}

// Follows the same steps as ApplyBody3D, with a single angle in place of the quaternion and a
// single number for the spin.
void NetworkTransform::ApplyBody2D(const TransformSample& sample, bool initial)
{
    if (m_Body2D == nullptr)
        CacheComponents();
    if (m_Body2D == nullptr)
        return;
    m_TargetPosition = sample.position;
    m_TargetVelocity = sample.velocity;
    if (m_RotationAxes != RotationAxes::None)
        m_TargetAngle2D = sample.angle2D;
    if (m_SyncSpin)
        m_TargetSpin2D = sample.spin2D;
    // The targets stay in the shared Vector3 fields, where the visualizer reads them for either
    // kind of body; only x and y reach the 2D body.
    const Vector2 target(m_TargetPosition.x, m_TargetPosition.y);
    const Vector2 velocity(m_TargetVelocity.x, m_TargetVelocity.y);
    if (IsClient())
    {
        if (SyncInterval() == 0.0f)
        {
            m_Body2D->MovePosition(target);
            m_Body2D->MoveRotation(m_TargetAngle2D);
            m_Body2D->set_velocity(velocity);
            if (m_SyncSpin)
                m_Body2D->set_angularVelocity(m_TargetSpin2D);
            return;
        }
        if (Vector2::Distance(m_Body2D->get_position(), target) > m_SnapThreshold)
        {
            m_Body2D->set_position(target);
            m_Body2D->set_velocity(velocity);
        }
        if (m_InterpolateRotation == 0.0f || initial)
        {
            m_Body2D->set_rotation(m_TargetAngle2D);
            if (m_SyncSpin)
                m_Body2D->set_angularVelocity(m_TargetSpin2D);
        }
        if (m_InterpolateMovement == 0.0f)
            m_Body2D->set_position(target);
        return;
    }
    m_Body2D->MovePosition(target);
    m_Body2D->MoveRotation(m_TargetAngle2D);
    m_Body2D->set_velocity(velocity);
}

// A controller has no velocity to steer by, so the way to the target is cut into equal moves, one
// for each fixed step, which InterpolateOnClient then makes.
void NetworkTransform::ApplyController(const TransformSample& sample, bool initial)
{
    if (m_Controller == nullptr)
        CacheComponents();
    if (m_Controller == nullptr)
        return;
    const scripting::Ref<Transform> transform = get_transform();
    m_TargetPosition = sample.position;
    const float interval = SyncInterval();
    // Spreads the distance over one sync interval: 1 unit away, with an interval of 0.1 s and a
    // fixed step of 0.02 s, gives 0.2 per step, so five steps cover it. The test keeps a zero
    // interval out of the division.
    m_FixedStepMovement = interval != 0.0f ? (m_TargetPosition - transform->get_position()) / interval * Time::get_fixedDeltaTime() : Vector3();
    if (m_RotationAxes != RotationAxes::None)
        m_TargetRotation = sample.rotation;
    if (IsClient())
    {
        if (interval == 0.0f)
        {
            transform->set_position(m_TargetPosition);
            if (m_RotationAxes != RotationAxes::None)
                transform->set_rotation(m_TargetRotation);
            return;
        }
        // Either the gap is too large to walk, or movement easing is off and no later step would
        // close it.
        if (Vector3::Distance(transform->get_position(), m_TargetPosition) > m_SnapThreshold || m_InterpolateMovement == 0.0f)
            transform->set_position(m_TargetPosition);
        if (m_InterpolateRotation == 0.0f || initial)
            transform->set_rotation(m_TargetRotation);
        return;
    }
    // There is no physics body to ask for a move, so the transform is set directly.
    transform->set_position(m_TargetPosition);
    transform->set_rotation(m_TargetRotation);
}

// The counterpart of WriteState; the initial flag must have the value the writer used, since it
// decides whether a leading flag is expected.
void NetworkTransform::ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial)
{
    // On a host the object is the server's own and already has the state that was sent, so nothing
    // is read or applied.
    if (IsServer() && NetworkServerHub::LoopbackViewActive())
        return;
    if (!initial && reader->ReadCompactUInt32() == 0)
        return;
    // The fields are read before authority is looked at, so that the reader ends up past this
    // state even when the sample is not used.
    const TransformSample sample = ReadFields(reader);
    if (HasAuthority())
    {
        // Read and discarded: the object moves itself, but the state still counts as received.
        if (m_SyncKind != TransformSyncKind::Off)
            m_LastReceiveTime = NetworkTimeNow();
        return;
    }
    if (!ApplySample(sample, initial) && NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning("NetworkTransform: a state that is not finite for " + ObjectId().ToString() + " is ignored");
}

// The server's half of change detection: it only sets the dirty bit, and WriteState sends the
// fields later. It does nothing if the bit is already set or the sync interval is zero.
void NetworkTransform::DetectServerMovement()
{
    if (DirtyBits() != 0 || SyncInterval() == 0.0f)
        return;
    const scripting::Ref<Transform> transform = get_transform();
    const float moved = Vector3::Distance(transform->get_position(), m_LastSentPosition);
    const float turned = Quaternion::Angle(transform->get_rotation(), m_LastSentRotation);
    // One threshold serves for both distance units and degrees. The comparison includes equality,
    // so a threshold of 0 marks the object at every fixed step, even at rest.
    if (moved >= m_MovementThreshold || turned >= m_MovementThreshold)
        SetDirtyBits(1);
}

// Divides by the sync interval, so it may run only when that is not zero; FixedUpdate, its one
// caller here, checks this.
void NetworkTransform::InterpolateOnClient()
{
    const float step = Time::get_fixedDeltaTime();
    const float interval = SyncInterval();
    switch (m_SyncKind)
    {
    case TransformSyncKind::Rigidbody3D:
        if (m_Body3D == nullptr)
            return;
        // Steers by velocity so that the gap would close in one interval at a factor of 1: 0.5
        // units with an interval of 0.1 s gives a speed of 5. The value is worked out anew at each
        // step, so the body slows as it gets near.
        if (m_InterpolateMovement != 0.0f)
            m_Body3D->set_velocity((m_TargetPosition - m_Body3D->get_position()) * m_InterpolateMovement / interval);
        if (m_InterpolateRotation != 0.0f)
            m_Body3D->MoveRotation(Quaternion::Slerp(m_Body3D->get_rotation(), m_TargetRotation, step * m_InterpolateRotation));
        // Carries the target on at a tenth of the received speed, so motion does not stop dead if
        // the next state is late. At speed 10 and a step of 0.02 s the target advances 0.02, not
        // 0.2.
        m_TargetPosition = m_TargetPosition + m_TargetVelocity * (step * 0.1f);
        break;
    case TransformSyncKind::Rigidbody2D:
    {
        if (m_Body2D == nullptr)
            return;
        if (m_InterpolateMovement != 0.0f)
        {
            const Vector2 current = m_Body2D->get_velocity();
            Vector2 velocity((m_TargetPosition.x - m_Body2D->get_position().x) * m_InterpolateMovement / interval,
                             (m_TargetPosition.y - m_Body2D->get_position().y) * m_InterpolateMovement / interval);
            // With falling not interpolated, a downward correction is dropped and the body keeps
            // its own vertical speed, which leaves the fall to physics.
            if (!m_InterpolateFalling && velocity.y < 0.0f)
                velocity.y = current.y;
            m_Body2D->set_velocity(velocity);
        }
        if (m_InterpolateRotation != 0.0f)
        {
            // Going through quaternions makes the turn take the short way round: from 350 to 10
            // degrees it passes through 0 and does not go back through 180.
            const Quaternion turned = Quaternion::Slerp(get_transform()->get_rotation(), Quaternion::Euler(0.0f, 0.0f, m_TargetAngle2D),
                                                        step * m_InterpolateRotation / interval);
            m_Body2D->MoveRotation(turned.get_eulerAngles().z);
        }
        m_TargetAngle2D += m_TargetSpin2D * step * 0.1f;
        m_TargetPosition = m_TargetPosition + m_TargetVelocity * (step * 0.1f);
        break;
    }
    case TransformSyncKind::CharacterController:
    {
        // A zero move means that the target has been dealt with; nothing more happens until
        // ApplyController works out a new one.
        if (m_Controller == nullptr || m_FixedStepMovement == Vector3())
            return;
        const scripting::Ref<Transform> transform = get_transform();
        if (m_InterpolateMovement != 0.0f)
            m_Controller->Move(m_FixedStepMovement * m_InterpolateMovement);
        if (m_InterpolateRotation != 0.0f)
            transform->set_rotation(Quaternion::Slerp(transform->get_rotation(), m_TargetRotation, step * m_InterpolateRotation * 10.0f));
        // No newer state came within the interval. The remaining gap is closed with one last Move,
        // which still respects collisions, and clearing the step first ends the walk until the
        // next state.
        if (NetworkTimeNow() - m_LastReceiveTime > interval)
        {
            m_FixedStepMovement = Vector3();
            m_Controller->Move(m_TargetPosition - transform->get_position());
        }
        break;
    }
    // The Transform kind is placed in full by ApplySample, so there is nothing to ease.
    case TransformSyncKind::Transform:
    case TransformSyncKind::Off:
        break;
    }
}

void NetworkTransform::FixedUpdate()
{
    // On a host both halves of this method can run for one object: the server watches it for
    // changes while the client side eases it towards what its owner sent.
    if (IsServer() && NetworkServerHub::Active())
        DetectServerMovement();
    // Needs a first received state, or the targets would be mere defaults, and a non-zero interval
    // to divide by. An object with authority moves itself and must not be pulled back to older
    // data.
    if (IsClient() && (NetworkServerHub::Active() || NetworkClientLink::Active()) && m_LastReceiveTime != 0.0f && SyncInterval() != 0.0f &&
        !HasAuthority())
        InterpolateOnClient();
}

// The owning client's sending side. Where a server is active in the same process there is nobody
// to report to, as the object is already the server's.
void NetworkTransform::Update()
{
    if (!HasAuthority() || !LocalPlayerAuthority() || NetworkServerHub::Active())
        return;
    const float now = NetworkTimeNow();
    // The time is stamped even if nothing had changed and nothing was sent, so a movement just
    // after a check waits up to one more interval.
    if (now - m_LastSendTime > SyncInterval())
    {
        SendOwnTransform();
        m_LastSendTime = now;
    }
}

// Decides whether the owner has anything to send. A body's own state takes precedence over the
// transform's, and a 3D body over a 2D one. The limits of 0.00001 only absorb rounding; the
// configurable movement threshold plays no part here.
bool NetworkTransform::HasMoved()
{
    Vector3 position = get_transform()->get_position();
    if (m_Body3D != nullptr)
        position = m_Body3D->get_position();
    else if (m_Body2D != nullptr)
        position = SyncVector3(m_Body2D->get_position());
    if (Vector3::Distance(position, m_LastSentPosition) > 1e-5f)
        return true;
    if (m_Body3D != nullptr)
    {
        if (Quaternion::Angle(m_Body3D->get_rotation(), m_LastSentRotation) > 1e-5f)
            return true;
        // Compares squared speeds, so a turn at constant speed passes unnoticed here: (3, 0, 0)
        // and (0, 3, 0) both give 9. Such a body shows up through its changed position instead.
        if (std::fabs(Vector3::SqrMagnitude(m_Body3D->get_velocity()) - m_LastSentSquaredSpeed) > 1e-5f)
            return true;
        return false;
    }
    if (m_Body2D != nullptr)
    {
        if (std::fabs(m_Body2D->get_rotation() - m_LastSentAngle2D) > 1e-5f)
            return true;
        return std::fabs(Vector2::SqrMagnitude(m_Body2D->get_velocity()) - m_LastSentSquaredSpeed) > 1e-5f;
    }
    return Quaternion::Angle(get_transform()->get_rotation(), m_LastSentRotation) > 1e-5f;
}

// Sends only over a connection that is ready and only after a change. The message is the object id
// followed by the fields, in the order HandleClientTransform reads them, and it must be ended
// before the writer is sent.
void NetworkTransform::SendOwnTransform()
{
    const scripting::Ref<NetworkPeerConnection>& connection = ClientWorld::ReadyConnection();
    if (!HasMoved() || connection == nullptr)
        return;
    if (m_OwnWriter == nullptr)
        m_OwnWriter = scripting::MakeRef<NetworkDataWriter>();
    m_OwnWriter->BeginMessage(NetworkMessageKind::PlayerTransform);
    m_OwnWriter->WriteObjectId(ObjectId());
    WriteFields(m_OwnWriter);
    // Without this new baseline HasMoved would go on reporting the same movement and the state
    // would be sent again at every interval.
    RefreshLastSent();
    m_OwnWriter->EndMessage();
    connection->SendWriter(m_OwnWriter, SyncChannel());
}

// The server's side of SendOwnTransform. Once a sample is applied, the object differs from the
// last sent baseline, so DetectServerMovement marks it and the state goes on to the other clients
// through WriteState.
void NetworkTransform::HandleClientTransform(const scripting::Ref<NetworkMessage>& message)
{
    const NetworkObjectId id = message->reader->ReadObjectId();
    const scripting::Ref<GameObject> object = NetworkServerHub::FindObject(id);
    // The object may have been destroyed while the message was on its way, so this ends quietly,
    // without a warning.
    if (!SyncAlive(scripting::Ref<Object>(object)))
        return;
    const scripting::Ref<NetworkTransform> transform = object->GetComponent<NetworkTransform>();
    if (transform == nullptr)
        return;
    NetworkPeerConnection* connection = message->connection;
    // The id comes from the client, so it counts only if one of the player slots of the same
    // connection holds that identity. Without a connection nothing is owned, and slots may be
    // empty or lack an identity.
    bool owned = false;
    if (connection != nullptr)
        for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
            if (slot != nullptr && slot->identity != nullptr && slot->identity->ObjectId() == id)
                owned = true;
    const int32_t connectionId = connection != nullptr ? connection->connectionId : -1;
    if (!owned)
    {
        RefuseClientTransform(id, connectionId);
        return;
    }
    // Read in full first: a state with a number that is not finite is refused whole, so that it never
    // reaches physics or the other clients.
    const TransformSample sample = transform->ReadFields(message->reader);
    if (!transform->ApplySample(sample, false))
        RefuseClientTransform(id, connectionId);
}

NetworkTransformVisualizer::NetworkTransformVisualizer() = default;
NetworkTransformVisualizer::~NetworkTransformVisualizer() = default;

// One material serves every visualizer. The lookup is tried once in the life of the process: after
// a failure each later call returns null without another search or warning, so callers must test
// the result.
scripting::Ref<Material> NetworkTransformVisualizer::EnsureLineMaterial()
{
    static bool s_Tried = false;
    // The Ref lives on the heap and is never deleted, so no destructor runs for it at process
    // exit, when the engine may already be gone.
    static scripting::Ref<Material>* s_Material = new scripting::Ref<Material>();
    if (s_Tried)
        return *s_Material;
    s_Tried = true;
    const scripting::Ref<Shader> shader = Shader::Find(kLineShaderName);
    if (!SyncAlive(scripting::Ref<Object>(shader)))
    {
        if (NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning(std::string("NetworkTransformVisualizer: no shader ") + kLineShaderName + " for its lines");
        return *s_Material;
    }
    *s_Material = Material::New(shader);
    (*s_Material)->set_hideFlags(static_cast<HideFlags>(61));
    (*s_Material)->SetInt(kLineZWriteName, 0);
    return *s_Material;
}

// An owner sends its transform and does not follow received targets, so there is nothing to show
// for it.
bool NetworkTransformVisualizer::OwnsItsTransform() { return HasAuthority() && LocalPlayerAuthority(); }

// Without a prefab this leaves m_NetworkTransform null, and both FixedUpdate and OnRenderObject
// then return early, so the component does nothing.
void NetworkTransformVisualizer::HandleClientStart()
{
    if (!SyncAlive(scripting::Ref<Object>(m_VisualizerPrefab)))
        return;
    m_NetworkTransform = get_gameObject()->GetComponent<NetworkTransform>();
    EnsureLineMaterial();
    const scripting::Ref<Object> made =
        Object::Instantiate(scripting::Ref<Object>(m_VisualizerPrefab), get_transform()->get_position(), Quaternion::get_identity());
    // The cast yields null if the copy is not a GameObject; the later methods test for that.
    m_Visualizer = scripting::Ref<GameObject>(dynamic_cast<GameObject*>(made.Get()));
}

// Removes the marker that HandleClientStart made, so it has an effect only when it runs after
// that. A player that moves itself here, or one on the server, needs no marker.
void NetworkTransformVisualizer::HandleLocalPlayerStart()
{
    if (m_Visualizer != nullptr && (LocalPlayerAuthority() || IsServer()))
    {
        Object::Destroy(scripting::Ref<Object>(m_Visualizer));
        m_Visualizer = nullptr;
    }
}

// The marker is an object of its own and would outlive this component if it were not destroyed
// here. It may already be gone, hence the test.
void NetworkTransformVisualizer::OnDestroy()
{
    if (SyncAlive(scripting::Ref<Object>(m_Visualizer)))
        Object::Destroy(scripting::Ref<Object>(m_Visualizer));
    m_Visualizer = nullptr;
}

void NetworkTransformVisualizer::FixedUpdate()
{
    if (!SyncAlive(scripting::Ref<Object>(m_Visualizer)) || m_NetworkTransform == nullptr)
        return;
    if (!(NetworkServerHub::Active() || NetworkClientLink::Active()) || !(IsServer() || IsClient()) || OwnsItsTransform())
        return;
    m_Visualizer->get_transform()->set_position(m_NetworkTransform->get_targetSyncPosition());
    const scripting::Ref<Rigidbody> ownBody = m_NetworkTransform->get_rigidbody3D();
    const scripting::Ref<Rigidbody> shownBody = m_Visualizer->GetComponent<Rigidbody>();
    // Both sides need a body. Passing on the velocity lets the marker drift with the target
    // between two fixed steps.
    if (ownBody != nullptr && shownBody != nullptr)
        shownBody->set_velocity(m_NetworkTransform->get_targetSyncVelocity());
    const scripting::Ref<Rigidbody2D> ownBody2D = m_NetworkTransform->get_rigidbody2D();
    const scripting::Ref<Rigidbody2D> shownBody2D = m_Visualizer->GetComponent<Rigidbody2D>();
    if (ownBody2D != nullptr && shownBody2D != nullptr)
        shownBody2D->set_velocity(Vector2(m_NetworkTransform->get_targetSyncVelocity().x, m_NetworkTransform->get_targetSyncVelocity().y));
    // A 3D body decides first, then a 2D body, whose angle turns about z. With neither, the marker
    // stays unrotated.
    Quaternion rotation = Quaternion::get_identity();
    if (ownBody != nullptr)
        rotation = m_NetworkTransform->get_targetSyncRotation3D();
    else if (ownBody2D != nullptr)
        rotation = Quaternion::Euler(0.0f, 0.0f, m_NetworkTransform->get_targetSyncRotation2D());
    m_Visualizer->get_transform()->set_rotation(rotation);
}

void NetworkTransformVisualizer::OnRenderObject()
{
    // Before the first sync there is no target, and a line would lead to a default position.
    if (m_NetworkTransform == nullptr || OwnsItsTransform() || m_NetworkTransform->get_lastSyncTime() == 0.0f)
        return;
    const scripting::Ref<Material> material = EnsureLineMaterial();
    // A shader without the pass (a device that cannot run it) draws nothing rather than lines in
    // whatever pass was last set.
    if (material == nullptr || !material->SetPass(0))
        return;
    // The white line runs from where the object is to where it should be, so its length shows how
    // far it lags behind.
    const Vector3 position = get_transform()->get_position();
    const Vector3 target = m_NetworkTransform->get_targetSyncPosition();
    GL::Begin(GL::LINES);
    GL::Color(Color::get_white());
    GL::Vertex3(position.x, position.y, position.z);
    GL::Vertex3(target.x, target.y, target.z);
    GL::End();
    const Quaternion rotation = m_NetworkTransform->get_targetSyncRotation3D();
    // An identity target is taken as no rotation to show, which is also what a 2D object has here,
    // since its angle is kept apart.
    if (Quaternion::OperatorEqual(rotation, Quaternion::get_identity()))
        return;
    const Vector3 right = get_transform()->get_right();
    const Vector3 ownEnd = position + right;
    // Both direction lines start at the object's own position, so only the angle between yellow
    // (current) and green (target) shows the difference in rotation.
    const Vector3 targetEnd = position + rotation * Vector3(1.0f, 0.0f, 0.0f);
    GL::Begin(GL::LINES);
    GL::Color(Color::get_yellow());
    GL::Vertex3(position.x, position.y, position.z);
    GL::Vertex3(ownEnd.x, ownEnd.y, ownEnd.z);
    GL::Color(Color::get_green());
    GL::Vertex3(position.x, position.y, position.z);
    GL::Vertex3(targetEnd.x, targetEnd.y, targetEnd.z);
    GL::End();
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

// The strings are the names the script runtime knows the values by; a new enumerator needs an
// entry here as well as a wider bound in OnValidate.
SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::TransformSyncKind, kNetworkingAssembly, kNetworkingNamespace, "TransformSyncKind")
{
    using QuarnEngine::Networking::TransformSyncKind;
    c.Item("Off", TransformSyncKind::Off).Item("Transform", TransformSyncKind::Transform).Item("Rigidbody2D", TransformSyncKind::Rigidbody2D);
    c.Item("Rigidbody3D", TransformSyncKind::Rigidbody3D).Item("CharacterController", TransformSyncKind::CharacterController);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::RotationAxes, kNetworkingAssembly, kNetworkingNamespace, "RotationAxes")
{
    using QuarnEngine::Networking::RotationAxes;
    c.Item("None", RotationAxes::None).Item("X", RotationAxes::X).Item("Y", RotationAxes::Y).Item("Z", RotationAxes::Z);
    c.Item("XY", RotationAxes::XY).Item("XZ", RotationAxes::XZ).Item("YZ", RotationAxes::YZ).Item("XYZ", RotationAxes::XYZ);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::AngleCompression, kNetworkingAssembly, kNetworkingNamespace, "AngleCompression")
{
    using QuarnEngine::Networking::AngleCompression;
    c.Item("Uncompressed", AngleCompression::Uncompressed).Item("Compressed", AngleCompression::Compressed);
    c.Item("StronglyCompressed", AngleCompression::StronglyCompressed);
}

// Several field strings differ from the C++ members, such as m_TransformSyncMode for m_SyncKind.
// Members can be renamed freely, but the strings must stay as they are, the spelling of
// m_MovementTheshold included, or lookups by name would fail.
SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkTransform, kNetworkingAssembly, kNetworkingNamespace, "NetworkTransform")
{
    using QuarnEngine::Networking::NetworkTransform;
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkTransform");
    c.Field("m_TransformSyncMode", &NetworkTransform::m_SyncKind).Field("m_SendInterval", &NetworkTransform::m_SendInterval);
    c.Field("m_SyncRotationAxis", &NetworkTransform::m_RotationAxes).Field("m_RotationSyncCompression", &NetworkTransform::m_AngleCompression);
    c.Field("m_SyncSpin", &NetworkTransform::m_SyncSpin).Field("m_MovementTheshold", &NetworkTransform::m_MovementThreshold);
    c.Field("m_SnapThreshold", &NetworkTransform::m_SnapThreshold).Field("m_InterpolateRotation", &NetworkTransform::m_InterpolateRotation);
    c.Field("m_InterpolateMovement", &NetworkTransform::m_InterpolateMovement).Field("m_InterpolateFalling", &NetworkTransform::m_InterpolateFalling);
    c.Method<&NetworkTransform::Awake>("Awake").Method<&NetworkTransform::OnValidate>("OnValidate");
    c.Method<&NetworkTransform::FixedUpdate>("FixedUpdate").Method<&NetworkTransform::Update>("Update");
    c.Method<&NetworkTransform::HandleClientTransform>("HandleClientTransform");
}

// Only the prefab is registered as a field; the marker and the transform it follows are found at
// run time by HandleClientStart.
SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkTransformVisualizer, kNetworkingAssembly, kNetworkingNamespace, "NetworkTransformVisualizer")
{
    using QuarnEngine::Networking::NetworkTransformVisualizer;
    c.Base<QuarnEngine::Networking::NetworkBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkTransformVisualizer");
    c.Field("m_VisualizerPrefab", &NetworkTransformVisualizer::m_VisualizerPrefab);
    c.Method<&NetworkTransformVisualizer::OnDestroy>("OnDestroy").Method<&NetworkTransformVisualizer::FixedUpdate>("FixedUpdate");
    c.Method<&NetworkTransformVisualizer::OnRenderObject>("OnRenderObject");
}
