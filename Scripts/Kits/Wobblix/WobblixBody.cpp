/*
 * Builds the reference points of a deformable image when play starts and moves the image with them
 * afterwards. Start has the mesh prepared through the source hooks, lays out the points for the
 * chosen shape and joins them with springs, all with the body unrotated. It then records the rest
 * state, which the weights and later deformation are measured from, and only after that turns the
 * points to the body's real rotation. From then on control runs the other way: physics moves the
 * points, and FollowCentralPoint places the body on the central one. The list of point records is
 * the shared state, and the order of its entries matters to the joining code.
 */
#include "Scripts/Kits/Wobblix/WobblixBody.h"

#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Joint2D.h"
#include "Scripts/Engine/Joint.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixReferencePoint.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Wobblix
{
namespace
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

constexpr float kWobblixTwoPi = 6.28318530717958647692f;
// The rotation bit of the 2D constraints, which are numbered apart from the 3D bits below.
constexpr int32_t kWobblixFreezeRotation = 4;
// 3D constraint bits: z position and every rotation, or z position with the x and y rotations; and the
// z rotation alone.
constexpr int32_t kWobblixFreezeFlat = 8 + 16 + 32 + 64;
// Differs from the set above by the z rotation bit alone, so ApplyCentralSettings can allow or
// stop turning by changing that one bit.
constexpr int32_t kWobblixFreezeFlatTurning = 8 + 16 + 32;
constexpr int32_t kWobblixFreezeRotationZ = 64;

// Asks the engine's own object test instead of only looking at whether the reference is set.
bool WobblixAlive(const scripting::Ref<QuarnEngine::Object>& object)
{
    return QuarnEngine::Object::OperatorBool(object);
}

// Turns a point about the z axis through the origin: 90 degrees takes (1, 0, 0) to (0, 1, 0).
Vector3 WobblixRotateZ(float degrees, const Vector3& point)
{
    return Quaternion::Euler(0.0f, 0.0f, degrees) * point;
}
} // namespace

WobblixBody::~WobblixBody() = default;

void WobblixBody::Awake()
{
    cachedTransform = get_transform();
}

