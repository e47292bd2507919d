/*
 * Declares the task classes, each next to a macro that lists its fields. The list is written once
 * and expanded twice: SCRIPT_DECLARE_FIELDS turns it into members, and the registration in the
 * source file passes it on with the editor notes. An entry gives access, type, name, initial value
 * and notes, so a field added to the list reaches both places. The tree runs a task through Step,
 * and RestoreDefaults resets its fields. Tests derive from TreeCondition and everything else from
 * TreeAction.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/VariableHolder.h"

// Tasks of the "Basic/Debug", "Basic/GameObject" and "Basic/LayerMask" categories: debug lines, and
// finding, testing, creating, changing and destroying game objects and their layers. They act on the
// object itself or on static engine services, so none caches a component.
namespace Quarn::BehaviourTree::Tasks::GameObjectTasks
{
// The layer a new SetLayer task names.
inline constexpr const char* kDefaultLayerName = "Default";

// The empty fourth argument of start and end means that they have no initial value of their own,
// whereas color begins as opaque white. The two positions must therefore be filled in, or
// RestoreDefaults called, before Step reads them.
#define GAME_OBJECT_DRAW_LINE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, start, , .Attr<TooltipNote>("The start position")) \
    FIELD(public, scripting::Ref<SharedVector3>, end, , .Attr<TooltipNote>("The end position")) \
    FIELD(public, scripting::Ref<SharedColor>, color, SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)), .Attr<TooltipNote>("The color"))

// Draws between two absolute positions and always reports Success; DrawRay is the variant that
// takes an offset.
class DrawLine : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(DrawLine, GAME_OBJECT_DRAW_LINE_FIELDS);
    ~DrawLine() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The first position is absolute and direction is relative to it. As in the line task, just the
// color has an initial value.
#define GAME_OBJECT_DRAW_RAY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, start, , .Attr<TooltipNote>("The position")) \
    FIELD(public, scripting::Ref<SharedVector3>, direction, , .Attr<TooltipNote>("The direction")) \
    FIELD(public, scripting::Ref<SharedColor>, color, SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)), .Attr<TooltipNote>("The color"))

// Draws from start to start plus direction, so moving start moves the whole line without changing
// its length.
class DrawRay : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(DrawRay, GAME_OBJECT_DRAW_RAY_FIELDS);
    ~DrawRay() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The field is a holder that wraps a variable of any type, which is why Step has to unwrap it
// before it can read a value.
#define GAME_OBJECT_LOG_VALUE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedAnyVariable>, variable, , .Attr<TooltipNote>("The variable to output"))

// Writes the held variable's value to the engine log; an empty holder logs the null value.
class LogValue : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(LogValue, GAME_OBJECT_LOG_VALUE_FIELDS);
    ~LogValue() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// A single optional field. Leaving it null is a valid setup and selects the task's own object.
#define GAME_OBJECT_IS_ACTIVE_IN_HIERARCHY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// A condition without side effects: it reads the active state and changes nothing, so it can be
// evaluated repeatedly.
class IsActiveInHierarchy : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsActiveInHierarchy, GAME_OBJECT_IS_ACTIVE_IN_HIERARCHY_FIELDS);
    ~IsActiveInHierarchy() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define GAME_OBJECT_IS_ACTIVE_SELF_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Tests the object's own flag and ignores its parents; use IsActiveInHierarchy when they should
// count.
class IsActiveSelf : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsActiveSelf, GAME_OBJECT_IS_ACTIVE_SELF_FIELDS);
    ~IsActiveSelf() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The target is optional, but tag is not: Step reads it without a null test and the list gives it
// no initial value.
#define GAME_OBJECT_COMPARE_TAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, tag, , .Attr<TooltipNote>("The tag to compare against"))

// Compares through the engine's own CompareTag call instead of fetching the tag and comparing
// text.
class CompareTag : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(CompareTag, GAME_OBJECT_COMPARE_TAG_FIELDS);
    ~CompareTag() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The delay is a plain float, so its value is stored in the task itself and can't be bound to a
// tree variable like the target.
#define GAME_OBJECT_DESTROY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, float, time, , .Attr<TooltipNote>("Time to destroy the GameObject in"))

// Requests the destruction and succeeds at once. With time at 2, for example, the tree goes on
// while the object still has that delay ahead of it.
class Destroy : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Destroy, GAME_OBJECT_DESTROY_FIELDS);
    ~Destroy() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define GAME_OBJECT_DESTROY_IMMEDIATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used."))

// Destroys without a delay. Since a null target means the task's own object, set the target
// explicitly unless the task is meant to remove its owner.
class DestroyImmediate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(DestroyImmediate, GAME_OBJECT_DESTROY_IMMEDIATE_FIELDS);
    ~DestroyImmediate() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Both fields are needed, and neither gets a value here or from RestoreDefaults. The output note
// marks storeResult as a variable that the task writes.
#define GAME_OBJECT_FIND_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, gameObjectName, , .Attr<TooltipNote>("The GameObject name to find")) \
    FIELD(public, scripting::Ref<SharedGameObject>, storeResult, , .Attr<TooltipNote>("The object found by name").Attr<OutputVariableNote>())

// Searches by name through a static engine call, so it needs no target. The result variable may
// hold null after a successful run.
class Find : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Find, GAME_OBJECT_FIND_FIELDS);
    ~Find() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// storeResult holds a list, and the variable must already contain one, because the task adds to a
// list but doesn't create it.
#define GAME_OBJECT_FIND_GAME_OBJECTS_WITH_TAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, tag, , .Attr<TooltipNote>("The tag of the GameObject to find")) \
    FIELD(public, scripting::Ref<SharedGameObjectList>, storeResult, , .Attr<TooltipNote>("The objects found by name").Attr<OutputVariableNote>())

// Adds its finds to the caller's list, so entries from earlier runs or from other tasks stay in
// it.
class FindGameObjectsWithTag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(FindGameObjectsWithTag, GAME_OBJECT_FIND_GAME_OBJECTS_WITH_TAG_FIELDS);
    ~FindGameObjectsWithTag() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Takes the same tag input as the list task, but the output is a single game object.
#define GAME_OBJECT_FIND_WITH_TAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, tag, , .Attr<TooltipNote>("The tag of the GameObject to find")) \
    FIELD(public, scripting::Ref<SharedGameObject>, storeResult, , .Attr<TooltipNote>("The object found by name").Attr<OutputVariableNote>())

// Replaces the stored object on each run. Use FindGameObjectsWithTag when more than one object may
// carry the tag and all are wanted.
class FindWithTag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(FindWithTag, GAME_OBJECT_FIND_WITH_TAG_FIELDS);
    ~FindWithTag() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// type is the component's name as text, and storeResult is typed as the base Object so that it can
// take any component.
#define GAME_OBJECT_GET_COMPONENT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, type, , .Attr<TooltipNote>("The type of component")) \
    FIELD(public, scripting::Ref<SharedObject>, storeResult, , .Attr<TooltipNote>("The component").Attr<OutputVariableNote>())

// Stores null when the target lacks the component, so whatever reads the variable next must allow
// for null.
class GetComponent : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetComponent, GAME_OBJECT_GET_COMPONENT_FIELDS);
    ~GetComponent() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// storeResult has no initial value in the list, but RestoreDefaults gives it a variable to write
// to.
#define GAME_OBJECT_GET_TAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The tag of the GameObject").Attr<OutputVariableNote>())

// Copies the target's tag into a variable, where CompareTag or SetTag can pick it up if bound to
// the same one.
class GetTag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetTag, GAME_OBJECT_GET_TAG_FIELDS);
    ~GetTag() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// Only rotation has an initial value, the identity; position, the object to clone and storeResult
// have to be assigned before Step.
#define GAME_OBJECT_INSTANTIATE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position of the new GameObject")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, rotation, SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity()), .Attr<TooltipNote>("The rotation of the new GameObject")) \
    FIELD(public, scripting::Ref<SharedGameObject>, storeResult, , .Attr<TooltipNote>("The instantiated GameObject").Attr<OutputVariableNote>())

// Clones one object at a given position and rotation, and hands the copy on through storeResult so
// that later tasks can act on it.
class Instantiate : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(Instantiate, GAME_OBJECT_INSTANTIATE_FIELDS);
    ~Instantiate() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// message is required, while value is an optional holder that may be null or empty.
#define GAME_OBJECT_SEND_MESSAGE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, message, , .Attr<TooltipNote>("The message to send")) \
    FIELD(public, scripting::Ref<SharedAnyVariable>, value, , .Attr<TooltipNote>("The value to send"))

// Sends the message with the held variable's value, or with no argument when value holds none; a
// receiver is required.
class SendMessage : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SendMessage, GAME_OBJECT_SEND_MESSAGE_FIELDS);
    ~SendMessage() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// active has no initial value in the list and is read without a test; RestoreDefaults sets it to
// false.
#define GAME_OBJECT_SET_ACTIVE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedBool>, active, , .Attr<TooltipNote>("Active state of the GameObject"))

// One task covers both switching on and switching off, as the state comes from a variable and may
// differ from run to run.
class SetActive : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetActive, GAME_OBJECT_SET_ACTIVE_FIELDS);
    ~SetActive() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The tag is an input here, so it carries no output note, unlike the storeResult of GetTag.
#define GAME_OBJECT_SET_TAG_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedString>, tag, , .Attr<TooltipNote>("The GameObject tag"))

// Overwrites the target's tag, so tag searches that run afterwards work with the new one.
class SetTag : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetTag, GAME_OBJECT_SET_TAG_FIELDS);
    ~SetTag() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// The target may be left null, as in the other tasks that use the fall-back, and the layer comes
// out as text.
#define GAME_OBJECT_GET_LAYER_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to set the layer of")) \
    FIELD(public, scripting::Ref<SharedString>, storeResult, , .Attr<TooltipNote>("The name of the layer to get").Attr<OutputVariableNote>())

// Translates the target's layer number to a name, so the tree's variables deal in names and not
// numbers.
class GetLayer : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetLayer, GAME_OBJECT_GET_LAYER_FIELDS);
    ~GetLayer() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

// layerName starts out as kDefaultLayerName, so a new task has a layer to set even before it is
// configured.
#define GAME_OBJECT_SET_LAYER_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject to set the layer of")) \
    FIELD(public, scripting::Ref<SharedString>, layerName, SharedString::FromString(kDefaultLayerName), .Attr<TooltipNote>("The name of the layer to set"))

// Accepts the layer by name and looks its number up on each run, so a change to the variable takes
// effect the next time.
class SetLayer : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetLayer, GAME_OBJECT_SET_LAYER_FIELDS);
    ~SetLayer() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

} // namespace Quarn::BehaviourTree::Tasks::GameObjectTasks
