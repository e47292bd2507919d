/*
 * Declares the behaviour-tree actions that work on a light. Each field list macro names a task's
 * public fields with their notes, and the class after it expands that list through
 * SCRIPT_DECLARE_FIELDS. The classes share one shape: they derive from TreeAction, override Begin,
 * Step and RestoreDefaults, and keep a private ComponentCache that GetCache opens to readers. What
 * sets them apart is the second field, which is an output variable in the readers and the input in
 * the writers. Tasks pass values to each other through the shared variables their fields point to,
 * not through members of these classes.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Texture.h"

// Tasks of the "Basic/Light" category: each reads one property of its target's light into a variable,
// or sets one from a variable or a plain value, and finishes within its Step.
namespace Quarn::BehaviourTree::Tasks::LightTasks
{
// Each entry gives access, type, name, an empty slot and a chain of notes. The empty slot must
// keep its comma, or the notes would move into its place. A line comment cannot stand between the
// entries: the backslash joins the lines first, so the comment would swallow the rest of the list.
#define LIGHT_GET_COLOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedColor>, storeResult, , .Attr<TooltipNote>("The color to store").Attr<OutputVariableNote>())

// The one reader whose result is a SharedColor; the other readers store a SharedFloat.
class GetColor : public TreeAction
{
    // The public fields come from the list, so a field is added or removed in the macro, not in
    // the class body. The first argument repeats the class name and has to follow when the class
    // is renamed.
    SCRIPT_DECLARE_FIELDS(GetColor, LIGHT_GET_COLOR_FIELDS);
    // Declared without a body, so a source file has to define it, even if only as defaulted.
    // Declaring a destructor also keeps the language from generating move operations for the
    // class.
    ~GetColor() override;
    // Begin and Step are separate calls without parameters, so whatever one prepares for the other
    // has to be kept in a member.
    void Begin() override;
    // The return value carries just the task's status; the colour itself leaves through
    // storeResult.
    TaskStatus Step() override;
    void RestoreDefaults() override;
    // Gives a const reference: nothing is copied, the caller cannot change the cache through it,
    // and it must not be kept longer than the task itself.
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    // Held by value, so two tasks aimed at the same object still have a cache each. It is absent
    // from the field list and therefore is not one of the declared fields.
    ComponentCache m_Cache;
};

// OutputVariableNote marks storeResult as a variable that the task fills. The readers carry this
// note on their result; the writers' fields do not have it.
#define LIGHT_GET_COOKIE_SIZE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The size to store").Attr<OutputVariableNote>())

// Can be chained with SetCookieSize: if storeResult here and cookieSize there hold the same
// SharedFloat, the size read from one light is the size given to another.
class GetCookieSize : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetCookieSize, LIGHT_GET_COOKIE_SIZE_FIELDS);
    ~GetCookieSize() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// Macros ignore namespaces, so this name is visible to every file that includes the header. The
// LIGHT_ prefix keeps such lists apart from those of other task groups.
#define LIGHT_GET_INTENSITY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The intensity to store").Attr<OutputVariableNote>())

// Counterpart of SetIntensity, with a SharedFloat on both sides, so the value needs no conversion
// between the two.
class GetIntensity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetIntensity, LIGHT_GET_INTENSITY_FIELDS);
    ~GetIntensity() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// targetGameObject is itself a shared variable and not a plain object reference, so the object to
// work on can be changed by whatever else writes that variable.
#define LIGHT_GET_RANGE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The range to store").Attr<OutputVariableNote>())

// Its field names and types equal those of the other float readers. Swapping one reader for
// another therefore still compiles, and the class alone decides which property is meant.
class GetRange : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetRange, LIGHT_GET_RANGE_FIELDS);
    ~GetRange() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_GET_SHADOW_BIAS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The shadow bias to store").Attr<OutputVariableNote>())

// Counterpart of SetShadowBias, whose shadowBias field takes the same variable type as storeResult
// here.
class GetShadowBias : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetShadowBias, LIGHT_GET_SHADOW_BIAS_FIELDS);
    ~GetShadowBias() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_GET_SHADOW_STRENGTH_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The shadow strength to store").Attr<OutputVariableNote>())

// Bias and strength are read by separate tasks. To keep both values, give each task its own result
// variable; with one variable in both, the later write replaces the earlier.
class GetShadowStrength : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetShadowStrength, LIGHT_GET_SHADOW_STRENGTH_FIELDS);
    ~GetShadowStrength() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_GET_SPOT_ANGLE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The spot angle to store").Attr<OutputVariableNote>())

// Counterpart of SetSpotAngle, again with a SharedFloat on both sides.
class GetSpotAngle : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(GetSpotAngle, LIGHT_GET_SPOT_ANGLE_FIELDS);
    ~GetSpotAngle() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The input is a variable and not a fixed colour, so the same task can apply a different colour
// when it runs again after the variable has changed.
#define LIGHT_SET_COLOR_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedColor>, color, , .Attr<TooltipNote>("The color to set"))

// Accepts the SharedColor that GetColor fills, which makes copying a colour between lights a
// matter of two tasks and one variable.
class SetColor : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetColor, LIGHT_SET_COLOR_FIELDS);
    ~SetColor() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// cookie refers to the texture directly, without a shared variable in between. Another task's
// result variable cannot be bound here.
#define LIGHT_SET_COOKIE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<QuarnEngine::Texture>, cookie, , .Attr<TooltipNote>("The cookie to set"))

// Has no reader counterpart in this header. The same goes for the culling mask, the shadow type
// and the light type, and these four are also the tasks whose input is not a shared variable.
class SetCookie : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetCookie, LIGHT_SET_COOKIE_FIELDS);
    ~SetCookie() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// Unlike the cookie itself, its size is a SharedFloat and can be supplied by another task.
#define LIGHT_SET_COOKIE_SIZE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, cookieSize, , .Attr<TooltipNote>("The size to set"))

class SetCookieSize : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetCookieSize, LIGHT_SET_COOKIE_SIZE_FIELDS);
    ~SetCookieSize() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// The mask is stored by value inside the task, so changing it affects this task alone, whereas
// writing a shared variable reaches every task that holds it.
#define LIGHT_SET_CULLING_MASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, QuarnEngine::LayerMask, cullingMask, , .Attr<TooltipNote>("The culling mask to set"))

class SetCullingMask : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetCullingMask, LIGHT_SET_CULLING_MASK_FIELDS);
    ~SetCullingMask() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// Both entries are references to variables. Two tasks given the same SharedFloat apply the same
// intensity, and one write changes it for both.
#define LIGHT_SET_INTENSITY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, intensity, , .Attr<TooltipNote>("The intensity to set"))

class SetIntensity : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetIntensity, LIGHT_SET_INTENSITY_FIELDS);
    ~SetIntensity() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_SET_RANGE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, range, , .Attr<TooltipNote>("The range to set"))

// Takes its input in the form in which GetRange delivers it.
class SetRange : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetRange, LIGHT_SET_RANGE_FIELDS);
    ~SetRange() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_SET_SHADOW_BIAS_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, shadowBias, , .Attr<TooltipNote>("The shadow bias to set"))

// The input field is named after the property, while the readers all call theirs storeResult. Code
// that looks fields up by name has to tell the two groups apart.
class SetShadowBias : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetShadowBias, LIGHT_SET_SHADOW_BIAS_FIELDS);
    ~SetShadowBias() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_SET_SHADOW_STRENGTH_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, shadowStrength, , .Attr<TooltipNote>("The shadow strength to set"))

// Sets the strength alone; the kind of shadow is the business of SetShadowType.
class SetShadowStrength : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetShadowStrength, LIGHT_SET_SHADOW_STRENGTH_FIELDS);
    ~SetShadowStrength() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// shadowType is a plain LightShadows value, chosen per task, and cannot follow a variable.
#define LIGHT_SET_SHADOW_TYPE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, QuarnEngine::LightShadows, shadowType, , .Attr<TooltipNote>("The shadow type to set"))

class SetShadowType : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetShadowType, LIGHT_SET_SHADOW_TYPE_FIELDS);
    ~SetShadowType() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

#define LIGHT_SET_SPOT_ANGLE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, scripting::Ref<SharedFloat>, spotAngle, , .Attr<TooltipNote>("The spot angle to set"))

// Changes the angle alone. Turning a light into another kind takes a separate SetType task.
class SetSpotAngle : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetSpotAngle, LIGHT_SET_SPOT_ANGLE_FIELDS);
    ~SetSpotAngle() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

// lightType is held by value like shadowType, so a tree that needs two types at different moments
// uses two tasks.
#define LIGHT_SET_TYPE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, , .Attr<TooltipNote>("The GameObject that the task operates on. If null the task GameObject is used.")) \
    FIELD(public, QuarnEngine::LightType, lightType, , .Attr<TooltipNote>("The type to set"))

class SetType : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SetType, LIGHT_SET_TYPE_FIELDS);
    ~SetType() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
    const ComponentCache& GetCache() const { return m_Cache; }

private:
    ComponentCache m_Cache;
};

} // namespace Quarn::BehaviourTree::Tasks::LightTasks
