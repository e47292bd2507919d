/*
 * Implements the state actions that create, destroy, find, reparent, name, tag and measure game
 * objects. Where an action works on a target, it comes from ResolveTarget or, as a plain
 * parameter, from LiveValue, and the answer goes into a store variable. One-shot actions do their
 * work in Enter and call MarkFinished on every path, while those using
 * FSM_DEFINE_EVERY_FRAME_STEPS put it in Work, which does not call MarkFinished. RestoreDefaults
 * sets the parameters an action starts from. The registrations at the end bind the classes to
 * their field lists and tooltips.
 */
#include "Scripts/StateMachine/Actions/GameObject/GameObjectActions.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/LegacyNetworking.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/String/StringActions.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::GameObject;
using QuarnEngine::Object;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using GameObjectRef = scripting::Ref<GameObject>;

namespace
{
// A reference can be non-null and still point to an object that has been destroyed, so life is
// tested through the engine's own conversion and not by comparing with null.
bool IsLive(const GameObjectRef& gameObject)
{
    return Object::OperatorBool(gameObject);
}

// A game-object parameter's live value, or null for an absent parameter or a none or destroyed value.
GameObjectRef LiveValue(const scripting::Ref<FsmGameObject>& variable)
{
    if (!variable)
        return nullptr;
    const GameObjectRef& value = variable->ReadValue();
    return IsLive(value) ? value : nullptr;
}

// An absent flag counts as false. DestroyObject and SetParent depend on this, because their
// defaults leave the flags null.
bool ReadFlag(const scripting::Ref<FsmBool>& flag)
{
    return flag && flag->ReadValue();
}

// Sets the root first and then walks down through its descendants, so a recursive call changes the
// flag of each object in the tree and not just the root's. The root is not tested here; callers
// pass a live one.
void SetActiveTree(const GameObjectRef& root, bool active, bool recursive)
{
    root->SetActive(active);
    if (!recursive)
        return;
    const scripting::Ref<Transform> transform = root->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SetActiveTree(transform->GetChild(i)->get_gameObject(), active, true);
}

// Where CreateObject and CreateObjectAtSpawnPoint put the object: the spawn point's position plus the
// offset in world axes, or the position itself; the rotation given, else the spawn point's.
struct Placement
{
    Vector3 position;
    // Kept as angles because the two users differ: CreateObject converts them to a quaternion,
    // while CreateObjectAtSpawnPoint writes them to the transform directly.
    Vector3 eulerAngles;
};

// With a live spawn point at (10, 0, 5) and a position of (0, 2, 0), the result is (10, 2, 5). The
// sum takes no account of how the spawn point is turned, and a given rotation replaces the point's
// own instead of adding to it.
Placement PlacementOf(const scripting::Ref<FsmGameObject>& spawnPoint, const scripting::Ref<FsmVector3>& position,
                      const scripting::Ref<FsmVector3>& rotation)
{
    Placement placement{Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)};
    const bool hasPosition = IsGiven(position.Get());
    const bool hasRotation = IsGiven(rotation.Get());
    if (const GameObjectRef point = LiveValue(spawnPoint))
    {
        const scripting::Ref<Transform> transform = point->get_transform();
        placement.position = transform->get_position();
        if (hasPosition)
            placement.position = placement.position + position->ReadValue();
        placement.eulerAngles = hasRotation ? rotation->ReadValue() : transform->get_eulerAngles();
        return placement;
    }
    // Without a live spawn point, whichever of position and rotation is not given stays at zero.
    if (hasPosition)
        placement.position = position->ReadValue();
    if (hasRotation)
        placement.eulerAngles = rotation->ReadValue();
    return placement;
}

