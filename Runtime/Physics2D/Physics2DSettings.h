#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class PhysicsMaterial2D;

// The solver values the settings compute for the physics library, in library units (radians for
// angles). The library build we link fixes most of them at compile time: only polygonRadius (the skin
// of every polygon, box, edge and chain shape the colliders make) and velocityThreshold (each
// fixture's restitution threshold) reach the simulation; the others are kept and reported.
struct Physics2DSolverValues
{
    float polygonRadius;
    float velocityThreshold;
    float maxLinearCorrection;
    float maxAngularCorrection;
    float maxTranslation;
    float maxTranslationSquared;
    float maxRotation;
    float maxRotationSquared;
    float baumgarte;
    float toiBaumgarte;
    float timeToSleep;
    float linearSleepTolerance;
    float angularSleepTolerance;
};

// The values in effect for the process: those of the last ApplySolverSettings, the library's own
// defaults before any.
const Physics2DSolverValues& GetPhysics2DSolverValues();

// The project's 2D physics configuration (global manager slot 16): gravity, default material, solver
// iterations and tuning values, query and callback switches, and the 32 x 32 layer collision matrix.
// Main thread only.
class Physics2DSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kLayerCount = 32;

    explicit Physics2DSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Physics2DSettings() override;

    // Start-up: the field rename, the empty-world reset after scene unloads, the world itself.
    static void InitializeClass();
    // Shutdown: the world goes.
    static void CleanupClass();

    // After a load: a stored iteration count or solver value a world step cannot run on is put right
    // as CheckConsistency does, with a warning naming the value stored and the value used; then the
    // world and the library get the values.
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    // Iteration counts into 1 to 100, the solver values into 0.0001 to 1000000 (the minimum
    // penetration into 0.0001 to 1; a value that is not a number takes the lower bound), silently.
    void CheckConsistency() override;

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity);
    // Gives the world the stored gravity; a non-zero gravity wakes the sleeping dynamic bodies it acts on.
    void ApplyGravity();
    // Computes the library's tuning values from the fields (see Physics2DSolverValues).
    void ApplySolverSettings();

    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    bool GetRaycastsStartInColliders() const { return m_RaycastsStartInColliders; }
    void SetRaycastsStartInColliders(bool start) { m_RaycastsStartInColliders = start; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    void SetChangeStopsCallbacks(bool stops) { m_ChangeStopsCallbacks = stops; }
    void SetDefaultMaterialInstanceID(int32_t instanceID) { m_DefaultMaterial.SetInstanceID(instanceID); }
    int32_t GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.GetInstanceID(); }

    // True when the bit of the second layer in the first layer's row is clear. Layers outside 0..31
    // are reported and answer false.
    bool GetIgnoreLayerCollision(int32_t firstLayer, int32_t secondLayer) const;
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // Direct access for tests and tools; the rows are used as stored.
    std::vector<uint32_t>& GetLayerCollisionMatrixForEdit() { return m_LayerCollisionMatrix; }

private:
    // Rows a stored matrix lacks become 0xFFFFFFFF (collide with everything); rows present keep their bits.
    void PadLayerCollisionMatrix();
    // The consistency rules; with tell, each value replaced is said.
    void MakeStoredValuesUsable(bool tell);

    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    // The tuning values as stored; ApplySolverSettings converts them.
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;   // degrees
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;       // degrees
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;  // degrees per second
    bool m_RaycastsHitTriggers;
    bool m_RaycastsStartInColliders;
    bool m_ChangeStopsCallbacks;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// The settings of global manager slot 16, or null.
Physics2DSettings* GetPhysics2DSettings();
