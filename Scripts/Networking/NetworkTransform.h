#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Networking/NetworkBehaviour.h"

namespace QuarnEngine
{
class CharacterController;
class GameObject;
class Material;
class Rigidbody;
class Rigidbody2D;
} // namespace QuarnEngine

namespace QuarnEngine::Networking
{
class NetworkDataReader;
class NetworkDataWriter;
class NetworkMessage;

enum class TransformSyncKind : int32_t
{
    Off = 0,
    Transform = 1,
    Rigidbody2D = 2,
    Rigidbody3D = 3,
    CharacterController = 4,
};

enum class RotationAxes : int32_t
{
    None = 0,
    X = 1,
    Y = 2,
    Z = 3,
    XY = 4,
    XZ = 5,
    YZ = 6,
    XYZ = 7,
};

enum class AngleCompression : int32_t
{
    Uncompressed = 0,
    Compressed = 1,
    StronglyCompressed = 2,
};

// One received state of a NetworkTransform, read in full before any of it is used.
struct TransformSample
{
    Vector3 position;
    Vector3 velocity;
    Quaternion rotation = Quaternion::get_identity();
    Vector3 spin;
    float angle2D = 0.0f;
    float spin2D = 0.0f;
    // Every number is finite.
    bool IsFinite() const;
};

// Keeps the position, rotation and optionally velocity and spin of a networked object in step: the
// server sends them in its state flush, an owning client with local player authority sends its own
// with message kind 6, and receivers set them or steer their physics body towards them.
class NetworkTransform : public NetworkBehaviour
{
public:
    NetworkTransform();
    ~NetworkTransform() override;

    static void WriteAngle(const scripting::Ref<NetworkDataWriter>& writer, float value, AngleCompression compression);
    static float ReadAngle(const scripting::Ref<NetworkDataReader>& reader, AngleCompression compression);
    static void WriteRotation(const scripting::Ref<NetworkDataWriter>& writer, Quaternion rotation, RotationAxes axes, AngleCompression compression);
    static Quaternion ReadRotation(const scripting::Ref<NetworkDataReader>& reader, RotationAxes axes, AngleCompression compression);
    static void WriteSpin(const scripting::Ref<NetworkDataWriter>& writer, Vector3 spin, RotationAxes axes, AngleCompression compression);
    static Vector3 ReadSpin(const scripting::Ref<NetworkDataReader>& reader, RotationAxes axes, AngleCompression compression);

    void Awake();
    void OnValidate();
    void FixedUpdate();
    void Update();

    bool WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial) override;
    void ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial) override;
    int32_t SyncChannel() override { return 1; }
    float SyncInterval() override { return m_SendInterval; }

    void SendOwnTransform();
    bool HasMoved();
    // The server's handler of kind 6.
    static void HandleClientTransform(const scripting::Ref<NetworkMessage>& message);

    TransformSyncKind get_transformSyncMode() const { return m_SyncKind; }
    void set_transformSyncMode(TransformSyncKind value) { m_SyncKind = value; }
    float get_sendInterval() const { return m_SendInterval; }
    void set_sendInterval(float value) { m_SendInterval = value; }
    RotationAxes get_syncRotationAxis() const { return m_RotationAxes; }
    void set_syncRotationAxis(RotationAxes value) { m_RotationAxes = value; }
    AngleCompression get_rotationSyncCompression() const { return m_AngleCompression; }
    void set_rotationSyncCompression(AngleCompression value) { m_AngleCompression = value; }
    bool get_syncSpin() const { return m_SyncSpin; }
    void set_syncSpin(bool value) { m_SyncSpin = value; }
    float get_movementTheshold() const { return m_MovementThreshold; }
    void set_movementTheshold(float value) { m_MovementThreshold = value; }
    float get_snapThreshold() const { return m_SnapThreshold; }
    void set_snapThreshold(float value) { m_SnapThreshold = value; }
    float get_interpolateRotation() const { return m_InterpolateRotation; }
    void set_interpolateRotation(float value) { m_InterpolateRotation = value; }
    float get_interpolateMovement() const { return m_InterpolateMovement; }
    void set_interpolateMovement(float value) { m_InterpolateMovement = value; }
    bool get_interpolateFalling() const { return m_InterpolateFalling; }
    void set_interpolateFalling(bool value) { m_InterpolateFalling = value; }

    const scripting::Ref<Rigidbody>& get_rigidbody3D() const { return m_Body3D; }
    const scripting::Ref<Rigidbody2D>& get_rigidbody2D() const { return m_Body2D; }
    const scripting::Ref<CharacterController>& get_characterController() const { return m_Controller; }
    Vector3 get_targetSyncPosition() const { return m_TargetPosition; }
    Vector3 get_targetSyncVelocity() const { return m_TargetVelocity; }
    Quaternion get_targetSyncRotation3D() const { return m_TargetRotation; }
    float get_targetSyncRotation2D() const { return m_TargetAngle2D; }
    float get_lastSyncTime() const { return m_LastReceiveTime; }

    // Stored settings.
    TransformSyncKind m_SyncKind = TransformSyncKind::Off;
    float m_SendInterval = 0.1f;
    RotationAxes m_RotationAxes = RotationAxes::XYZ;
    AngleCompression m_AngleCompression = AngleCompression::Uncompressed;
    bool m_SyncSpin = false;
    float m_MovementThreshold = 0.001f;
    float m_SnapThreshold = 5.0f;
    float m_InterpolateRotation = 1.0f;
    float m_InterpolateMovement = 1.0f;
    bool m_InterpolateFalling = true;