// Every game object of the scene with the tag, or every one for an empty or untagged filter.
std::vector<GameObjectRef> CandidatesWithTag(const std::string& tag, bool emptyMeansAll)
{
    std::vector<GameObjectRef> candidates;
    // kUntaggedTag means "no filter" here, not "objects without a tag". An empty tag means the
    // same only when the caller passes emptyMeansAll: FindClosest does, while FindGameObject and
    // GetRandomObject send an empty tag on to the tag lookup.
    if (tag == kUntaggedTag || (emptyMeansAll && tag.empty()))
    {
        // The search returns plain Object references, so each one is cast back to GameObject and
        // dropped if the cast gives null.
        const scripting::Ref<QuarnEngine::ObjectArray> all = Object::FindObjectsOfType(scripting::ClassOf<GameObject>());
        if (all)
            for (const scripting::Ref<Object>& object : *all)
                if (GameObjectRef gameObject = scripting::RefCast<GameObject>(object))
                    candidates.push_back(gameObject);
        return candidates;
    }
    // A null array from the lookup leaves the list empty, so callers need to handle only the empty
    // case.
    if (const scripting::Ref<QuarnEngine::GameObjectArray> tagged = GameObject::FindGameObjectsWithTag(tag))
        for (const GameObjectRef& gameObject : *tagged)
            candidates.push_back(gameObject);
    return candidates;
}

// Searches depth first: a child is tested before its own descendants, and its whole branch is
// finished before the next sibling. With children A (holding B) and C the order is A, B, C, and
// the first match wins. The root itself is not tested, and a dead root gives null.
GameObjectRef FindChildByNameAndTag(const GameObjectRef& root, const std::string& name, const std::string& tag)
{
    if (!IsLive(root))
        return nullptr;
    const scripting::Ref<Transform> transform = root->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const GameObjectRef child = transform->GetChild(i)->get_gameObject();
        // Without a name the tag alone decides, and an empty tag then matches nothing. With a
        // name, the name must be equal and the tag is a further condition unless it is empty.
        // kUntaggedTag is compared like any other tag here, unlike in CandidatesWithTag.
        const bool matches = name.empty() ? !tag.empty() && child->get_tag() == tag
                                          : child->get_name() == name && (tag.empty() || child->get_tag() == tag);
        if (matches)
            return child;
        if (GameObjectRef found = FindChildByNameAndTag(child, name, tag))
            return found;
    }
    return nullptr;
}
} // namespace

// Activation, creation and destruction

void ActivateGameObject::RestoreDefaults()
{
    gameObject = nullptr;
    activate = FsmBool::FromBool(true);
    recursive = FsmBool::FromBool(true);
    resetOnExit = false;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ActivateGameObject)

void ActivateGameObject::Work()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLive(target))
        return;
    SetActiveTree(target, activate->ReadValue(), recursive->ReadValue());
    // Remembered for Leave, which has to act on the object that was really switched, even if the
    // parameter resolves to a different one by then.
    lastChanged = target;
}

void ActivateGameObject::Leave()
{
    if (!resetOnExit || !IsLive(lastChanged))
        return;
    // The exit writes the inverse of activate as it reads now, not a saved state: with activate
    // and recursive both true, the whole tree ends up inactive.
    SetActiveTree(lastChanged, !activate->ReadValue(), recursive->ReadValue());
}

void CreateObject::RestoreDefaults()
{
    gameObject = nullptr;
    spawnPoint = nullptr;
    // These are none values, not zero vectors. PlacementOf would take a zero rotation as given and
    // use it in place of the spawn point's.
    position = NoneOf<FsmVector3>();
    rotation = NoneOf<FsmVector3>();
    storeObject = nullptr;
    networkInstantiate = FsmBool::FromBool(false);
    networkGroup = FsmInteger::FromInt(0);
}

void CreateObject::Enter()
{
    // Without a live original nothing is created, and storeObject keeps the value it had.
    const GameObjectRef original = LiveValue(gameObject);
    if (!original)
    {
        MarkFinished();
        return;
    }
    const Placement placement = PlacementOf(spawnPoint, position, rotation);
    GameObjectRef created;
    // Both branches hand the placement to the instantiate call itself. The networked one also
    // takes a group, where an absent parameter counts as 0.
    if (ReadFlag(networkInstantiate))
        created = scripting::RefCast<GameObject>(QuarnEngine::Network::Instantiate(
            original, placement.position, QuarnEngine::Quaternion::Euler(placement.eulerAngles), networkGroup ? networkGroup->ReadValue() : 0));
    else
        created = scripting::RefCast<GameObject>(
            Object::Instantiate(original, placement.position, QuarnEngine::Quaternion::Euler(placement.eulerAngles)));
    Store(storeObject, created);
    MarkFinished();
}

