// What other scripts do to a built soft body: the grounded test, forces, kinematic switching, moving,
// turning and scaling all points at once, waking, spring settings, baking a layout into custom points,
// and the editor preview of the layout.
#include <cmath>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Joint.h"
#include "Scripts/Engine/Joint2D.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"

namespace Wobblix
{
namespace
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

constexpr float kWobblixOperationsTwoPi = 6.28318530717958647692f;

// Gives callers a reference they can loop over, or throws when the points have not been built. The
// operations using it treat a missing body as an error, whereas AddForce, WakeUp and
// ApplySpringSettings quietly do nothing.
const WobblixPointList& WobblixOperationsRequire(const scripting::Ref<WobblixPointList>& points)
{
    if (!points)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *points;
}

const WobblixPointRecord& WobblixOperationsRequire(const scripting::Ref<WobblixPointRecord>& record)
{
    if (!record)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *record;
}

// The point's body without linear or angular velocity.
void WobblixStopPoint(const WobblixPointRecord& record)
{
    // The 2D body is looked at first and the 3D one only in its absence. A record with neither is
    // left alone.
    if (record.body2D)
    {
        record.body2D->set_angularVelocity(0.0f);
        record.body2D->set_velocity(Vector2(0.0f, 0.0f));
    }
    else if (record.body3D)
    {
        record.body3D->set_angularVelocity(Vector3(0.0f, 0.0f, 0.0f));
        record.body3D->set_velocity(Vector3(0.0f, 0.0f, 0.0f));
    }
}
} // namespace

// Counts points whose collider shape, lowered by a tenth of its radius, touches the given layers;
// a radius of 0.5 is tested 0.05 lower. It stops as soon as the minimum is reached. A minimum of 0
// or less still needs one contact, because the comparison happens only after a hit.
bool WobblixBody::IsGrounded(int32_t layers, int32_t minimum)
{
    int32_t count = 0;
    for (const scripting::Ref<WobblixPointRecord>& record : WobblixOperationsRequire(points))
    {
        if (record->isPlaceholder)
            continue;
        if (const scripting::Ref<QuarnEngine::SphereCollider>& sphere = record->collider3D)
        {
            const float radius = sphere->get_radius();
            const Vector3 centre = sphere->get_bounds().get_center() + Vector3(0.0f, -0.1f * radius, 0.0f);
            // The order of the two conditions matters: the counter rises only when the sphere
            // touches something.
            if (QuarnEngine::Physics::CheckSphere(centre, radius, layers) && ++count >= minimum)
                return true;
            // A point with a sphere collider is finished here whether it touched or not, so it
            // cannot be counted a second time by the circle test.
            continue;
        }
        if (!record->collider2D)
            continue;
        const float radius = record->collider2D->get_radius();
        const Vector3 position = record->transform->get_position();
        const Vector2 centre(position.x, position.y - 0.1f * radius);
        if (!QuarnEngine::Physics2D::OverlapCircle(centre, radius, layers))
            continue;
        if (++count >= minimum)
            return true;
    }
    return false;
}

// Each point with a body receives the full force, not a share of it: a force of 10 on a body of 9
// such points adds up to 90. Points without a physics body are skipped by the two tests, so
// placeholders need no check of their own.
void WobblixBody::AddForce(Vector2 force)
{
    if (!points)
        return;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
    {
        if (record->body2D)
            record->body2D->AddForce(force, QuarnEngine::ForceMode2D::Force);
        else if (record->body3D)
            record->body3D->AddForce(Vector3(force.x, force.y, 0.0f), QuarnEngine::ForceMode::Force);
    }
}

