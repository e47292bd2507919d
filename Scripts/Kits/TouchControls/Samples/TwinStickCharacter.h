#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/Samples/SampleTexts.h"

namespace QuarnEngine
{
class Rigidbody;
class Transform;
} // namespace QuarnEngine

namespace Ruskel2
{
// A character that walks with one stick and aims with the other, relative to its camera: it turns to its
// aim (or, without one, to where it walks) and walks slower sideways and backward than forward.
class TwinStickCharacter : public QuarnEngine::ScriptBehaviour
{
public:
    void Start();
    void Update();
    void FixedUpdate();

    // Angles in degrees about the up axis, clockwise from the camera's forward; magnitudes 0 to 1.
    void SetInput(float moveAngle, float moveMagnitude, float aimAngle, float aimMagnitude);
    void SetInputFromAxes(const scripting::Ref<QuarnEngine::Transform>& camera, float moveX, float moveY, float aimX, float aimY);
    QuarnEngine::Vector3 GetLocalVelocity() const { return localMove * moveSpeed; }
    float GetFacingAngle() const { return facingAngle; }
    QuarnEngine::Vector3 GetWorldVelocity() const { return worldVelocity; }

    // Plane 0 is the horizontal plane (about y), 1 the x-y plane (about z), 2 the y-z plane (about x).
    static QuarnEngine::Vector3 AngleToVector(int32_t plane, float angle);
    static QuarnEngine::Vector3 RotateVector(int32_t plane, QuarnEngine::Vector3 v, float angle);

    scripting::Ref<QuarnEngine::Transform> cameraTransform;
    std::string moveXAxis = Texts::kSampleMoveX;
    std::string moveYAxis = Texts::kSampleMoveY;
    std::string aimXAxis = Texts::kSampleAimX;
    std::string aimYAxis = Texts::kSampleAimY;
    scripting::Ref<QuarnEngine::Rigidbody> body;
    float forwardSpeed = 10.0f;
    float sideSpeed = 6.0f;
    float backSpeed = 4.0f;
    float turnSpeed = 720.0f;
    float angleOffset = 0.0f;
    QuarnEngine::Vector3 gravity{0.0f, -2.0f, 0.0f};

private:
    QuarnEngine::Vector3 worldVelocity;
    QuarnEngine::Vector3 localMove;
    float moveSpeed = 0.0f;
    float lastMoveAngle = 0.0f;
    float facingAngle = 0.0f;
    float moveAngle = 0.0f;
    float moveMagnitude = 0.0f;
    float aimAngle = 0.0f;
    float aimMagnitude = 0.0f;
};
} // namespace Ruskel2