void CreateObjectAtSpawnPoint::RestoreDefaults()
{
    gameObject = nullptr;
    spawnPoint = nullptr;
    position = NoneOf<FsmVector3>();
    rotation = NoneOf<FsmVector3>();
    storeObject = nullptr;
}

void CreateObjectAtSpawnPoint::Enter()
{
    const Placement placement = PlacementOf(spawnPoint, position, rotation);
    const GameObjectRef original = LiveValue(gameObject);
    // Unlike CreateObject, a missing original still produces an object: a new one named
    // kSpawnedObjectName.
    const GameObjectRef created = original ? Object::Instantiate(original) : GameObject::New(kSpawnedObjectName);
    Store(storeObject, created);
    if (IsLive(created))
    {
        // Neither creation call above takes a placement, so position and rotation are applied to
        // the finished object.
        const scripting::Ref<Transform> transform = created->get_transform();
        transform->set_position(placement.position);
        transform->set_eulerAngles(placement.eulerAngles);
    }
    MarkFinished();
}

void DestroyObject::RestoreDefaults()
{
    gameObject = nullptr;
    delay = FsmFloat::FromFloat(0.0f);
    detachChildren = nullptr;
}

void DestroyObject::Enter()
{
    if (const GameObjectRef target = LiveValue(gameObject))
    {
        // An absent delay counts as zero, and a negative one is raised to zero below: -2 becomes
        // 0, while 1.5 is passed on as it is.
        const float seconds = delay ? delay->ReadValue() : 0.0f;
        Object::Destroy(target, seconds <= 0.0f ? 0.0f : seconds);
        if (ReadFlag(detachChildren))
            target->get_transform()->DetachChildren();
    }
    MarkFinished();
}

void DestroyOwner::RestoreDefaults()
{
    detachChildren = FsmBool::FromBool(false);
}

void DestroyOwner::Enter()
{
    const GameObjectRef& owner = GetOwnerObject();
    if (IsLive(owner))
    {
        // The children are detached first, so they are no longer below the owner when its
        // destruction is requested.
        if (ReadFlag(detachChildren))
            owner->get_transform()->DetachChildren();
        Object::Destroy(owner, 0.0f);
    }
    MarkFinished();
}

void UnparentChildren::RestoreDefaults()
{
    gameObject = nullptr;
}

void UnparentChildren::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
        target->get_transform()->DetachChildren();
    MarkFinished();
}

// Finding

void FindGameObject::RestoreDefaults()
{
    objectName = FsmString::FromString("");
    withTag = FsmString::FromString(kUntaggedTag);
    storeResult = nullptr;
}

void FindGameObject::Enter()
{
    // Chooses one of three searches. With kUntaggedTag the name alone is looked up; with another
    // tag and no name, the engine picks an object with that tag; with both, the tagged objects are
    // scanned and the first with exactly that name is taken. When nothing matches, null is
    // written, so an older result does not linger.
    const std::string& tag = withTag->ReadValue();
    const std::string& name = objectName->ReadValue();
    GameObjectRef found;
    if (tag != kUntaggedTag)
    {
        if (name.empty())
            found = GameObject::FindGameObjectWithTag(tag);
        else
            for (const GameObjectRef& candidate : CandidatesWithTag(tag, false))
                if (candidate->get_name() == name)
                {
                    found = candidate;
                    break;
                }
    }
    else
    {
        found = GameObject::Find(name);
    }
    storeResult->WriteValue(found);
    MarkFinished();
}

std::string FindGameObject::ProblemText()
{
    // Either a name or a tag is enough to search by, so a problem is reported only when both are
    // absent or empty.
    const bool noName = !objectName || objectName->ReadValue().empty();
    const bool noTag = !withTag || withTag->ReadValue().empty();
    return noName && noTag ? kNothingToFindText : std::string();
}

