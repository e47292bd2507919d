#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Game objects created, destroyed, found, activated and re-parented, their names, layers and tags,
// and the components added, tested and destroyed by type name. The target selector gameObject is
// resolved at every step; a missing or destroyed target makes the step do nothing. Unless said
// otherwise an action works in Enter and finishes, or with everyFrame again in every Tick.
namespace Quarn::StateMachine::Actions
{
// The name of the empty object CreateObjectAtSpawnPoint makes without a template.
inline constexpr const char* kSpawnedObjectName = "Spawned Object";

#define ACTIVATE_GAME_OBJECT_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to activate/deactivate.")) \
    FIELD(public, scripting::Ref<FsmBool>, activate, , FSM_REQUIRED FSM_TIP("Check to activate, uncheck to deactivate Game Object.")) \
    FIELD(public, scripting::Ref<FsmBool>, recursive, , FSM_TIP("Recursively activate/deactivate all children.")) \
    FIELD(public, bool, resetOnExit, false, FSM_TIP("Reset the game objects when exiting this state. Useful if you want an object to be active only while this state is active.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat this action every frame. Useful if Activate changes over time."))

// Sets the target's active flag (and, with recursive, that of every descendant, parents first). With
// resetOnExit, leaving applies the opposite of the activate value current then to the last object
// changed, when it still exists.
class ActivateGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ActivateGameObject, ACTIVATE_GAME_OBJECT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
    void Leave() override;

private:
    scripting::Ref<QuarnEngine::GameObject> lastChanged;
};

#define CREATE_OBJECT_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED FSM_TIP("GameObject to create. Usually a Prefab.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, spawnPoint, , FSM_TIP("Optional Spawn Point."))                        \
    FIELD(public, scripting::Ref<FsmVector3>, position, , FSM_TIP("Position. If a Spawn Point is defined, this is used as a local offset from the Spawn Point position.")) \
    FIELD(public, scripting::Ref<FsmVector3>, rotation, , FSM_TIP("Rotation. NOTE: Overrides the rotation of the Spawn Point.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeObject, , FSM_RESULT FSM_TIP("Optionally store the created object.")) \
    FIELD(public, scripting::Ref<FsmBool>, networkInstantiate, , FSM_TIP("Use Network.Instantiate to create a Game Object on all clients in a networked game.")) \
    FIELD(public, scripting::Ref<FsmInteger>, networkGroup, , FSM_TIP("Usually 0. The group number allows you to group together network messages which allows you to filter them if so desired."))

// A copy of the template placed at the spawn point (plus the position, added in world axes) or at the
// position, turned by the rotation (or the spawn point's); finishes in Enter in every case. With
// networkInstantiate the copy is made on every peer through the legacy network layer, in networkGroup.
class CreateObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CreateObject, CREATE_OBJECT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define CREATE_OBJECT_AT_SPAWN_POINT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_TIP("GameObject to create. Usually a Prefab. Leave empty to create an empty GameObject.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, spawnPoint, , FSM_TIP("Optional Spawn Point."))                        \
    FIELD(public, scripting::Ref<FsmVector3>, position, , FSM_TIP("Position. If a Spawn Point is defined, this is used as a local offset from the Spawn Point position.")) \
    FIELD(public, scripting::Ref<FsmVector3>, rotation, , FSM_TIP("Rotation. NOTE: Overrides the rotation of the Spawn Point.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeObject, , FSM_RESULT FSM_TIP("Optionally store the created object."))

// Places the object after creating it, and without a template still creates an empty one.
class CreateObjectAtSpawnPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CreateObjectAtSpawnPoint, CREATE_OBJECT_AT_SPAWN_POINT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define DESTROY_OBJECT_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to destroy."))     \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , FSM_TIP("Optional delay before destroying the Game Object."))     \
    FIELD(public, scripting::Ref<FsmBool>, detachChildren, , FSM_TIP("Detach children before destroying the Game Object."))

// Destroys the object at the end of the frame (after delay seconds when the delay is above 0); its
// children are detached at once.
class DestroyObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DestroyObject, DESTROY_OBJECT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define DESTROY_OWNER_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmBool>, detachChildren, , FSM_TIP("Detach children before destroying the Owner."))

class DestroyOwner : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DestroyOwner, DESTROY_OWNER_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define UNPARENT_CHILDREN_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("GameObject to unparent children from."))