void WobblixBody::Start()
{
    // Covers a Start that runs without Awake having filled the cache.
    if (!cachedTransform)
        cachedTransform = get_transform();
    // The three custom lists are parallel, one entry per point. They are filled in for every
    // shape, because the count check below reads customPositions whatever the layout.
    if (!customPositions)
    {
        customPositions = WobblixVector3List::New();
        customPositions->Add(Vector3(0.0f, 0.0f, 0.0f));
        customRadii = WobblixFloatList::New();
        customRadii->Add(1.0f);
        customKinematic = WobblixBoolList::New();
        customKinematic->Add(false);
    }
    // BuildCustom reads a flag for each position without checking the length. A list of the wrong
    // length is replaced as a whole: three positions with two flags give three false flags, and
    // the two old ones are dropped.
    if (!customKinematic || customKinematic->Count() != customPositions->Count())
    {
        customKinematic = WobblixBoolList::New();
        for (int32_t i = 0; i < customPositions->Count(); ++i)
            customKinematic->Add(false);
    }

    QuarnEngine::Bounds bounds;
    if (IsSourceValid())
    {
        bounds = GetSourceBounds();
        // A refusal here skips only the material and the mesh; the points are still laid out from
        // these bounds.
        if (BuildVertices(bounds))
        {
            InitMaterial();
            CreateMesh();
        }
    }
    else if (!TakeFilterMesh(bounds) && QuarnEngine::Application::get_isPlaying())
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string("Wobblix body \"") + get_gameObject()->get_name() +
                                                      "\" has no image and no mesh on its mesh filter; it is switched off"));
        // Returning before the point list exists leaves it null, which FollowCentralPoint and
        // IgnoreInternalCollisions both check for.
        set_enabled(false);
        return;
    }

    // These arrays run parallel to attachPoints and start as zero and false. CaptureRestState
    // fills in the entries whose object is alive.
    const int32_t attachCount = attachPoints ? attachPoints->Length() : 0;
    attachRestPositions.assign(static_cast<size_t>(attachCount), Vector3());
    attachIsBody.assign(static_cast<size_t>(attachCount), false);

    // Outside play mode only the mesh is prepared; no point objects are created.
    if (!QuarnEngine::Application::get_isPlaying())
        return;

    // The layout is built with the body unrotated, because JoinPoints uses plain position
    // differences as anchors and the rest offsets are taken in the same unturned frame. The angles
    // are given back to the points at the end; the body gets them again from the central point in
    // FollowCentralPoint.
    const Vector3 savedAngles = cachedTransform->get_eulerAngles();
    cachedTransform->set_eulerAngles(Vector3(0.0f, 0.0f, 0.0f));

    const std::string bodyName = get_gameObject()->get_name();
    // The points hang under this separate object and not under the body, since the body follows
    // them. This is why enabling, disabling and destroying the body must each deal with the holder
    // explicitly.
    pointHolder = QuarnEngine::GameObject::New(bodyName + FsmStoredNames::kSoftBodyHolderSuffix);

    points = WobblixPointList::New();
    centralPoint = nullptr;
    const Vector3 size = bounds.get_size();
    const Vector3 scale = cachedTransform->get_localScale();
    switch (shape)
    {
    case WobblixShape::Circle: BuildCircle(size, scale); break;
    case WobblixShape::Rectangle: BuildCorners(size, scale, false); break;
    case WobblixShape::Triangle: BuildCorners(size, scale, true); break;
    case WobblixShape::Grid: BuildGrid(size); break;
    case WobblixShape::Custom: BuildCustom(); break;
    // An unknown value leaves the list empty and the central point null, a state that
    // ApplyCentralSettings and CaptureRestState test for.
    default: break;
    }

    // Done after the layout, because AddReferencePoint names points by index and a grid finds its
    // central point only part of the way through.
    if (centralPoint)
        centralPoint->GetGameObject()->set_name(bodyName + FsmStoredNames::kSoftBodyCentralSuffix);
    // BuildCustom has already set the central point's kinematic state from its own list; this call
    // would overwrite it with centralKinematic.
    if (shape != WobblixShape::Custom)
        ApplyCentralSettings();
    // Must come before ComputeWeights, which binds the vertices to the rest offsets recorded here.
    CaptureRestState();
    ApplyMass();
    ComputeWeights();
    IgnoreInternalCollisions();
    // One entry per record, placeholders included, so that an index means the same point in both
    // lists.
    pointDisplacements.assign(static_cast<size_t>(points->Count()), Vector3());

    // Turns each point about the body's position. With the body at (2, 0, 0), a saved z angle of
    // 90 and a point at (3, 0, 0), the offset (1, 0, 0) becomes (0, 1, 0) and the point lands at
    // (2, 1, 0). The rest offsets are already captured and stay those of the unturned layout.
    const Vector3 bodyPosition = cachedTransform->get_position();
    const Quaternion savedRotation = Quaternion::Euler(savedAngles);
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
    {
        if (record->isPlaceholder)
            continue;
        const Vector3 position = record->transform->get_position();
        record->transform->set_position(bodyPosition + savedRotation * (position - bodyPosition));
    }
    // FollowCentralPoint copies this rotation to the body, so this is how the body regains its
    // starting angles.
    if (centralPoint)
        centralPoint->transform->set_eulerAngles(savedAngles);
}

// Puts the central point first, as record 0, then a ring of circlePointCount points, each with a
// spring to the centre. The ring comes from the image's width alone; only bodyScale makes it an
// ellipse.
void WobblixBody::BuildCircle(const Vector3& size, const Vector3& scale)
{
    const float width = size.x * spriteScale.x;
    // Includes the body's scale because the point objects are not children of the body and do not
    // inherit it.
    const float radius = width * pointRadiusFactor * scale.x;
    centralPoint = AddReferencePoint(lockCentralRotation, Vector3(centralOffset.x, centralOffset.y, 0.0f), radius);
    const int32_t count = circlePointCount;
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = static_cast<float>(i) * kWobblixTwoPi / static_cast<float>(count);
        Vector2 d(std::cos(angle) * width / 2.0f, std::sin(angle) * width / 2.0f);
        d = Vector2(d.x * bodyScale.x, d.y * bodyScale.y);
        // Pulls the point inwards by one radius so that its circle touches the outline from
        // inside. With width 2, pointRadiusFactor 0.25 and scales of 1, the radius is 0.5 and d
        // has length 1; the factor is 0.5, so the centre sits at 0.5 and the circle reaches 1.
        const float factor = 1.0f - radius / (scale.x * d.get_magnitude());
        const Vector2 p(d.x * factor + bodyOffset.x, d.y * factor + bodyOffset.y);
        JoinPoints(AddReferencePoint(true, Vector3(p.x, p.y, 0.0f), radius), centralPoint);
    }
    if (joinNeighbours)
        JoinRing();
}