// The same place is handed to each body, so a point whose centre of mass is off the line of the
// force is also made to spin. In 3D both the force and the place lie in the plane z = 0.
void WobblixBody::AddForceAtPosition(Vector2 force, Vector2 position)
{
    if (!points)
        return;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
    {
        if (record->body2D)
            record->body2D->AddForceAtPosition(force, position, QuarnEngine::ForceMode2D::Force);
        else if (record->body3D)
            record->body3D->AddForceAtPosition(Vector3(force.x, force.y, 0.0f), Vector3(position.x, position.y, 0.0f),
                                               QuarnEngine::ForceMode::Force);
    }
}

// With centralOnly set, the other points keep the state they had; they are not switched the
// opposite way. A missing central point, or a missing list in the other case, throws.
void WobblixBody::SetPointsKinematic(bool kinematic, bool centralOnly)
{
    if (centralOnly)
    {
        const_cast<WobblixPointRecord&>(WobblixOperationsRequire(centralPoint)).SetKinematic(kinematic);
        return;
    }
    for (const scripting::Ref<WobblixPointRecord>& record : WobblixOperationsRequire(points))
        if (!record->isPlaceholder)
            record->SetKinematic(kinematic);
}

// Shifts the points by one common vector so that the central one lands on the target, keeping
// shape and rotation. From a centre at (1, 2) to (4, 2), a point at (2, 3) goes to (5, 3).
// Velocities survive unless resetVelocity is set.
void WobblixBody::SetPosition(Vector3 position, bool resetVelocity)
{
    // Taken once before the loop. The central point is moved inside it, so measuring there would
    // give the remaining points no shift.
    const Vector3 delta = position - WobblixOperationsRequire(centralPoint).transform->get_position();
    for (const scripting::Ref<WobblixPointRecord>& record : WobblixOperationsRequire(points))
    {
        if (record->isPlaceholder)
            continue;
        record->transform->set_position(record->transform->get_position() + delta);
        if (resetVelocity)
            WobblixStopPoint(*record);
    }
}

void WobblixBody::SetPositionAndRotation(Vector3 position, Vector3 eulerAngles)
{
    const scripting::Ref<QuarnEngine::Transform>& central = WobblixOperationsRequire(centralPoint).transform;
    // The other points are placed from their rest offsets through this transform, so it needs its
    // new position and angles before the loop.
    central->set_position(position);
    central->set_eulerAngles(eulerAngles);
    for (const scripting::Ref<WobblixPointRecord>& record : WobblixOperationsRequire(points))
    {
        if (record->isPlaceholder)
            continue;
        if (record != centralPoint)
            record->transform->set_localPosition(central->TransformPoint(record->restOffset));
        // The central point is stopped as well: the body is set down at rest, and a centre that kept
        // its velocity would drag the placed points after it in the next physics step.
        WobblixStopPoint(*record);
    }
    // Refreshes the visible side at once instead of leaving the old deformation in view until the
    // next regular update. Outside play mode both calls return without doing anything.
    UpdateMesh();
    UpdateAttachedObjects();
}

// Turns the points about the body's own transform, not about the central point, by an angle in
// degrees around z. A point one unit to the right of the pivot ends one unit above it after 90.
// Velocities keep their old direction.
void WobblixBody::Rotate(float angle)
{
    const scripting::Ref<QuarnEngine::Transform>& central = WobblixOperationsRequire(centralPoint).transform;
    central->set_localEulerAngles(central->get_localEulerAngles() + Vector3(0.0f, 0.0f, angle));
    // Read before the points move, so they share one pivot even if moving them also moves this
    // transform.
    const Vector3 pivot = cachedTransform->get_position();
    const Quaternion turn = Quaternion::Euler(0.0f, 0.0f, angle);
    for (const scripting::Ref<WobblixPointRecord>& record : WobblixOperationsRequire(points))
        if (!record->isPlaceholder)
            record->transform->set_position(pivot + turn * (record->transform->get_position() - pivot));
}