class UnparentChildren : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UnparentChildren, UNPARENT_CHILDREN_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define FIND_GAME_OBJECT_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmString>, objectName, , FSM_TIP("The name of the GameObject to find. You can leave this empty if you specify a Tag.")) \
    FIELD(public, scripting::Ref<FsmString>, withTag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag) FSM_TIP("Find a GameObject with this tag. If Object Name is specified then both name and Tag must match.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a GameObject variable."))

// By tag (the first with it, or the first with it and the exact name), or by name when the tag is
// "Untagged". Stores none when nothing is found.
class FindGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FindGameObject, FIND_GAME_OBJECT_FIELDS);
    FSM_ONCE_ACTION_OPS
    std::string ProblemText() override;
    static constexpr const char* kNothingToFindText = "Specify Name, Tag, or both.";
};

#define FIND_CLOSEST_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to measure from.")) \
    FIELD(public, scripting::Ref<FsmString>, withTag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag) FSM_TIP("Only consider objects with this Tag. NOTE: It's generally a lot quicker to find objects with a Tag!")) \
    FIELD(public, scripting::Ref<FsmBool>, ignoreOwner, , FSM_TIP("If checked, ignores the object that owns this FSM.")) \
    FIELD(public, scripting::Ref<FsmBool>, mustBeVisible, , FSM_TIP("Only consider objects visible to the camera."))   \
    FIELD(public, scripting::Ref<FsmGameObject>, storeObject, , FSM_RESULT FSM_TIP("Store the closest object."))       \
    FIELD(public, scripting::Ref<FsmFloat>, storeDistance, , FSM_RESULT FSM_TIP("Store the distance to the closest object.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame"))

// The candidate (every scene object, or those with the tag) nearest the target; ties keep the earlier
// one. Without candidates it stores none and a distance of positive infinity.
class FindClosest : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FindClosest, FIND_CLOSEST_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_RANDOM_OBJECT_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmString>, withTag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag))                      \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT)                               \
    FIELD(public, bool, everyFrame, false)

class GetRandomObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRandomObject, GET_RANDOM_OBJECT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_TAG_COUNT_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, tag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag))                          \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , FSM_REQUIRED FSM_RESULT)

class GetTagCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTagCount, GET_TAG_COUNT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SELECT_RANDOM_GAME_OBJECT_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmGameObject>>>, gameObjects, ,                        \
          .Attr<FsmCompoundArrayAttribute>("Game Objects", "Game Object", "Weight"))                                    \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , FSM_REQUIRED FSM_RESULT)

class SelectRandomGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SelectRandomGameObject, SELECT_RANDOM_GAME_OBJECT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define FIND_CHILD_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to search."))   \
    FIELD(public, scripting::Ref<FsmString>, childName, , FSM_REQUIRED FSM_TIP("The name of the child. Note, you can specify a path to the child, e.g., LeftShoulder/Arm/Hand/Finger")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the child in a GameObject variable."))

class FindChild : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FindChild, FIND_CHILD_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_CHILD_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to search."))   \
    FIELD(public, scripting::Ref<FsmString>, childName, , FSM_TIP("The name of the child to search for."))             \
    FIELD(public, scripting::Ref<FsmString>, withTag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag) FSM_TIP("The Tag to search for. If Child Name is set, both name and Tag need to match.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a GameObject variable."))

// Depth first through the descendants, exact comparisons: by name (and, unless the tag is empty, tag),
// or with an empty name by a non-empty tag. With the default tag "Untagged" a match by name must be
// untagged.
class GetChild : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetChild, GET_CHILD_FIELDS);
    FSM_ONCE_ACTION_OPS
    std::string ProblemText() override;
    static constexpr const char* kNothingToFindText = "Specify Child Name, Tag, or both.";
};

