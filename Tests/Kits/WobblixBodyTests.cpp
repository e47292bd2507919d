// The soft body on the headless player with real 2D and 3D physics: the layouts its start builds, their springs,
// mass and collision exclusions, the refused grids and meshes, enabling and disabling, and following the
// central point while the points fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Joint.h"
#include "Scripts/Engine/Joint2D.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "WobblixTestSupport.h"

namespace wobblixtest
{
namespace
{
using scripting::Ref;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Wobblix::WobblixMassMode;
using Wobblix::WobblixPointRecord;
using Wobblix::WobblixShape;

// Every test starts a player of its own, so points, joints and log entries of one test can't reach
// the next.
class WobblixBodyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override { harness.Stop(); }

    // A body on a new object, configured before its start, which the next frame runs.
    Ref<BoxWobblix> MakeBody(const std::function<void(BoxWobblix&)>& configure = nullptr, Vector3 position = Vector3(0.0f, 0.0f, 0.0f))
    {
        // The position is set before the component is added, and the settings before the frame is
        // stepped, because the body builds its points in its start from what it finds then. A
        // setting changed after MakeBody returns comes too late for the layout.
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Blob");
        owner->get_transform()->set_position(position);
        Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
        EXPECT_TRUE(body);
        body->use2DPhysics = true;
        // Without gravity a body stays where it was built; the falling test turns it back on.
        body->gravityScale = 0.0f;
        // This runs after the two defaults above, so a test can override them, as the 3D and
        // falling tests do. An empty function is allowed and leaves the body as it is.
        if (configure)
            configure(*body);
        harness.StepFrame();
        return body;
    }
    // This counts the joints on the point's own object. A spring that another point holds to this
    // one is not included, so summing over the points counts each spring once. The record must not
    // be a placeholder, as those have no object to ask.
    static int SpringsOn(const Ref<WobblixPointRecord>& record)
    {
        return record->GetGameObject()->GetComponents<QuarnEngine::SpringJoint2D>()->Length();
    }
    static Vector3 PositionOf(const Ref<WobblixPointRecord>& record) { return record->transform->get_position(); }

    SceneHarness harness;
};

TEST_F(WobblixBodyTest, DefaultCircleBuildsACentreAndARingJoinedToIt)
{
    for (bool neighbours : {false, true})
    {
        SCOPED_TRACE(neighbours ? "with neighbours" : "hub only");
        // The body of the first round is still in the scene. Ten units between them keep the two
        // sets of points from touching.
        const float x = neighbours ? 13.0f : 3.0f;
        Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) { b.joinNeighbours = neighbours; }, Vector3(x, 4.0f, 0.0f));
        ASSERT_TRUE(body->get_points());
        ASSERT_EQ(body->get_points()->Count(), 9);
        EXPECT_EQ(body->IndexOfCentralPoint(), 0);
        EXPECT_EQ(body->get_centralPoint()->GetGameObject()->get_name(), std::string("Blob") + FsmStoredNames::kSoftBodyCentralSuffix);
        // The number in a point's name is its index in the list, counting the centre as 0.
        EXPECT_EQ(body->get_points()->Get(3)->GetGameObject()->get_name(), std::string("Blob") + FsmStoredNames::kSoftBodyPointSeparator + "3");
        EXPECT_EQ(body->GetPointHolder()->get_name(), std::string("Blob") + FsmStoredNames::kSoftBodyHolderSuffix);
        EXPECT_EQ(SpringsOn(body->get_points()->Get(0)), 0) << "the springs sit on the ring points";
        // Image 2 wide: radius 2 x 0.25 = 0.5, ring radius 1 moved inward by the radius.
        for (int32_t i = 1; i <= 8; ++i)
        {
            const Ref<WobblixPointRecord> record = body->get_points()->Get(i);
            EXPECT_FLOAT_EQ(record->GetRadius(), 0.5f);
            // Point 1 sits at angle 0 and the rest follow counter-clockwise in steps of 45
            // degrees. Point 3, for example, is at 90 degrees, straight above the centre at y =
            // 4.5.
            const float angle = static_cast<float>(i - 1) * 6.28318530718f / 8.0f;
            EXPECT_NEAR(PositionOf(record).x, x + 0.5f * std::cos(angle), 1e-5f) << i;
            EXPECT_NEAR(PositionOf(record).y, 4.0f + 0.5f * std::sin(angle), 1e-5f) << i;
            // 2 -> 1, ..., 8 -> 7 sit on the later point, 8 -> 1 on point 8.
            const int expected = !neighbours ? 1 : (i == 1 ? 1 : (i == 8 ? 3 : 2));
            // Every ring point holds its spring to the centre. The neighbour joins add none to
            // point 1, one to points 2 to 7 and two to point 8, which also closes the ring: 16
            // springs in all, 8 to the centre and 8 around.
            EXPECT_EQ(SpringsOn(record), expected) << i;
            EXPECT_TRUE(static_cast<int32_t>(record->body2D->get_constraints()) & 4) << "ring points never turn";
        }
    }
}

