// Alpha raycasts: the segment is clipped to the image and walked pixel by pixel (Bresenham); the
// first pixel of alpha 0.5 or more is the hit.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"

namespace Skarvik
{
using QuarnEngine::Vector3;

namespace
{
int32_t RaycastNearest(float value)
{
    return QuarnEngine::Mathf::RoundAsInt(value);
}

int32_t RaycastSign(int32_t value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}
} // namespace

// Works in whole pixels of the alpha image. Both ends are clipped first and the walk runs from
// start to end, so the hit is the solid pixel nearest the start. Null means no hit, and also a
// segment whose two ends are the same pixel, even a solid one.
scripting::Ref<K2KAlphaHit> K2KDestructible::Raycast(K2KPoint start, K2KPoint end)
{
    if (start == end)
        return nullptr;
    // Unit length makes the distances below count in pixels.
    const Vector3 direction = Vector3::Normalize((end - start).ToVector3());
    QuarnEngine::Bounds box;
    box.SetFromMinMax(Vector3(0.0f, 0.0f, -1.0f), Vector3(static_cast<float>(alphaWidth), static_cast<float>(alphaHeight), 1.0f));
    float distance = 0.0f;
    if (!QuarnEngine::Bounds::Internal_IntersectRay(QuarnEngine::Ray(start.ToVector3(), direction), box, distance))
        return nullptr;
    if (distance > 0.0f)
        start = K2KPoint(RaycastNearest(static_cast<float>(start.X) + direction.x * distance), RaycastNearest(static_cast<float>(start.Y) + direction.y * distance));
    if (start == end)
        return nullptr;
    // The first test treats the segment as an endless ray, so one that stops short of the image
    // passes it. From (-50, 10) to (-20, 10) the start moves to (0, 10), but the reversed ray from
    // (-20, 10) points away from the box and is rejected here.
    if (!QuarnEngine::Bounds::Internal_IntersectRay(QuarnEngine::Ray(end.ToVector3(), -direction), box, distance))
        return nullptr;
    if (distance > 0.0f)
        end = K2KPoint(RaycastNearest(static_cast<float>(end.X) - direction.x * distance), RaycastNearest(static_cast<float>(end.Y) - direction.y * distance));

    const int32_t dx = end.X - start.X;
    const int32_t dy = end.Y - start.Y;
    const int32_t sx = RaycastSign(dx);
    const int32_t sy = RaycastSign(dy);
    int32_t longest = std::abs(dx);
    int32_t shortest = std::abs(dy);
    // The minor step is the straight move along the longer axis; (sx, sy) is the diagonal one.
    int32_t minorX = sx;
    int32_t minorY = 0;
    if (!(longest > shortest))
    {
        longest = std::abs(dy);
        shortest = std::abs(dx);
        minorX = 0;
        minorY = sy;
    }
    int32_t x = start.X;
    int32_t y = start.Y;
    // Starting at half the length centres the diagonal steps. From (0, 0) to (4, 1) the numerator
    // starts at 2, and the pixels tested are (0, 0), (1, 0), (2, 1), (3, 1) and (4, 1).
    int32_t numerator = longest / 2;
    bool hit = false;
    // The bound is inclusive so that the end pixel is tested too.
    for (int32_t step = 0; step <= longest; ++step)
    {
        if (GetAlpha(x, y) >= 0.5f)
        {
            hit = true;
            break;
        }
        numerator += shortest;
        if (numerator < longest)
        {
            x += minorX;
            y += minorY;
        }
        else
        {
            numerator -= longest;
            x += sx;
            y += sy;
        }
    }
    if (!hit)
        return nullptr;
    scripting::Ref<K2KAlphaHit> result = scripting::MakeRef<K2KAlphaHit>();
    result->PixelX = x;
    result->PixelY = y;
    result->U = static_cast<float>(x) / static_cast<float>(alphaWidth);
    result->V = static_cast<float>(y) / static_cast<float>(alphaHeight);
    result->Position = get_AlphaToWorldMatrix().TransformPointProjective(Vector3(result->U, result->V, 0.0f));
    const float ox = static_cast<float>(x - start.X);
    const float oy = static_cast<float>(y - start.Y);
    result->Distance = std::sqrt(ox * ox + oy * oy);
    return result;
}

// The matrix gives coordinates from 0 to 1 across the image, which are scaled to pixels: 0.25 on
// an image 128 wide is pixel 32. World points that round to the same pixel give null.
scripting::Ref<K2KAlphaHit> K2KDestructible::Raycast(Vector3 start, Vector3 end)
{
    const QuarnEngine::Matrix4x4 toAlpha = get_WorldToAlphaMatrix();
    const Vector3 a = toAlpha.TransformPointProjective(start);
    const Vector3 b = toAlpha.TransformPointProjective(end);
    const float w = static_cast<float>(alphaWidth);
    const float h = static_cast<float>(alphaHeight);
    return Raycast(K2KPoint(RaycastNearest(a.x * w), RaycastNearest(a.y * h)), K2KPoint(RaycastNearest(b.x * w), RaycastNearest(b.y * h)));
}

scripting::Ref<K2KAlphaHit> K2KDestructible::RaycastAll(Vector3 start, Vector3 end)
{
    const scripting::Ref<K2KDestructibleList>& all = AllDestructibles();
    scripting::Ref<K2KAlphaHit> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int32_t i = all->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<K2KDestructible> destructible = all->Get(i);
        if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(destructible)))
            continue;
        scripting::Ref<K2KAlphaHit> hit = destructible->Raycast(start, end);
        // The strict comparison keeps the hit found first on a tie, which is the one later in the
        // list.
        if (hit && hit->Distance < bestDistance)
        {
            bestDistance = hit->Distance;
            best = std::move(hit);
        }
    }
    return best;
}
} // namespace Skarvik
