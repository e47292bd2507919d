/*
 * Creates, finds, destroys and adjusts game objects and their transforms. The typed templates in
 * the header pass a script class down to the untyped functions here and cast the result back, so
 * the hierarchy walking and object building exist once. Searches go through VisitChildren for
 * descendants and FindAncestor for parents, and both read components through PelComponentOf, which
 * turns a destroyed component into a plain null. The creating functions share one flag,
 * g_PelInstantiating, which two of them raise while they work and IsInstantiating reports. The
 * setters ending in IfChanged compare before writing, but just outside play mode.
 */
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMath.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Component;
using QuarnEngine::GameObject;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

// Raised by CreateChildOfComponentWith and CreateChildFrom, and lowered again on both their normal
// and their failing path. CreateChild and CreateChildWith leave it alone.
bool g_PelInstantiating = false;
// The creation trace is on for the life of the program; its hook does nothing.
constexpr bool kPelCreationTrace = true;

// OperatorBool also rejects a reference that is still set but whose engine object has been
// destroyed; a plain null test would let that one through to the dereference.
Transform& PelPresent(const Ref<Transform>& transform)
{
    if (!QuarnEngine::Object::OperatorBool(transform))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *transform;
}

void PelTraceCreation(const Ref<GameObject>& created, const std::string& name)
{
    if (kPelCreationTrace)
        PelTrace::Trace(scripting::Value(created), std::string(PelTrace::kCreatedPrefix) + name);
}

// Maps a destroyed component to nullptr, so callers can test the result with a plain if. The game
// object itself is not checked here.
Ref<Component> PelComponentOf(const Ref<GameObject>& gameObject, const scripting::ScriptClass* type)
{
    Ref<Component> component = gameObject->GetComponent(type);
    return QuarnEngine::Object::OperatorBool(component) ? component : nullptr;
}
} // namespace

void PelObjectUtil::SetActive(const Ref<GameObject>& gameObject, bool active) { gameObject->SetActive(active); }

bool PelObjectUtil::IsActiveInHierarchy(const Ref<GameObject>& gameObject) { return gameObject->get_activeInHierarchy(); }

void PelObjectUtil::DestroyObject(const Ref<QuarnEngine::Object>& object)
{
    if (QuarnEngine::Application::get_isPlaying())
        QuarnEngine::Object::Destroy(object, 0.0f);
    else
        QuarnEngine::Object::DestroyImmediate(object, false);
}

// Tests with Value::IsNull rather than the OperatorBool check used for engine objects in the rest
// of the code. An empty array gives false.
bool PelObjectUtil::AnyNull(const Ref<scripting::Array<scripting::Value>>& objects)
{
    for (const scripting::Value& value : *objects)
        if (value.IsNull())
            return true;
    return false;
}

#if !PEL_BAR_KIT_INSTANCE
Ref<GameObject> PelObjectUtil::CreateChild(const Ref<Transform>& parent, const std::string& name)
{
    Ref<GameObject> child = GameObject::New();
    Ref<Transform> transform = child->get_transform();
    // The parent goes in first because local scale and position are relative to it; the reset
    // below then places the child at the parent's origin.
    transform->set_parent(parent);
    transform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    transform->set_localPosition(Vector3());
    child->set_name(name);
    PelTraceCreation(child, name);
    return child;
}
#endif

// Makes the object, resets it under the parent and gives it the component. The trace comes last,
// so a creation that throws earlier is not traced.
Ref<Component> PelObjectUtil::CreateChildWith(const Ref<Transform>& parent, const std::string& name, bool startInactive, const scripting::ScriptClass* type)
{
    Ref<GameObject> child = GameObject::New(name);
    // Deactivated before the component is added, so the component joins an object that is already
    // inactive.
    if (startInactive)
        child->SetActive(false);
    Ref<Transform> transform = child->get_transform();
    transform->set_parent(parent);
    transform->set_localRotation(QuarnEngine::Quaternion::get_identity());
    transform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    transform->set_localPosition(Vector3());
    // The new object may already hold the type, as it does for its transform; adding is the
    // fallback.
    Ref<Component> component = PelComponentOf(child, type);
    if (!component)
        component = child->AddComponent(type);
    PelTraceCreation(child, name);
    return component;
}

