#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class AudioSource;
class GameObject;
class Transform;
} // namespace QuarnEngine

// The sight tests the perception conditions and the search task share, each in a 3D form over the 3D
// physics and a 2D form over the 2D physics. The owner is the looking character's transform; the eye
// point is the owner's transform applied to an offset; an object's position is its transform's.
namespace Quarn::BehaviourTree::Tasks::Movement
{
// The layer whose colliders line-of-sight tests look through unless told otherwise.
inline constexpr const char* kDefaultIgnoredLayer = "Ignore Raycast";
// The mask of that layer; empty when no layer has the name.
QuarnEngine::LayerMask DefaultIgnoreLayerMask();

class PerceptionUtility
{
public:
    using GameObjectRef = scripting::Ref<QuarnEngine::GameObject>;

    // The object when it lies closer than viewDistance and less than half the field of view from the
    // owner's forward (3D, distance measured in the horizontal plane) or up (2D, in the x-y plane), and
    // either the line from the eye reaches it or it has no 3D collider (in 2D too) and is active by its
    // own flag. angle gets the angle in degrees in every case.
    static GameObjectRef WithinSeeingRange(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float fieldOfViewAngle,
                                           float viewDistance, const GameObjectRef& targetObject, QuarnEngine::Vector3 targetOffset,
                                           bool usePhysics2D, int32_t ignoreLayerMask, float& angle);
    static GameObjectRef WithinSeeingRange3D(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float fieldOfViewAngle,
                                             float viewDistance, const GameObjectRef& targetObject, QuarnEngine::Vector3 targetOffset,
                                             int32_t ignoreLayerMask);
    static GameObjectRef WithinSeeingRange2D(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float fieldOfViewAngle,
                                             float viewDistance, const GameObjectRef& targetObject, QuarnEngine::Vector3 targetOffset,
                                             int32_t ignoreLayerMask);

    // Of the objects whose colliders overlap the sphere (3D) or circle (2D) of radius viewDistance
    // around the owner's position, the seen one nearest to the centre of view; a later candidate
    // replaces it only when strictly nearer.
    static GameObjectRef WithinSeeingRange3D(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float fieldOfViewAngle,
                                             float viewDistance, QuarnEngine::LayerMask objectLayerMask, QuarnEngine::Vector3 targetOffset,
                                             int32_t ignoreLayerMask);
    static GameObjectRef WithinSeeingRange2D(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float fieldOfViewAngle,
                                             float viewDistance, QuarnEngine::LayerMask objectLayerMask, QuarnEngine::Vector3 targetOffset,
                                             int32_t ignoreLayerMask);

    // The object when a line cast from the eye point to the object's transform applied to targetOffset,
    // through every layer but those of the ignore mask, first hits the object (in 3D also a collider
    // whose transform the object lies under). A line that reaches no collider at all gives none.
    static GameObjectRef LineOfSight(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, const GameObjectRef& targetObject,
                                     QuarnEngine::Vector3 targetOffset, bool usePhysics2D, int32_t ignoreLayerMask);

    // Hearing. The object when one of its playing audio sources is louder than the threshold at the
    // distance between the owner's and the object's positions; audibility gets the loudness of the
    // last source rated. A logarithmic source is rated volume / max(min distance, distance - min
    // distance); any other falls linearly from its volume at the min distance to silence at the max.
    static GameObjectRef WithinHearingRange(QuarnEngine::Transform& owner, float audibilityThreshold, const GameObjectRef& targetObject,
                                            float& audibility);
    static GameObjectRef WithinHearingRange(QuarnEngine::Transform& owner, float audibilityThreshold, const GameObjectRef& targetObject);
    // Of the objects whose colliders overlap the sphere (3D) or circle (2D) of the hearing radius around
    // the ear point (the owner's transform applied to the offset), the loudest heard one.
    static GameObjectRef WithinHearingRange3D(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float audibilityThreshold,
                                              float hearingRadius, QuarnEngine::LayerMask objectLayerMask);
    static GameObjectRef WithinHearingRange2D(QuarnEngine::Transform& owner, QuarnEngine::Vector3 positionOffset, float audibilityThreshold,
                                              float hearingRadius, QuarnEngine::LayerMask objectLayerMask);
    // The active audio sources of the object and its descendants, fetched at the object's first test and
    // kept for the rest of the run: sources added later are not seen.
    static scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::AudioSource>>> GetAudioSources(const GameObjectRef& object);
    // How loud the source is at the distance, by the rule above.
    static float Audibility(QuarnEngine::AudioSource& source, float distance);
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