void FindClosest::RestoreDefaults()
{
    gameObject = nullptr;
    withTag = FsmString::FromString(kUntaggedTag);
    ignoreOwner = FsmBool::FromBool(true);
    mustBeVisible = FsmBool::FromBool(false);
    storeObject = nullptr;
    storeDistance = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(FindClosest)

void FindClosest::Work()
{
    // A dead target returns before the stores at the end, so both keep their results from the last
    // successful search.
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLive(target))
        return;
    const Vector3 from = target->get_transform()->get_position();
    GameObjectRef best;
    // Starting at infinity lets the first candidate at a finite distance win. Squared distances
    // are compared, which keeps the same order and needs only one square root, taken at the end.
    float bestSquared = std::numeric_limits<float>::infinity();
    for (const GameObjectRef& candidate : CandidatesWithTag(withTag->ReadValue(), true))
    {
        // The object left out is the owner of the state machine, not the target measured from.
        // When the two differ, the target itself can be a candidate, at distance 0.
        if (ignoreOwner->ReadValue() && Object::SameNativeObject(candidate.Get(), GetOwnerObject().Get()))
            continue;
        if (mustBeVisible->ReadValue() && !FsmActionUtil::IsRendererVisible(candidate))
            continue;
        const float squared = (from - candidate->get_transform()->get_position()).get_sqrMagnitude();
        // The strict comparison keeps the earlier of two equally close candidates. A candidate
        // offset by (3, 0, 4) scores 25 and replaces a best of 36.
        if (bestSquared > squared)
        {
            bestSquared = squared;
            best = candidate;
        }
    }
    // If every candidate was skipped, or there were none, null is stored here and infinity as the
    // distance below. For a best score of 25 the stored distance is 5.
    if (storeObject)
        storeObject->WriteValue(best);
    Store(storeDistance, std::sqrt(bestSquared));
}

void GetRandomObject::RestoreDefaults()
{
    withTag = FsmString::FromString(kUntaggedTag);
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetRandomObject)

void GetRandomObject::Work()
{
    const std::vector<GameObjectRef> candidates = CandidatesWithTag(withTag->ReadValue(), false);
    // There is no index to draw from an empty list, so this case is settled first, and null
    // replaces the previous pick.
    if (candidates.empty())
    {
        storeResult->WriteValue(nullptr);
        return;
    }
    // The number drawn is used directly as an index, so this depends on the range leaving out its
    // upper bound: four candidates give 0 to 3.
    const int32_t index = QuarnEngine::Random::RandomRangeInt(0, static_cast<int32_t>(candidates.size()));
    storeResult->WriteValue(candidates[static_cast<size_t>(index)]);
}

void GetTagCount::RestoreDefaults()
{
    tag = FsmString::FromString(kUntaggedTag);
    storeResult = nullptr;
}

void GetTagCount::Enter()
{
    // Goes straight to the tag lookup, so kUntaggedTag is passed on as a tag name and does not
    // stand for all objects as it does in CandidatesWithTag. A null array counts as 0.
    const scripting::Ref<QuarnEngine::GameObjectArray> tagged = GameObject::FindGameObjectsWithTag(tag->ReadValue());
    storeResult->WriteValue(tagged ? tagged->Length() : 0);
    MarkFinished();
}

void SelectRandomGameObject::RestoreDefaults()
{
    // Both arrays start with three entries because Enter draws an index from weights and uses it
    // to read gameObjects. The two have to stay parallel when either is resized.
    gameObjects = AbsentEntries<FsmGameObject>(3);
    weights = UnitWeights(3);
    storeGameObject = nullptr;
}

void SelectRandomGameObject::Enter()
{
    if (gameObjects && gameObjects->Length() > 0 && storeGameObject)
    {
        // An index of -1 means that no entry was picked, and storeGameObject then keeps its value.
        const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
        if (index != -1)
            storeGameObject->WriteValue((*gameObjects)[index]->ReadValue());
    }
    MarkFinished();
}

// Hierarchy

void FindChild::RestoreDefaults()
{
    gameObject = nullptr;
    childName = FsmString::FromString("");
    storeResult = nullptr;
}

