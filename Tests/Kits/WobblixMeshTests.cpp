// The soft body's mesh on the headless player: the mesh it gives its filter, the weights that bind
// vertices to points, the per-frame deformation, flips with attached objects, and the mesh taken from
// the filter when there is no image.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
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

// Runs a soft body in a headless scene and checks the mesh it shows and the objects attached to
// it. Tests get their bodies from MakeBody, then move a point, flip the body, change the attached
// slots or reposition the body, and compare mesh and attachments with the body's own rest values.
// Where deformation is under test, a frame step carries the change from the points to the mesh.
// Weight vectors are flat: the row of vertex or slot i starts at i times the point count, with one
// entry per point. Each test has its own fixture, so no harness is shared.
class WobblixMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // player that did not start. TearDown still runs.
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override { harness.Stop(); }

    // Builds the body in the order the start needs: configure runs after the defaults, so it can
    // override them, and before the first frame, which builds the points and the mesh from the
    // settings. The returned body is already started.
    Ref<BoxWobblix> MakeBody(const std::function<void(BoxWobblix&)>& configure = nullptr, bool withFilter = true)
    {
        Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Blob");
        if (withFilter)
        {
            // Both components are in place before the body is added, so the body finds them at its
            // start. Passing false gives a body with nowhere to take a mesh from.
            owner->AddComponent<QuarnEngine::MeshFilter>();
            owner->AddComponent<QuarnEngine::MeshRenderer>();
        }
        Ref<BoxWobblix> body = owner->AddComponent<BoxWobblix>();
        body->use2DPhysics = true;
        // Without gravity an undisturbed body stays where it was built, which the small tolerances
        // in the tests rely on.
        body->gravityScale = 0.0f;
        if (configure)
            configure(*body);
        harness.StepFrame();
        return body;
    }
    // Copies the vertices out of the mesh, so a result taken now can still be compared after later
    // frames have rewritten the mesh.
    static std::vector<Vector3> MeshVertices(const Ref<BoxWobblix>& body)
    {
        Ref<QuarnEngine::Mesh::Vector3Array> array = body->GetMesh()->get_vertices();
        std::vector<Vector3> out;
        for (int32_t i = 0; i < array->Length(); ++i)
            out.push_back((*array)[i]);
        return out;
    }

    SceneHarness harness;
};

TEST_F(WobblixMeshTest, TheBodyGivesItsFilterADynamicMeshThatFollowsThePointsOnlyWhenTheyMove)
{
    // The offset makes rest vertices and mesh vertices differ by 0.25 in x, so mixing up the two
    // spaces shows in the comparisons.
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) { b.centralOffset = Vector2(0.25f, 0.0f); });
    ASSERT_TRUE(body->GetMesh());
    EXPECT_EQ(body->GetMesh()->get_name(), FsmStoredNames::kSoftBodyMeshName);
    // Compares object identity: the filter must hold the very mesh the body writes to, since a
    // copy would not follow later deformation.
    EXPECT_EQ(body->GetComponent<QuarnEngine::MeshFilter>()->get_sharedMesh().Get(), body->GetMesh().Get());
    const std::vector<Vector3> built = MeshVertices(body);
    ASSERT_EQ(built.size(), body->GetVertices().size());

    // Undisturbed, frame after frame: the mesh keeps the built vertices.
    harness.StepFrames(5);
    std::vector<Vector3> rest = MeshVertices(body);
    for (size_t i = 0; i < rest.size(); ++i)
    {
        EXPECT_NEAR(rest[i].x, built[i].x, 1e-4f) << i;
        EXPECT_NEAR(rest[i].y, built[i].y, 1e-4f) << i;
    }
    // Rest vertices are relative to the central point; the mesh adds the central offset back.
    EXPECT_NEAR(body->GetRestVertices()[0].x + 0.25f, rest[0].x, 1e-4f);

    // One ring point pulled outward: the next frame rewrites every vertex toward it.
    const Ref<Wobblix::WobblixPointRecord> pulled = body->get_points()->Get(1);
    // A kinematic body is not moved by forces, so the springs cannot draw the point back during
    // the coming step and the shift survives it.
    pulled->body2D->set_isKinematic(true);
    pulled->transform->set_position(pulled->transform->get_position() + Vector3(0.5f, 0.0f, 0.0f));
    harness.StepFrame();
    const std::vector<Vector3> moved = MeshVertices(body);
    // Only a lower bound is checked, because the springs also act on the rest of the body during
    // the same frame.
    EXPECT_GT(body->GetPointDisplacements()[1].x, 0.1f);
    EXPECT_EQ(body->GetPointDisplacements()[0].x, 0.0f) << "the central point never moves the mesh";
    // The last vertex stands for the right side of the mesh, the side the point is pulled toward.
    size_t rightmost = moved.size() - 1;
    EXPECT_GT(moved[rightmost].x, rest[rightmost].x + 0.01f);
    // Rebuilds each x by hand: rest x, plus the central offset, plus every ring point's
    // displacement times this vertex's weight for it. With 9 points, vertex 2 finds its weight for
    // point 1 at 2 * 9 + 1 = 19. The sum starts at point 1 because the central displacement is
    // zero.
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_NEAR(moved[i].x, body->GetRestVertices()[i].x + 0.25f + [&] {
            float offset = 0.0f;
            const int32_t count = body->get_points()->Count();
            for (int32_t k = 1; k < count; ++k)
                offset += body->GetPointDisplacements()[static_cast<size_t>(k)].x * body->GetVertexWeights()[i * static_cast<size_t>(count) + static_cast<size_t>(k)];
            return offset;
        }(), 1e-4f) << i;
}