#if !PEL_BAR_KIT_INSTANCE
Ref<Component> PelObjectUtil::CreateChildOfComponentWith(const Ref<Component>& parent, const std::string& name, const scripting::ScriptClass* type)
{
    Ref<GameObject> child;
    g_PelInstantiating = true;
    try
    {
        // A missing parent fails before an object is made, so no stray top-level object is left.
        Ref<Transform> parentTransform = parent->get_gameObject()->get_transform();
        child = GameObject::New(name);
        Ref<Transform> transform = child->get_transform();
        transform->set_parent(parentTransform);
        transform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        transform->set_localPosition(Vector3());
        PelTraceCreation(child, name);
    }
    catch (...)
    {
        g_PelInstantiating = false;
        throw;
    }
    g_PelInstantiating = false;
    // The flag is already down here, so code that runs because the component is added sees
    // IsInstantiating as false.
    return child->AddComponent(type);
}

// The clone is parented and renamed, but its local position, rotation and scale are not reset as
// they are for the newly made children.
Ref<GameObject> PelObjectUtil::CreateChildFrom(const Ref<Transform>& parent, const std::string& name, const Ref<GameObject>& templateObject)
{
    g_PelInstantiating = true;
    try
    {
        Ref<GameObject> clone = QuarnEngine::Object::Instantiate<GameObject>(templateObject);
        if (!clone)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        clone->get_transform()->set_parent(parent);
        clone->set_name(name);
        PelTraceCreation(clone, name);
        g_PelInstantiating = false;
        return clone;
    }
    catch (...)
    {
        // Without this reset a failed clone would leave IsInstantiating true for later callers;
        // the exception still reaches the caller.
        g_PelInstantiating = false;
        throw;
    }
}
#endif

// Walks depth first and returns false as soon as onMatch does; each level passes that false
// upwards, so the whole search ends. A true result means the walk ran to its end, not that
// something matched. One component per object is offered to the predicate, and a rejected one does
// not stop the descent into its children.
bool PelObjectUtil::VisitChildren(const Ref<Transform>& transform, const scripting::ScriptClass* type, const ComponentPredicate& predicate, int32_t depthLimit,
                                  int32_t depth, const std::function<bool(const Ref<Component>&)>& onMatch)
{
    Transform& parent = PelPresent(transform);
    // The count is read once, so predicate and onMatch must not add or remove children of this
    // transform during the walk.
    const int32_t count = parent.get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = parent.GetChild(i);
        if (Ref<Component> component = PelComponentOf(child->get_gameObject(), type))
            if (predicate(component) && !onMatch(component))
                return false;
        // With depth 0, a limit of 0 stops at the direct children, since 0 < 0 fails; a limit of 1
        // also reaches the grandchildren.
        if (depth < depthLimit && !VisitChildren(child, type, predicate, depthLimit, depth + 1, onMatch))
            return false;
    }
    return true;
}

// Climbs from the parent upwards and returns the first component the predicate accepts; an
// ancestor without the type, or with a rejected component, still uses up one step. A limit of 0
// examines the parent alone, and -1 makes the first test 1 <= 0, so nothing is examined.
Ref<Component> PelObjectUtil::FindAncestor(const Ref<Transform>& transform, const scripting::ScriptClass* type, int32_t ancestorLimit,
                                           const ComponentPredicate& predicate)
{
    Ref<Transform> ancestor = PelPresent(transform).get_parent();
    // Distances 1 to limit + 1, counted wide so that the largest limit does not wrap.
    for (int64_t distance = 1; distance <= static_cast<int64_t>(ancestorLimit) + 1 && QuarnEngine::Object::OperatorBool(ancestor); ++distance)
    {
        if (Ref<Component> component = PelComponentOf(ancestor->get_gameObject(), type))
            if (predicate(component))
                return component;
        ancestor = ancestor->get_parent();
    }
    return nullptr;
}