// Resizes the body about its first point, which stays where it is. Transform scale, collider
// radii, rest offsets and spring anchors must grow together; one left behind would make the
// springs or the mesh work against the new size.
void WobblixBody::Scale(float factor, bool scaleAttachedObjects)
{
    const WobblixPointList& list = WobblixOperationsRequire(points);
    // Positions are noted before the scale changes, as scaling a transform also moves those below
    // it. Indices match the point list, so a record without a transform still takes up an entry.
    std::vector<Vector3> recorded(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Get(i)->transform)
            recorded[static_cast<size_t>(i)] = list.Get(i)->transform->get_position();
    cachedTransform->set_localScale(cachedTransform->get_localScale() * factor);
    const Vector3 origin = recorded.empty() ? Vector3() : recorded[0];
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const scripting::Ref<WobblixPointRecord>& record = list.Get(i);
        if (record->isPlaceholder || !record->transform)
            continue;
        if (record->collider2D)
            record->collider2D->set_radius(record->collider2D->get_radius() * factor);
        else if (record->collider3D)
            record->collider3D->set_radius(record->collider3D->get_radius() * factor);
        // With the first point at (2, 0) and a factor of 2, a point at (3, 0) goes to (4, 0).
        // Using the noted position keeps the factor from being applied twice.
        record->transform->set_position(origin + (recorded[static_cast<size_t>(i)] - origin) * factor);
        record->restOffset = record->restOffset * factor;
        if (record->body3D)
        {
            const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::SpringJoint>> springs3D =
                record->GetGameObject()->GetComponents<QuarnEngine::SpringJoint>();
            // Connected anchors are stored as distances, so without this the springs would pull
            // the points back towards the old size.
            for (const scripting::Ref<QuarnEngine::SpringJoint>& spring : *springs3D)
                spring->set_connectedAnchor(spring->get_connectedAnchor() * factor);
            continue;
        }
        scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::SpringJoint2D>> springs =
            record->GetGameObject()->GetComponents<QuarnEngine::SpringJoint2D>();
        for (const scripting::Ref<QuarnEngine::SpringJoint2D>& spring : *springs)
            spring->set_connectedAnchor(Vector2::Multiply(spring->get_connectedAnchor(), factor));
    }
    // Attached objects take on the scale of the body they are parented to, so the inverse restores
    // their size: factor 2 is answered with 0.5. A factor of zero or below is left out, which also
    // avoids dividing by zero.
    if (factor > 0.0f && !scaleAttachedObjects && attachPoints)
        for (const scripting::Ref<QuarnEngine::Transform>& attached : *attachPoints)
            if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(attached)))
                attached->set_localScale(attached->get_localScale() * (1.0f / factor));
}

// Bodies at rest may be put to sleep by the physics engine and then ignore changes around them
// until woken. Here the two kinds are tested independently, unlike in the force methods.
void WobblixBody::WakeUp()
{
    if (!points)
        return;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
    {
        if (record->body2D)
            record->body2D->WakeUp();
        if (record->body3D)
            record->body3D->WakeUp();
    }
}

// Joints keep their own values, so changed settings reach existing springs only through this call.
// It overwrites the springs found on each point's object, whoever added them.
void WobblixBody::ApplySpringSettings()
{
    if (!points)
        return;
    for (const scripting::Ref<WobblixPointRecord>& record : *points)
    {
        if (record->isPlaceholder)
            continue;
        const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::SpringJoint>> springs3D =
            record->GetGameObject()->GetComponents<QuarnEngine::SpringJoint>();
        for (const scripting::Ref<QuarnEngine::SpringJoint>& spring : *springs3D)
        {
            spring->set_spring(springStiffness);
            spring->set_damper(springDamping);
        }
        scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::SpringJoint2D>> springs =
            record->GetGameObject()->GetComponents<QuarnEngine::SpringJoint2D>();
        for (const scripting::Ref<QuarnEngine::SpringJoint2D>& spring : *springs)
        {
            // The same two settings feed different quantities here: frequency and damping ratio in
            // 2D, spring and damper in 3D. A value tuned for one kind will not feel the same in
            // the other.
            spring->set_frequency(springStiffness);
            spring->set_dampingRatio(springDamping);
        }
    }
}

