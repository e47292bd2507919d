// The script-side transform: directions, translation and rotation, re-parenting and the child walk,
// on native transforms through the bindings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Core/Log.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace qe = QuarnEngine;

namespace
{
// Absolute slack for each vector component and for the quaternion dot product. The expected values
// here are at most 10 in size, so it covers float rounding while a wrong axis, sign or scale still
// fails.
constexpr float kTransformApiTolerance = 1e-4f;

// The checks do not stop the test, so one run can report several wrong vectors. The label matters
// because the cases in a loop share the same source line.
void ExpectNearVector(const qe::Vector3& actual, const qe::Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTransformApiTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTransformApiTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTransformApiTolerance) << what;
}

// The same rotation: q and -q turn alike.
void ExpectSameRotation(const qe::Quaternion& actual, const qe::Quaternion& expected, const std::string& what)
{
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, so 1 and -1 both mean no difference. The cosine is flat near 1: a slack of 1e-4
    // still passes rotations about 1.6 degrees apart.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, kTransformApiTolerance) << what;
}

// Gathers the names in the order the enumerator yields the children, so a comparison checks order
// as well as membership. Current hands out a boxed value, which has to be unboxed as a transform
// reference before its name can be read.
std::vector<std::string> ChildNamesByWalk(const scripting::Ref<QuarnEngine::Transform>& transform)
{
    std::vector<std::string> names;
    scripting::Ref<QuarnEngine::TransformChildEnumerator> walk = transform->GetEnumerator();
    // The walk starts ahead of the first child, so MoveNext has to succeed before each read of
    // Current.
    while (walk->MoveNext())
        names.push_back(scripting::Unbox<scripting::Ref<QuarnEngine::Transform>>(walk->Current())->get_name());
    return names;
}

using TransformApi = EngineSceneTest;

// One transform serves every case, because set_eulerAngles replaces the whole rotation and nothing
// carries over. Each case turns about a single axis, so the expected axes do not depend on the
// order in which Euler angles are applied.
TEST_F(TransformApi, DirectionsFollowTheWorldRotation)
{
    auto transform = TransformOf(Make("Arrow"));
    struct Case
    {
        const char* what;
        qe::Vector3 eulerAngles;
        qe::Vector3 right, up, forward;
    };
    // The signs fix the handedness: 90 about y carries forward from +z to +x and right from +x to
    // -z, while 90 about x carries up from +y to +z and forward from +z to -y.
    const Case cases[] = {
        {"identity", qe::Vector3(0, 0, 0), qe::Vector3(1, 0, 0), qe::Vector3(0, 1, 0), qe::Vector3(0, 0, 1)},
        {"90 about y", qe::Vector3(0, 90, 0), qe::Vector3(0, 0, -1), qe::Vector3(0, 1, 0), qe::Vector3(1, 0, 0)},
        {"90 about x", qe::Vector3(90, 0, 0), qe::Vector3(1, 0, 0), qe::Vector3(0, 0, 1), qe::Vector3(0, -1, 0)},
    };
    for (const Case& c : cases)
    {
        transform->set_eulerAngles(c.eulerAngles);
        ExpectNearVector(transform->get_right(), c.right, std::string(c.what) + " right");
        ExpectNearVector(transform->get_up(), c.up, std::string(c.what) + " up");
        ExpectNearVector(transform->get_forward(), c.forward, std::string(c.what) + " forward");
        // The angles must come back in degrees as they were set, not as another triple that
        // describes the same rotation.
        ExpectNearVector(transform->get_eulerAngles(), c.eulerAngles, std::string(c.what) + " Euler view");
    }

    // Setting a direction turns the object so that the axis points along it.
    transform->set_forward(qe::Vector3(1, 0, 0));
    // Only the axis just set is checked. One direction leaves the turn about itself open, so it
    // does not determine the other two axes.
    ExpectNearVector(transform->get_forward(), qe::Vector3(1, 0, 0), "forward set");
    transform->set_up(qe::Vector3(0, 0, 1));
    ExpectNearVector(transform->get_up(), qe::Vector3(0, 0, 1), "up set");
    transform->set_right(qe::Vector3(0, 1, 0));
    ExpectNearVector(transform->get_right(), qe::Vector3(0, 1, 0), "right set");
}

