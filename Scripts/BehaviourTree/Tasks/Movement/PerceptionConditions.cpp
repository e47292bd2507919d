/*
 * Answers for a behaviour tree whether the owner sees an object, hears one, or has one close by.
 * The seeing and hearing conditions read their shared variables in each step, hand the values to
 * PerceptionUtility, and write the result to an output variable before turning it into Success or
 * Failure. WithinDistance measures distances itself and asks PerceptionUtility just for the line
 * of sight. Its Step relies on Awaken having squared the distance and, when a tag is used, on
 * Begin having filled the list. The macro at the end registers the three classes with the script
 * runtime.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionConditions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Turns a missing transform into the runtime's null reference exception. It tests the reference
// alone, not whether the engine object behind it still lives.
QuarnEngine::Transform& PerceivingOwner(const Ref<QuarnEngine::Transform>& transform)
{
    if (!transform)
        throw System::NullReferenceException();
    return *transform;
}

bool IsLiveObject(const Ref<QuarnEngine::GameObject>& object)
{
    return object && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(object.Get()));
}
} // namespace

CanSeeObject::~CanSeeObject() = default;

TaskStatus CanSeeObject::Step()
{
    QuarnEngine::Transform& owner = PerceivingOwner(Transform);
    Ref<QuarnEngine::GameObject> seen;
    if (!HoldsObject(targetObject))
    {
        seen = use2D ? PerceptionUtility::WithinSeeingRange2D(owner, Read(offset), Read(fieldOfViewAngle), Read(viewDistance), objectLayerMask,
                                                              Read(targetOffset), ignoreLayerMask.m_Mask)
                     : PerceptionUtility::WithinSeeingRange3D(owner, Read(offset), Read(fieldOfViewAngle), Read(viewDistance), objectLayerMask,
                                                              Read(targetOffset), ignoreLayerMask.m_Mask);
    }
    else
    {
        float angle = 0.0f;
        seen = PerceptionUtility::WithinSeeingRange(owner, Read(offset), Read(fieldOfViewAngle), Read(viewDistance), targetObject->ReadValue(),
                                                    Read(targetOffset), use2D, ignoreLayerMask.m_Mask, angle);
    }
    // The output variable is required even when nothing was seen, since the empty result must
    // overwrite what an earlier step left there.
    if (!seenObject)
        throw System::NullReferenceException();
    seenObject->WriteValue(seen);
    return seen ? TaskStatus::Success : TaskStatus::Failure;
}

void CanSeeObject::RestoreDefaults()
{
    // Replaces the references and does not write through them, so another holder of the old
    // variables sees no change. Fields not named here keep their values.
    fieldOfViewAngle = SharedFloat::FromFloat(90.0f);
    viewDistance = SharedFloat::FromFloat(1000.0f);
    offset = SharedVector3::FromVector3(Vector3());
}

CanHearObject::~CanHearObject() = default;

TaskStatus CanHearObject::Step()
{
    QuarnEngine::Transform& owner = PerceivingOwner(Transform);
    Ref<QuarnEngine::GameObject> heard;
    // A given target is judged by the threshold alone; hearingRadius and offset matter just to the
    // search by layer.
    if (!HoldsObject(targetObject))
        heard = use2D ? PerceptionUtility::WithinHearingRange2D(owner, Read(offset), Read(audibilityThreshold), Read(hearingRadius), objectLayerMask)
                      : PerceptionUtility::WithinHearingRange3D(owner, Read(offset), Read(audibilityThreshold), Read(hearingRadius), objectLayerMask);
    else
        heard = PerceptionUtility::WithinHearingRange(owner, Read(audibilityThreshold), targetObject->ReadValue());
    if (!heardObject)
        throw System::NullReferenceException();
    heardObject->WriteValue(heard);
    return heard ? TaskStatus::Success : TaskStatus::Failure;
}

void CanHearObject::RestoreDefaults()
{
    hearingRadius = SharedFloat::FromFloat(50.0f);
    audibilityThreshold = SharedFloat::FromFloat(0.05f);
}

WithinDistance::~WithinDistance() = default;

void WithinDistance::Awaken()
{
    // Step compares squared lengths, which spares a square root per object. A distance of 5 gives
    // 25 here, and changing the variable later has no effect until the task awakens again.
    const float within = Read(distance);
    squaredDistance = within * within;
}

void WithinDistance::Begin()
{
    if (!objectTag || objectTag->ReadValue().empty())
        return;
    const Ref<QuarnEngine::GameObjectArray> tagged = QuarnEngine::GameObject::FindGameObjectsWithTag(objectTag->ReadValue());
    Ref<GameObjectList> list = GameObjectList::New();
    for (int32_t i = 0; tagged && i < tagged->Length(); ++i)
        list->Add((*tagged)[i]);
    // An existing variable is written through, so whatever else reads it sees the tagged objects
    // too. When the tag matches nothing the list is empty, and Step fails.
    if (objects)
        objects->WriteValue(list);
    else
        objects = SharedGameObjectList::FromList(list);
}

TaskStatus WithinDistance::Step()
{
    if (!Transform || !QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(Transform.Get())))
        return TaskStatus::Failure;
    const Ref<GameObjectList> list = objects ? objects->ReadValue() : nullptr;
    if (!list)
        return TaskStatus::Failure;
    const Vector3 origin = Transform->get_position() + Read(offset);
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        const Ref<QuarnEngine::GameObject> candidate = list->Get(i);
        // Listed objects may have been destroyed since the list was built, and LineOfSight throws
        // on such an object, so they are skipped first.
        if (!IsLiveObject(candidate))
            continue;
        // The limit itself is outside: with a distance of 5, an object exactly 5 away gives 25 >=
        // 25 and is skipped.
        if ((candidate->get_transform()->get_position() - origin).get_sqrMagnitude() >= squaredDistance)
            continue;
        if (Read(lineOfSight) &&
            !PerceptionUtility::LineOfSight(*Transform, Read(offset), candidate, Read(targetOffset), use2D, ignoreLayerMask.m_Mask))
            continue;
        if (!foundObject)
            throw System::NullReferenceException();
        // Written on success alone, so after a Failure the variable still holds what it held
        // before.
        foundObject->WriteValue(candidate);
        return TaskStatus::Success;
    }
    return TaskStatus::Failure;
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

// The class name feeds the registered name, the icon path and the help link, so renaming a class
// changes all three: CanSeeObject gives a path ending in CanSeeObjectIcon.png. FIELDS is the bare
// name of a field-list macro, passed on unexpanded for the registration to apply.
#define PERCEPTION_REGISTER_CONDITION(Type, FIELDS, description)                                                                      \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::Type, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks, \
                                   #Type, FIELDS)                                                                                 \
    {                                                                                                                             \
        using namespace Quarn::BehaviourTree;                                                                                     \
        c.Base<TreeCondition>();                                                                                                  \
        c.ClassAttr<CategoryNote>("Movement");                                                                                    \
        c.ClassAttr<DescriptionNote>(description);                                                                                \
        c.ClassAttr<IconNote>("Assets/Skellan Movement/Editor/Icons/{SkinColor}" #Type "Icon.png");                               \
        c.ClassAttr<HelpLinkNote>(Tasks::TaskHelpLink("Movement", #Type));                                                        \
    }

PERCEPTION_REGISTER_CONDITION(CanSeeObject, CAN_SEE_OBJECT_FIELDS, "Check to see if the any objects are within sight of the agent.")
PERCEPTION_REGISTER_CONDITION(CanHearObject, CAN_HEAR_OBJECT_FIELDS, "Check to see if the any objects are within hearing range of the current agent.")
PERCEPTION_REGISTER_CONDITION(WithinDistance, WITHIN_DISTANCE_FIELDS,
                              "Check to see if the any object specified by the object list or tag is within the distance specified of the "
                              "current agent.")
#undef PERCEPTION_REGISTER_CONDITION
