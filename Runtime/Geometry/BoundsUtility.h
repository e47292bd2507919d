#pragma once
#include "Runtime/Geometry/AABB.h"

class Matrix4x4f;
struct Quaternionf;

// Bit order: corner i has +extent on x when bit 0 of i is set, on y for bit 1, on z for bit 2:
// (-,-,-), (+,-,-), (-,+,-), (+,+,-), (-,-,+), (+,-,+), (-,+,+), (+,+,+).
void GetAABBCorners(const AABB& box, Vector3f outCorners[8]);
// Ring order: the low-z face going round, then the high-z face in the same order:
// (-,-,-), (+,-,-), (+,+,-), (-,+,-), (-,-,+), (+,-,+), (+,+,+), (-,+,+).
void GetAABBMinMaxCorners(const AABBMinMax& box, Vector3f outCorners[8]);

// The fast form: center through the matrix, extent through the absolute upper 3x3.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
// The box around the eight corners carried through the affine part of the matrix.
void TransformAABBByCorners(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBMinMaxByCorners(const AABBMinMax& box, const Matrix4x4f& m, AABBMinMax& out);
// Rotation then translation, and its inverse (center = conjugate rotation of (center − position)).
void TransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void InverseTransformAABBByRotation(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