// Writes the current layout into three parallel lists, with the central point as entry 0 and the
// outer points behind it. A body that is already custom keeps its lists, but its offset, rotation
// and scale are reset all the same.
void WobblixBody::ConvertToCustom()
{
    if (!IsSourceValid())
        return;
    if (shape != WobblixShape::Custom)
    {
        if (!customPositions)
            customPositions = WobblixVector3List::New();
        if (!customRadii)
            customRadii = WobblixFloatList::New();
        if (!customKinematic)
            customKinematic = WobblixBoolList::New();
        // Lists left from an earlier conversion are emptied first; otherwise the old entry 0 would
        // remain the central point.
        customPositions->Clear();
        customRadii->Clear();
        customKinematic->Clear();
        const Vector3 size = GetSourceBounds().get_size();
        const float w = size.x * bodyScale.x * spriteScale.x;
        const float h = size.y * bodyScale.y * spriteScale.y;
        // The cached transform may not be set yet, so the component's own transform stands in for
        // it.
        const Vector3 scale = (cachedTransform ? cachedTransform : get_transform())->get_localScale();
        // Adds to the three lists together, which keeps their indices aligned. Rotation is applied
        // to the finished position, including the body offset, so an offset of (1, 0) under a
        // rotation of 90 becomes (0, 1).
        auto add = [&](bool kinematic, Vector2 p, float r) {
            const Vector3 turned = Quaternion::Euler(0.0f, 0.0f, bodyRotation) * Vector3(p.x, p.y, 0.0f);
            customPositions->Add(Vector3(turned.x, turned.y, 0.0f));
            customRadii->Add(r);
            customKinematic->Add(kinematic);
        };
        auto offset = [&](float x, float y) { return Vector2(x + bodyOffset.x, y + bodyOffset.y); };
        switch (shape)
        {
        case WobblixShape::Circle:
        {
            const float width = size.x * spriteScale.x;
            const float r = width * pointRadiusFactor * scale.x;
            add(centralKinematic, centralOffset, r);
            for (int32_t i = 0; i < circlePointCount; ++i)
            {
                const float angle = static_cast<float>(i) * kWobblixOperationsTwoPi / static_cast<float>(circlePointCount);
                Vector2 d(std::cos(angle) * width / 2.0f, std::sin(angle) * width / 2.0f);
                d = Vector2(d.x * bodyScale.x, d.y * bodyScale.y);
                // Pulls the point inwards by its own radius so that its circle touches the outline
                // from inside. With width 2, radius factor 0.1 and scale 1, r is 0.2 and the point
                // moves from 1 to 0.8. Since r already contains the scale, dividing by it keeps
                // that result the same at other scales.
                const float f = 1.0f - r / (scale.x * d.get_magnitude());
                add(false, offset(d.x * f, d.y * f), r);
            }
            break;
        }
        case WobblixShape::Rectangle:
        case WobblixShape::Triangle:
        {
            const float r = size.y * pointRadiusFactor * spriteScale.y * scale.y;
            // Corners are drawn in by the radius factor of each side: a width of 4 and a factor of
            // 0.1 put them at 1.6 instead of 2. The radius itself comes from the height, where the
            // circle takes it from the width.
            const float hw = w * (0.5f - pointRadiusFactor);
            const float hh = h * (0.5f - pointRadiusFactor);
            add(centralKinematic, centralOffset, r);
            add(false, offset(-hw, -hh), r);
            add(false, offset(hw, -hh), r);
            // Baked rectangles list their top corners left first, unlike the outline the live build
            // follows; stored custom data depends on this order.
            if (shape == WobblixShape::Rectangle)
            {
                add(false, offset(-hw, hh), r);
                add(false, offset(hw, hh), r);
            }
            else
            {
                add(false, offset(0.0f, hh), r);
            }
            break;
        }
        case WobblixShape::Grid:
        {
            const float r = spriteScale.x * size.x * pointRadiusFactor * scale.x;
            // The grid's central entry sits at the origin without centralOffset, and comes in
            // addition to the nodes added below.
            add(centralKinematic, Vector2(0.0f, 0.0f), r);
            const float gw = w - 4.0f * pointRadiusFactor;
            const float gh = h - 4.0f * pointRadiusFactor;
            const float dx = gw / static_cast<float>(gridColumns - 1);
            const float dy = gh / static_cast<float>(gridRows - 1);
            for (int32_t f = 0; f < gridRows; ++f)
            {
                // Odd rows hold one node fewer and start half a step in, which staggers them. With
                // 5 columns over a gw of 9.6 the step is 2.4: even rows run from -4.8 to 4.8 and
                // odd rows from -3.6 to 3.6.
                const int32_t inRow = f % 2 == 1 ? gridColumns - 1 : gridColumns;
                for (int32_t i = 0; i < inRow; ++i)
                {
                    float x = dx * static_cast<float>(i) - gw / 2.0f;
                    if (f % 2 == 1)
                        x += dx / 2.0f;
                    add(false, offset(x, dy * static_cast<float>(f) - gh / 2.0f), r);
                }
            }
            break;
        }
        default: break;
        }
    }
    // The baked positions already contain offset, rotation and scale, so these return to neutral
    // values; otherwise they could be applied to the same points a second time.
    shape = WobblixShape::Custom;
    bodyOffset = Vector2(0.0f, 0.0f);
    bodyRotation = 0.0f;
    bodyScale = Vector2(1.0f, 1.0f);
}