// Puts the central point at record 0 and one point near each corner. Each half side is shortened
// by pointRadiusFactor of that side, while the radius follows the height alone. For a 2 x 2 image
// with factor 0.25 and scales of 1, the corners lie at 0.5 and the radius 0.5 reaches the edge at
// 1.
void WobblixBody::BuildCorners(const Vector3& size, const Vector3& scale, bool triangle)
{
    const float radius = spriteScale.y * size.y * pointRadiusFactor * scale.y;
    const float hw = size.x * bodyScale.x * spriteScale.x * (0.5f - pointRadiusFactor);
    const float hh = size.y * bodyScale.y * spriteScale.y * (0.5f - pointRadiusFactor);
    centralPoint = AddReferencePoint(lockCentralRotation, Vector3(centralOffset.x, centralOffset.y, 0.0f), radius);
    std::vector<Vector2> corners;
    if (triangle)
        corners = {Vector2(-hw, -hh), Vector2(hw, -hh), Vector2(0.0f, hh)};
    else
        corners = {Vector2(-hw, -hh), Vector2(hw, -hh), Vector2(hw, hh), Vector2(-hw, hh)};
    for (const Vector2& corner : corners)
        JoinPoints(AddReferencePoint(true, Vector3(corner.x + bodyOffset.x, corner.y + bodyOffset.y, 0.0f), radius), centralPoint);
    if (!joinNeighbours)
        return;
    // Record 0 is the centre, so the corners are records 1 to count. Four corners give the joins
    // 1-2, 2-3, 3-4 and 4-1.
    const int32_t count = static_cast<int32_t>(corners.size());
    for (int32_t i = 1; i <= count; ++i)
        JoinPoints(points->Get(i), points->Get(i == count ? 1 : i + 1));
}

