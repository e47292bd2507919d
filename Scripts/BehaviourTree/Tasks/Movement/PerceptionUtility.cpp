/*
 * Decides which game object an owner can see or hear, using engine overlaps, line casts and audio
 * source settings. The searches by layer gather colliders around the owner and feed their objects
 * to a small collector, NearestSeen or LoudestHeard, which runs the single-object test on each and
 * keeps the best. Sight passes through an angle and distance check first and a line cast second.
 * Hearing rates the playing sources of an object against a threshold, taking the sources from a
 * cache shared by all callers. A destroyed target makes the sight tests throw, while the hearing
 * tests answer none.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using GameObjectRef = PerceptionUtility::GameObjectRef;

namespace
{
// A destroyed engine object counts as none.
template<class T>
bool IsLive(const Ref<T>& object)
{
    return object && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(object.Get()));
}

// Compares identity. A dead or empty transform matches nothing, so two empty references do not
// count as the same object.
bool SameTransform(const Ref<QuarnEngine::Transform>& a, const Ref<QuarnEngine::Transform>& b)
{
    return IsLive(a) && a.Get() == b.Get();
}

Vector2 Planar(Vector3 v) { return Vector2(v.x, v.y); }

// Whether the object carries a 3D collider, found by its script class, which every 3D collider has,
// whatever its native class. The sight test asks this in 2D as well, so there an object with only a
// 2D collider is judged by the view alone when the line does not reach it, a wall between or not.
bool PerceptionHasCollider3D(QuarnEngine::GameObject& object)
{
    // The first live 3D collider settles it. A component of another kind leaves the cast empty and
    // is passed over, and a missing array counts as no collider.
    const Ref<QuarnEngine::ComponentArray<QuarnEngine::Component>> components = object.GetComponents<QuarnEngine::Component>();
    for (int32_t i = 0; components && i < components->Length(); ++i)
        if (IsLive(scripting::RefCast<QuarnEngine::Collider>((*components)[i])))
            return true;
    return false;
}

// The seen candidate nearest to the centre of view; a later one only when strictly nearer.
class NearestSeen
{
public:
    NearestSeen(QuarnEngine::Transform& owner, Vector3 offset, float fieldOfViewAngle, float viewDistance, Vector3 targetOffset,
                bool usePhysics2D, int32_t ignoreLayerMask)
        : m_Owner(owner), m_Offset(offset), m_FieldOfView(fieldOfViewAngle), m_ViewDistance(viewDistance), m_TargetOffset(targetOffset),
          m_Use2D(usePhysics2D), m_Ignore(ignoreLayerMask)
    {
    }

    // An object with several colliders is offered once for each. The repeat yields the same angle
    // and fails the strict comparison, so it changes nothing. Dead candidates are dropped first
    // because WithinSeeingRange throws on them.
    void Consider(const GameObjectRef& candidate)
    {
        if (!IsLive(candidate))
            return;
        float angle = 0.0f;
        GameObjectRef seen = PerceptionUtility::WithinSeeingRange(m_Owner, m_Offset, m_FieldOfView, m_ViewDistance, candidate, m_TargetOffset,
                                                                  m_Use2D, m_Ignore, angle);
        if (seen && angle < m_BestAngle)
        {
            m_Best = seen;
            m_BestAngle = angle;
        }
    }
    const GameObjectRef& Best() const { return m_Best; }

private:
    // Held by reference, so a collector must not outlive the owner's transform; the searches below
    // keep theirs as locals.
    QuarnEngine::Transform& m_Owner;
    Vector3 m_Offset;
    float m_FieldOfView;
    float m_ViewDistance;
    Vector3 m_TargetOffset;
    bool m_Use2D;
    int32_t m_Ignore;
    GameObjectRef m_Best;
    // Infinity lets the first seen candidate in, whatever its angle.
    float m_BestAngle = std::numeric_limits<float>::infinity();
};
} // namespace

QuarnEngine::LayerMask DefaultIgnoreLayerMask()
{
    // The range check keeps the shift within the 32 bits of the mask, and the unsigned 1 allows
    // layer 31. Layer 5, for example, gives 32; an index outside 0 to 31 gives 0, which ignores
    // nothing.
    const int32_t layer = QuarnEngine::LayerMask::NameToLayer(kDefaultIgnoredLayer);
    return QuarnEngine::LayerMask::FromInt(layer >= 0 && layer < 32 ? int32_t(1u << layer) : 0);
}

GameObjectRef PerceptionUtility::WithinSeeingRange(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                   float viewDistance, const GameObjectRef& targetObject, Vector3 targetOffset,
                                                   bool usePhysics2D, int32_t ignoreLayerMask, float& angle)
{
    if (!IsLive(targetObject))
        throw System::NullReferenceException();
    // Measured to the object's own position; targetOffset moves just the far end of the line in
    // LineOfSight.
    Vector3 direction = targetObject->get_transform()->get_position() - owner.TransformPoint(positionOffset);
    // The angle takes the whole vector; the distance only its part in the plane of movement.
    if (usePhysics2D)
    {
        angle = Vector3::Angle(direction, owner.get_up());
        direction.z = 0.0f;
    }
    else
    {
        angle = Vector3::Angle(direction, owner.get_forward());
        direction.y = 0.0f;
    }
    // With the eye at the origin, forward along z and the object at (0, 3, 4), the angle is about
    // 36.9 degrees and the horizontal distance 4. A field of view of 90 and a view distance of 4.5
    // therefore accept it, although it is 5 away. Both limits are exclusive, and the negated form
    // also rejects a NaN.
    if (!(direction.get_magnitude() < viewDistance && angle < fieldOfViewAngle * 0.5f))
        return nullptr;
    if (LineOfSight(owner, positionOffset, targetObject, targetOffset, usePhysics2D, ignoreLayerMask))
        return targetObject;
    // An object without a 3D collider is judged by the field of view and the distance alone.
    if (!PerceptionHasCollider3D(*targetObject))
        return targetObject->get_activeSelf() ? targetObject : nullptr;
    return nullptr;
}

GameObjectRef PerceptionUtility::WithinSeeingRange3D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, const GameObjectRef& targetObject, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    // The angle serves the searches by layer, which rank by it; here it is dropped.
    float angle = 0.0f;
    return WithinSeeingRange(owner, positionOffset, fieldOfViewAngle, viewDistance, targetObject, targetOffset, false, ignoreLayerMask, angle);
}

GameObjectRef PerceptionUtility::WithinSeeingRange2D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, const GameObjectRef& targetObject, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    float angle = 0.0f;
    return WithinSeeingRange(owner, positionOffset, fieldOfViewAngle, viewDistance, targetObject, targetOffset, true, ignoreLayerMask, angle);
}

GameObjectRef PerceptionUtility::WithinSeeingRange3D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, QuarnEngine::LayerMask objectLayerMask, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    NearestSeen nearest(owner, positionOffset, fieldOfViewAngle, viewDistance, targetOffset, false, ignoreLayerMask);
    // The sphere sits on the owner's position, while WithinSeeingRange measures from the eye
    // point, so positionOffset does not shift what is gathered. The overlap also counts height: an
    // object far overhead whose colliders miss the sphere is not considered, however small its
    // horizontal distance.
    const Ref<QuarnEngine::ColliderArray> candidates = QuarnEngine::Physics::OverlapSphere(owner.get_position(), viewDistance, objectLayerMask.m_Mask);
    for (int32_t i = 0; candidates && i < candidates->Length(); ++i)
        if (const Ref<QuarnEngine::Collider>& collider = (*candidates)[i]; IsLive(collider))
            nearest.Consider(collider->get_gameObject());
    return nearest.Best();
}

GameObjectRef PerceptionUtility::WithinSeeingRange2D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, QuarnEngine::LayerMask objectLayerMask, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    NearestSeen nearest(owner, positionOffset, fieldOfViewAngle, viewDistance, targetOffset, true, ignoreLayerMask);
    // Dropping z from the centre agrees with the 2D distance test, which zeroes z as well.
    const Ref<QuarnEngine::Collider2DArray> candidates =
        QuarnEngine::Physics2D::OverlapCircleAll(Planar(owner.get_position()), viewDistance, objectLayerMask.m_Mask);
    for (int32_t i = 0; candidates && i < candidates->Length(); ++i)
        if (const Ref<QuarnEngine::Collider2D>& collider = (*candidates)[i]; IsLive(collider))
            nearest.Consider(collider->get_gameObject());
    return nearest.Best();
}

GameObjectRef PerceptionUtility::LineOfSight(QuarnEngine::Transform& owner, Vector3 positionOffset, const GameObjectRef& targetObject,
                                             Vector3 targetOffset, bool usePhysics2D, int32_t ignoreLayerMask)
{
    if (!IsLive(targetObject))
        throw System::NullReferenceException();
    const Ref<QuarnEngine::Transform> targetTransform = targetObject->get_transform();
    // Each offset is read in the local space of its own object, so it turns with the owner or the
    // target.
    const Vector3 from = owner.TransformPoint(positionOffset);
    const Vector3 to = targetTransform->TransformPoint(targetOffset);
    // The cast takes the layers to hit, hence the inversion: an ignore mask of 4 becomes every bit
    // but bit 2, and 0 lets the line hit every layer.
    const int32_t castMask = ~ignoreLayerMask;
    if (usePhysics2D)
    {
        const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Linecast(Planar(from), Planar(to), castMask);
        // No hit means that not even the target's collider was met, so this is no proof of a clear
        // view. WithinSeeingRange then decides by whether the object has a 3D collider.
        if (!hit)
            return nullptr;
        // The hit must be on the target's own transform; a collider on its parent counts in 3D
        // alone.
        return SameTransform(hit.get_transform(), targetTransform) ? targetObject : nullptr;
    }
    QuarnEngine::RaycastHit hit;
    if (!QuarnEngine::Physics::Linecast(from, to, hit, castMask))
        return nullptr;
    const Ref<QuarnEngine::Transform> hitTransform = hit.get_transform();
    if (!IsLive(hitTransform))
        return nullptr;
    // A collider on an ancestor stands for the object, so a part whose collider sits on the root
    // can be seen. The reverse does not hold: a hit on a child of the target gives none.
    if (hitTransform.Get() == targetTransform.Get() || targetTransform->IsChildOf(hitTransform))
        return targetObject;
    return nullptr;
}
namespace
{
using AudioSourceArray = QuarnEngine::ComponentArray<QuarnEngine::AudioSource>;

// The sources found for each object tested. The entry keeps its object referenced, so a destroyed
// object's address never comes back as another object's key.
struct HeardSources
{
    GameObjectRef object;
    Ref<AudioSourceArray> sources;
};
std::unordered_map<const QuarnEngine::GameObject*, HeardSources>& AudioSourceCache()
{
    // Built at first use and shared by every owner. No lock guards it, so hearing tests have to
    // stay on one thread.
    static std::unordered_map<const QuarnEngine::GameObject*, HeardSources> cache;
    return cache;
}

// The loudest heard object among the candidates: a candidate must be heard and strictly louder.
class LoudestHeard
{
public:
    LoudestHeard(QuarnEngine::Transform& owner, float threshold) : m_Owner(owner), m_Threshold(threshold) {}
    void Consider(const GameObjectRef& candidate)
    {
        // WithinHearingRange leaves this untouched when it rates no source, so it needs a starting
        // value.
        float audibility = 0.0f;
        const GameObjectRef heard = PerceptionUtility::WithinHearingRange(m_Owner, m_Threshold, candidate, audibility);
        // The loudest value starts at 0, so a source rated 0 is not chosen even if a negative
        // threshold calls it heard. On equal loudness the earlier candidate stays, which also
        // makes repeats from several colliders harmless.
        if (heard && audibility > m_Loudest)
        {
            m_Loudest = audibility;
            m_Best = heard;
        }
    }
    const GameObjectRef& Best() const { return m_Best; }

private:
    QuarnEngine::Transform& m_Owner;
    float m_Threshold;
    float m_Loudest = 0.0f;
    GameObjectRef m_Best;
};
} // namespace

Ref<AudioSourceArray> PerceptionUtility::GetAudioSources(const GameObjectRef& object)
{
    // Tested before the lookup, so an object destroyed after it was cached gives null and not its
    // old sources.
    if (!IsLive(object))
        return nullptr;
    auto& cache = AudioSourceCache();
    if (const auto found = cache.find(object.Get()); found != cache.end())
        return found->second.sources;
    // An empty or null result is cached too, so an object without sources is not searched again. A
    // source that is inactive at this moment stays out of the list even if it is activated later.
    Ref<AudioSourceArray> sources = object->GetComponentsInDescendants<QuarnEngine::AudioSource>(false);
    cache.emplace(object.Get(), HeardSources{object, sources});
    return sources;
}

float PerceptionUtility::Audibility(QuarnEngine::AudioSource& source, float distance)
{
    const float volume = source.get_volume();
    const float minDistance = source.get_minDistance();
    // With volume 1 and a min distance of 1, the rating is 1 up to a distance of 2, then 0.1 at 11
    // and 0.05 at 21. A threshold of 0.05 therefore hears the source just short of 21.
    if (source.get_rolloffMode() == QuarnEngine::AudioRolloffMode::Logarithmic)
        return volume / std::max(minDistance, distance - minDistance);
    // Linear and custom rolloff: full volume up to the min distance, silence from the max distance on,
    // so that a farther source is never rated louder.
    const float range = source.get_maxDistance() - minDistance;
    // A max distance at or below the min would make the division below meaningless, so the falloff
    // becomes a step.
    if (range <= 0.0f)
        return distance <= minDistance ? volume : 0.0f;
    // With volume 0.8, min distance 2 and max distance 10, a distance of 6 gives a fraction of 0.5
    // and a rating of 0.4. The clamp holds nearer sources at full volume and farther ones at 0.
    const float fraction = std::clamp((distance - minDistance) / range, 0.0f, 1.0f);
    return volume * (1.0f - fraction);
}

GameObjectRef PerceptionUtility::WithinHearingRange(QuarnEngine::Transform& owner, float audibilityThreshold, const GameObjectRef& targetObject,
                                                    float& audibility)
{
    const Ref<AudioSourceArray> sources = GetAudioSources(targetObject);
    // Null also stands for a missing or destroyed object, so this return protects the dereference
    // of targetObject below.
    if (!sources)
        return nullptr;
    // One distance serves every source, including those on descendants placed elsewhere. It starts
    // at the owner's position, not at the ear point.
    const float distance = Vector3::Distance(owner.get_position(), targetObject->get_transform()->get_position());
    for (int32_t i = 0; i < sources->Length(); ++i)
    {
        const Ref<QuarnEngine::AudioSource>& source = (*sources)[i];
        // The cached list can outlast its sources, and playback starts and stops, so both are
        // asked again in every test.
        if (!IsLive(source) || !source->get_isPlaying())
            continue;
        audibility = Audibility(*source, distance);
        // The loop ends at the first source above the threshold. With a threshold of 0.05 and
        // ratings of 0.1 and then 0.6, audibility ends as 0.1, and LoudestHeard ranks the object
        // by that.
        if (audibility > audibilityThreshold)
            return targetObject;
    }
    return nullptr;
}

GameObjectRef PerceptionUtility::WithinHearingRange(QuarnEngine::Transform& owner, float audibilityThreshold, const GameObjectRef& targetObject)
{
    float audibility = 0.0f;
    return WithinHearingRange(owner, audibilityThreshold, targetObject, audibility);
}

GameObjectRef PerceptionUtility::WithinHearingRange3D(QuarnEngine::Transform& owner, Vector3 positionOffset, float audibilityThreshold,
                                                      float hearingRadius, QuarnEngine::LayerMask objectLayerMask)
{
    LoudestHeard loudest(owner, audibilityThreshold);
    // The offset and radius choose the candidates but do not enter their rating, so an object
    // inside the sphere can still be too quiet to count.
    const Ref<QuarnEngine::ColliderArray> candidates =
        QuarnEngine::Physics::OverlapSphere(owner.TransformPoint(positionOffset), hearingRadius, objectLayerMask.m_Mask);
    for (int32_t i = 0; candidates && i < candidates->Length(); ++i)
        if (const Ref<QuarnEngine::Collider>& collider = (*candidates)[i]; IsLive(collider))
            loudest.Consider(collider->get_gameObject());
    return loudest.Best();
}

GameObjectRef PerceptionUtility::WithinHearingRange2D(QuarnEngine::Transform& owner, Vector3 positionOffset, float audibilityThreshold,
                                                      float hearingRadius, QuarnEngine::LayerMask objectLayerMask)
{
    LoudestHeard loudest(owner, audibilityThreshold);
    // The offset goes through the owner's transform in 3D before z is dropped, so the owner's
    // rotation still shapes the x and y of the centre.
    const Ref<QuarnEngine::Collider2DArray> candidates =
        QuarnEngine::Physics2D::OverlapCircleAll(Planar(owner.TransformPoint(positionOffset)), hearingRadius, objectLayerMask.m_Mask);
    for (int32_t i = 0; candidates && i < candidates->Length(); ++i)
        if (const Ref<QuarnEngine::Collider2D>& collider = (*candidates)[i]; IsLive(collider))
            loudest.Consider(collider->get_gameObject());
    return loudest.Best();
}
} // namespace Quarn::BehaviourTree::Tasks::Movement
