#pragma once
#include "Runtime/Math/Vector2f.h"

class Collider2D;

// One hit of a 2D query.
struct RaycastHit2D
{
    Vector2f centroid{0.0f, 0.0f}; // the point, or a cast circle's centre at first contact
    Vector2f point{0.0f, 0.0f};
    Vector2f normal{0.0f, 0.0f};   // away from the hit collider
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};