#if !PEL_BAR_KIT_INSTANCE
// A direct child that has the name but lacks the component does not count as found, so a second
// child of the same name is then created.
Ref<Component> PelObjectUtil::FindOrCreateChildWith(const Ref<Transform>& parent, const std::string& name, const scripting::ScriptClass* type)
{
    Ref<Component> found;
    if (QuarnEngine::Object::OperatorBool(parent))
    {
        // Direct children only. The search below the whole subtree would give a deeper object of the
        // name first when it lies under an earlier child (a nested layout's own draggable area, say):
        // the caller would then take over another object's part as its own.
        VisitChildren(parent, type, PelNameFilter(name), 0, 0, [&found](const Ref<Component>& c) {
            found = c;
            // Returning false ends the walk at the first match, so among several children of that
            // name the lowest index wins.
            return false;
        });
    }
    else if (Ref<GameObject> top = GameObject::Find("/" + name); QuarnEngine::Object::OperatorBool(top))
        found = PelComponentOf(top, type);
    if (found)
        return found;
    return CreateChildWith(parent, name, false, type);
}
#endif

namespace
{
// True outside play mode, where the setters below may skip a write. It stands first in their
// conditions, so while playing the current value is not even read.
bool PelKeepsValue() { return !QuarnEngine::Application::get_isPlaying(); }
} // namespace

void PelObjectUtil::SetLocalScaleIfChanged(const Ref<Transform>& transform, const Vector3& scale)
{
    if (PelKeepsValue() && PelMath::NearlyEqual(transform->get_localScale(), scale))
        return;
    transform->set_localScale(scale);
}

// Both number forms build a vector and go through the overload above, which keeps the comparison
// in one place.
void PelObjectUtil::SetLocalScaleIfChanged(const Ref<Transform>& transform, float x, float y, float z) { SetLocalScaleIfChanged(transform, Vector3(x, y, z)); }

void PelObjectUtil::SetLocalScaleIfChanged(const Ref<Transform>& transform, float scale) { SetLocalScaleIfChanged(transform, Vector3(scale, scale, scale)); }

void PelObjectUtil::SetPositionIfChanged(const Ref<Transform>& transform, const Vector3& position)
{
    if (PelKeepsValue() && PelMath::NearlyEqual(transform->get_position(), position))
        return;
    transform->set_position(position);
}

void PelObjectUtil::SetLocalPositionIfChanged(const Ref<Transform>& transform, const Vector3& position)
{
    if (PelKeepsValue() && PelMath::NearlyEqual(transform->get_localPosition(), position))
        return;
    transform->set_localPosition(position);
}

#if !PEL_BAR_KIT_INSTANCE
void PelObjectUtil::SetLocalEulerAnglesIfChanged(const Ref<Transform>& transform, const Vector3& angles)
{
    if (PelKeepsValue() && PelMath::NearlyEqual(transform->get_localEulerAngles(), angles))
        return;
    transform->set_localEulerAngles(angles);
}

void PelObjectUtil::SetRotationIfChanged(const Ref<Transform>& transform, const QuarnEngine::Quaternion& rotation)
{
    if (PelKeepsValue() && PelMath::NearlyEqual(transform->get_rotation(), rotation))
        return;
    transform->set_rotation(rotation);
}

void PelObjectUtil::SetLocalRotationIfChanged(const Ref<Transform>& transform, const QuarnEngine::Quaternion& rotation)
{
    if (PelKeepsValue() && PelMath::NearlyEqual(transform->get_localRotation(), rotation))
        return;
    transform->set_localRotation(rotation);
}
#endif

bool PelObjectUtil::IsInstantiating() { return g_PelInstantiating; }

#if PEL_BAR_KIT_INSTANCE
// Unlike FindAncestor, this starts at the object itself. With includeInactive false an inactive
// object is passed over, but the climb goes on to its parent. A null starting object gives null
// instead of an exception.
Ref<Component> PelObjectUtil::FindInSelfOrParentsWith(const Ref<GameObject>& gameObject, bool includeInactive, const scripting::ScriptClass* type)
{
    for (Ref<GameObject> at = gameObject; QuarnEngine::Object::OperatorBool(at);)
    {
        if (includeInactive || at->get_activeInHierarchy())
            if (Ref<Component> component = PelComponentOf(at, type))
                return component;
        Ref<Transform> parent = at->get_transform()->get_parent();
        if (!QuarnEngine::Object::OperatorBool(parent))
            return nullptr;
        at = parent->get_gameObject();
    }
    return nullptr;
}
#endif
} // namespace PelLevelManager
