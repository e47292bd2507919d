#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeReferenceTask.h"
#include "Scripts/BehaviourTree/TreeTask.h"

namespace QuarnEngine
{
class Component;
}

// What every class of the task library shares: the namespaces tree data names task classes in (one
// per category, so like-named tasks of two categories never meet), the editor notes the library adds
// to the runtime's, the cache of the tasks that drive one engine component (ComponentTask.h), and the
// library's own classes over the runtime's tree owner, tree asset and reference task.
namespace Quarn::BehaviourTree::Tasks
{
// The library's general classes: the owner, the asset, the reference task, the range notes, and the
// tasks without a category (composites, decorators, the event, random, utility and tree-control tasks).
inline constexpr scripting::ScriptLibrary kGeneralTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks"};
inline constexpr scripting::ScriptLibrary kSharedVariableTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.SharedVariable"};
inline constexpr scripting::ScriptLibrary kMathTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Math"};
inline constexpr scripting::ScriptLibrary kQuaternionTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Quaternion"};
inline constexpr scripting::ScriptLibrary kVector2Tasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Vector2"};
inline constexpr scripting::ScriptLibrary kVector3Tasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Vector3"};
inline constexpr scripting::ScriptLibrary kPhysicsTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Physics"};
inline constexpr scripting::ScriptLibrary kAudioSourceTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.AudioSource"};
inline constexpr scripting::ScriptLibrary kRigidbodyTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Rigidbody"};
inline constexpr scripting::ScriptLibrary kRigidbody2DTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Rigidbody2D"};
inline constexpr scripting::ScriptLibrary kLightTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Light"};
inline constexpr scripting::ScriptLibrary kSphereColliderTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.SphereCollider"};
inline constexpr scripting::ScriptLibrary kTransformTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Transform"};
inline constexpr scripting::ScriptLibrary kPlayerPrefsTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.PlayerPrefs"};
inline constexpr scripting::ScriptLibrary kStringTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.String"};
inline constexpr scripting::ScriptLibrary kTimeTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Time"};
inline constexpr scripting::ScriptLibrary kReflectionTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Reflection"};
inline constexpr scripting::ScriptLibrary kParticleSystemTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.ParticleSystem"};
inline constexpr scripting::ScriptLibrary kAnimationTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Animation"};
inline constexpr scripting::ScriptLibrary kAnimatorTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Animator"};
inline constexpr scripting::ScriptLibrary kPhysicsQueryTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Physics"};
inline constexpr scripting::ScriptLibrary kNetworkStatusTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Networking"};
inline constexpr scripting::ScriptLibrary kPhysics2DTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Physics2D"};
inline constexpr scripting::ScriptLibrary kRendererTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Renderer"};
inline constexpr scripting::ScriptLibrary kGameObjectTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.GameObject"};
inline constexpr scripting::ScriptLibrary kInputTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Input"};
inline constexpr scripting::ScriptLibrary kDebugTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.Debug"};
inline constexpr scripting::ScriptLibrary kLayerMaskTasks{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.LayerMask"};

// Where each task's documentation page lives: this address, the category's path and the task name.
inline constexpr const char* kTaskHelpAddress = "https://docs.quarn.dev/behaviour-tree-tasks/";

// The documentation address of a task: the category path in lower case, then the task name.
std::string TaskHelpLink(const char* category, const char* taskName);

// The warning of every task that drives a 3D body, the 2D moves listed with them included.
inline constexpr const char* kRigidbodyMissingWarning = "The target GameObject has no Rigidbody.";

// An editor reset that writes a value into the variable a field holds: a field that holds none (a
// task made without tree data) gets a new variable instead of failing on the missing one.
template<class V, class T>
void RestoreInto(scripting::Ref<V>& field, const T& value)
{
    if (field == nullptr)
        field = scripting::MakeRef<V>();
    field->WriteValue(value);
}

// The tag test of the contact conditions: stores the other object into otherGameObject and answers
// true, unless `tag` holds a text that the object's tag does not equal exactly (a missing object
// carries no tag).
bool AcceptTaggedContact(const scripting::Ref<SharedString>& tag, const scripting::Ref<SharedGameObject>& otherGameObject,
                         const scripting::Ref<QuarnEngine::GameObject>& other);

// The same reset writing no text (null), which differs from the empty text, into a text variable.
void RestoreNoText(scripting::Ref<SharedString>& field);

// Every component of two values equal, as the engine's boxed value types compare: NaN equals NaN.
bool SameComponent(float a, float b);

#define TASK_FLOAT_RANGE_FIELDS(FIELD) \
    FIELD(private, float, minimum, 0.0f) \
    FIELD(private, float, maximum, 0.0f)

// A float field the editor offers as a slider over this range.
class FloatRange final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FloatRange, TASK_FLOAT_RANGE_FIELDS);
    FloatRange(float minimumValue, float maximumValue) : minimum(minimumValue), maximum(maximumValue) {}
    ~FloatRange() override;
    float GetMinimum() const { return minimum; }
    float GetMaximum() const { return maximum; }
};

#define TASK_INT_RANGE_FIELDS(FIELD) \
    FIELD(private, int32_t, minimum, 0) \
    FIELD(private, int32_t, maximum, 0)

// An int field the editor offers as a slider over this range.
class IntRange final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(IntRange, TASK_INT_RANGE_FIELDS);
    IntRange(int32_t minimumValue, int32_t maximumValue) : minimum(minimumValue), maximum(maximumValue) {}
    ~IntRange() override;
    int32_t GetMinimum() const { return minimum; }
    int32_t GetMaximum() const { return maximum; }
};

#define TASK_COMPONENT_MENU_FIELDS(FIELD) FIELD(private, std::string, path, )

// Where the editor's add-component menu lists a component class.
class ComponentMenuNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(ComponentMenuNote, TASK_COMPONENT_MENU_FIELDS);
    explicit ComponentMenuNote(std::string value) : path(std::move(value)) {}
    ~ComponentMenuNote() override;
    const std::string& GetPath() const { return path; }
};

// The component a component task drives, looked up on the task's target in Begin and kept with the
// object it came from, so Step does no lookup. It is looked up again only when the target changes: a
// component missing (or destroyed) on an unchanged target stays missing, and the task keeps failing.
class ComponentCache
{
public:
    void Refresh(const TreeTask& task, const scripting::Ref<SharedGameObject>& targetVariable, const scripting::ScriptClass* type);
    // The live cached component, or null after logging the warning.
    QuarnEngine::Component* Require(const char* missingWarning) const;
    // The same, as the component type the cache was refreshed for.
    template <typename T>
    T* RequireAs(const char* missingWarning) const
    {
        return static_cast<T*>(Require(missingWarning));
    }
    // How many lookups the cache has made; for tests of the caching.
    int32_t LookupCount() const { return m_Lookups; }
    const scripting::Ref<QuarnEngine::GameObject>& CachedGameObject() const { return m_GameObject; }

private:
    scripting::Ref<QuarnEngine::Component> m_Component;
    scripting::Ref<QuarnEngine::GameObject> m_GameObject;
    int32_t m_Lookups = 0;
};

// The tree component designers add to game objects.
class BehaviorTree : public TreeOwnerBehavior
{
public:
    ~BehaviorTree() override;
};

// A tree stored as an asset of its own.
class ExternalBehaviorTree : public ExternalTreeAsset
{
public:
    ~ExternalBehaviorTree() override;
};

// Runs other trees inside the current one.
class BehaviorTreeReference : public TreeReferenceTask
{
public:
    ~BehaviorTreeReference() override;
};
} // namespace Quarn::BehaviourTree::Tasks