// Checks two rules of a weight row: a vertex lying on a point takes weight 1 from it and nothing
// from the others, and the row sums to 1. The sum matters because a displacement shared by all
// points then moves a vertex by exactly that amount.
TEST_F(WobblixMeshTest, AVertexOnAPointsRestOffsetBelongsWhollyToThatPoint)
{
    // Image 2 x 2 at density 3: the middle vertex (index 4) sits on the central point's rest offset.
    Ref<BoxWobblix> body = MakeBody([](BoxWobblix& b) { b.vertexDensity = 3; });
    // Density 3 gives 3 x 3 vertices, so index 4 is the second of the second row, the middle one.
    ASSERT_EQ(body->GetVertices().size(), 9u);
    const int32_t pointCount = body->get_points()->Count();
    const std::vector<float>& weights = body->GetVertexWeights();
    ASSERT_EQ(weights.size(), 9u * static_cast<size_t>(pointCount));
    EXPECT_FLOAT_EQ(weights[4 * pointCount + 0], 1.0f);
    for (int32_t k = 1; k < pointCount; ++k)
        EXPECT_NEAR(weights[4 * pointCount + k], 0.0f, 1e-6f) << k;
    for (size_t j = 0; j < 9; ++j)
    {
        float sum = 0.0f;
        for (int32_t k = 0; k < pointCount; ++k)
            sum += weights[j * pointCount + k];
        EXPECT_NEAR(sum, 1.0f, 1e-5f) << j;
    }
}