// Lays out a staggered grid: odd rows are shifted by half a step and hold one point fewer. Points
// are joined only to points in the next row, never along their own row.
void WobblixBody::BuildGrid(const Vector3& size)
{
    const int32_t columns = std::max(1, gridColumns);
    const int32_t rows = std::max(1, gridRows);
    // One column or row divides by zero, and with two columns an odd middle row has its middle slot
    // in the gap: neither has a central point to build around.
    if (columns < 2 || rows < 2 || ((rows / 2) % 2 == 1 && columns / 2 == columns - 1))
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string("Wobblix body \"") + get_gameObject()->get_name() + "\": a grid of " +
                                                      std::to_string(gridColumns) + " x " + std::to_string(gridRows) +
                                                      " points has no middle point; it needs 2 or more columns and rows, and 3 or more columns when half the rows is odd"));
        // Leaves the list empty and the central point null, so CaptureRestState has nothing to
        // measure and returns.
        return;
    }
    const float gw = size.x * bodyScale.x * spriteScale.x - 4.0f * pointRadiusFactor;
    const float gh = size.y * bodyScale.y * spriteScale.y - 4.0f * pointRadiusFactor;
    // With gw 3 and four columns the step is 1: even rows have points at -1.5, -0.5, 0.5 and 1.5,
    // and odd rows at -1, 0 and 1.
    const float dx = gw / static_cast<float>(columns - 1);
    const float dy = gh / static_cast<float>(rows - 1);
    const float radius = size.x * pointRadiusFactor * spriteScale.x;
    for (int32_t f = 0; f < rows; ++f)
    {
        for (int32_t i = 0; i < columns; ++i)
        {
            if (f % 2 == 1 && i == columns - 1)
            {
                // The placeholder fills the missing last slot of an odd row, so every row takes up
                // exactly columns entries and the index f * columns + i used below stays right.
                // Code that walks the records must skip it, as it has no object or body.
                points->Add(scripting::MakeRef<WobblixPointRecord>());
                continue;
            }
            float x = dx * static_cast<float>(i) - gw / 2.0f;
            if (f % 2 == 1)
                x += dx / 2.0f;
            const float y = dy * static_cast<float>(f) - gh / 2.0f;
            scripting::Ref<WobblixPointRecord> made = AddReferencePoint(true, Vector3(x + bodyOffset.x, y + bodyOffset.y, 0.0f), radius);
            // The centre is an ordinary grid point here and not record 0: in a 4 x 4 grid it is
            // row 2, column 2, record 10.
            if (f == rows / 2 && i == columns / 2)
                centralPoint = made;
        }
    }
    auto at = [&](int32_t f, int32_t i) { return points->Get(f * columns + i); };
    // Filters out placeholders, so the loops below can run over the full rectangle.
    auto join = [&](const scripting::Ref<WobblixPointRecord>& from, const scripting::Ref<WobblixPointRecord>& to) {
        if (!from->isPlaceholder && !to->isPlaceholder)
            JoinPoints(from, to);
    };
    // First direction: each slot to the same slot of the next row. The half-step shift makes these
    // joins lean, alternately right and left.
    for (int32_t f = 0; f <= rows - 2; ++f)
        for (int32_t i = 0; i < columns; ++i)
            join(at(f, i), at(f + 1, i));
    // Second direction, leaning the other way. Which neighbour that is depends on the row: from an
    // even row it is one slot lower, from an odd row one slot higher.
    for (int32_t f = 0; f <= rows - 2; ++f)
    {
        if (f % 2 == 0)
        {
            for (int32_t i = 0; i <= columns - 3; ++i)
                join(at(f, i + 1), at(f + 1, i));
        }
        else
        {
            for (int32_t i = 0; i <= columns - 2; ++i)
                join(at(f, i), at(f + 1, i + 1));
        }
    }
    // The loop above stops one short of the right edge on even rows, and the first pass drops
    // their last slot because a placeholder lies above it. This adds that join: with four columns,
    // slot 3 of row 0 to slot 2 of row 1.
    for (int32_t f = 0; f <= rows - 2; f += 2)
        join(at(f, columns - 1), at(f + 1, columns - 2));
}

// Entry 0 of the lists becomes the central point and the others are each joined to it. An empty
// list builds nothing and leaves the central point null.
void WobblixBody::BuildCustom()
{
    const int32_t count = customPositions->Count();
    if (count == 0)
        return;
    // A missing or short radius list gives radius 0 instead of a read past its end.
    auto radiusAt = [&](int32_t i) { return customRadii && i < customRadii->Count() ? customRadii->Get(i) : 0.0f; };
    const Vector3 first = customPositions->Get(0);
    // Replaces the configured offset, because FollowCentralPoint works back from centralOffset to
    // the body's position and must use the place the point really has.
    centralOffset = Vector2(first.x, first.y);
    centralPoint = AddReferencePoint(lockCentralRotation, first, radiusAt(0));
    // Indexing is valid because Start has made this list as long as customPositions.
    centralPoint->SetKinematic(customKinematic->Get(0));
    for (int32_t i = 1; i < count; ++i)
    {
        scripting::Ref<WobblixPointRecord> made = AddReferencePoint(true, customPositions->Get(i), radiusAt(i));
        JoinPoints(made, centralPoint);
        made->SetKinematic(customKinematic->Get(i));
    }
    if (joinNeighbours)
        JoinRing();
}

// Relies on record 0 being the centre, so it does not suit a grid. Eight ring points are records 1
// to 8: the loop joins 2-1 up to 8-7, and the last call closes the ring with 8-1.
void WobblixBody::JoinRing()
{
    const int32_t count = points->Count();
    // With a single ring point the closing join would tie that point to its own body, which the
    // physics refuses; without one there is no ring.
    if (count < 3)
        return;
    for (int32_t j = 2; j < count; ++j)
        JoinPoints(points->Get(j), points->Get(j - 1));
    JoinPoints(points->Get(count - 1), points->Get(1));
}

