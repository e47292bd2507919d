#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
// Game-object and hierarchy helpers of the sprite GUI. Engine objects count as null when destroyed; a
// null transform or object that an operation uses raises System.NullReferenceException.
class PelObjectUtil final
{
public:
    // No depth or ancestor limit.
    static constexpr int32_t kNoLimit = 2147483647;

    template<class T>
    using Predicate = std::function<bool(const scripting::Ref<T>&)>;
    using ComponentPredicate = std::function<bool(const scripting::Ref<QuarnEngine::Component>&)>;

    static void SetActive(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool active);
    static bool IsActiveInHierarchy(const scripting::Ref<QuarnEngine::GameObject>& gameObject);
    // Deferred destruction while playing; otherwise at once, never destroying assets.
    static void DestroyObject(const scripting::Ref<QuarnEngine::Object>& object);
    static bool AnyNull(const scripting::Ref<scripting::Array<scripting::Value>>& objects);

#if !PEL_BAR_KIT_INSTANCE
    // A new empty object under the parent at its origin with unit scale (rotation untouched), named.
    static scripting::Ref<QuarnEngine::GameObject> CreateChild(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name);
#endif
    // A new named child reset to the parent's origin with the component T (added when the new object
    // has none); inactive from the start when asked.
    template<class T>
    static scripting::Ref<T> CreateChild(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name, bool startInactive = false)
    {
        return scripting::RefCast<T>(CreateChildWith(parent, name, startInactive, scripting::ClassOf<T>()));
    }
#if !PEL_BAR_KIT_INSTANCE
    // A clone of the template under the parent, named; IsInstantiating is true while it is made.
    static scripting::Ref<QuarnEngine::GameObject> CreateChildFrom(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                                                   const scripting::Ref<QuarnEngine::GameObject>& templateObject);
    template<class T>
    static scripting::Ref<T> CreateChildFrom(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                             const scripting::Ref<T>& templateComponent)
    {
        scripting::Ref<QuarnEngine::GameObject> clone = CreateChildFrom(parent, name, templateComponent->get_gameObject());
        return clone->template GetComponent<T>();
    }

    template<class T>
    static scripting::Ref<T> FindChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform, const Predicate<T>& predicate,
                                                int32_t depthLimit = kNoLimit, int32_t startDepth = 0)
    {
        scripting::Ref<T> found;
        VisitChildren(transform, scripting::ClassOf<T>(), Wrap(predicate), depthLimit, startDepth, [&found](const scripting::Ref<QuarnEngine::Component>& c) {
            found = scripting::RefCast<T>(c);
            return false;
        });
        return found;
    }
    template<class T>
    static scripting::Ref<T> FindChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform)
    {
        return FindChildComponent<T>(transform, AcceptAll<T>());
    }
    // The first T whose object's name is the name (exact), without depth limit.
    template<class T>
    static scripting::Ref<T> FindChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform, const std::string& name)
    {
        return FindChildComponent<T>(transform, NamedPredicate<T>(name));
    }
#endif
    // Searches below the transform (never the transform itself), children in index order, each
    // child's subtree before the next child; the children are at the start depth and a subtree is
    // searched while the depth is below the limit.
    template<class T>
    static scripting::Ref<scripting::List<scripting::Ref<T>>> FindChildComponents(const scripting::Ref<QuarnEngine::Transform>& transform,
                                                                                 const Predicate<T>& predicate, int32_t depthLimit = kNoLimit,
                                                                                 int32_t startDepth = 0)
    {
        auto list = scripting::List<scripting::Ref<T>>::New();
        VisitChildren(transform, scripting::ClassOf<T>(), Wrap(predicate), depthLimit, startDepth, [&list](const scripting::Ref<QuarnEngine::Component>& c) {
            list->Add(scripting::RefCast<T>(c));
            return true;
        });
        return list;
    }
    template<class T>
    static scripting::Ref<scripting::List<scripting::Ref<T>>> FindChildComponents(const scripting::Ref<QuarnEngine::Transform>& transform)
    {
        return FindChildComponents<T>(transform, AcceptAll<T>());
    }
#if !PEL_BAR_KIT_INSTANCE
    template<class T>
    static void ForEachChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform, const Predicate<T>& predicate, int32_t depthLimit,
                                      int32_t startDepth, const std::function<void(const scripting::Ref<T>&)>& action)
    {
        VisitChildren(transform, scripting::ClassOf<T>(), Wrap(predicate), depthLimit, startDepth, [&action](const scripting::Ref<QuarnEngine::Component>& c) {
            action(scripting::RefCast<T>(c));
            return true;
        });
    }
    template<class T>
    static void ForEachChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform, const std::function<void(const scripting::Ref<T>&)>& action)
    {
        ForEachChildComponent<T>(transform, AcceptAll<T>(), kNoLimit, 0, action);
    }