TEST_F(WobblixMeshTest, FlippingTwiceRestoresTexCoordsAndAttachedObjects)
{
    Ref<QuarnEngine::GameObject> hat = QuarnEngine::GameObject::New("Hat");
    // The hat is placed before the body is built. The body stands at the origin, so the hat's
    // world position and its rest position in the body are the same numbers.
    hat->get_transform()->set_position(Vector3(0.3f, 0.6f, 0.0f));
    Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) {
        b.attachPointCount = 1;
        b.attachPoints = Wobblix::WobblixTransformArray::New(1);
        (*b.attachPoints)[0] = hat->get_transform();
    });
    EXPECT_EQ(hat->get_transform()->get_parent().Get(), body->get_transform().Get()) << "a plain object rides in the body";
    // Taken by value, so the texture coordinates from before the flips are still there to compare
    // with at the end.
    const std::vector<Vector2> uvs = body->GetUVs();
    const Vector3 rest = body->GetAttachRestPositions()[0];
    EXPECT_NEAR(rest.x, 0.3f, 1e-4f);

    body->SetFlipX(true);
    EXPECT_NEAR(body->GetUVs()[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(body->GetAttachRestPositions()[0].x, -0.3f, 1e-4f);
    // Mirroring the position alone would leave the hat facing the old way, so it is also turned
    // half around the y axis.
    EXPECT_NEAR(hat->get_transform()->get_localEulerAngles().y, 180.0f, 1e-3f);
    // A flip that toggled on every call would bring x back to 0.3 here.
    body->SetFlipX(true);
    EXPECT_NEAR(body->GetAttachRestPositions()[0].x, -0.3f, 1e-4f) << "the same value again changes nothing";
    body->SetFlipX(false);
    for (size_t i = 0; i < uvs.size(); ++i)
    {
        EXPECT_FLOAT_EQ(body->GetUVs()[i].x, uvs[i].x) << i;
        EXPECT_FLOAT_EQ(body->GetUVs()[i].y, uvs[i].y) << i;
    }
    EXPECT_NEAR(body->GetAttachRestPositions()[0].x, rest.x, 1e-6f);
    EXPECT_NEAR(hat->get_transform()->get_localEulerAngles().y, 0.0f, 1e-3f);
    // The attached object keeps its place on the undisturbed body.
    harness.StepFrames(3);
    // Running frames after the flips shows that the deformation works from the restored rest
    // position and does not move the hat away.
    EXPECT_NEAR(hat->get_transform()->get_position().x, 0.3f, 1e-3f);
    EXPECT_NEAR(hat->get_transform()->get_position().y, 0.6f, 1e-3f);
}

TEST_F(WobblixMeshTest, AnObjectAttachedLaterRidesInTheBodyWithItsOwnWeights)
{
    Ref<BoxWobblix> body = MakeBody();
    const int32_t pointCount = body->get_points()->Count();
    Ref<QuarnEngine::GameObject> flag = QuarnEngine::GameObject::New("Flag");
    flag->get_transform()->set_position(Vector3(0.5f, 0.0f, 0.0f));
    body->AddAttachPoint(flag->get_transform());
    // Adding a slot has to keep the count, the array, the rest positions and the weight rows in
    // step, so all four are checked.
    EXPECT_EQ(body->attachPointCount, 1);
    ASSERT_EQ(body->attachPoints->Length(), 1);
    EXPECT_EQ((*body->attachPoints)[0].Get(), flag->get_transform().Get());
    EXPECT_EQ(flag->get_transform()->get_parent().Get(), body->get_transform().Get());
    EXPECT_NEAR(body->GetAttachRestPositions()[0].x, 0.5f, 1e-5f);
    // The flag sits on ring point 1's rest offset: that point carries it wholly.
    ASSERT_EQ(body->GetAttachWeights().size(), static_cast<size_t>(pointCount));
    EXPECT_FLOAT_EQ(body->GetAttachWeights()[1], 1.0f);

    const Ref<Wobblix::WobblixPointRecord> carrier = body->get_points()->Get(1);
    // With weight 1 on this carrier the flag takes its whole shift: 0.5 + 0.2 = 0.7 in x and 0 +
    // 0.1 = 0.1 in y. Kinematic, the carrier holds that place through the step.
    carrier->body2D->set_isKinematic(true);
    carrier->transform->set_position(Vector3(0.7f, 0.1f, 0.0f));
    harness.StepFrame();
    EXPECT_NEAR(flag->get_transform()->get_position().x, 0.7f, 1e-3f) << "measured from the centre, wherever the springs pulled it";
    EXPECT_NEAR(flag->get_transform()->get_position().y, 0.1f, 1e-3f);
}

// Resizing the attached slots to the count keeps the first slots with their rest positions and weight
// rows; new slots are empty and weigh nothing, and a negative count from data counts as none.
TEST_F(WobblixMeshTest, ResizingTheAttachedSlotsKeepsTheFirstOnesWithTheirWeights)
{
    Ref<QuarnEngine::GameObject> hat = QuarnEngine::GameObject::New("Hat");
    hat->get_transform()->set_position(Vector3(0.5f, 0.0f, 0.0f));
    Ref<QuarnEngine::GameObject> flag = QuarnEngine::GameObject::New("Flag");
    flag->get_transform()->set_position(Vector3(0.0f, 0.5f, 0.0f));
    Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) {
        b.attachPointCount = 2;
        b.attachPoints = Wobblix::WobblixTransformArray::New(2);
        (*b.attachPoints)[0] = hat->get_transform();
        (*b.attachPoints)[1] = flag->get_transform();
    });
    const size_t pointCount = static_cast<size_t>(body->get_points()->Count());
    // Copied before the resizing, which changes the body's own vector.
    const std::vector<float> weights = body->GetAttachWeights();
    ASSERT_EQ(weights.size(), 2 * pointCount);
    const Vector3 hatRest = body->GetAttachRestPositions()[0];

    // ResizeAttachPoints takes the wanted size from attachPointCount, so the count is set first
    // and the call follows.
    body->attachPointCount = 1;
    body->ResizeAttachPoints();
    ASSERT_EQ(body->attachPoints->Length(), 1);
    EXPECT_EQ((*body->attachPoints)[0].Get(), hat->get_transform().Get());
    ASSERT_EQ(body->GetAttachRestPositions().size(), 1u);
    EXPECT_EQ(body->GetAttachRestPositions()[0].x, hatRest.x);
    // Exact equality without a tolerance: the kept row must come through the resize unchanged.
    EXPECT_EQ(body->GetAttachWeights(), std::vector<float>(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(pointCount)));

    // Growing again does not bring the flag back: slot 1 was dropped by the shrink and returns
    // empty.
    body->attachPointCount = 3;
    body->ResizeAttachPoints();
    ASSERT_EQ(body->attachPoints->Length(), 3);
    EXPECT_EQ((*body->attachPoints)[0].Get(), hat->get_transform().Get());
    EXPECT_FALSE((*body->attachPoints)[1]);
    EXPECT_FALSE((*body->attachPoints)[2]);
    ASSERT_EQ(body->GetAttachWeights().size(), 3 * pointCount);
    for (size_t k = 0; k < pointCount; ++k)
    {
        EXPECT_EQ(body->GetAttachWeights()[k], weights[k]) << k;
        // With 9 points, slot 1 owns entries 9 to 17 and slot 2 entries 18 to 26.
        EXPECT_EQ(body->GetAttachWeights()[pointCount + k], 0.0f) << k;
        EXPECT_EQ(body->GetAttachWeights()[2 * pointCount + k], 0.0f) << k;
    }
    // The hat still rides where it was, past the empty slots.
    const Ref<Wobblix::WobblixPointRecord> carrier = body->get_points()->Get(1);
    carrier->body2D->set_isKinematic(true);
    carrier->transform->set_position(Vector3(0.7f, 0.1f, 0.0f));
    harness.StepFrame();
    EXPECT_NEAR(hat->get_transform()->get_position().x, 0.7f, 1e-3f);
    EXPECT_NEAR(hat->get_transform()->get_position().y, 0.1f, 1e-3f);

    body->attachPointCount = -2;
    body->ResizeAttachPoints();
    EXPECT_EQ(body->attachPointCount, 0);
    EXPECT_EQ(body->attachPoints->Length(), 0);
    EXPECT_TRUE(body->GetAttachWeights().empty());
    // The negative count is counted as none before the new slot is added, so the result is 1 and
    // not -1.
    body->attachPointCount = -2;
    body->AddAttachPoint(flag->get_transform());
    EXPECT_EQ(body->attachPointCount, 1);
    ASSERT_EQ(body->attachPoints->Length(), 1);
    EXPECT_EQ((*body->attachPoints)[0].Get(), flag->get_transform().Get());
    EXPECT_EQ(body->GetAttachWeights().size(), pointCount);
}