TEST_F(TransformApi, TranslateMovesAlongOwnOrWorldAxes)
{
    struct Case
    {
        const char* what;
        qe::Space space;
        qe::Vector3 expected;
    };
    // Turned 90 degrees about y, the object's own right axis is world -z.
    const Case cases[] = {
        {"own axes", qe::Space::Self, qe::Vector3(0, 0, -1)},
        {"world axes", qe::Space::World, qe::Vector3(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // A new object for each case starts at the origin, so the position read back is the sum of
        // the steps alone.
        auto transform = TransformOf(Make(c.what));
        transform->set_rotation(qe::Quaternion::Euler(0, 90, 0));
        transform->set_localScale(qe::Vector3(3, 3, 3)); // scale does not stretch the step
        transform->Translate(qe::Vector3(1, 0, 0), c.space);
        ExpectNearVector(transform->get_position(), c.expected, c.what);
        transform->Translate(1, 0, 0, c.space);
        // The overload with three floats adds an equal second step to the first: the own-axes case
        // ends at (0, 0, -2), the world-axes case at (2, 0, 0).
        ExpectNearVector(transform->get_position(), qe::Vector3(c.expected.x * 2, c.expected.y * 2, c.expected.z * 2), c.what);
    }

    // The overloads without a space use the object's own axes.
    auto turned = TransformOf(Make("turned"));
    turned->set_rotation(qe::Quaternion::Euler(0, 90, 0));
    turned->Translate(qe::Vector3(1, 0, 0));
    // One step through each overload. If one of them defaulted to world axes, the sum would be (1,
    // 0, -1) instead of (0, 0, -2).
    turned->Translate(1, 0, 0);
    ExpectNearVector(turned->get_position(), qe::Vector3(0, 0, -2), "default space");
}

// A turn in own axes multiplies the local rotation on the right; a turn in world axes multiplies
// the world rotation on the left. Quaternion products do not commute, so swapping the operands in
// an expectation describes a different rotation.
TEST_F(TransformApi, RotateTurnsInOwnOrWorldAxes)
{
    auto parent = Make("Parent");
    auto child = TransformOf(Make("Child", parent));
    // The turned parent makes the child's local and world rotations differ, so mixing up the two
    // would show in the checks below.
    TransformOf(parent)->set_rotation(qe::Quaternion::Euler(0, 0, 90));
    child->set_localRotation(qe::Quaternion::Euler(30, 0, 0));

    const qe::Quaternion turn = qe::Quaternion::Euler(0, 45, 0);
    const qe::Quaternion local = child->get_localRotation();
    child->Rotate(qe::Vector3(0, 45, 0), qe::Space::Self);
    ExpectSameRotation(child->get_localRotation(), qe::Quaternion::Multiply(local, turn), "own axes: local rotation then the turn");

    // Read only after the first turn, since each check compares against the pose just before its
    // own Rotate call.
    const qe::Quaternion world = child->get_rotation();
    child->Rotate(0, 45, 0, qe::Space::World);
    ExpectSameRotation(child->get_rotation(), qe::Quaternion::Multiply(turn, world), "world axes: the turn then the world rotation");

    const qe::Quaternion before = child->get_localRotation();
    child->Rotate(0, 45, 0);
    ExpectSameRotation(child->get_localRotation(), qe::Quaternion::Multiply(before, turn), "default space");
}

TEST_F(TransformApi, RotateAroundAFullTurnReturnsThePose)
{
    auto transform = TransformOf(Make("Moon"));
    transform->set_position(qe::Vector3(5, 1, 0));
    transform->set_rotation(qe::Quaternion::Euler(10, 20, 30));
    const qe::Quaternion start = transform->get_rotation();

    // The offset from the point is (5, 0, 0). A quarter turn about y carries +x to -z, giving (0,
    // 0, -5), and adding the point back gives (0, 1, -5).
    transform->RotateAround(qe::Vector3(0, 1, 0), qe::Vector3(0, 1, 0), 90);
    ExpectNearVector(transform->get_position(), qe::Vector3(0, 1, -5), "a quarter turn about the point");
    // The turn stands on the left because the axis is given in world space.
    ExpectSameRotation(transform->get_rotation(), qe::Quaternion::Multiply(qe::Quaternion::AngleAxis(90, qe::Vector3(0, 1, 0)), start),
                       "and the rotation turns with it");

    transform->RotateAround(qe::Vector3(0, 1, 0), qe::Vector3(0, 1, 0), 270);
    ExpectNearVector(transform->get_position(), qe::Vector3(5, 1, 0), "a full turn");
    // 90 and 270 degrees have half angles of 45 and 135, which add up to 180, so the product of
    // the quaternions can come out as the negative of the start. The sign-blind comparison accepts
    // that.
    ExpectSameRotation(transform->get_rotation(), start, "a full turn");
}

// Covers the overloads that take a transform, a point, and a transform with an up vector. The eye
// stays at the origin, so the expected forward is the target position scaled to length 1.
TEST_F(TransformApi, LookAtPointsForwardAtTheTargetAndIgnoresMissingTargets)
{
    auto eye = TransformOf(Make("Eye"));
    auto target = Make("Target");
    TransformOf(target)->set_position(qe::Vector3(0, 0, -4));
    eye->LookAt(TransformOf(target));
    ExpectNearVector(eye->get_forward(), qe::Vector3(0, 0, -1), "at a transform");

    eye->LookAt(qe::Vector3(3, 0, 0));
    ExpectNearVector(eye->get_forward(), qe::Vector3(1, 0, 0), "at a point");

    const qe::Quaternion before = eye->get_rotation();
    eye->LookAt(scripting::Ref<QuarnEngine::Transform>());
    auto gone = TransformOf(Make("Gone"));
    // The object is destroyed at once, while the reference held here still points to the
    // script-side transform. That makes a target that is not null yet has no live object behind
    // it.
    QuarnEngine::Object::DestroyImmediate(gone->get_gameObject());
    EXPECT_NO_THROW(eye->LookAt(gone, qe::Vector3(0, 1, 0)));
    ExpectSameRotation(eye->get_rotation(), before, "a null or dead target changes nothing");
}

// Uses the chain Root, Middle, Leaf. A refused parent raises nothing and leaves the hierarchy as
// it was, so each refusal is checked by reading the parents back.
TEST_F(TransformApi, ParentingRefusesCyclesAndKeepsWhatItPromises)
{
    auto root = Make("Root");
    auto middle = Make("Middle", root);
    auto leaf = Make("Leaf", middle);
    auto rootTransform = TransformOf(root);

    rootTransform->SetParent(TransformOf(leaf));
    EXPECT_FALSE(rootTransform->get_parent()) << "a descendant cannot become the parent";
    EXPECT_EQ(TransformOf(leaf)->get_parent()->get_name(), "Middle");
    rootTransform->set_parent(rootTransform);
    EXPECT_FALSE(rootTransform->get_parent()) << "nor the transform itself";

    // IsChildOf counts the transform itself and every ancestor up the chain, not just the direct
    // parent. A null argument raises instead of answering false.
    EXPECT_TRUE(TransformOf(leaf)->IsChildOf(TransformOf(leaf)));
    EXPECT_TRUE(TransformOf(leaf)->IsChildOf(rootTransform));
    EXPECT_FALSE(rootTransform->IsChildOf(TransformOf(leaf)));
    EXPECT_THROW(rootTransform->IsChildOf(nullptr), System::NullReferenceException);
    EXPECT_EQ(TransformOf(leaf)->get_root()->get_name(), "Root");
    // Find takes a path: two dots step up to the parent and a slash steps down one level. A bare
    // name matches direct children only, so Leaf, a grandchild of Root, is not found below.
    EXPECT_EQ(TransformOf(leaf)->Find("..")->get_name(), "Middle");
    EXPECT_EQ(rootTransform->FindChildByName("Middle/Leaf")->get_name(), "Leaf");
    EXPECT_FALSE(rootTransform->Find("Leaf"));

    // Keeping the world pose against keeping the local one.
    auto mover = Make("Mover");
    TransformOf(mover)->set_position(qe::Vector3(1, 2, 3));
    rootTransform->set_position(qe::Vector3(10, 0, 0));
    // Without a second argument the world pose is kept, so under a root at (10, 0, 0) the local
    // position becomes (-9, 2, 3). Detaching with false then keeps those local numbers, and they
    // become the world position.
    TransformOf(mover)->SetParent(rootTransform);
    ExpectNearVector(TransformOf(mover)->get_position(), qe::Vector3(1, 2, 3), "world position kept");
    TransformOf(mover)->SetParent(nullptr, false);
    ExpectNearVector(TransformOf(mover)->get_position(), qe::Vector3(-9, 2, 3), "local position kept");
}

TEST_F(TransformApi, TheParentPropertyOfARectTransformWarnsAndStillReparents)
{
    auto canvas = Make("Canvas", nullptr, "RectTransform");
    auto panel = Make("Panel", nullptr, "RectTransform");
    auto plain = Make("Plain");
    // Counting from here keeps lines logged during the setup out of the comparison.
    const size_t before = log.messages.size();
    TransformOf(panel)->set_parent(TransformOf(canvas));
    ASSERT_EQ(log.messages.size(), before + 1);
    EXPECT_EQ(log.types.back(), kLogTypeWarning);
    EXPECT_EQ(TransformOf(panel)->get_parent()->get_name(), "Canvas");

    // The kind of the transform being moved decides, not that of its new parent: a plain transform
    // goes under the canvas without a warning.
    TransformOf(plain)->set_parent(TransformOf(canvas));
    TransformOf(panel)->SetParent(nullptr, false);
    EXPECT_EQ(log.messages.size(), before + 1) << "plain transforms and SetParent warn of nothing";
    EXPECT_FALSE(TransformOf(panel)->get_parent());
}

TEST_F(TransformApi, ChildWalkVisitsChildrenInSiblingOrder)
{
    auto parent = Make("Parent");
    auto a = Make("A", parent);
    Make("B", parent);
    Make("C", parent);
    auto transform = TransformOf(parent);
    EXPECT_EQ(ChildNamesByWalk(transform), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ChildNamesByWalk(TransformOf(a)), std::vector<std::string>{}) << "no children: the walk ends at once";

    // A moves from index 0 to index 2 and the other two close up, so the walk below starts with B.
    TransformOf(a)->SetAsLastSibling();
    EXPECT_EQ(ChildNamesByWalk(transform), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(TransformOf(a)->GetSiblingIndex(), 2);

    // Every step reads the count again: detaching the current child shifts the rest under the walk.
    std::vector<std::string> seen;
    scripting::Ref<QuarnEngine::TransformChildEnumerator> walk = transform->GetEnumerator();
    while (walk->MoveNext())
    {
        auto child = scripting::Unbox<scripting::Ref<QuarnEngine::Transform>>(walk->Current());
        seen.push_back(child->get_name());
        // Detaching B at index 0 leaves C and A at indexes 0 and 1. The walk goes on to index 1,
        // which is now A, and then ends; C is never visited.
        if (seen.size() == 1)
            child->SetParent(nullptr);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "A"})) << "removing the current child skips the next";

    try
    {
        // Two children remain after B left, so 2 is the first index out of range. The call is
        // caught by hand because the message text is checked too, not just the exception type.
        transform->GetChild(2);
        ADD_FAILURE() << "no third child";
    }
    catch (const QuarnEngine::QuarnException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Transform child out of bounds");
    }
    // Made directly rather than by GetEnumerator, this enumerator has no transform whose children
    // it could count.
    auto orphan = scripting::MakeRef<QuarnEngine::TransformChildEnumerator>();
    EXPECT_THROW(orphan->MoveNext(), System::NullReferenceException);
}

TEST_F(TransformApi, ValuePropertiesReachTheNativeTransform)
{
    auto parent = Make("Parent");
    auto child = TransformOf(Make("Child", parent));
    TransformOf(parent)->set_localScale(qe::Vector3(2, 2, 2));
    TransformOf(parent)->set_position(qe::Vector3(1, 0, 0));
    child->set_localPosition(qe::Vector3(1, 0, 0));
    // The parent's scale applies to the offset before its position is added: 1 + 2 * 1 = 3.
    ExpectNearVector(child->get_position(), qe::Vector3(3, 0, 0), "local position under a scaled parent");
    ExpectNearVector(child->get_lossyScale(), qe::Vector3(2, 2, 2), "lossy scale");
    child->set_localEulerAngles(qe::Vector3(0, 90, 0));
    ExpectNearVector(child->get_localEulerAngles(), qe::Vector3(0, 90, 0), "local Euler angles");
    // Local +z turns to +x by the 90 degrees about y, doubles under the parent's scale and is
    // added to the position: 3 + 2 = 5. The direction check below uses the same axis and keeps
    // length 1.
    ExpectNearVector(child->TransformPoint(qe::Vector3(0, 0, 1)), qe::Vector3(5, 0, 0), "point to world");
    ExpectNearVector(child->InverseTransformPoint(qe::Vector3(5, 0, 0)), qe::Vector3(0, 0, 1), "point to local");
    ExpectNearVector(child->TransformDirection(qe::Vector3(0, 0, 1)), qe::Vector3(1, 0, 0), "direction to world, unscaled");
    ExpectNearVector(child->InverseTransformDirection(qe::Vector3(1, 0, 0)), qe::Vector3(0, 0, 1), "direction to local");
    const QuarnEngine::Matrix4x4 toWorld = child->get_localToWorldMatrix();
    const QuarnEngine::Matrix4x4 toLocal = child->get_worldToLocalMatrix();
    // The translation of the matrix sits in its fourth column, rows 0 to 2.
    ExpectNearVector(qe::Vector3(toWorld.e03, toWorld.e13, toWorld.e23), qe::Vector3(3, 0, 0), "local-to-world translation");
    ExpectNearVector(toLocal.TransformPointAffine(qe::Vector3(3, 0, 0)), qe::Vector3(0, 0, 0), "world-to-local maps the position home");
}
} // namespace
