// Height fields over Bullet's terrain shape: the checked copy of the samples, the shape with its offset
// from the kit's frame, ray casts and bounds.
#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "Platform/PhysicsKit/BulletKit.h"

namespace
{
// Refuse grids no mobile terrain reaches before trusting them with an allocation.
constexpr uint64_t kMaxHeightFieldSamples = 1u << 24;
// Y is up, so Bullet lays rows along x and columns along z. The storage order in createHeightField
// and the bounds below depend on the same choice.
constexpr int kHeightFieldUpAxis = 1;

bool PositiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

// Does no null check: geometry.heightField must be set before anything here reaches the field.
// KitShapeOffset tests it first for that reason.
const BulletHeightField& FieldOf(const KitGeometry& geometry) { return *static_cast<const BulletHeightField*>(geometry.heightField); }

// The grid spacing and height factor the Bullet shape scales its cells and heights by.
btVector3 LocalScalingOf(const KitGeometry& geometry)
{
    // field.scale.y is left out because createHeightField has already multiplied it into the
    // stored heights. Using it here would apply it twice.
    const BulletHeightField& field = FieldOf(geometry);
    return btVector3(field.scale.x * geometry.scale.x, geometry.scale.y, field.scale.z * geometry.scale.z);
}

// Entry and exit of the ray into the box; false when it misses it.
bool ClipToBox(const btVector3& origin, const btVector3& direction, btScalar maxDistance, const btVector3& minimum, const btVector3& maximum,
               btScalar& enter, btScalar& leave)
{
    // Starting from [0, maxDistance] keeps the result on the ray itself: an origin inside the box
    // gives enter 0, and a box behind the origin ends with leave below enter.
    enter = 0.0f;
    leave = maxDistance;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to this pair of faces would divide by almost zero. It either lies between
        // them, and the axis sets no limit, or it can never enter the box.
        if (std::fabs(direction[i]) < 1e-12f)
        {
            if (origin[i] < minimum[i] || origin[i] > maximum[i])
                return false;
            continue;
        }
        btScalar t0 = (minimum[i] - origin[i]) / direction[i];
        btScalar t1 = (maximum[i] - origin[i]) / direction[i];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

// Keeps the nearest of the triangle hits that Bullet reports during one ray cast.
class HeightFieldRayCallback final : public btTriangleRaycastCallback
{
public:
    // Both sides of the surface are hit; the normal comes turned towards the ray's start.
    HeightFieldRayCallback(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override
    {
        if (fraction < bestFraction)
        {
            bestFraction = fraction;
            bestNormal = normal;
        }
        // Bullet takes the returned value as the new hit fraction, so triangles farther along the
        // ray are dropped from then on.
        return fraction;
    }
    // Hits have fractions from 0 to 1, so 2 means that nothing was hit. KitRaycastHeightFieldLocal
    // tests for a value above 1.
    btScalar bestFraction = 2.0f;
    btVector3 bestNormal{0, 0, 0};
};

std::unique_ptr<btHeightfieldTerrainShape> MakeTerrainShape(const KitGeometry& geometry)
{
    const BulletHeightField& field = FieldOf(geometry);
    // Bullet keeps the pointer to the heights and does not copy them, so the field must outlive
    // every shape made from it. Lowest and highest go in without the geometry's scale, which
    // setLocalScaling then applies to them as well as to the heights.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(static_cast<int>(field.rows), static_cast<int>(field.columns), field.heights.data(),
                                                             field.lowest, field.highest, kHeightFieldUpAxis, false);
    shape->setLocalScaling(LocalScalingOf(geometry));
    return shape;
}
} // namespace

bool KitHeightFieldDesc::isValid() const
{
    // A single cell needs two samples each way, so a grid with one row or column has no surface.
    if (rows < 2 || columns < 2 || samples == nullptr)
        return false;
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass. A
    // 4096 x 4096 grid is exactly at the limit and is accepted.
    if (static_cast<uint64_t>(rows) * columns > kMaxHeightFieldSamples)
        return false;
    return PositiveFinite(scale.x) && PositiveFinite(scale.y) && PositiveFinite(scale.z);
}

float BulletHeightField::getHeight(uint32_t row, uint32_t column) const
{
    if (row >= rows || column >= columns)
        return 0.0f;
    // Heights lie with the row running fastest, the transpose of the descriptor's samples, and
    // already include the descriptor's vertical scale.
    return heights[static_cast<size_t>(column) * rows + row];
}

void BulletHeightField::release()
{
    // The last reference deletes the field, so a caller must not touch the pointer after giving up
    // its own.
    if (--references == 0)
        delete this;
}

KitHeightField* BulletPhysics::createHeightField(const KitHeightFieldDesc& desc)
{
    if (!desc.isValid())
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createHeightField: user-provided height field descriptor is invalid!");
        return nullptr;
    }
    auto* field = new BulletHeightField();
    field->rows = desc.rows;
    field->columns = desc.columns;
    field->scale = desc.scale;
    field->heights.resize(static_cast<size_t>(desc.rows) * desc.columns);
    field->lowest = std::numeric_limits<float>::max();
    field->highest = -std::numeric_limits<float>::max();
    for (uint32_t row = 0; row < desc.rows; ++row)
        for (uint32_t column = 0; column < desc.columns; ++column)
        {
            const float height = static_cast<float>(desc.samples[static_cast<size_t>(row) * desc.columns + column]) * desc.scale.y;
            // Bullet reads the x index fastest, and x is the row here, so the grid is transposed.
            // With 3 rows and 4 columns, row 1, column 2 is read from sample 6 and stored at index
            // 7.
            field->heights[static_cast<size_t>(column) * desc.rows + row] = height;
            field->lowest = std::min(field->lowest, height);
            field->highest = std::max(field->highest, height);
        }
    // A height that overflows to infinity ends up in lowest or highest, so these two tests cover
    // the grid without a second pass.
    if (!std::isfinite(field->lowest) || !std::isfinite(field->highest))
    {
        delete field;
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createHeightField: the scaled heights are not finite");
        return nullptr;
    }
    return field;
}