TEST_F(WobblixBodyTest, MassIsSharedOutOrGivenToEveryPoint)
{
    struct Case
    {
        WobblixMassMode mode;
        float expected;
    };
    // The mass is left at its default of 1. Total divides it among the nine points, the centre
    // included, while PerPoint gives each the full 1.
    for (const Case& c : {Case{WobblixMassMode::Total, 1.0f / 9.0f}, Case{WobblixMassMode::PerPoint, 1.0f}})
    {
        Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) {
            b.massMode = c.mode;
            b.gravityScale = 0.5f;
            b.drag = 0.25f;
        });
        ASSERT_EQ(body->get_points()->Count(), 9);
        for (const Ref<WobblixPointRecord>& record : *body->get_points())
        {
            EXPECT_FLOAT_EQ(record->body2D->get_mass(), c.expected);
            EXPECT_FLOAT_EQ(record->body2D->get_gravityScale(), 0.5f);
            EXPECT_FLOAT_EQ(record->body2D->get_drag(), 0.25f);
            // Angular drag isn't configured here, so this pins the value a point gets without
            // being asked.
            EXPECT_FLOAT_EQ(record->body2D->get_angularDrag(), 0.05f);
        }
    }
}

TEST_F(WobblixBodyTest, GridLeavesGapsInOddRowsAndCentresOnTheMiddleSlot)
{
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) { b.shape = WobblixShape::Grid; });
    ASSERT_EQ(body->get_points()->Count(), 16);
    // Slots are numbered row by row, four to a row. 7 and 15 are therefore the last slots of rows
    // 1 and 3, which hold a placeholder so that the numbering stays regular.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(body->get_points()->Get(i)->isPlaceholder, i == 7 || i == 15) << i;
    // Slot 10 is row 2, column 2. It lies in an even row, so it is a real point.
    EXPECT_EQ(body->IndexOfCentralPoint(), 10);
    EXPECT_FALSE(body->get_points()->Get(7)->GetGameObject());
    int springs = 0;
    // Gaps are passed over before SpringsOn, which would ask a null object for its joints. The sum
    // is 18.
    for (const Ref<WobblixPointRecord>& record : *body->get_points())
        springs += record->isPlaceholder ? 0 : SpringsOn(record);
    // Verticals: 12 pairs less the 3 that touch a gap; diagonals: 2 per even row, 3 in the odd row; and
    // each even row's last point to the row above's last real one. No joins along a row.
    EXPECT_EQ(springs, 9 + 4 + 3 + 2);
}