#endif

    // The nearest ancestor's T (never the transform's own), examining the ancestors up to distance
    // ancestorLimit + 1; a negative limit examines none.
    template<class T>
    static scripting::Ref<T> FindParentComponent(const scripting::Ref<QuarnEngine::Transform>& transform, int32_t ancestorLimit, const Predicate<T>& predicate)
    {
        return scripting::RefCast<T>(FindAncestor(transform, scripting::ClassOf<T>(), ancestorLimit, Wrap(predicate)));
    }
    template<class T>
    static scripting::Ref<T> FindParentComponent(const scripting::Ref<QuarnEngine::Transform>& transform, int32_t ancestorLimit = kNoLimit)
    {
        return FindParentComponent<T>(transform, ancestorLimit, AcceptAll<T>());
    }
    template<class T>
    static scripting::Ref<T> FindParentComponent(const scripting::Ref<QuarnEngine::Component>& component)
    {
        return FindParentComponent<T>(component->get_transform());
    }

#if !PEL_BAR_KIT_INSTANCE
    // The named child's T below the parent (or the named top-level object's without one), else a new
    // child made with CreateChild<T>.
    template<class T>
    static scripting::Ref<T> FindOrCreateChild(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name)
    {
        return scripting::RefCast<T>(FindOrCreateChildWith(parent, name, scripting::ClassOf<T>()));
    }
#endif

    // While not playing, a value nearly equal to the current one is not written; while playing it
    // always is.
    static void SetLocalScaleIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Vector3& scale);
    static void SetLocalScaleIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, float x, float y, float z);
    static void SetLocalScaleIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, float scale);
    static void SetPositionIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Vector3& position);
    static void SetLocalPositionIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Vector3& position);
#if !PEL_BAR_KIT_INSTANCE
    static void SetLocalEulerAnglesIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Vector3& angles);
    static void SetRotationIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Quaternion& rotation);
    static void SetLocalRotationIfChanged(const scripting::Ref<QuarnEngine::Transform>& transform, const QuarnEngine::Quaternion& rotation);
#endif

    // True only while CreateChildFrom clones a template (the bar kit's copy has no CreateChildFrom, so
    // there it is always false).
    static bool IsInstantiating();

#if PEL_BAR_KIT_INSTANCE
    // The first T on the object when it is active in the hierarchy (or inactive ones are included),
    // else the same search on its parent's object; null at the top.
    template<class T>
    static scripting::Ref<T> FindInSelfOrParents(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool includeInactive)
    {
        return scripting::RefCast<T>(FindInSelfOrParentsWith(gameObject, includeInactive, scripting::ClassOf<T>()));
    }
    static scripting::Ref<QuarnEngine::Component> FindInSelfOrParentsWith(const scripting::Ref<QuarnEngine::GameObject>& gameObject, bool includeInactive,
                                                                          const scripting::ScriptClass* type);
#endif

    // The untyped cores of the searches. onMatch returns false to end the search.
    static bool VisitChildren(const scripting::Ref<QuarnEngine::Transform>& transform, const scripting::ScriptClass* type, const ComponentPredicate& predicate,
                              int32_t depthLimit, int32_t depth, const std::function<bool(const scripting::Ref<QuarnEngine::Component>&)>& onMatch);
    static scripting::Ref<QuarnEngine::Component> FindAncestor(const scripting::Ref<QuarnEngine::Transform>& transform, const scripting::ScriptClass* type,
                                                               int32_t ancestorLimit, const ComponentPredicate& predicate);
    static scripting::Ref<QuarnEngine::Component> CreateChildWith(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                                                  bool startInactive, const scripting::ScriptClass* type);
#if !PEL_BAR_KIT_INSTANCE
    static scripting::Ref<QuarnEngine::Component> FindOrCreateChildWith(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                                                        const scripting::ScriptClass* type);
#endif

private:
    template<class T>
    static Predicate<T> AcceptAll()
    {
        return [](const scripting::Ref<T>&) { return true; };
    }
#if !PEL_BAR_KIT_INSTANCE
    template<class T>
    static Predicate<T> NamedPredicate(const std::string& name)
    {
        return [name](const scripting::Ref<T>& c) { return c->get_gameObject()->get_name() == name; };
    }
#endif
    template<class T>
    static ComponentPredicate Wrap(const Predicate<T>& predicate)
    {
        return [&predicate](const scripting::Ref<QuarnEngine::Component>& c) {
            if (!predicate)
                throw System::NullReferenceException("Object reference not set to an instance of an object");
            return predicate(scripting::RefCast<T>(c));
        };
    }
};
} // namespace PelLevelManager