private:
    void CacheComponents();
    void WriteFields(const scripting::Ref<NetworkDataWriter>& writer);
    TransformSample ReadFields(const scripting::Ref<NetworkDataReader>& reader);
    // A refused (non-finite) sample changes nothing.
    bool ApplySample(const TransformSample& sample, bool initial);
    void ApplyBody3D(const TransformSample& sample, bool initial);
    void ApplyBody2D(const TransformSample& sample, bool initial);
    void ApplyController(const TransformSample& sample, bool initial);
    void RefreshLastSent();
    void DetectServerMovement();
    void InterpolateOnClient();

    scripting::Ref<Rigidbody> m_Body3D;
    scripting::Ref<Rigidbody2D> m_Body2D;
    scripting::Ref<CharacterController> m_Controller;
    Vector3 m_TargetPosition;
    Vector3 m_TargetVelocity;
    Vector3 m_FixedStepMovement;
    Quaternion m_TargetRotation = Quaternion::get_identity();
    Vector3 m_TargetSpin;
    float m_TargetAngle2D = 0.0f;
    float m_TargetSpin2D = 0.0f;
    float m_LastReceiveTime = 0.0f;
    float m_LastSendTime = 0.0f;
    Vector3 m_LastSentPosition;
    Quaternion m_LastSentRotation = Quaternion::get_identity();
    float m_LastSentAngle2D = 0.0f;
    float m_LastSentSquaredSpeed = 0.0f;
    scripting::Ref<NetworkDataWriter> m_OwnWriter;
};

// Shows the received target of its object's NetworkTransform as an object of its own and as lines.
class NetworkTransformVisualizer : public NetworkBehaviour
{
public:
    static constexpr const char* kLineShaderName = "Hidden/Internal-Colored";
    static constexpr const char* kLineZWriteName = "_ZWrite";

    NetworkTransformVisualizer();
    ~NetworkTransformVisualizer() override;

    void HandleClientStart() override;
    void HandleLocalPlayerStart() override;
    void OnDestroy();
    void FixedUpdate();
    void OnRenderObject();
    // Once a process; null when the shader is missing.
    static scripting::Ref<Material> EnsureLineMaterial();

    const scripting::Ref<GameObject>& VisualizerObject() const { return m_Visualizer; }

    scripting::Ref<GameObject> m_VisualizerPrefab;

private:
    bool OwnsItsTransform();

    scripting::Ref<NetworkTransform> m_NetworkTransform;
    scripting::Ref<GameObject> m_Visualizer;
};
} // namespace QuarnEngine::Networking