std::unique_ptr<btCollisionShape> MakeHeightFieldShape(const KitGeometry& geometry) { return MakeTerrainShape(geometry); }

btTransform KitShapeOffset(const KitGeometry& geometry)
{
    if (geometry.type != kKitGeometryHeightField || geometry.heightField == nullptr)
        return btTransform::getIdentity();
    // Bullet puts the terrain's origin in the middle of its box.
    btVector3 minimum, maximum;
    // The offset puts sample (0, 0) back at the kit's origin. Three rows at spacing 2 span x from
    // 0 to 4, so the shape moves by 2 along x.
    KitHeightFieldLocalBounds(geometry, minimum, maximum);
    return btTransform(btQuaternion::getIdentity(), (minimum + maximum) * 0.5f);
}

void KitHeightFieldLocalBounds(const KitGeometry& geometry, btVector3& minimum, btVector3& maximum)
{
    const BulletHeightField& field = FieldOf(geometry);
    const btVector3 scaling = LocalScalingOf(geometry);
    minimum = btVector3(0.0f, field.lowest * scaling.y(), 0.0f);
    // N samples span N - 1 cells, hence the subtraction.
    maximum = btVector3(static_cast<btScalar>(field.rows - 1) * scaling.x(), field.highest * scaling.y(),
                        static_cast<btScalar>(field.columns - 1) * scaling.z());
}

bool KitRaycastHeightFieldLocal(const KitGeometry& geometry, const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                                btScalar& distance, btVector3& normal)
{
    // The walk over the grid's cells runs only over the stretch of the ray inside the field's box (a
    // little grown, so that a flat field has a height).
    btVector3 minimum, maximum;
    KitHeightFieldLocalBounds(geometry, minimum, maximum);
    const btVector3 margin(1e-3f, 1e-3f, 1e-3f);
    btScalar enter = 0.0f, leave = 0.0f;
    // On a miss the function returns before writing distance or normal, so the caller's values
    // stay as they were.
    if (!ClipToBox(origin, direction, maxDistance, minimum - margin, maximum + margin, enter, leave))
        return false;
    const btVector3 centre = KitShapeOffset(geometry).getOrigin();
    // Bullet casts in the terrain's centred frame, so both ends of the clipped segment are moved
    // back by the shape's offset.
    const btVector3 from = origin + direction * enter - centre;
    const btVector3 to = origin + direction * leave - centre;
    HeightFieldRayCallback callback(from, to);
    MakeTerrainShape(geometry)->performRaycast(&callback, from, to);
    if (callback.bestFraction > 1.0f)
        return false;
    // The fraction counts along the clipped segment, not the whole ray. With enter 2, leave 6 and
    // fraction 0.25 the hit is at 3, measured in lengths of direction.
    distance = enter + callback.bestFraction * (leave - enter);
    normal = callback.bestNormal.normalized();
    if (normal.dot(direction) > 0.0f)
        normal = -normal;
    return true;
}