#define GET_CHILD_COUNT_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to test."))     \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the number of children in an int variable."))

class GetChildCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetChildCount, GET_CHILD_COUNT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_CHILD_BY_INDEX_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to search."))   \
    FIELD(public, scripting::Ref<FsmInteger>, childIndex, , FSM_REQUIRED FSM_TIP("The index of the child to find."))   \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the child in a GameObject variable."))

// The index wraps by the remainder (which takes its sign); an index the remainder leaves outside the
// children is refused by the engine ("Transform child out of bounds"), ending the step unfinished.
class GetChildByIndex : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetChildByIndex, GET_CHILD_BY_INDEX_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_NEXT_CHILD_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The parent GameObject."))      \
    FIELD(public, scripting::Ref<FsmGameObject>, storeNextChild, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the next child in a GameObject variable.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loopEvent, , FSM_TIP("Event to send to get the next child."))         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishedEvent, , FSM_TIP("Event to send when there are no more children."))

// Each entry yields the next child and raises loopEvent; after the last one finishedEvent, and the walk
// starts again. The position survives state changes and restarts only for another target.
class GetNextChild : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetNextChild, GET_NEXT_CHILD_FIELDS);
    FSM_ONCE_ACTION_OPS

private:
    scripting::Ref<QuarnEngine::GameObject> currentParent;
    int32_t nextIndex = 0;
};

#define GET_RANDOM_CHILD_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT)

class GetRandomChild : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRandomChild, GET_RANDOM_CHILD_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_PARENT_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_RESULT)

class GetParent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetParent, GET_PARENT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_TOP_MOST_PARENT_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object."))            \
    FIELD(public, scripting::Ref<FsmGameObject>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the top most parent"))

class GetTopMostParent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTopMostParent, GET_TOP_MOST_PARENT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_PARENT_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The Game Object to parent.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, parent, , FSM_TIP("The new parent for the Game Object."))            \
    FIELD(public, scripting::Ref<FsmBool>, resetLocalPosition, , FSM_TIP("Set the local position to 0,0,0 after parenting.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetLocalRotation, , FSM_TIP("Set the local rotation to 0,0,0 after parenting."))

// Re-parents keeping the world pose (no parent for a none parent), then optionally zeroes the local
// position and rotation.
class SetParent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetParent, SET_PARENT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_NAME_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED)                                           \
    FIELD(public, scripting::Ref<FsmString>, storeName, , FSM_REQUIRED FSM_RESULT)                                     \
    FIELD(public, bool, everyFrame, false)

// The empty text for a none object.
class GetName : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetName, GET_NAME_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_NAME_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmString>, name, , FSM_REQUIRED)

class SetName : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetName, SET_NAME_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_LAYER_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED)                                           \
    FIELD(public, scripting::Ref<FsmInteger>, storeResult, , FSM_REQUIRED FSM_RESULT)                                  \
    FIELD(public, bool, everyFrame, false)

class GetLayer : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetLayer, GET_LAYER_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_LAYER_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, int32_t, layer, 0, .Attr<FsmUiHintAttribute>(FsmUiHint::Layer))

class SetLayer : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetLayer, SET_LAYER_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_TAG_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED)                                           \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , FSM_REQUIRED FSM_RESULT)                                   \
    FIELD(public, bool, everyFrame, false)

class GetTag : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTag, GET_TAG_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_TAG_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmString>, tag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag))

class SetTag : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetTag, SET_TAG_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_TAG_ON_CHILDREN_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("GameObject Parent"))           \
    FIELD(public, scripting::Ref<FsmString>, tag, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::Tag) FSM_TIP("Set Tag To...")) \
    FIELD(public, scripting::Ref<FsmString>, filterByComponent, , .Attr<FsmUiHintAttribute>(FsmUiHint::ScriptComponent) FSM_TIP("Only set the Tag on children with this component."))

