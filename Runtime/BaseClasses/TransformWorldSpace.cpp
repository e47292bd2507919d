// The world-space side of Transform: reads through the parent chain, the cached local-to-world
// matrix and the setters that take world values.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/BaseClasses/Transform.h"

namespace
{
constexpr float kInverseScaleEpsilon = 1e-5f;
constexpr float kRotateAxisEpsilon = 1e-5f;
// How many transforms ahead a world-position read asks for (see GetPosition).
constexpr uintptr_t kReadAheadSlots = 4;

float InverseOrZero(float s)
{
    return std::fabs(s) <= kInverseScaleEpsilon ? 0.0f : 1.0f / s;
}

// Each lane takes the same single-precision multiplies and adds, in the same order, as the scalar
// Vector3f and Matrix3x3f code, so the results are bit for bit the same; the compiler keeps them in
// vector registers and hands a result back without a detour through memory.
typedef float TransformLanes __attribute__((vector_size(16))); // the same type as Transform::Lanes

typedef float TransformLanePair __attribute__((vector_size(8)));
// x and y in one load, z and a zero in the other half.
inline TransformLanes ToLanes(const Vector3f& v)
{
    TransformLanePair xy;
    std::memcpy(&xy, &v.x, sizeof(xy));
    const TransformLanePair z0 = {v.z, 0.0f};
    return __builtin_shufflevector(xy, z0, 0, 1, 2, 3);
}
inline Vector3f FromLanes(TransformLanes v) { return Vector3f(v[0], v[1], v[2]); }
inline TransformLanes LoadLanes(const float (&lanes)[4])
{
    TransformLanes v;
    std::memcpy(&v, lanes, sizeof(v));
    return v;
}
}

void Transform::RefreshParentStep() const
{
    QuaternionToMatrixColumns(m_LocalRotation, m_ParentStep[0], m_ParentStep[1], m_ParentStep[2]);
    m_ParentStep[0][3] = 0.0f;
    m_ParentStep[1][3] = 0.0f;
    m_ParentStep[2][3] = 0.0f;
    const Vector3f* padded[2] = {&m_LocalScale, &m_LocalPosition};
    for (int i = 0; i < 2; ++i)
    {
        m_ParentStep[3 + i][0] = padded[i]->x;
        m_ParentStep[3 + i][1] = padded[i]->y;
        m_ParentStep[3 + i][2] = padded[i]->z;
        m_ParentStep[3 + i][3] = 0.0f;
    }
    m_ParentStepStamp = m_LocalChangeStamp;
}

// position + rotation × (scale × point, component-wise): the arithmetic of RotateVectorByQuat (through
// the rotation's matrix), with the matrix kept from one call to the next. The sums are
// Matrix3x3f::MultiplyVector3's, column by column.
inline Transform::Lanes Transform::StepToParentSpace(Lanes point) const
{
    if (m_ParentStepStamp != m_LocalChangeStamp)
        RefreshParentStep();
    const Lanes scaled = point * LoadLanes(m_ParentStep[3]);
    return LoadLanes(m_ParentStep[4]) + (LoadLanes(m_ParentStep[0]) * scaled[0] + LoadLanes(m_ParentStep[1]) * scaled[1] +
                                         LoadLanes(m_ParentStep[2]) * scaled[2]);
}

inline Vector3f Transform::ToParentSpace(const Vector3f& point) const
{
    return FromLanes(StepToParentSpace(ToLanes(point)));
}

uint8_t Transform::GetLocalMatrix(const Transform& transform, Matrix4x4f& out)
{
    // Scale class 0 means within 1e-4 of one: the stored scale is left out.
    if (transform.m_ScaleClass != kNoScale)
        out.SetPositionRotationScale(transform.m_LocalPosition, transform.m_LocalRotation, transform.m_LocalScale);
    else
        out.SetPositionRotation(transform.m_LocalPosition, transform.m_LocalRotation);
    return transform.m_ScaleClass;
}