void FindChild::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
    {
        // The search is left to the transform, unlike GetChild, which walks the tree itself and
        // can also filter by tag. A live target without such a child writes null, while a dead
        // target leaves storeResult alone.
        const scripting::Ref<Transform> child = target->get_transform()->Find(childName->ReadValue());
        storeResult->WriteValue(Object::OperatorBool(child) ? child->get_gameObject() : nullptr);
    }
    MarkFinished();
}

void GetChild::RestoreDefaults()
{
    gameObject = nullptr;
    childName = FsmString::FromString("");
    withTag = FsmString::FromString(kUntaggedTag);
    storeResult = nullptr;
}

void GetChild::Enter()
{
    // The helper accepts a dead target and returns null for it, so storeResult is written on every
    // entry and never keeps an old child.
    storeResult->WriteValue(FindChildByNameAndTag(ResolveTarget(*this, gameObject.Get()), childName->ReadValue(), withTag->ReadValue()));
    MarkFinished();
}

std::string GetChild::ProblemText()
{
    // Mirrors FindChildByNameAndTag, which cannot match anything when name and tag are both empty.
    const bool noName = !childName || childName->ReadValue().empty();
    const bool noTag = !withTag || withTag->ReadValue().empty();
    return noName && noTag ? kNothingToFindText : std::string();
}

void GetChildCount::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetChildCount::Enter()
{
    // A dead target leaves the earlier count in place; 0 is written only for a live object without
    // children.
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
        storeResult->WriteValue(target->get_transform()->get_childCount());
    MarkFinished();
}

void GetChildByIndex::RestoreDefaults()
{
    gameObject = nullptr;
    childIndex = FsmInteger::FromInt(0);
    storeResult = nullptr;
}

void GetChildByIndex::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLive(target))
    {
        storeResult->WriteValue(nullptr);
        MarkFinished();
        return;
    }
    const scripting::Ref<Transform> transform = target->get_transform();
    const int32_t count = transform->get_childCount();
    // An index past the end wraps round to the start: with three children, 3 gives child 0 and 7
    // gives child 1. A counter that keeps rising therefore cycles through the children.
    const int32_t index = count == 0 ? childIndex->ReadValue() : childIndex->ReadValue() % count;
    storeResult->WriteValue(transform->GetChild(index)->get_gameObject());
    MarkFinished();
}

void GetNextChild::RestoreDefaults()
{
    gameObject = nullptr;
    storeNextChild = nullptr;
    loopEvent = nullptr;
    finishedEvent = nullptr;
}

void GetNextChild::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
    {
        // currentParent and nextIndex carry the progress from one entry to the next, with one
        // child handed out per entry. A different parent starts again at its first child.
        if (!Object::SameNativeObject(target.Get(), currentParent.Get()))
        {
            currentParent = target;
            nextIndex = 0;
        }
        const scripting::Ref<Transform> transform = target->get_transform();
        // Three children give three entries that raise loopEvent; the fourth stores nothing,
        // resets the index and raises finishedEvent, so the entry after that begins a new pass.
        // The count is read afresh each time, so if children were removed in between, the pass
        // ends here instead of asking for an index that is gone.
        if (nextIndex >= transform->get_childCount())
        {
            nextIndex = 0;
            RaiseInMachine(*this, finishedEvent.Get());
        }
        else
        {
            storeNextChild->WriteValue(transform->GetChild(nextIndex)->get_gameObject());
            // The index moves on before the event is raised, so if the event leads back into this
            // state, the next child is already due.
            ++nextIndex;
            RaiseInMachine(*this, loopEvent.Get());
        }
    }
    MarkFinished();
}

void GetRandomChild::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetRandomChild::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
    {
        const scripting::Ref<Transform> transform = target->get_transform();
        const int32_t count = transform->get_childCount();
        // A target without children leaves storeResult unchanged, as a dead one does. The test
        // also keeps an empty range away from the random call.
        if (count > 0)
            storeResult->WriteValue(transform->GetChild(QuarnEngine::Random::RandomRangeInt(0, count))->get_gameObject());
    }
    MarkFinished();
}