// Creates one point object and appends its record. The position is in the body's local space
// before bodyRotation; the radius goes to the collider as given, so the caller has to apply the
// body's scale. It needs the holder and the list to exist already.
scripting::Ref<WobblixPointRecord> WobblixBody::AddReferencePoint(bool lockRotation, Vector3 position, float radius)
{
    const Vector3 rotated = WobblixRotateZ(bodyRotation, position);
    // The index is taken before the record is added and counts placeholders, so it equals the
    // record's place in the list.
    const int32_t index = points->Count();
    scripting::Ref<QuarnEngine::GameObject> bodyObject = get_gameObject();
    scripting::Ref<QuarnEngine::GameObject> pointObject =
        QuarnEngine::GameObject::New(bodyObject->get_name() + FsmStoredNames::kSoftBodyPointSeparator + std::to_string(index));
    scripting::Ref<QuarnEngine::Transform> pointTransform = pointObject->get_transform();
    pointTransform->SetParent(pointHolder->get_transform());
    // Carries the body's position and scale into world space, since the parent is the holder and
    // not the body.
    pointTransform->set_position(cachedTransform->TransformPoint(rotated));
    pointObject->set_layer(bodyObject->get_layer());
    pointObject->set_tag(bodyObject->get_tag());

    // Leads from a point's object back to its body and its record.
    scripting::Ref<WobblixReferencePoint> reference = pointObject->AddComponent<WobblixReferencePoint>();
    reference->bodyObject = bodyObject;
    reference->index = index;

    scripting::Ref<WobblixPointRecord> record;
    if (use2DPhysics)
    {
        scripting::Ref<QuarnEngine::CircleCollider2D> collider = pointObject->AddComponent<QuarnEngine::CircleCollider2D>();
        collider->set_radius(radius);
        collider->set_sharedMaterial(physicsMaterial2D);
        scripting::Ref<QuarnEngine::Rigidbody2D> body = pointObject->AddComponent<QuarnEngine::Rigidbody2D>();
        if (lockRotation)
            body->set_constraints(
                static_cast<QuarnEngine::RigidbodyConstraints2D>(static_cast<int32_t>(body->get_constraints()) | kWobblixFreezeRotation));
        record = scripting::MakeRef<WobblixPointRecord>(body);
    }
    else
    {
        // A 3D point stays in the image's plane: it never leaves z and turns, if at all, about z only.
        scripting::Ref<QuarnEngine::SphereCollider> collider = pointObject->AddComponent<QuarnEngine::SphereCollider>();
        collider->set_radius(radius);
        collider->set_sharedMaterial(physicMaterial3D);
        scripting::Ref<QuarnEngine::Rigidbody> body = pointObject->AddComponent<QuarnEngine::Rigidbody>();
        const int32_t frozen = lockRotation ? kWobblixFreezeFlat : kWobblixFreezeFlatTurning;
        body->set_constraints(static_cast<QuarnEngine::RigidbodyConstraints>(static_cast<int32_t>(body->get_constraints()) | frozen));
        record = scripting::MakeRef<WobblixPointRecord>(body);
    }
    points->Add(record);
    return record;
}