Vector3f Transform::GetPosition() const
{
    // Transforms made one after another lie side by side in their pool, and a scene is mostly walked
    // in the order it was made: ask early for the line this read touches on a transform a few slots on.
    // A hint only, for any address: nothing is read through it.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(&m_Father) + kReadAheadSlots * sizeof(Transform);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    // The cached position stands while nothing on the parent chain has changed since it was made. A
    // transform that never cached one has stamp 0, older than every local change stamp.
    const uint64_t made = m_WorldPositionStamp;
    const Transform* changed = this;
    while (changed != nullptr && changed->m_LocalChangeStamp <= made)
        changed = changed->m_Father;
    Lanes position;
    if (changed == nullptr)
    {
        position = LoadLanes(m_WorldPosition);
    }
    else
    {
        position = ToLanes(m_LocalPosition);
        for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
            position = ancestor->StepToParentSpace(position);
        std::memcpy(m_WorldPosition, &position, sizeof(m_WorldPosition));
        m_WorldPositionStamp = s_LocalChangeCounter;
    }
    return FromLanes(position);
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = ancestor->ToParentSpace(position);
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = ToParentSpace(point);
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        result = ancestor->ToParentSpace(result);
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f local = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    local = RotateVectorByQuat(Conjugate(m_LocalRotation), local - m_LocalPosition);
    if (m_ScaleClass != kNoScale)
        local = Vector3f(local.x * InverseOrZero(m_LocalScale.x), local.y * InverseOrZero(m_LocalScale.y),
                         local.z * InverseOrZero(m_LocalScale.z));
    return local;
}

Vector3f Transform::ParentInverseTransformPoint(const Vector3f& point) const
{
    return m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f own;
    QuaternionToMatrix3x3(m_LocalRotation, own);
    own.ScaleColumns(m_LocalScale);
    if (m_Father == nullptr)
        return own;
    return m_Father->GetWorldRotationAndScale() * own;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    return inverseRotation * GetWorldRotationAndScale();
}

Vector3f Transform::GetLossyWorldScale() const
{
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

uint8_t Transform::ComputeLocalToWorldMatrix(Matrix4x4f& out)
{
    if (m_WorldMatrixValid)
    {
        out = m_CachedWorldMatrix;
        return m_CachedTransformKind;
    }

    // Valid matrices end the quiet of the subtrees above them (see NotifyHierarchy).
    MarkQuietLapse();
    // The path from here up to the nearest valid cache, on a fixed stack.
    Transform* stack[kWorldMatrixStackSize];
    int count = 0;
    stack[count++] = this;
    Transform* base = m_Father;
    while (base != nullptr && !base->m_WorldMatrixValid && count < kWorldMatrixStackSize)
    {
        stack[count++] = base;
        base = base->m_Father;
    }

    uint8_t kind = 0;
    if (count == kWorldMatrixStackSize && base != nullptr)
    {
        Matrix4x4f deep;
        kind = base->ComputeLocalToWorldMatrixDeep(deep);
    }

    for (int i = count - 1; i >= 0; --i)
    {
        Transform* node = stack[i];
        if (base != nullptr)
        {
            Matrix4x4f local;
            kind = static_cast<uint8_t>(kind | GetLocalMatrix(*node, local) | base->m_CachedTransformKind);
            MultiplyMatrices(base->m_CachedWorldMatrix, local, node->m_CachedWorldMatrix);
        }
        else
        {
            kind = static_cast<uint8_t>(kind | GetLocalMatrix(*node, node->m_CachedWorldMatrix));
        }
        node->m_CachedTransformKind = CombineTransformKind(kind, *node);
        node->m_WorldMatrixValid = true;
        base = node;
    }

    out = m_CachedWorldMatrix;
    return m_CachedTransformKind;
}

uint8_t Transform::ComputeLocalToWorldMatrixDeep(Matrix4x4f& out)
{
    if (m_WorldMatrixValid)
    {
        out = m_CachedWorldMatrix;
        return m_CachedTransformKind;
    }
    MarkQuietLapse();
    uint8_t kind = GetLocalMatrix(*this, out);
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor->m_WorldMatrixValid)
        {
            MultiplyMatrices(ancestor->m_CachedWorldMatrix, out, out);
            kind = static_cast<uint8_t>(kind | ancestor->m_CachedTransformKind);
            m_CachedWorldMatrix = out;
            m_CachedTransformKind = CombineTransformKind(kind, *this);
            m_WorldMatrixValid = true;
            return kind;
        }
        Matrix4x4f local;
        kind = static_cast<uint8_t>(kind | GetLocalMatrix(*ancestor, local));
        MultiplyMatrices(local, out, out);
    }
    m_CachedWorldMatrix = out;
    m_CachedTransformKind = CombineTransformKind(kind, *this);
    m_WorldMatrixValid = true;
    return kind;
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f out;
    ComputeLocalToWorldMatrix(out);
    return out;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f out;
    out.SetPositionRotation(position, rotation);
    return out;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f own;
    own.SetPositionRotationInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleClass != kNoScale)
    {
        // diag(1/sx, 1/sy, 1/sz, 1) × own scales the rows.
        const float inverse[3] = {InverseOrZero(m_LocalScale.x), InverseOrZero(m_LocalScale.y), InverseOrZero(m_LocalScale.z)};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                own.Get(row, column) *= inverse[row];
    }
    if (m_Father == nullptr)
        return own;
    return own * m_Father->GetWorldToLocalMatrix();
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f out;
    out.SetPositionRotationInverse(position, rotation);
    return out;
}