void GetParent::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetParent::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    // Stays null for a dead target and for one that has no parent, so both cases write null and an
    // old parent is not kept.
    scripting::Ref<Transform> parent;
    if (IsLive(target))
        parent = target->get_transform()->get_parent();
    Store(storeResult, Object::OperatorBool(parent) ? parent->get_gameObject() : nullptr);
    MarkFinished();
}

void GetTopMostParent::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

void GetTopMostParent::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    // The root of an object without a parent is its own transform, so a live target always has an
    // answer here.
    if (IsLive(target))
        storeResult->WriteValue(target->get_transform()->get_root()->get_gameObject());
    MarkFinished();
}

void SetParent::RestoreDefaults()
{
    gameObject = nullptr;
    parent = nullptr;
    resetLocalPosition = nullptr;
    resetLocalRotation = nullptr;
}

void SetParent::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
    {
        const GameObjectRef newParent = LiveValue(parent);
        const scripting::Ref<Transform> transform = target->get_transform();
        // A missing or dead parent is passed as null, which leaves the target without a parent.
        transform->set_parent(newParent ? newParent->get_transform() : nullptr);
        // Local values are relative to the parent, so they are reset after the change of parent.
        // Reset earlier, they would place the target at the old parent's origin.
        if (ReadFlag(resetLocalPosition))
            transform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
        if (ReadFlag(resetLocalRotation))
            transform->set_localRotation(QuarnEngine::Quaternion::get_identity());
    }
    MarkFinished();
}

// Names, layers, tags and variables

void GetName::RestoreDefaults()
{
    gameObject = NoneOf<FsmGameObject>();
    storeName = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetName)

void GetName::Work()
{
    // Without a live object the stored name becomes empty, whereas GetLayer and GetTag leave the
    // last value standing.
    const GameObjectRef target = LiveValue(gameObject);
    storeName->WriteValue(target ? target->get_name() : std::string());
}

void SetName::RestoreDefaults()
{
    gameObject = nullptr;
    name = nullptr;
}

void SetName::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
        target->set_name(name->ReadValue());
    MarkFinished();
}

void GetLayer::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetLayer)

void GetLayer::Work()
{
    if (const GameObjectRef target = LiveValue(gameObject))
        storeResult->WriteValue(target->get_layer());
}

void SetLayer::RestoreDefaults()
{
    gameObject = nullptr;
    // A plain number and not a variable object, so Enter uses it directly without reading a value
    // from it.
    layer = 0;
}

void SetLayer::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
        target->set_layer(layer);
    MarkFinished();
}

void GetTag::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetTag)

void GetTag::Work()
{
    if (const GameObjectRef target = LiveValue(gameObject))
        storeResult->WriteValue(target->get_tag());
}

void SetTag::RestoreDefaults()
{
    gameObject = nullptr;
    tag = FsmString::FromString(kUntaggedTag);
}

void SetTag::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
        target->set_tag(tag->ReadValue());
    MarkFinished();
}

void SetTagOnChildren::RestoreDefaults()
{
    gameObject = nullptr;
    tag = nullptr;
    filterByComponent = nullptr;
}

void SetTagOnChildren::Enter()
{
    const GameObjectRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLive(target))
    {
        const std::string filter = filterByComponent ? filterByComponent->ReadValue() : std::string();
        // Without a filter only the direct children are tagged; grandchildren and the target
        // itself are left as they are.
        if (filter.empty())
        {
            const scripting::Ref<Transform> transform = target->get_transform();
            const int32_t count = transform->get_childCount();
            for (int32_t i = 0; i < count; ++i)
                transform->GetChild(i)->get_gameObject()->set_tag(tag->ReadValue());
        }
        else
        {
            // This lookup tries the name as written and with the engine prefix, but not with the
            // game prefix that FindComponentType adds, so a game component has to be given by its
            // full name. An unknown type is logged and no tag is changed.
            componentType = FindEngineComponentType(filter);
            if (componentType == nullptr)
            {
                QuarnEngine::Debug::Internal_Log(1, kUnknownTypeText + filter, nullptr);
            }
            else
            {
                // A component-typed array: a typed array of the filter class needs that array class registered.
                const scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Component>> components =
                    QuarnEngine::CastObjectArray<QuarnEngine::Component>(target->GetComponentsInternal(componentType, false, true, false, false, nullptr));
                // Tagging goes component by component, so an object with two matching components
                // is set twice, with the same outcome.
                if (components)
                    for (const scripting::Ref<QuarnEngine::Component>& component : *components)
                        component->get_gameObject()->set_tag(tag->ReadValue());
            }
        }
    }
    MarkFinished();
}