// Adds the spring to the object of the first point and connects it to the second. Both points must
// be of the same kind, since only the first one is tested for a 3D body.
void WobblixBody::JoinPoints(const scripting::Ref<WobblixPointRecord>& from, const scripting::Ref<WobblixPointRecord>& to)
{
    if (from->body3D)
    {
        scripting::Ref<QuarnEngine::SpringJoint> spring = from->GetGameObject()->AddComponent<QuarnEngine::SpringJoint>();
        spring->set_connectedBody(to->body3D);
        // The anchor is the place of the first point as seen from the second: (1, 0) joined to the
        // origin gives (1, 0). With a distance of zero the spring therefore pulls back to the
        // starting layout and is slack there. The difference serves as an anchor only while the
        // points are unturned.
        spring->set_connectedAnchor(from->transform->get_localPosition() - to->transform->get_localPosition());
        spring->set_minDistance(0.0f);
        spring->set_maxDistance(0.0f);
        spring->set_enableCollision(jointsCollide);
        spring->set_spring(springStiffness);
        spring->set_damper(springDamping);
        // Last, so that the anchor given above stays.
        spring->set_autoConfigureConnectedAnchor(false);
        return;
    }
    scripting::Ref<QuarnEngine::SpringJoint2D> spring = from->GetGameObject()->AddComponent<QuarnEngine::SpringJoint2D>();
    spring->set_connectedBody(to->body2D);
    const Vector3 anchor = from->transform->get_localPosition() - to->transform->get_localPosition();
    spring->set_connectedAnchor(Vector2(anchor.x, anchor.y));
    spring->set_distance(0.0f);
    spring->set_enableCollision(jointsCollide);
    // The same two fields act as frequency and damping ratio here but as spring and damper
    // strength in 3D, so values tuned for one kind do not carry over to the other.
    spring->set_frequency(springStiffness);
    spring->set_dampingRatio(springDamping);
}

// Changes only the z rotation bit and the kinematic state, leaving the other constraints alone, so
// it can be repeated after the fields change.
void WobblixBody::ApplyCentralSettings()
{
    if (!centralPoint)
        return;
    if (const scripting::Ref<QuarnEngine::Rigidbody>& body = centralPoint->body3D)
    {
        int32_t constraints = static_cast<int32_t>(body->get_constraints());
        // From 56, locking gives 56 | 64 = 120, and unlocking takes 120 back to 56; the frozen z
        // position and the x and y rotations stay.
        constraints = lockCentralRotation ? (constraints | kWobblixFreezeRotationZ) : (constraints & ~kWobblixFreezeRotationZ);
        body->set_constraints(static_cast<QuarnEngine::RigidbodyConstraints>(constraints));
        body->set_isKinematic(centralKinematic);
        return;
    }
    if (!centralPoint->body2D)
        return;
    int32_t constraints = static_cast<int32_t>(centralPoint->body2D->get_constraints());
    constraints = lockCentralRotation ? (constraints | kWobblixFreezeRotation) : (constraints & ~kWobblixFreezeRotation);
    centralPoint->body2D->set_constraints(static_cast<QuarnEngine::RigidbodyConstraints2D>(constraints));
    centralPoint->body2D->set_isKinematic(centralKinematic);
}

// Makes the central point the origin for the other points, the attached objects and the vertices
// alike. The central record's own rest offset is not written.
void WobblixBody::CaptureRestState()
{
    // Without a central point there is no frame to measure from: an unknown shape or a refused grid.
    if (!centralPoint)
        return;
    const scripting::Ref<QuarnEngine::Transform>& central = centralPoint->transform;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
        if (!record->isPlaceholder && record != centralPoint)
            record->restOffset = central->InverseTransformPoint(record->transform->get_position());

    const Vector3 scale = cachedTransform->get_localScale();
    const int32_t attachCount = attachPoints ? attachPoints->Length() : 0;
    // Both lengths limit the loop, because attachRestPositions is sized separately from
    // attachPoints.
    for (int32_t i = 0; i < attachCount && i < static_cast<int32_t>(attachRestPositions.size()); ++i)
    {
        const scripting::Ref<QuarnEngine::Transform>& attached = (*attachPoints)[i];
        if (!WobblixAlive(scripting::Ref<QuarnEngine::Object>(attached)))
            continue;
        const bool isBody = static_cast<bool>(attached->GetComponent<WobblixBody>());
        const Vector3 p = central->InverseTransformPoint(attached->get_position());
        // Dividing by the body's scale brings the position into the unscaled units of the
        // vertices: 2 units away on a body scaled by 2 is stored as 1.
        attachRestPositions[static_cast<size_t>(i)] = Vector3(p.x / scale.x, p.y / scale.y, p.z);
        attachIsBody[static_cast<size_t>(i)] = isBody;
        // An attached soft body is not made a child, because it places its own transform on its
        // own central point.
        if (!isBody)
            attached->SetParent(cachedTransform);
    }

    // Shifts both vertex arrays so that the central point becomes their origin: with the centre at
    // (0.5, 0, 0), a vertex at (1, 0, 0) becomes (0.5, 0, 0). Each call subtracts again, so the
    // arrays must be freshly built beforehand.
    const Vector3 centre = cachedTransform->InverseTransformPoint(central->get_position());
    for (Vector3& vertex : restVertices)
        vertex = vertex - centre;
    for (Vector3& vertex : vertices)
        vertex = vertex - centre;
}

