#pragma once
#include "Runtime/Math/Vector3f.h"

// Makes normal unit length ((1, 0, 0) when shorter than 1e-5) and tangent a unit vector
// perpendicular to it (any perpendicular when what is left of it is shorter than 1e-5).
void OrthoNormalize(Vector3f& normal, Vector3f& tangent);
// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVector(const Vector3f& n);
// current moved towards target by at most maxDistance; the target itself when within reach.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// current turned towards target by at most maxAngle (radians), its length changed by at most
// maxLengthChange.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxAngle, float maxLengthChange);
// Normalisation that scales by the largest component first, so it stays exact for very small and
// very large vectors. A vector with every component within 1e-5 of 0 gives (0, 1, 0) and an
// inverse length of 0.
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength);
