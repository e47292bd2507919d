#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Physics/Collider.h"

struct AnimatorMotionRecord;

// What a move's hit report queues for delivery as "OnControllerColliderHit".
struct ControllerHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

// The collider that moves a character as an upright capsule through the kit's character controller
// instead of a rigid body. Every move returns the kit's collision flags (1 sides, 2 above, 4 below),
// measures a velocity, places the Transform and reports what it touched. Main thread.
class CharacterController : public Collider
{
    QUARN_DECLARE_OBJECT_CLASS(CharacterController, Collider)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 2;
    explicit CharacterController(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CharacterController() override;

    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void ResetFromContext() override;
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) override;
    void TransformChanged(int32_t mask) override;
    void UpdateStaticPose() override {}

    int32_t Move(const Vector3f& displacement);
    bool SimpleMove(const Vector3f& speed);
    void OnAnimatorMove(AnimatorMotionRecord& motion);
    bool IsGrounded() const { return (m_CollisionFlags & kKitControllerCollisionDown) != 0; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int32_t GetCollisionFlags() const { return m_CollisionFlags; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    KitController* GetKitController() const { return m_Controller; }

    // The kit capsule of the scaled size: radius and cylinder height.
    void GetScaledRadiusAndHeight(float& radius, float& cylinderHeight) const;
    bool ValidateSettings() const;

private:
    // The move's query pre-filter: the controller's own shape and what it ignores never stop it.
    class ContactFilter final : public KitQueryFilterCallback
    {
    public:
        int32_t preFilter(const KitFilterData& data, const KitShape* shape, const KitRigidActor* actor, uint32_t& hitFlags) override;
        int32_t postFilter(const KitFilterData&, const KitQueryHit&) override { return kKitHitBlock; }
        const KitShape* ownShape = nullptr;
        const CharacterController* owner = nullptr;
    };
    Vector3f WorldCenter() const;

    ContactFilter m_ContactFilter;
    KitController* m_Controller = nullptr;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_LastGroundedVelocity{0.0f, 0.0f, 0.0f};
    int32_t m_CollisionFlags = 0;
    double m_LastMoveTime = 0.0;
};

// The kit's controller manager for the scene: made at start-up, made again with the scene.
void CreateControllerManager();
void ReleaseControllerManager();
void RecreateControllerManager();
KitControllerManager* GetControllerManager();
// The script object "OnControllerColliderHit" carries, for a queued hit (null without script classes).
scripting::Ref<scripting::ScriptObject> CreateScriptControllerHit(CharacterController& controller, const ControllerHitRecord& hit);