TEST_F(WobblixMeshTest, SetPositionAndRotationShowsTheBodyAtRestAtOnce)
{
    Ref<BoxWobblix> body = MakeBody();
    const std::vector<Vector3> built = MeshVertices(body);
    // Throws one point far out and lets a frame deform the mesh, so the reset that follows has
    // something to undo.
    body->get_points()->Get(2)->transform->set_position(Vector3(3.0f, 3.0f, 0.0f));
    harness.StepFrame();
    // No frame is stepped after this call: mesh and points must already be at rest when it
    // returns. The mesh is compared without adding (5, 1) because its vertices are in the body's
    // own space.
    body->SetPositionAndRotation(Vector3(5.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    const std::vector<Vector3> now = MeshVertices(body);
    for (size_t i = 0; i < now.size(); ++i)
    {
        EXPECT_NEAR(now[i].x, built[i].x, 1e-4f) << i;
        EXPECT_NEAR(now[i].y, built[i].y, 1e-4f) << i;
    }
    for (int32_t i = 1; i < body->get_points()->Count(); ++i)
    {
        const Ref<Wobblix::WobblixPointRecord> record = body->get_points()->Get(i);
        const Vector3 at = record->transform->get_position();
        EXPECT_NEAR(at.x, 5.0f + record->restOffset.x, 1e-4f) << i;
        EXPECT_NEAR(at.y, 1.0f + record->restOffset.y, 1e-4f) << i;
        // Speed left over from the springs would deform the body again in the next frame.
        EXPECT_EQ(record->body2D->get_velocity().x, 0.0f) << i;
    }
}

TEST_F(WobblixMeshTest, WithoutAnImageTheFiltersMeshIsTakenOrTheBodySwitchesOff)
{
    Ref<QuarnEngine::Mesh> own = QuarnEngine::Mesh::New();
    Ref<QuarnEngine::Mesh::Vector3Array> corners = QuarnEngine::Mesh::Vector3Array::New(3);
    (*corners)[0] = Vector3(-1.0f, -1.0f, 0.0f);
    (*corners)[1] = Vector3(1.0f, -1.0f, 0.0f);
    (*corners)[2] = Vector3(0.0f, 1.0f, 0.0f);
    own->set_vertices(corners);
    Ref<QuarnEngine::Mesh::IndexArray> triangle = QuarnEngine::Mesh::IndexArray::New(3);
    (*triangle)[0] = 0;
    (*triangle)[1] = 2;
    (*triangle)[2] = 1;
    own->set_triangles(triangle);
    Ref<BoxWobblix> body = MakeBody([&](BoxWobblix& b) {
        // Clearing valid stands for a body with no image, which sends the start to the filter's
        // mesh.
        b.valid = false;
        // Set away from 1 so that the start's reset of the scale can be seen.
        b.spriteScale = Vector2(3.0f, 3.0f);
        b.GetComponent<QuarnEngine::MeshFilter>()->set_sharedMesh(own);
    });
    EXPECT_EQ(body->GetMesh().Get(), own.Get());
    EXPECT_EQ(body->GetVertices().size(), 3u);
    EXPECT_FLOAT_EQ(body->spriteScale.x, 1.0f);
    EXPECT_EQ(body->get_points()->Count(), 9) << "the mesh bounds size the layout";
    // The triangle spans -1 to 1 on both axes, a 2 x 2 box like the default image, so the ring
    // points get the same radius as on a default body.
    EXPECT_FLOAT_EQ(body->get_points()->Get(1)->GetRadius(), 0.5f);

    // The expected error is registered before the body is made, because the start inside MakeBody
    // is what logs it.
    harness.Log().ExpectError("has no image and no mesh");
    Ref<BoxWobblix> bare = MakeBody([](BoxWobblix& b) { b.valid = false; }, false);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(bare->get_enabled());
    // The start gives up before it creates any points, so both the list and the holder stay null.
    EXPECT_FALSE(bare->get_points());
    EXPECT_FALSE(bare->GetPointHolder());
}
} // namespace
} // namespace wobblixtest
