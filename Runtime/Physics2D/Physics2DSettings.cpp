/*
 * Holds the project's 2D physics configuration and pushes it to the two places that use it: the
 * Box2D world, which gets the gravity, and a process-wide block of solver values read through
 * GetPhysics2DSolverValues. Stored data comes in through Transfer, and PostLoad then repairs the
 * fields, fills up the layer matrix and applies both groups, in that order. Repair works on the
 * fields alone, so a corrected or edited tuning value has no effect until ApplySolverSettings
 * runs. The class start-up and shutdown functions also create and destroy the physics world.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_common.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Physics2DSettings, kConcreteClass, .initialize = &Physics2DSettings::InitializeClass,
                             .cleanup = &Physics2DSettings::CleanupClass);

namespace
{
constexpr float kSettingsDegreesToRadians = 0.017453292f;
// Above zero, so a tuning value stored as zero or negative comes out of the clamp as a small
// positive number.
constexpr float kSettingsMinimumValue = 0.0001f;
constexpr float kSettingsMaximumValue = 1000000.0f;
// Every bit set: a row with this value ignores no layer.
constexpr uint32_t kSettingsAllLayers = 0xFFFFFFFFu;
constexpr int32_t kMaximumIterations = 100;

// The library's own values until the first ApplySolverSettings.
Physics2DSolverValues g_SolverValues{b2_polygonRadius,         1.0f,
                                     b2_maxLinearCorrection,   b2_maxAngularCorrection,
                                     b2_maxTranslation,        b2_maxTranslationSquared,
                                     b2_maxRotation,           b2_maxRotationSquared,
                                     b2_baumgarte,             b2_toiBaumgarte,
                                     b2_timeToSleep,           b2_linearSleepTolerance,
                                     b2_angularSleepTolerance};

// Limits the value to low..high. The test is written as a negated >= because every comparison with
// not-a-number is false, so such a value takes this branch, which value < low would miss. With the
// range 0.0001 to 1, a stored 5 gives 1, positive infinity gives 1 and -3 gives 0.0001.
float SettingsClamp(float value, float low, float high)
{
    // A stored value that is not a number takes the lower bound rather than poisoning the solver.
    if (!(value >= low))
        return low;
    return std::min(value, high);
}
}

// Returns a reference to the shared block, not a snapshot: a caller that keeps it sees the values
// change at the next ApplySolverSettings.
const Physics2DSolverValues& GetPhysics2DSolverValues() { return g_SolverValues; }

// The cast is unchecked, so the slot must hold a Physics2DSettings or nothing; a null entry stays
// null.
Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(GetGlobalManager(kPhysics2DSettingsSlot));
}

Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // The number and switch fields have no initialisers of their own and get their first values
    // here. The call also reaches ApplySolverSettings, so constructing an instance overwrites the
    // solver values of the whole process.
    ResetToDefaults();
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    // Transfer knows the switch only by its new name; the rename ties data stored under the old
    // name to it.
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GetEngineHookTable()->worldDestroyed.Register(&ResetPhysics2DWorldIfEmpty);
    CreatePhysics2DWorld();
}

void Physics2DSettings::CleanupClass()
{
    // Reverse order of InitializeClass: the world goes while the hook is still registered. The
    // hook must be unregistered with the same function that was registered.
    DestroyPhysics2DWorld();
    GetEngineHookTable()->worldDestroyed.Unregister(&ResetPhysics2DWorldIfEmpty);
}

// One function serves every transfer pass, so the order and the names used here define the stored
// layout. A field added, moved or renamed changes what existing data is read into.
template<class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // The three switches before this leave the position off a word boundary; the matrix rows that
    // follow are 32-bit values.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
}
IMPLEMENT_TRANSFER_PASSES(Physics2DSettings)

void Physics2DSettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    ApplySolverSettings();
    PadLayerCollisionMatrix();
}

// Only adds rows. A matrix stored with 20 rows keeps rows 0 to 19 and gains 20 to 31 with all bits
// set; one with 32 rows or more is left alone.
void Physics2DSettings::PadLayerCollisionMatrix()
{
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize(kLayerCount, kSettingsAllLayers);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    MakeStoredValuesUsable(false);
    // A stored matrix shorter than 32 rows would be read past its end by the layer test.
    PadLayerCollisionMatrix();
}

// Brings each field into its range in place. An iteration count of 0 becomes 1 and one of 5000
// becomes 100. Nothing is passed on to the world or the solver block here.
void Physics2DSettings::MakeStoredValuesUsable(bool tell)
{
    // Every world step runs this many iterations per island: a count in the millions stalls the frame.
    const char* const iterationRule = "An iteration count must be from 1 to 100.";
    ReplaceStoredValue(m_VelocityIterations, std::clamp(m_VelocityIterations, 1, kMaximumIterations), "m_VelocityIterations",
                       iterationRule, tell);
    ReplaceStoredValue(m_PositionIterations, std::clamp(m_PositionIterations, 1, kMaximumIterations), "m_PositionIterations",
                       iterationRule, tell);
    const char* const solverRule = "A solver value must be a number from 0.0001 to 1000000.";
    // The minimum penetration is the skin of every new polygon shape: not a number fails the
    // library's time-of-impact check, an infinite one never lets its sub-steps end.
    const char* const penetrationRule = "The minimum penetration for penalty must be a number from 0.0001 to 1.";
    // Each row points at a field of this object, so the loop below corrects the field itself. A
    // new tuning field needs a row here to be checked.
    const struct
    {
        float* value;
        const char* field;
        float maximum;
        const char* rule;
    } tuning[] = {
        {&m_VelocityThreshold, "m_VelocityThreshold", kSettingsMaximumValue, solverRule},
        {&m_MaxLinearCorrection, "m_MaxLinearCorrection", kSettingsMaximumValue, solverRule},
        {&m_MaxAngularCorrection, "m_MaxAngularCorrection", kSettingsMaximumValue, solverRule},
        {&m_MaxTranslationSpeed, "m_MaxTranslationSpeed", kSettingsMaximumValue, solverRule},
        {&m_MaxRotationSpeed, "m_MaxRotationSpeed", kSettingsMaximumValue, solverRule},
        {&m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty", 1.0f, penetrationRule},
        {&m_BaumgarteScale, "m_BaumgarteScale", kSettingsMaximumValue, solverRule},
        {&m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale", kSettingsMaximumValue, solverRule},
        {&m_TimeToSleep, "m_TimeToSleep", kSettingsMaximumValue, solverRule},
        {&m_LinearSleepTolerance, "m_LinearSleepTolerance", kSettingsMaximumValue, solverRule},
        {&m_AngularSleepTolerance, "m_AngularSleepTolerance", kSettingsMaximumValue, solverRule},
    };
    for (const auto& setting : tuning)
        ReplaceStoredValue(*setting.value, SettingsClamp(*setting.value, kSettingsMinimumValue, setting.maximum), setting.field,
                           setting.rule, tell);
    // A gravity that is not a finite number makes every body's position not a number at its first step.
    const char* const gravityRule = "Gravity must be a finite number.";
    // The axes are judged separately, so a good component survives a bad one: (infinity, -5)
    // becomes (0, -5).
    ReplaceStoredValue(m_Gravity.x, std::isfinite(m_Gravity.x) ? m_Gravity.x : 0.0f, "m_Gravity.x", gravityRule, tell);
    ReplaceStoredValue(m_Gravity.y, std::isfinite(m_Gravity.y) ? m_Gravity.y : -9.81f, "m_Gravity.y", gravityRule, tell);
}

void Physics2DSettings::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The player's loads run no consistency pass: the stored values a world step cannot run on are put
    // right here, and said.
    MakeStoredValuesUsable(true);
    PadLayerCollisionMatrix();
    // Both calls read the fields, so they have to follow the repair above; otherwise a gravity
    // that is not finite would reach the world.
    ApplyGravity();
    ApplySolverSettings();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    ApplyGravity();
}

// Without a world this does nothing and the gravity stays in the field, to be applied by a later
// call.
void Physics2DSettings::ApplyGravity()
{
    Physics2DWorld* world = GetPhysics2DWorld();
    if (world == nullptr || world->GetBox2DWorld() == nullptr)
        return;
    b2World& box2d = *world->GetBox2DWorld();
    box2d.SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity pulls on nothing, so sleeping bodies may stay asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // Box2D skips sleeping bodies when it steps, and setting the gravity wakes none: a body at
    // rest would hang in place under the new gravity. Static and kinematic bodies, and those with
    // a gravity scale of 0, are not moved by gravity and are left as they are.
    for (b2Body* body = box2d.GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
}

void Physics2DSettings::ApplySolverSettings()
{
    Physics2DSolverValues& values = g_SolverValues;
    values.polygonRadius = m_MinPenetrationForPenalty;
    values.velocityThreshold = m_VelocityThreshold;
    values.maxLinearCorrection = m_MaxLinearCorrection;
    values.maxAngularCorrection = m_MaxAngularCorrection * kSettingsDegreesToRadians;
    values.maxTranslation = m_MaxTranslationSpeed;
    values.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    values.maxRotation = m_MaxRotationSpeed * kSettingsDegreesToRadians;
    values.maxRotationSquared = values.maxRotation * values.maxRotation;
    values.baumgarte = m_BaumgarteScale;
    values.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    values.timeToSleep = m_TimeToSleep;
    values.linearSleepTolerance = m_LinearSleepTolerance;
    values.angularSleepTolerance = m_AngularSleepTolerance * kSettingsDegreesToRadians;
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t firstLayer, int32_t secondLayer) const
{
    // This has to come before the shift below, which is undefined for a negative count or one of
    // 32 and more.
    if (firstLayer < 0 || firstLayer >= kLayerCount || secondLayer < 0 || secondLayer >= kLayerCount)
    {
        ErrorString(FormatToString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    // Rows are padded after every load; an edited matrix that lost rows still reads as colliding.
    if (static_cast<size_t>(firstLayer) >= m_LayerCollisionMatrix.size())
        return false;
    // Only the first layer's row is consulted, so the answer for (3, 5) comes from bit 5 of row 3,
    // mask 32, and never from row 5. The unsigned 1 keeps the shift to bit 31 well defined.
    return (m_LayerCollisionMatrix[static_cast<size_t>(firstLayer)] & (1u << secondLayer)) == 0;
}