void GetOwner::RestoreDefaults()
{
    storeGameObject = nullptr;
}

void GetOwner::Enter()
{
    storeGameObject->WriteValue(GetOwnerObject());
    MarkFinished();
}

void GetTransform::RestoreDefaults()
{
    gameObject = NoneOf<FsmGameObject>();
    storeTransform = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetTransform)

void GetTransform::Work()
{
    const GameObjectRef target = LiveValue(gameObject);
    // The transform is passed on as a plain Object reference, the type this store takes. Without a
    // live object null is written, so an old transform is not kept.
    storeTransform->WriteValue(target ? scripting::Ref<Object>(target->get_transform()) : nullptr);
}

// The macro takes the place of handwritten methods for this action, which is registered below like
// the others.
FSM_DEFINE_COPY_VALUE_ACTION(SetGameObjectVariable, variable, gameObject)

void MeasureDistance::RestoreDefaults()
{
    gameObject = nullptr;
    target = nullptr;
    storeResult = nullptr;
    // Starts out repeating, unlike the other everyFrame defaults set in this file, which are
    // false.
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(MeasureDistance)

void MeasureDistance::Work()
{
    const GameObjectRef from = ResolveTarget(*this, gameObject.Get());
    const GameObjectRef to = LiveValue(target);
    // If either end is missing, the last distance stays. Writing 0 instead would look as if the
    // two objects were at the same place.
    if (!IsLive(from) || !to || !storeResult)
        return;
    storeResult->WriteValue(Vector3::Distance(from->get_transform()->get_position(), to->get_transform()->get_position()));
}
} // namespace Quarn::StateMachine::Actions

// Fills in the FsmAction and category arguments that these registrations share, so an entry needs
// just the class, its field list and its tooltip. A new action in this file needs an entry here as
// well.
#define GAME_OBJECT_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::GameObject, tooltip)
GAME_OBJECT_ACTION(ActivateGameObject, ACTIVATE_GAME_OBJECT_FIELDS,
                   "Activates/deactivates a Game Object. Use this to hide/show areas, or enable/disable many Behaviours at once.")
GAME_OBJECT_ACTION(CreateObject, CREATE_OBJECT_FIELDS, "Creates a Game Object, usually from a Prefab.")
GAME_OBJECT_ACTION(CreateObjectAtSpawnPoint, CREATE_OBJECT_AT_SPAWN_POINT_FIELDS,
                   "Creates a Game Object at a spawn point.\nUse a Game Object and/or Position/Rotation for the Spawn Point. If you specify a Game "
                   "Object, Position is used as a local offset, and Rotation will override the object's rotation.")
GAME_OBJECT_ACTION(DestroyObject, DESTROY_OBJECT_FIELDS, "Destroys a Game Object.")
GAME_OBJECT_ACTION(DestroyOwner, DESTROY_OWNER_FIELDS,
                   "Destroys the Owner of the Fsm! Useful for spawned Prefabs that need to kill themselves, e.g., a projectile that explodes on impact.")