TEST_F(WobblixBodyTest, GridsWithoutAMiddlePointAreRefusedWithOneError)
{
    struct Case
    {
        int32_t columns;
        int32_t rows;
    };
    // The first three have fewer than two slots along a side, which leaves no spacing to divide
    // the image by. In 2 x 2 the middle slot is 3 and in 2 x 6 it is 7, both the last slot of an
    // odd row and so a gap.
    for (const Case& c : {Case{1, 4}, Case{4, 1}, Case{0, 0}, Case{2, 2}, Case{2, 6}})
    {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        harness.Log().ExpectError("has no middle point");
        Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) {
            b.shape = WobblixShape::Grid;
            b.gridColumns = c.columns;
            b.gridRows = c.rows;
        });
        EXPECT_EQ(harness.Log().CountContaining("has no middle point"), 1u);
        EXPECT_TRUE(harness.Log().CheckErrors());
        // Clearing the log after its errors are checked lets the next case expect a count of
        // exactly 1 again.
        harness.Log().Clear();
        EXPECT_EQ(body->get_points()->Count(), 0) << "no points, so no NaN positions reach physics";
        EXPECT_FALSE(body->get_centralPoint());
        // The refused body keeps running for two more frames, so its updates must cope with having
        // neither points nor a central point.
        harness.StepFrames(2);
    }
    // Two columns with an even half of the rows keep their middle point.
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) {
        b.shape = WobblixShape::Grid;
        b.gridColumns = 2;
        b.gridRows = 4;
    });
    EXPECT_EQ(body->get_points()->Count(), 8);
    // Slot 5 is row 2, column 1, in an even row and so not a gap. The count of 8 includes the
    // placeholders at 3 and 7.
    EXPECT_EQ(body->IndexOfCentralPoint(), 5);
}

TEST_F(WobblixBodyTest, RectangleAndTriangleJoinTheirOutlineInOrder)
{
    struct Case
    {
        WobblixShape shape;
        std::vector<Vector2> corners;
        std::vector<int> springs;
    };
    // Image 2 x 2: corners at 2 x (0.5 - 0.25) = 0.5 from the centre.
    const Case cases[] = {
        {WobblixShape::Rectangle, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, {0, 2, 2, 2, 2}},
        {WobblixShape::Triangle, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}}, {0, 2, 2, 2}},
    };
    // Each body is built 10 units right of the last, and x is compared relative to that, so the
    // same corner table serves wherever the body stands.
    float left = 0.0f;
    for (const Case& c : cases)
    {
        Ref<BoxWobblix> body = MakeBody(
            [&](BoxWobblix& b) {
                b.shape = c.shape;
                b.joinNeighbours = true;
            },
            Vector3(left, 0.0f, 0.0f));
        ASSERT_EQ(body->get_points()->Count(), static_cast<int32_t>(c.corners.size() + 1));
        for (size_t i = 0; i < c.corners.size(); ++i)
        {
            const Vector3 at = PositionOf(body->get_points()->Get(static_cast<int32_t>(i + 1)));
            EXPECT_NEAR(at.x - left, c.corners[i].x, 1e-5f) << i;
            EXPECT_NEAR(at.y, c.corners[i].y, 1e-5f) << i;
        }
        // Every corner holds two springs, one to the centre and one to a neighbour. Unlike on the
        // circle, the joins are spread evenly, so the first corner has as many as the last. The 0
        // at the front is the centre, which holds none.
        for (size_t i = 0; i < c.springs.size(); ++i)
            EXPECT_EQ(SpringsOn(body->get_points()->Get(static_cast<int32_t>(i))), c.springs[i]) << i;
        left += 10.0f;
    }
}

TEST_F(WobblixBodyTest, CustomWithOneEntryBuildsOnlyTheCentralPoint)
{
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) {
        b.shape = WobblixShape::Custom;
        b.joinNeighbours = true;
    });
    // The lone entry becomes the centre itself, so there is nothing to join it to, even with
    // neighbour joins switched on. The lists were not touched by the test and still have to agree
    // in length with the points.
    ASSERT_EQ(body->get_points()->Count(), 1);
    EXPECT_EQ(body->IndexOfCentralPoint(), 0);
    EXPECT_EQ(SpringsOn(body->get_points()->Get(0)), 0);
    ASSERT_TRUE(body->customKinematic);
    EXPECT_EQ(body->customKinematic->Count(), 1);
    EXPECT_FLOAT_EQ(body->get_points()->Get(0)->GetRadius(), 1.0f);
}