uint8_t Transform::GetWorldScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f world;
    const uint8_t kind = ComputeLocalToWorldMatrix(world);
    if ((kind & (kUniformScale | kNonUniformScale)) == 0)
    {
        out.SetIdentity();
        return kind;
    }
    MultiplyMatrices(GetWorldToLocalMatrixNoScale(), world, out);
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
    return kind;
}

Quaternionf Transform::LocalRotationForWorld(const Quaternionf& rotation) const
{
    return m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::SetPosition(const Vector3f& position)
{
    // A root's world values are its local ones; it skips the calls that hand back the value through memory.
    if (m_Father == nullptr)
        SetLocalPosition(position);
    else
        SetLocalPosition(m_Father->InverseTransformPoint(position));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    StoreLocalRotation(NormalizeSafe(m_Father == nullptr ? rotation : LocalRotationForWorld(rotation)));
}

void Transform::SetRotationUnnormalized(const Quaternionf& rotation)
{
    StoreLocalRotation(LocalRotationForWorld(rotation));
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    NotifyTransformChanged(kChangePositionRotation);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = ParentInverseTransformPoint(position);
    m_LocalRotation = NormalizeSafe(LocalRotationForWorld(rotation));
    MarkLocalChange();
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = ParentInverseTransformPoint(position);
    MarkLocalChange();
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = LocalRotationForWorld(rotation);
    MarkLocalChange();
}

void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert(); // a singular matrix becomes zero, and so does the scale
    const Matrix3x3f local = inverse * worldRotationAndScale;
    // Only the diagonal survives: rotation and shear left in it are dropped.
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    MarkLocalChange();
    ClassifyLocalScale(*this);
}

void Transform::RotateAround(const Vector3f& worldAxis, float angle)
{
    const Vector3f axis = InverseTransformDirection(worldAxis);
    const float lengthSquared = SqrMagnitude(axis);
    if (lengthSquared <= kRotateAxisEpsilon)
        return;
    const Vector3f unit = axis / std::sqrt(lengthSquared);
    const float halfAngle = angle * 0.5f;
    const float s = std::sin(halfAngle);
    const Quaternionf turn(unit.x * s, unit.y * s, unit.z * s, std::cos(halfAngle));
    m_LocalRotation = Normalize(m_LocalRotation * turn);
    MarkLocalChange();
    NotifyTransformChanged(kChangeRotation);
}

void Transform::MoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetPosition(worldTarget - TransformPoint(localPoint) + GetPosition());
}