void WobblixBody::ApplyMass()
{
    // Counting only real points makes the shares add up to the mass: a 4 x 4 grid has 14 of them,
    // so a Total mass of 7 gives each 0.5.
    int32_t realCount = 0;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
        realCount += record->isPlaceholder ? 0 : 1;
    const float share = massMode == WobblixMassMode::Total ? mass / static_cast<float>(realCount) : mass;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
    {
        if (record->isPlaceholder)
            continue;
        if (const scripting::Ref<QuarnEngine::Rigidbody>& body = record->body3D)
        {
            body->set_mass(share);
            body->set_angularDrag(angularDrag);
            body->set_drag(drag);
            continue;
        }
        if (!record->body2D)
            continue;
        record->body2D->set_mass(share);
        // Only the 2D bodies take gravityScale; the 3D branch above does not use it.
        record->body2D->set_gravityScale(gravityScale);
        record->body2D->set_angularDrag(angularDrag);
        record->body2D->set_drag(drag);
    }
}

// Goes over the pairs in both orders and takes the collider kind from the first point, which works
// because all points of a body are built for the same physics.
void WobblixBody::IgnoreInternalCollisions()
{
    // OnEnable can call this before Start has made the list.
    if (!points)
        return;
    const std::vector<scripting::Ref<WobblixPointRecord>>& items = points->Items();
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i]->isPlaceholder)
            continue;
        for (size_t j = 0; j < items.size(); ++j)
        {
            if (i == j || items[j]->isPlaceholder)
                continue;
            if (items[i]->collider3D)
                QuarnEngine::Physics::IgnoreCollision(items[i]->collider3D, items[j]->collider3D, true);
            else
                QuarnEngine::Physics2D::IgnoreCollision(items[i]->collider2D, items[j]->collider2D, true);
        }
    }
}

// Searches by reference. The result is 0 for a built Circle, Rectangle, Triangle or Custom body,
// some later index for a grid, and -1 when there is no list or no match.
int32_t WobblixBody::IndexOfCentralPoint() const
{
    if (!points)
        return -1;
    for (int32_t i = 0; i < points->Count(); ++i)
        if (points->Get(i) == centralPoint)
            return i;
    return -1;
}

void WobblixBody::FollowCentralPoint()
{
    if (!points || !centralPoint)
        return;
    const Vector3 scale = cachedTransform->get_localScale();
    // The way back from the central point to the body's position. With centralOffset (1, 0), scale
    // 2 and no bodyRotation it is (-2, 0): the body goes two units to the left of the point, in
    // the point's own frame. The scale is multiplied in here because the point does not carry the
    // body's.
    const Vector3 o = WobblixRotateZ(bodyRotation, Vector3(-centralOffset.x * scale.x, -centralOffset.y * scale.y, 0.0f));
    const scripting::Ref<QuarnEngine::Transform>& central = centralPoint->transform;
    cachedTransform->set_position(central->TransformPoint(o));
    cachedTransform->set_rotation(central->get_rotation());
    // Both updates come after the body has been moved, so they work from its new place.
    UpdateMesh();
    UpdateAttachedObjects();
}

void WobblixBody::LateUpdate()
{
    FollowCentralPoint();
}

void WobblixBody::OnEnable()
{
    // On the first enabling there is no holder yet, as Start creates it.
    if (WobblixAlive(scripting::Ref<QuarnEngine::Object>(pointHolder)))
        pointHolder->SetActive(true);
    // Follows the activation, so the pairs are set again on colliders that are active.
    IgnoreInternalCollisions();
}

// The points are not children of the body, so without this they would go on simulating and
// colliding while it is switched off.
void WobblixBody::OnDisable()
{
    if (WobblixAlive(scripting::Ref<QuarnEngine::Object>(pointHolder)))
        pointHolder->SetActive(false);
}