TEST_F(WobblixBodyTest, ABodyRotatedAtStartIsBuiltFlatThenTurnedAboutItsPosition)
{
    // Turned by 30 degrees about (1, 1), point 1 moves from (1.5, 1) to about (1.433, 1.25).
    // Building in already rotated axes and then turning again would put it at 60 degrees instead.
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) { b.get_transform()->set_eulerAngles(Vector3(0.0f, 0.0f, 30.0f)); }, Vector3(1.0f, 1.0f, 0.0f));
    ASSERT_EQ(body->get_points()->Count(), 9);
    const float radians = 30.0f * 3.14159265358979f / 180.0f;
    const Vector3 first = PositionOf(body->get_points()->Get(1));
    EXPECT_NEAR(first.x, 1.0f + 0.5f * std::cos(radians), 1e-5f);
    EXPECT_NEAR(first.y, 1.0f + 0.5f * std::sin(radians), 1e-5f);
    EXPECT_NEAR(body->get_centralPoint()->transform->get_eulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(WobblixBodyTest, DisablingAndEnablingSwitchesThePointsAndKeepsThemApart)
{
    Ref<BoxWobblix> body = MakeBody();
    const Ref<QuarnEngine::GameObject> holder = body->GetPointHolder();
    // The switch takes effect within the call: the checks follow without a frame in between.
    body->set_enabled(false);
    EXPECT_FALSE(holder->get_activeSelf());
    EXPECT_FALSE(body->get_points()->Get(2)->GetGameObject()->get_activeInHierarchy());
    body->set_enabled(true);
    EXPECT_TRUE(holder->get_activeSelf());
    // The points overlap their neighbours (radius 0.5, 0.38 apart); with the exclusions restored the
    // springs hold them at rest instead of pushing them out.
    const Vector3 before = PositionOf(body->get_points()->Get(1));
    // Gravity is 0 here, so any movement would come from the overlap. Neighbours 0.38 apart with
    // radii adding up to 1 would be thrown out at once if one pair had lost its exclusion.
    harness.StepFrames(10);
    const Vector3 after = PositionOf(body->get_points()->Get(1));
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);

    // The holder is an object of its own, not destroyed along with the body's object by the
    // engine, so the body has to do it. Destruction is deferred, hence the frames before the
    // check.
    QuarnEngine::Object::Destroy(body->get_gameObject());
    harness.StepFrames(2);
    // The reference held here is still not null after the object is destroyed. The engine's own
    // test for a live object is needed to see the difference.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(holder))) << "the body destroys its points";
}

TEST_F(WobblixBodyTest, TheBodyFollowsItsCentralPointAsThePointsFall)
{
    Ref<BoxWobblix> body = MakeBody(
        [](BoxWobblix& b) {
            // An offset other than zero shows that the body subtracts it: one that merely copied
            // the centre's position would end up 0.25 too far right.
            b.centralOffset = Vector2(0.25f, 0.0f);
            b.gravityScale = 1.0f;
        },
        Vector3(0.0f, 5.0f, 0.0f));
    ASSERT_EQ(body->get_points()->Count(), 9);
    harness.StepFrames(20);
    const Vector3 central = PositionOf(body->get_centralPoint());
    EXPECT_LT(central.y, 4.5f) << "gravity moved the points";
    const Vector3 own = body->get_transform()->get_position();
    EXPECT_NEAR(own.x, central.x - 0.25f, 1e-4f);
    EXPECT_NEAR(own.y, central.y, 1e-4f);
    // The springs keep the ring around the centre while it falls.
    const Vector3 ring = PositionOf(body->get_points()->Get(1));
    EXPECT_NEAR(ring.x - central.x, 0.25f, 0.05f) << "ring point 0.5 right of the body, the centre 0.25";
    EXPECT_NEAR(ring.y - central.y, 0.0f, 0.05f);
}

