#include "Runtime/Physics/PhysicsQueries.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"

int32_t IRaycast::BatchIntersect(const SegmentQuery* queries, int32_t count, std::vector<SegmentHit>& hits, int32_t mask, bool)
{
    int32_t found = 0;
    for (int32_t q = 0; q < count; ++q)
    {
        const Vector3f segment = queries[q].to - queries[q].from;
        const float length = Magnitude(segment);
        if (!(length > 0.000001f))
            continue;
        RaycastHit hit;
        if (!Raycast(Ray(queries[q].from, segment / length), length, hit, mask) || hit.collider == nullptr)
            continue;
        SegmentHit result;
        result.queryIndex = q;
        result.point = hit.point;
        result.normal = hit.normal;
        result.colliderInstanceID = hit.collider->GetInstanceID();
        result.bodyInstanceID = result.colliderInstanceID;
        if (GameObject* owner = GetHitGameObject(hit))
        {
            if (Component* body = owner->FindComponentOfClass(ClassIDs::Rigidbody))
                result.bodyInstanceID = body->GetInstanceID();
        }
        hits.push_back(result);
        ++found;
    }
    return found;
}