// Without a filter, the direct children; with one, every object of the target's active hierarchy
// (the target included) that has a component of the named type: the name as it is or behind the
// engine's namespace (unlike AddComponent, not behind the game's). A name that finds no type is warned
// about and tags nothing.
class SetTagOnChildren : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetTagOnChildren, SET_TAG_ON_CHILDREN_FIELDS);
    FSM_ONCE_ACTION_OPS
    static constexpr const char* kUnknownTypeText = "SetTagOnChildren: no component type of the name ";

private:
    const scripting::ScriptClass* componentType = nullptr;
};

#define GET_OWNER_FIELDS(FIELD) FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , FSM_REQUIRED FSM_RESULT)

class GetOwner : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetOwner, GET_OWNER_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_TRANSFORM_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , FSM_REQUIRED)                                           \
    FIELD(public, scripting::Ref<FsmObject>, storeTransform, , FSM_RESULT .Attr<FsmObjectTypeAttribute>(scripting::ClassOf<QuarnEngine::Transform>())) \
    FIELD(public, bool, everyFrame, false)

class GetTransform : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetTransform, GET_TRANSFORM_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_GAME_OBJECT_VARIABLE_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmGameObject>, variable, , FSM_REQUIRED FSM_RESULT)                                  \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, )                                                         \
    FIELD(public, bool, everyFrame, false)

class SetGameObjectVariable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGameObjectVariable, SET_GAME_OBJECT_VARIABLE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define MEASURE_DISTANCE_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("Measure distance from this GameObject.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, target, , FSM_REQUIRED FSM_TIP("Target GameObject."))                 \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the distance in a float variable.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

class MeasureDistance : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MeasureDistance, MEASURE_DISTANCE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The component type a name stands for: the name as the runtime's type lookup finds it, else behind the
// engine's namespace, else behind the game's; null when none finds a type.
const scripting::ScriptClass* FindComponentType(const std::string& typeName);
// The same without the game's namespace: the name as it is, else behind the engine's namespace. The tag
// filter of SetTagOnChildren looks its type up this way.
const scripting::ScriptClass* FindEngineComponentType(const std::string& typeName);

#define ADD_COMPONENT_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to add the Component to.")) \
    FIELD(public, scripting::Ref<FsmString>, component, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::ScriptComponent) FSM_TITLE("Component Type") FSM_TIP("The type of Component to add to the Game Object.")) \
    FIELD(public, scripting::Ref<FsmObject>, storeComponent, , FSM_RESULT FSM_TIP("Store the component in an Object variable. E.g., to use with Set Property.")) \
    FIELD(public, scripting::Ref<FsmBool>, removeOnExit, , FSM_TIP("Remove the Component when this State is exited."))

// Adds a component of the named type and stores it (none when nothing was added, which is logged as an
// error). With removeOnExit, leaving destroys the component added, and only that one.
class AddComponent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddComponent, ADD_COMPONENT_FIELDS);
    FSM_ONCE_ACTION_OPS
    void Leave() override;
    static constexpr const char* kCannotAddText = "Can't add component: ";

private:
    scripting::Ref<QuarnEngine::Component> addedComponent;
};

#define DESTROY_COMPONENT_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject that owns the Component.")) \
    FIELD(public, scripting::Ref<FsmString>, component, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::ScriptComponent) FSM_TIP("The name of the Component to destroy."))

class DestroyComponent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DestroyComponent, DESTROY_COMPONENT_FIELDS);
    FSM_ONCE_ACTION_OPS
    static constexpr const char* kNoSuchComponentText = "No such component: ";

private:
    scripting::Ref<QuarnEngine::Component> foundComponent;
};

#define HAS_COMPONENT_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmString>, component, , FSM_REQUIRED .Attr<FsmUiHintAttribute>(FsmUiHint::ScriptComponent)) \
    FIELD(public, scripting::Ref<FsmBool>, removeOnExit, )                                                             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, )                                                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, )                                                         \
    FIELD(public, scripting::Ref<FsmBool>, store, , FSM_RESULT)                                                        \
    FIELD(public, bool, everyFrame, false)

class HasComponent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(HasComponent, HAS_COMPONENT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
    void Leave() override;

private:
    scripting::Ref<QuarnEngine::Component> foundComponent;
};
} // namespace Quarn::StateMachine::Actions