// The body's points get their mass after their springs are made; the springs must still swing at the
// configured frequency for that mass. A point hanging from a kinematic centre on a critically damped
// spring of f hertz settles g / (2 pi f)^2 below its rest place, whatever the mass, plus the 0.005 that
// the spring's length 0 is raised to.
TEST_F(WobblixBodyTest, AHangingPointSagsAsItsSpringFrequencyGivesForTheMassItEndsWith)
{
    constexpr float kFrequency = 2.0f;
    const float omega = 2.0f * 3.14159265f * kFrequency;
    // At 2 hertz omega is about 12.57, so the sag is 9.81 / 157.9 = 0.062, and 0.067 with the
    // added length.
    const float expectedSag = 9.81f / (omega * omega) + 0.005f;
    struct Case
    {
        WobblixMassMode mode;
        float mass;
    };
    float x = 0.0f;
    // Total 8 over two points gives each 4, the same as the first case by another route, and 0.25
    // tests a light point. A spring tuned for mass 1 would let a mass of 4 sink four times as far,
    // about 0.25.
    for (const Case& c : {Case{WobblixMassMode::PerPoint, 4.0f}, Case{WobblixMassMode::Total, 8.0f}, Case{WobblixMassMode::PerPoint, 0.25f}})
    {
        SCOPED_TRACE(std::string(c.mode == WobblixMassMode::Total ? "total " : "per point ") + std::to_string(c.mass));
        x += 10.0f;
        Ref<BoxWobblix> body = MakeBody(
            [&](BoxWobblix& b) {
                b.shape = WobblixShape::Custom;
                b.customPositions = Wobblix::WobblixVector3List::New();
                b.customRadii = Wobblix::WobblixFloatList::New();
                b.customKinematic = Wobblix::WobblixBoolList::New();
                // The three lists run in parallel and need one entry per point. The first entry is
                // the centre, made kinematic so that it holds still while the second hangs 1.5
                // below it.
                for (float y : {0.0f, -1.5f})
                {
                    b.customPositions->Add(Vector3(0.0f, y, 0.0f));
                    b.customRadii->Add(0.25f);
                    b.customKinematic->Add(y == 0.0f);
                }
                b.massMode = c.mode;
                b.mass = c.mass;
                b.gravityScale = 1.0f;
                b.springStiffness = kFrequency;
                b.springDamping = 1.0f;
            },
            Vector3(x, 5.0f, 0.0f));
        ASSERT_EQ(body->get_points()->Count(), 2);
        // The springs start at rest without load, so the point needs these frames to sink and
        // settle before its height means anything.
        harness.StepFrames(200);
        const Vector3 centre = PositionOf(body->get_points()->Get(0));
        const Vector3 hanging = PositionOf(body->get_points()->Get(1));
        EXPECT_NEAR(centre.y - hanging.y - 1.5f, expectedSag, expectedSag * 0.05f);
        EXPECT_NEAR(hanging.x, centre.x, 1e-3f);
    }
}

