#pragma once
#include "Runtime/Math/Vector3f.h"

struct Plane;

class Matrix4x4f;

// Frustum corners come in ring order of clip space: 0..3 on the near plane (clip z = −1), 4..7 on
// the far plane, corner i and corner i + 4 the two ends of one edge from near to far.

// The clip cube's corners through clipToWorld with division by w; a corner whose |w| <= 1e-7
// becomes (0, 0, 0).
void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// The part of the frustum between the fractions nearFraction and farFraction of each edge.
void GetFrustumSlice(const Vector3f corners[8], Vector3f outCorners[8], float nearFraction, float farFraction);
// A sphere around a frustum slice, from its corners 0, 3, 5 and 7.
void GetFrustumSliceBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points. Coplanar (or nearly coplanar) points have no such sphere of
// finite size; they get the sphere around their bounding box instead.
void GetCircumsphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3, Vector3f& outCenter, float& outRadius);
// Apex (the matrix's translation) and the four corners of the base square at depth r with half
// size r / divisor, through m.
void GetPyramidPoints(const Matrix4x4f& m, Vector3f outPoints[5], float r, float divisor);
// The six planes of a (projection × view) matrix, facing inwards, in the order left, right,
// bottom, top, near, far: row 3 plus and minus rows 0, 1 and 2, each divided by the length of its
// normal part.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane outPlanes[6]);
