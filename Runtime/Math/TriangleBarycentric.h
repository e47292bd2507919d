#pragma once

// Barycentric coordinates (u, v, w) of point p relative to triangle (a, b, c), so that
// p' = u*a + v*b + w*c is p projected onto the triangle's plane and u + v + w = 1. False, with the
// coordinates left unchanged, for a degenerate triangle (collinear or coincident corners).
// Works on any three-component vector type with float members x, y and z.
template<class Vector3>
bool TriangleBarycentric(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p, float& u, float& v, float& w)
{
    const float e0x = b.x - a.x, e0y = b.y - a.y, e0z = b.z - a.z;
    const float e1x = c.x - a.x, e1y = c.y - a.y, e1z = c.z - a.z;
    const float e2x = p.x - a.x, e2y = p.y - a.y, e2z = p.z - a.z;
    const float d00 = e0x * e0x + e0y * e0y + e0z * e0z;
    const float d01 = e0x * e1x + e0y * e1y + e0z * e1z;
    const float d11 = e1x * e1x + e1y * e1y + e1z * e1z;
    const float d20 = e2x * e0x + e2y * e0y + e2z * e0z;
    const float d21 = e2x * e1x + e2y * e1y + e2z * e1z;
    const float denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0f)
        return false;
    v = (d11 * d20 - d01 * d21) / denominator;
    w = (d00 * d21 - d01 * d20) / denominator;
    u = 1.0f - v - w;
    return true;
}