GAME_OBJECT_ACTION(UnparentChildren, UNPARENT_CHILDREN_FIELDS, "Unparents all children from the Game Object.")
GAME_OBJECT_ACTION(FindGameObject, FIND_GAME_OBJECT_FIELDS, "Finds a Game Object by Name and/or Tag.")
GAME_OBJECT_ACTION(FindClosest, FIND_CLOSEST_FIELDS, "Finds the closest object to the specified Game Object.\nOptionally filter by Tag and Visibility.")
GAME_OBJECT_ACTION(GetRandomObject, GET_RANDOM_OBJECT_FIELDS, "Gets a Random Game Object from the scene.\nOptionally filter by Tag.")
GAME_OBJECT_ACTION(GetTagCount, GET_TAG_COUNT_FIELDS, "Gets the number of Game Objects in the scene with the specified Tag.")
GAME_OBJECT_ACTION(SelectRandomGameObject, SELECT_RANDOM_GAME_OBJECT_FIELDS, "Selects a Random Game Object from an array of Game Objects.")
GAME_OBJECT_ACTION(FindChild, FIND_CHILD_FIELDS,
                   "Finds the Child of a GameObject by Name.\nNote, you can specify a path to the child, e.g., LeftShoulder/Arm/Hand/Finger. If you "
                   "need to specify a tag, use GetChild.")
GAME_OBJECT_ACTION(GetChild, GET_CHILD_FIELDS,
                   "Finds the Child of a GameObject by Name and/or Tag. Use this to find attach points etc. NOTE: This action will search "
                   "recursively through all children and return the first match; To find a specific child use Find Child.")
GAME_OBJECT_ACTION(GetChildCount, GET_CHILD_COUNT_FIELDS, "Gets the number of children that a GameObject has.")
GAME_OBJECT_ACTION(GetChildByIndex, GET_CHILD_BY_INDEX_FIELDS,
                   "Gets the Child of a GameObject by Index.\nE.g., O to get the first child. HINT: Use this with an integer variable to iterate "
                   "through children.")
GAME_OBJECT_ACTION(GetNextChild, GET_NEXT_CHILD_FIELDS,
                   "Each time this action is called it gets the next child of a GameObject. This lets you quickly loop through all the children of "
                   "an object to perform actions on them. NOTE: To find a specific child use Find Child.")
GAME_OBJECT_ACTION(GetRandomChild, GET_RANDOM_CHILD_FIELDS, "Gets a Random Child of a Game Object.")
GAME_OBJECT_ACTION(GetParent, GET_PARENT_FIELDS, "Gets the Parent of a Game Object.")
GAME_OBJECT_ACTION(GetTopMostParent, GET_TOP_MOST_PARENT_FIELDS, "Gets the top most parent of the Game Object.\nIf the game object has no parent, returns itself.")
GAME_OBJECT_ACTION(SetParent, SET_PARENT_FIELDS, "Sets the Parent of a Game Object.")
GAME_OBJECT_ACTION(GetName, GET_NAME_FIELDS, "Gets the name of a Game Object and stores it in a String Variable.")
GAME_OBJECT_ACTION(SetName, SET_NAME_FIELDS, "Sets a Game Object's Name.")
GAME_OBJECT_ACTION(GetLayer, GET_LAYER_FIELDS, "Gets a Game Object's Layer and stores it in an Int Variable.")
GAME_OBJECT_ACTION(SetLayer, SET_LAYER_FIELDS, "Sets a Game Object's Layer.")
GAME_OBJECT_ACTION(GetTag, GET_TAG_FIELDS, "Gets a Game Object's Tag and stores it in a String Variable.")
GAME_OBJECT_ACTION(SetTag, SET_TAG_FIELDS, "Sets a Game Object's Tag.")
GAME_OBJECT_ACTION(SetTagOnChildren, SET_TAG_ON_CHILDREN_FIELDS, "Set the Tag on all children of a GameObject. Optionally filter by component.")
GAME_OBJECT_ACTION(GetOwner, GET_OWNER_FIELDS, "Gets the Game Object that owns the FSM and stores it in a game object variable.")
GAME_OBJECT_ACTION(GetTransform, GET_TRANSFORM_FIELDS, "Gets a Game Object's Transform and stores it in an Object Variable.")
GAME_OBJECT_ACTION(SetGameObjectVariable, SET_GAME_OBJECT_VARIABLE_FIELDS, "Sets the value of a Game Object Variable.")
GAME_OBJECT_ACTION(MeasureDistance, MEASURE_DISTANCE_FIELDS, "Measures the Distance betweens 2 Game Objects and stores the result in a Float Variable.")
#undef GAME_OBJECT_ACTION
