/*
 * Checks the 2D physics settings: their defaults, the layer matrix, repair of stored values, older
 * field names, and how a change reaches the solver and the world. The loading tests fill an older
 * layout, turn it into a type tree and bytes, and read these by name into the live settings,
 * followed by the consistency pass, if wanted, and post-load. Results are looked for in the
 * settings' getters, in the solver values and in the world's gravity, since a value that stops at
 * the settings changes nothing in the simulation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The settings as an older build stored them: the callback switch under its first name, and whatever
// values and matrix rows a test gives.
class StoredPhysics2DSettings
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Physics2DSettings"; }

    Vector2f m_Gravity{0.0f, -2.0f};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    // Entry i is stored under entry i of kStoredTuningNames. Tests reach the minimum penetration
    // as [5] and the time to sleep as [8], so the two arrays must be reordered together.
    float m_Tuning[11] = {1.0f, 0.2f, 8.0f, 100.0f, 360.0f, 0.01f, 0.2f, 0.75f, 0.5f, 0.01f, 2.0f};
    // These three are the opposite of the fresh defaults, so a switch that the load misses keeps
    // its default and is noticed.
    bool m_RaycastsHitTriggers = false;
    bool m_RaycastsStartInColliders = false;
    bool m_DeleteStopsCallbacks = true;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

const char* const kStoredTuningNames[11] = {"m_VelocityThreshold", "m_MaxLinearCorrection", "m_MaxAngularCorrection",
                                            "m_MaxTranslationSpeed", "m_MaxRotationSpeed", "m_MinPenetrationForPenalty",
                                            "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep",
                                            "m_LinearSleepTolerance", "m_AngularSleepTolerance"};

template<class TransferFunction>
void StoredPhysics2DSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    for (int i = 0; i < 11; ++i)
        transfer.Transfer(m_Tuning[i], kStoredTuningNames[i]);
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Transfer(m_RaycastsStartInColliders, "m_RaycastsStartInColliders");
    transfer.Transfer(m_DeleteStopsCallbacks, "m_DeleteStopsCallbacks");
    // Three one-byte bools leave the position unaligned, so padding comes before the matrix.
    transfer.Align();
    // The 1 is a flag kept with the field. The layout test looks for that bit on the settings' own
    // matrix node.
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
}
IMPLEMENT_TRANSFER_PASSES(StoredPhysics2DSettings)


uint32_t Bits(float value)
{
    uint32_t bits;
    // Copying the bytes is the defined way to read a float's bits. Comparing bits is stricter than
    // ==, which takes 0 and -0 as equal.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}

// Adds to the shared physics fixture a way to load stored settings by the same steps as the
// engine.
class Physics2DSettingsTest : public Physics2DTest
{
protected:
    // Loads the stored layout into the settings as the persistent manager does: read, check (unless
    // the load is the player's, which runs no consistency pass), post-load.
    void Load(StoredPhysics2DSettings& stored, bool consistencyPass = true)
    {
        TypeTree tree;
        // The tree is made from the stored layout and not from the live settings, because it has
        // to describe the bytes as they were written.
        GenerateTypeTree(stored, tree);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(stored, bytes));
        ASSERT_TRUE(ReadObjectByNameFromVector(*m_Settings, bytes, tree));
        if (consistencyPass)
            m_Settings->CheckConsistency();
        // Post-load hands the loaded values on to the world, so it comes after any clamping by the
        // consistency pass.
        m_Settings->PostLoad(kPostLoadFromFile);
    }
};

TEST_F(Physics2DSettingsTest, FreshSettingsHoldTheDefaultsAndReportLibraryValues)
{
    // All bits clear means plain 0; a negative zero would have the top bit set.
    EXPECT_EQ(Bits(m_Settings->GetGravity().x), 0u);
    // The bits of -9.81f.
    EXPECT_EQ(Bits(m_Settings->GetGravity().y), 0xC11CF5C3u);
    EXPECT_EQ(m_Settings->GetVelocityIterations(), 8);
    EXPECT_EQ(m_Settings->GetPositionIterations(), 3);
    EXPECT_EQ(m_Settings->GetLayerCollisionMatrix(), std::vector<uint32_t>(32, 0xFFFFFFFFu));
    EXPECT_TRUE(m_Settings->GetRaycastsHitTriggers());
    EXPECT_TRUE(m_Settings->GetRaycastsStartInColliders());
    EXPECT_FALSE(m_Settings->GetChangeStopsCallbacks());
    EXPECT_EQ(m_Settings->GetDefaultMaterialInstanceID(), 0);

    const Physics2DSolverValues& values = GetPhysics2DSolverValues();
    // The bits of 0.01f, the default minimum penetration, which the solver uses as its polygon
    // radius.
    EXPECT_EQ(Bits(values.polygonRadius), 0x3C23D70Au);
    // Angles are set in degrees and handed to the solver in radians: 8 becomes 0.1396, 360 becomes
    // 6.2832 and 2 becomes 0.0349. The squares are kept ready as well, such as 100 * 100 = 10000.
    EXPECT_EQ(values.maxAngularCorrection, 0.13962634f);
    EXPECT_EQ(values.maxRotation, 6.2831855f);
    EXPECT_EQ(values.maxRotationSquared, 39.47842f);
    EXPECT_EQ(values.angularSleepTolerance, 0.034906585f);
    EXPECT_EQ(values.maxTranslationSquared, 10000.0f);
}

TEST_F(Physics2DSettingsTest, LayerTestReadsTheFirstLayersRowAndRefusesLayersOutOfRange)
{
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(0, 31));
    // Row 0 goes from 0xFFFFFFFF to 0x7FFFFFFF, so layer 0 ignores layer 31. Bit 0 of row 31 is
    // untouched, which is why the swapped question gets another answer.
    m_Settings->GetLayerCollisionMatrixForEdit()[0] &= ~(1u << 31);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(0, 31));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(31, 0)) << "the matrix is not made symmetric";

    // The pairs put a bad number on each side in turn, just below and just above the range 0 to
    // 31.
    const int32_t outOfRange[][2] = {{32, 0}, {0, -1}, {-1, 5}, {0, 32}};
    for (const auto& layers : outOfRange)
    {
        // A new capture for each pair, so that exactly one message can be expected.
        LogCapture log;
        EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(layers[0], layers[1])) << layers[0] << "," << layers[1];
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
        EXPECT_EQ(log.types[0], kLogTypeError);
    }
}

// Out-of-range values are clamped on every load. The consistency pass does it silently; the player's
// loads, which run none, do it after reading and tell each value replaced. Unclamped, a minimum
// penetration that is not a number fails the library's time-of-impact check, an infinite one or an
// iteration count in the millions stalls every step.
TEST_F(Physics2DSettingsTest, LoadingClampsOutOfRangeValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t velocityIterations;
        float minPenetration;
        float timeToSleep;
        int32_t expectedIterations;
        // The stored minimum penetration is checked where the solver reads it, as the polygon
        // radius.
        float expectedRadius;
        float expectedTimeToSleep;
        // Messages expected, in order, from a load without the consistency pass; empty when
        // nothing is replaced.
        std::vector<std::string> told;
    };
    const std::string iterations = "Physics2DSettings \"m_VelocityIterations\" stored as ";
    const std::string penetration = "Physics2DSettings \"m_MinPenetrationForPenalty\" stored as ";
    const std::string sleep = "Physics2DSettings \"m_TimeToSleep\" stored as ";
    // Too small becomes the lower limit and too large the upper, so an infinite penetration
    // becomes 1. A NaN fits neither way and goes to the lower limit, 0.0001. The last row is
    // wholly in range and must load unchanged and unannounced.
    const Case cases[] = {
        {0, 5.0f, 0.0f, 1, 1.0f, 0.0001f, // 0.0001 is 0x38D1B717
         {iterations + "0: An iteration count must be from 1 to 100. Using 1.",
          penetration + "5: The minimum penetration for penalty must be a number from 0.0001 to 1. Using 1.",
          sleep + "0: A solver value must be a number from 0.0001 to 1000000. Using 0.0001."}},
        {-5, 0.0f, 2e7f, 1, 0.0001f, 1000000.0f,
         {iterations + "-5: An iteration count must be from 1 to 100. Using 1.",
          penetration + "0: The minimum penetration for penalty must be a number from 0.0001 to 1. Using 0.0001.",
          sleep + "2e+07: A solver value must be a number from 0.0001 to 1000000. Using 1e+06."}},
        {1000000, nan, nan, 100, 0.0001f, 0.0001f,
         {iterations + "1000000: An iteration count must be from 1 to 100. Using 100.",
          penetration + "nan: The minimum penetration for penalty must be a number from 0.0001 to 1. Using 0.0001.",
          sleep + "nan: A solver value must be a number from 0.0001 to 1000000. Using 0.0001."}},
        {8, std::numeric_limits<float>::infinity(), 0.5f, 8, 1.0f, 0.5f,
         {penetration + "inf: The minimum penetration for penalty must be a number from 0.0001 to 1. Using 1."}},
        {12, 0.05f, 0.25f, 12, 0.05f, 0.25f, {}},
    };
    for (const Case& c : cases)
    {
        // Both ways of loading must end with the same values and differ in the messages alone.
        for (const bool consistencyPass : {true, false})
        {
            SCOPED_TRACE(::testing::Message() << c.velocityIterations << ", " << c.minPenetration << ", " << c.timeToSleep
                                              << (consistencyPass ? ", after a consistency pass" : ", as the player loads"));
            StoredPhysics2DSettings stored;
            stored.m_VelocityIterations = c.velocityIterations;
            stored.m_Tuning[5] = c.minPenetration;
            stored.m_Tuning[8] = c.timeToSleep;
            // A full matrix, so that the case's own three values are the ones in need of repair.
            stored.m_LayerCollisionMatrix.assign(32, 0xFFFFFFFFu);
            LogCapture log;
            Load(stored, consistencyPass);
            EXPECT_EQ(m_Settings->GetVelocityIterations(), c.expectedIterations);
            EXPECT_EQ(GetPhysics2DSolverValues().polygonRadius, c.expectedRadius);
            EXPECT_EQ(GetPhysics2DSolverValues().timeToSleep, c.expectedTimeToSleep);
            // The whole list is compared, so an extra message or a changed order fails too.
            EXPECT_EQ(log.messages, consistencyPass ? std::vector<std::string>{} : c.told);
        }
    }
}

TEST_F(Physics2DSettingsTest, AStoredGravityThatIsNotAFiniteNumberIsToldAndReplacedAsThePlayerLoads)
{
    StoredPhysics2DSettings stored;
    // The coordinates are replaced separately, each by its own default: the infinite x becomes 0
    // and the NaN in y becomes -9.81.
    stored.m_Gravity = Vector2f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN());
    stored.m_LayerCollisionMatrix.assign(32, 0xFFFFFFFFu);
    LogCapture log;
    Load(stored, false);
    const std::vector<std::string> told = {
        "Physics2DSettings \"m_Gravity.x\" stored as inf: Gravity must be a finite number. Using 0.",
        "Physics2DSettings \"m_Gravity.y\" stored as nan: Gravity must be a finite number. Using -9.81."};
    EXPECT_EQ(log.messages, told);
    EXPECT_EQ(m_Settings->GetGravity().x, 0.0f);
    EXPECT_EQ(m_Settings->GetGravity().y, -9.81f);
    // The world must receive the repaired gravity, not the stored one.
    EXPECT_EQ(World().GetGravity(), b2Vec2(0.0f, -9.81f));
}

TEST_F(Physics2DSettingsTest, OldFileLoadsTheRenamedSwitchGravityAndPadsAShortMatrix)
{
    StoredPhysics2DSettings stored;
    // Three rows, in which layers 0, 1 and 2 collide with themselves alone. The other 29 are
    // missing and have to be filled in.
    stored.m_LayerCollisionMatrix = {0x1u, 0x2u, 0x4u};
    Load(stored);
    EXPECT_TRUE(m_Settings->GetChangeStopsCallbacks()) << "m_DeleteStopsCallbacks is the old name";
    EXPECT_FALSE(m_Settings->GetRaycastsHitTriggers());
    std::vector<uint32_t> expected(32, 0xFFFFFFFFu);
    expected[0] = 0x1u;
    expected[1] = 0x2u;
    expected[2] = 0x4u;
    EXPECT_EQ(m_Settings->GetLayerCollisionMatrix(), expected);
    // Row 0 is 0x1, so bit 1 is clear and the pair is ignored.
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(0, 1));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(31, 30)) << "a padded row collides with everything";
    EXPECT_EQ(World().GetGravity().y, -2.0f) << "post-load gives the world the loaded gravity";
}

TEST_F(Physics2DSettingsTest, ResetKeepsTheMatrixRowsItHas)
{
    // Cuts the matrix down to one row with a pattern of its own. The reset must add the 31 missing
    // rows and leave this one alone.
    m_Settings->GetLayerCollisionMatrixForEdit() = {0x5u};
    m_Settings->ResetToDefaults();
    ASSERT_EQ(m_Settings->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(m_Settings->GetLayerCollisionMatrix()[0], 0x5u);
    EXPECT_EQ(m_Settings->GetLayerCollisionMatrix()[31], 0xFFFFFFFFu);
}

TEST_F(Physics2DSettingsTest, GravityWakesOnlySleepingDynamicBodiesItActsOn)
{
    Rigidbody2D& falling = MakeBody("Falling", Vector3f(0.0f, 0.0f, 0.0f));
    // The bodies stand 3 apart, so none can be woken by touching another.
    Rigidbody2D& floating = MakeBody("Floating", Vector3f(3.0f, 0.0f, 0.0f));
    floating.SetGravityScale(0.0f);
    Rigidbody2D& kinematic = MakeBody("Kinematic", Vector3f(6.0f, 0.0f, 0.0f));
    kinematic.SetIsKinematic(true);
    for (Rigidbody2D* body : {&falling, &floating, &kinematic})
        body->SetSleeping(true);

    // The gravity does change here, but zero gravity moves nothing, so there is no reason to wake
    // a body.
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_EQ(World().GetGravity(), b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(falling.IsSleeping());
    EXPECT_TRUE(floating.IsSleeping());
    EXPECT_TRUE(kinematic.IsSleeping());

    // Now the first body would fall, so it wakes. The second has a gravity scale of 0 and the
    // third is kinematic, so gravity moves neither.
    m_Settings->SetGravity(Vector2f(0.0f, -1.0f));
    EXPECT_EQ(World().GetGravity(), b2Vec2(0.0f, -1.0f));
    EXPECT_FALSE(falling.IsSleeping());
    EXPECT_TRUE(floating.IsSleeping());
    EXPECT_TRUE(kinematic.IsSleeping());
}

TEST_F(Physics2DSettingsTest, StoredLayoutMatchesTheFieldOrderAndTypes)
{
    TypeTree tree;
    GenerateTypeTree(*m_Settings, tree);
    std::vector<std::string> names;
    TypeTreeIterator matrix;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        names.push_back(child.NameString());
        // Overwritten on each pass, so after the loop it stands on the last field, the layer
        // matrix.
        matrix = child;
    }
    const std::vector<std::string> expected = {
        "m_Gravity", "m_DefaultMaterial", "m_VelocityIterations", "m_PositionIterations", "m_VelocityThreshold",
        "m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed", "m_MaxRotationSpeed",
        "m_MinPenetrationForPenalty", "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep",
        "m_LinearSleepTolerance", "m_AngularSleepTolerance", "m_RaycastsHitTriggers", "m_RaycastsStartInColliders",
        "m_ChangeStopsCallbacks", "m_LayerCollisionMatrix"};
    // Names are compared in order, so a field that is moved, added or renamed fails here. The
    // callback switch appears under its present name, while loading still takes the old one.
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(matrix.TypeString(), "vector");
    EXPECT_EQ(matrix.Node().m_MetaFlag & 1u, 1u);
    const TypeTreeIterator array = matrix.FirstChild();
    EXPECT_STREQ(array.NameString(), "Array");
    // The second child of the array node describes one element, here a matrix row of 32 layer
    // bits.
    EXPECT_STREQ(array.FirstChild().NextSibling().NameString(), "data");
    EXPECT_STREQ(array.FirstChild().NextSibling().TypeString(), "unsigned int");
}