void WobblixBody::OnDestroy()
{
    // Destroying the holder takes the point objects with it; they would otherwise outlive the
    // body.
    if (WobblixAlive(scripting::Ref<QuarnEngine::Object>(pointHolder)))
        QuarnEngine::Object::Destroy(pointHolder, 0.0f);
}

} // namespace Wobblix

// A new layout needs an item here as well as a case in Start's switch.
SCRIPT_REGISTER_CLASS(Wobblix::WobblixShape, FsmStoredNames::kSoftBodyKit.assembly, FsmStoredNames::kSoftBodyKit.nameSpace, "WobblixShape")
{
    c.Item("Circle", Wobblix::WobblixShape::Circle);
    c.Item("Rectangle", Wobblix::WobblixShape::Rectangle);
    c.Item("Triangle", Wobblix::WobblixShape::Triangle);
    c.Item("Grid", Wobblix::WobblixShape::Grid);
    c.Item("Custom", Wobblix::WobblixShape::Custom);
}

// ApplyMass tests for Total alone, so a further mode would behave like PerPoint until it is
// handled there.
SCRIPT_REGISTER_CLASS(Wobblix::WobblixMassMode, FsmStoredNames::kSoftBodyKit.assembly, FsmStoredNames::kSoftBodyKit.nameSpace, "WobblixMassMode")
{
    c.Item("Total", Wobblix::WobblixMassMode::Total);
    c.Item("PerPoint", Wobblix::WobblixMassMode::PerPoint);
}

// The fields come from the WOBBLIX_BODY_FIELDS list, so a new field needs no line here, while a
// method has to be added by hand.
SCRIPT_REGISTER_DECLARED_CLASS(Wobblix::WobblixBody, FsmStoredNames::kSoftBodyKit, "WobblixBody", WOBBLIX_BODY_FIELDS)
{
    using Wobblix::WobblixBody;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The engine messages are plain methods and not overrides, so they are registered under their
    // names.
    c.Method<&WobblixBody::Awake>("Awake");
    c.Method<&WobblixBody::Start>("Start");
    c.Method<&WobblixBody::OnEnable>("OnEnable");
    c.Method<&WobblixBody::OnDisable>("OnDisable");
    c.Method<&WobblixBody::OnDestroy>("OnDestroy");
    c.Method<&WobblixBody::LateUpdate>("LateUpdate");
    c.Method<&WobblixBody::FollowCentralPoint>("FollowCentralPoint");
    c.Method<&WobblixBody::IndexOfCentralPoint>("IndexOfCentralPoint");
    c.Method<&WobblixBody::OnDrawGizmos>("OnDrawGizmos");
    // Points and CentralPoint are given only a getter, so the references themselves cannot be
    // replaced through these properties.
    c.Property<&WobblixBody::get_points>("Points");
    c.Property<&WobblixBody::get_centralPoint>("CentralPoint");
    c.Method<&WobblixBody::IsGrounded>("IsGrounded");
    c.Method<&WobblixBody::AddForce>("AddForce");
    c.Method<&WobblixBody::AddForceAtPosition>("AddForceAtPosition");
    c.Method<&WobblixBody::SetPointsKinematic>("SetPointsKinematic");
    c.Method<&WobblixBody::SetPosition>("SetPosition");
    c.Method<&WobblixBody::SetPositionAndRotation>("SetPositionAndRotation");
    c.Method<&WobblixBody::Rotate>("Rotate");
    c.Method<&WobblixBody::Scale>("Scale");
    c.Method<&WobblixBody::WakeUp>("WakeUp");
    c.Method<&WobblixBody::ApplySpringSettings>("ApplySpringSettings");
    c.Method<&WobblixBody::ConvertToCustom>("ConvertToCustom");
    c.Method<&WobblixBody::SetFlipX>("SetFlipX");
    c.Method<&WobblixBody::SetFlipY>("SetFlipY");
    c.Method<&WobblixBody::AddAttachPoint>("AddAttachPoint");
    c.Method<&WobblixBody::RefreshMesh>("RefreshMesh");
    c.Method<&WobblixBody::RefreshMaterial>("RefreshMaterial");
}