// Without use2DPhysics the points are 3D bodies with sphere colliders on spring joints. They never leave
// the image's plane: z position and the x and y rotations are frozen, and the z rotation too where asked.
TEST_F(WobblixBodyTest, A3DCircleBuildsSpherePointsOnSpringJointsKeptInTheImagesPlane)
{
    Ref<BoxWobblix> body = MakeBody(
        [](BoxWobblix& b) {
            b.use2DPhysics = false;
            // The centre's rotation is left free so that its constraints differ from the ring's:
            // 56 for the centre, 120 with the z rotation frozen as well.
            b.lockCentralRotation = false;
            b.centralKinematic = true;
            b.massMode = WobblixMassMode::Total;
            b.drag = 0.25f;
            b.springStiffness = 7.0f;
        },
        Vector3(3.0f, 4.0f, 0.0f));
    ASSERT_EQ(body->get_points()->Count(), 9);
    const Ref<WobblixPointRecord> central = body->get_centralPoint();
    ASSERT_TRUE(central && central->body3D);
    EXPECT_TRUE(central->body3D->get_isKinematic());
    EXPECT_EQ(static_cast<int32_t>(central->body3D->get_constraints()), 8 + 16 + 32) << "the central point may turn about z";
    std::vector<Collider*> colliders;
    for (int32_t i = 0; i < 9; ++i)
    {
        const Ref<WobblixPointRecord> record = body->get_points()->Get(i);
        ASSERT_TRUE(record->body3D && record->collider3D) << i;
        // A record holds either the 3D pair or the 2D pair, so code that handles points has to
        // check which one is set.
        EXPECT_FALSE(record->body2D || record->collider2D) << i;
        EXPECT_FLOAT_EQ(record->GetRadius(), 0.5f) << i;
        EXPECT_FLOAT_EQ(record->body3D->get_mass(), 1.0f / 9.0f) << i;
        EXPECT_FLOAT_EQ(record->body3D->get_drag(), 0.25f) << i;
        // Whether two colliders ignore each other is asked of the native collider behind the
        // script object, so that is what gets collected.
        colliders.push_back(static_cast<Collider*>(GetWrapperCachedPtr(record->collider3D.Get())));
        if (i == 0)
            continue;
        EXPECT_EQ(static_cast<int32_t>(record->body3D->get_constraints()), 8 + 16 + 32 + 64) << "ring points never turn";
        const Ref<QuarnEngine::ComponentArray<QuarnEngine::SpringJoint>> springs = record->GetGameObject()->GetComponents<QuarnEngine::SpringJoint>();
        ASSERT_EQ(springs->Length(), 1) << i;
        // The point's offset from the central one when it was built, which is also its rest offset.
        const Vector3 anchor = (*springs)[0]->get_connectedAnchor();
        EXPECT_NEAR(anchor.x, record->restOffset.x, 1e-5f) << i;
        EXPECT_NEAR(anchor.y, record->restOffset.y, 1e-5f) << i;
        EXPECT_NEAR(anchor.get_magnitude(), 0.5f, 1e-5f) << i;
    }
    // All 72 ordered pairs are asked, so an exclusion known to just one of the two colliders fails
    // as well.
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = 0; j < colliders.size(); ++j)
        {
            if (i != j)
                EXPECT_TRUE(colliders[i]->IsIgnoring(colliders[j])) << i << " " << j;
        }
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// A 3D body falls in the world's gravity, lands on a box, reports its points' 3D contacts to the body's
// object and counts as grounded on the ground's layer only.
TEST_F(WobblixBodyTest, A3DBodyFallsOntoTheGroundReportsItsContactsAndIsGroundedThere)
{
    constexpr int32_t kGround = 8;
    Ref<QuarnEngine::GameObject> ground = QuarnEngine::GameObject::New("Ground");
    ground->set_layer(kGround);
    // The box is centred at -3 and 1 high, so its top is at -2.5 and a point of radius 0.5 comes
    // to rest with its centre at -2.
    ground->get_transform()->set_position(Vector3(0.0f, -3.0f, 0.0f));
    ground->AddComponent<QuarnEngine::BoxCollider>()->set_size(Vector3(20.0f, 1.0f, 4.0f));
    Ref<QuarnEngine::GameObject> blob = QuarnEngine::GameObject::New("Blob");
    // The body is put together by hand because MakeBody would switch to 2D without gravity and
    // start it at once. The notes have to be on the same object before the first contact, since
    // that is where contacts are reported.
    Ref<ContactNotes> notes = blob->AddComponent<ContactNotes>();
    Ref<BoxWobblix> body = blob->AddComponent<BoxWobblix>();
    body->use2DPhysics = false;
    harness.StepFrame();
    ASSERT_EQ(body->get_points()->Count(), 9);
    // After its first frame the body is built but still well above the ground, so being near the
    // right layer is not enough. IsGrounded takes a layer mask, hence the shift: layer 8 is 1 << 8
    // = 256.
    EXPECT_FALSE(body->IsGrounded(1 << kGround, 1));
    harness.StepFrames(90);
    EXPECT_TRUE(body->IsGrounded(1 << kGround, 1));
    EXPECT_FALSE(body->IsGrounded(1 << (kGround + 1), 1));
    float lowest = 1e9f;
    for (const Ref<WobblixPointRecord>& record : *body->get_points())
    {
        // The comparison is this strict because the z position is frozen; a contact must not push
        // a point out of the plane.
        EXPECT_FLOAT_EQ(PositionOf(record).z, 0.0f);
        lowest = std::min(lowest, PositionOf(record).y);
    }
    EXPECT_NEAR(lowest, -2.5f + 0.5f, 0.05f) << "the lowest point rests on the ground's top";
    EXPECT_LT(blob->get_transform()->get_position().y, -1.0f) << "the body follows its central point down";
    ASSERT_FALSE(notes->notes.empty());
    // The first note must be the message at index 0 of the stored names. The loop after it makes
    // sure that no 2D message is sent for a 3D body.
    EXPECT_EQ(notes->notes.front().message, FsmStoredNames::kSoftBodyContactMessages[0]);
    for (const ContactNotes::Note& note : notes->notes)
        EXPECT_EQ(note.message.find("2D"), std::string::npos) << note.message;
}