// Draws the layout from the settings alone, since it runs only outside play mode and does not use
// the point records. The formulas repeat those in ConvertToCustom, so a change to one has to be
// made in the other for the preview to match what gets baked.
void WobblixBody::OnDrawGizmos()
{
    if (QuarnEngine::Application::get_isPlaying() || !IsSourceValid())
        return;
    const scripting::Ref<QuarnEngine::Transform> own = get_transform();
    // From here on positions are given in the object's local space, and the matrix carries them
    // into the scene.
    QuarnEngine::Gizmos::set_matrix(own->get_localToWorldMatrix());
    const Vector3 size = GetSourceBounds().get_size();
    const Vector3 scale = own->get_localScale();
    const Quaternion turn = Quaternion::Euler(0.0f, 0.0f, bodyRotation);
    const QuarnEngine::Color green(0.0f, 1.0f, 0.0f, 1.0f);
    const QuarnEngine::Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const QuarnEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    if (shape == WobblixShape::Custom)
    {
        if (!customPositions || customPositions->Count() == 0)
            return;
        QuarnEngine::Gizmos::set_color(white);
        // Entry 0 is the centre, so lines start from entry 1. A list with one entry draws nothing.
        for (int32_t i = 1; i < customPositions->Count(); ++i)
            QuarnEngine::Gizmos::DrawLine(customPositions->Get(i), customPositions->Get(0));
        return;
    }
    if (shape == WobblixShape::Grid)
    {
        const float r = spriteScale.x * size.x * pointRadiusFactor * scale.x;
        const float gw = size.x * bodyScale.x * spriteScale.x - 4.0f * pointRadiusFactor;
        const float gh = size.y * bodyScale.y * spriteScale.y - 4.0f * pointRadiusFactor;
        // Leaves before the divisions below, where a single column or row would divide by zero.
        if (gridColumns < 2 || gridRows < 2)
            return;
        const float dx = gw / static_cast<float>(gridColumns - 1);
        const float dy = gh / static_cast<float>(gridRows - 1);
        for (int32_t f = 0; f < gridRows; ++f)
        {
            for (int32_t i = 0; i < gridColumns; ++i)
            {
                // Leaves out the last node of odd rows, giving the same staggered pattern as a
                // baked grid.
                if (f % 2 == 1 && i == gridColumns - 1)
                    continue;
                float x = dx * static_cast<float>(i) - gw / 2.0f;
                if (f % 2 == 1)
                    x += dx / 2.0f;
                // Integer division picks the node: 5 rows and 5 columns give row 2, column 2, and
                // 4 rows also give row 2. It affects the colour alone, marking the middle red when
                // the central point is kinematic.
                const bool middle = f == gridRows / 2 && i == gridColumns / 2;
                QuarnEngine::Gizmos::set_color(middle && centralKinematic ? red : green);
                QuarnEngine::Gizmos::DrawWireSphere(Vector3(x + bodyOffset.x, dy * static_cast<float>(f) - gh / 2.0f + bodyOffset.y, 0.0f), r);
            }
        }
        return;
    }
    // Circle, rectangle and triangle only collect their outer points here, unturned, and share the
    // drawing at the end. The radius is set by the same branches, so it has its value before
    // anything is drawn.
    std::vector<Vector3> outer;
    float r = 0.0f;
    if (shape == WobblixShape::Circle)
    {
        const float width = size.x * spriteScale.x;
        r = width * pointRadiusFactor * scale.x;
        for (int32_t i = 0; i < circlePointCount; ++i)
        {
            const float angle = static_cast<float>(i) * kWobblixOperationsTwoPi / static_cast<float>(circlePointCount);
            Vector2 d(std::cos(angle) * width / 2.0f * bodyScale.x, std::sin(angle) * width / 2.0f * bodyScale.y);
            const float f = 1.0f - r / (scale.x * d.get_magnitude());
            outer.push_back(Vector3(d.x * f + bodyOffset.x, d.y * f + bodyOffset.y, 0.0f));
        }
    }
    else if (shape == WobblixShape::Rectangle || shape == WobblixShape::Triangle)
    {
        r = spriteScale.y * size.y * pointRadiusFactor * scale.y;
        const float hw = size.x * bodyScale.x * spriteScale.x * (0.5f - pointRadiusFactor);
        const float hh = size.y * bodyScale.y * spriteScale.y * (0.5f - pointRadiusFactor);
        // Corners follow the outline, from bottom left to bottom right and then over the top. Each
        // is joined only to the centre, so this order has no effect on the picture.
        outer.push_back(Vector3(-hw + bodyOffset.x, -hh + bodyOffset.y, 0.0f));
        outer.push_back(Vector3(hw + bodyOffset.x, -hh + bodyOffset.y, 0.0f));
        if (shape == WobblixShape::Rectangle)
        {
            outer.push_back(Vector3(hw + bodyOffset.x, hh + bodyOffset.y, 0.0f));
            outer.push_back(Vector3(-hw + bodyOffset.x, hh + bodyOffset.y, 0.0f));
        }
        else
        {
            outer.push_back(Vector3(bodyOffset.x, hh + bodyOffset.y, 0.0f));
        }
    }
    else
    {
        return;
    }
    // The centre is turned with the body but does not take the body offset, just as in
    // ConvertToCustom.
    const Vector3 centre = turn * Vector3(centralOffset.x, centralOffset.y, 0.0f);
    QuarnEngine::Gizmos::set_color(centralKinematic ? red : green);
    QuarnEngine::Gizmos::DrawWireSphere(centre, r);
    for (const Vector3& point : outer)
    {
        // The offset is already part of the point, so it turns along with the shape instead of
        // shifting the turned result.
        const Vector3 at = turn * point;
        QuarnEngine::Gizmos::set_color(green);
        QuarnEngine::Gizmos::DrawWireSphere(at, r);
        QuarnEngine::Gizmos::set_color(white);
        QuarnEngine::Gizmos::DrawLine(at, centre);
    }
}
} // namespace Wobblix