TEST_F(WobblixBodyTest, TheMeshGridCoversTheImageAndRefusesASingleColumn)
{
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) {
        b.sourceSize = Vector3(2.0f, 1.0f, 0.0f);
        b.vertexDensity = 8;
        b.texMin = Vector2(0.25f, 0.0f);
        b.texMax = Vector2(0.5f, 0.25f);
    });
    // The grid has the image's size times the density in each direction: 2 x 8 = 16 columns and 1
    // x 8 = 8 rows, 128 vertices.
    EXPECT_EQ(body->GetColumns(), 16);
    EXPECT_EQ(body->GetRows(), 8);
    ASSERT_EQ(body->GetVertices().size(), 128u);
    ASSERT_EQ(body->GetTriangles().size(), 768u);
    const std::vector<int32_t>& triangles = body->GetTriangles();
    // 15 x 7 cells of 6 indices; the last cell ends on vertex 15 x 8 + 7 = 127.
    EXPECT_EQ(triangles[629], 127);
    // The array has room for 6 indices per vertex, 768, but the cells fill 630 of them. The rest
    // stay 0, and a triangle with three equal corners draws nothing.
    for (size_t i = 630; i < triangles.size(); ++i)
        ASSERT_EQ(triangles[i], 0) << i;
    // Vertices are numbered up each column, so from vertex 0 the next one up is 1, the next column
    // starts at 8, and 9 is the opposite corner. Both triangles of the cell share the edge from 0
    // to 9.
    EXPECT_EQ((std::vector<int32_t>(triangles.begin(), triangles.begin() + 6)), (std::vector<int32_t>{0, 1, 9, 8, 0, 9}));
    // Corners of the unit square land on the image's rectangle in its texture.
    EXPECT_FLOAT_EQ(body->GetUVs()[0].x, 0.25f);
    EXPECT_FLOAT_EQ(body->GetUVs()[127].x, 0.5f);
    EXPECT_FLOAT_EQ(body->GetUVs()[127].y, 0.25f);
    // The material is asked for once for the whole build, not once per vertex or cell.
    EXPECT_EQ(body->materialCalls, 1);

    for (int32_t density : {1, 0, -3})
    {
        SCOPED_TRACE(density);
        harness.Log().ExpectError("no mesh is built");
        Ref<BoxWobblix> refused = MakeBody([&](BoxWobblix& b) { b.vertexDensity = density; });
        // A refused density leaves both arrays empty rather than partly filled, so there are no
        // triangles that point at missing vertices.
        EXPECT_TRUE(refused->GetVertices().empty());
        EXPECT_TRUE(refused->GetTriangles().empty());
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}
} // namespace
} // namespace wobblixtest
