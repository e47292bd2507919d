#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Pelkari/PelBuffer.h"

namespace PelLevelManager
{
// The filter of the named-child searches: it accepts a candidate whose engine object name (a
// component's is its game object's) is exactly the name: ordinal, case-sensitive, nothing trimmed.
class PelNameFilter
{
public:
    explicit PelNameFilter(std::string filterName) : name(std::move(filterName)) {}
    template<class T>
    bool operator()(const scripting::Ref<T>& candidate) const
    {
        return candidate->get_name() == name;
    }

    std::string name;
};

// Game-object and hierarchy helpers of the sprite GUI. Engine objects count as null when destroyed; a
// null transform or object that an operation uses raises System.NullReferenceException. The level-flow
// kit's notes call two of them FindChildrenComponents and CreateChildFromTemplate; the sprite GUI, which
// defines them, names them FindChildComponents and CreateChildFrom, and those names hold.
class PelObjectUtil final
{
public:
    // No depth or ancestor limit.
    static constexpr int32_t kNoLimit = 2147483647;

    // A search's filter: whether a found component counts.
    template<class T>
    using PelFilter = std::function<bool(const scripting::Ref<T>&)>;
    using ComponentPredicate = std::function<bool(const scripting::Ref<QuarnEngine::Component>&)>;
    template<class T>
    using ComponentList = scripting::Ref<scripting::List<scripting::Ref<T>>>;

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
    // A new named object under the parent component's object at its origin with unit scale (rotation
    // untouched), given a new T; IsInstantiating is true while the object is made and parented.
    template<class T>
    static scripting::Ref<T> CreateChild(const scripting::Ref<QuarnEngine::Component>& parent, const std::string& name)
    {
        return scripting::RefCast<T>(CreateChildOfComponentWith(parent, name, scripting::ClassOf<T>()));
    }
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
    static scripting::Ref<T> FindChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform, const PelFilter<T>& predicate,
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
        return FindChildComponent<T>(transform, PelFilter<T>(PelNameFilter(name)));
    }
    // The first T below the parent, depth first, at any depth or down to the maximum depth (0: the
    // direct children only); null when there is none.
    template<class T>
    static scripting::Ref<T> FindInChildren(const scripting::Ref<QuarnEngine::Transform>& parent)
    {
        return FindChildComponent<T>(parent, AcceptAll<T>());
    }
    template<class T>
    static scripting::Ref<T> FindInChildren(const scripting::Ref<QuarnEngine::Transform>& parent, int32_t maxDepth)
    {
        return FindChildComponent<T>(parent, AcceptAll<T>(), maxDepth);
    }
    // The T of the parent's direct child of that name, else the T of a new clone of the template put
    // under the parent with that name (a deeper descendant of that name does not count).
    template<class T>
    static scripting::Ref<T> FindOrCloneChild(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                             const scripting::Ref<T>& templateComponent)
    {
        if (scripting::Ref<T> found = FindChildComponent<T>(parent, PelFilter<T>(PelNameFilter(name)), 0))
            return found;
        return CreateChildFrom<T>(parent, name, templateComponent);
    }
#endif
    // Appends every T below the parent that the filter accepts to the caller's buffer, which is not
    // cleared first: children in index order, each child's own T before its subtree's; the children
    // are at the start depth and a subtree is searched while the depth is below the maximum. A caller
    // that keeps its buffer and clears it between searches allocates nothing once it is large enough.
    // An output holding no buffer raises System.NullReferenceException at the first match; what was
    // appended before a failure stays.
    template<class T>
    using ComponentBuffer = PelBuffer<scripting::Ref<T>>*;
    template<class T>
    static void CollectInChildren(const scripting::Ref<QuarnEngine::Transform>& parent, const PelFilter<T>& filter, int32_t maxDepth,
                                  int32_t depth, ComponentBuffer<T>& output)
    {
        VisitChildren(parent, scripting::ClassOf<T>(), Wrap(filter), maxDepth, depth, [&output](const scripting::Ref<QuarnEngine::Component>& c) {
            if (output == nullptr)
                throw System::NullReferenceException("Object reference not set to an instance of an object");
            output->Add(scripting::RefCast<T>(c));
            return true;
        });
    }
    template<class T>
    static void CollectInChildren(const scripting::Ref<QuarnEngine::Transform>& parent, const PelFilter<T>& filter, int32_t maxDepth,
                                  ComponentBuffer<T>& output)
    {
        CollectInChildren<T>(parent, filter, maxDepth, 0, output);
    }
    template<class T>
    static void CollectInChildren(const scripting::Ref<QuarnEngine::Transform>& parent, const PelFilter<T>& filter, ComponentBuffer<T>& output)
    {
        CollectInChildren<T>(parent, filter, kNoLimit, 0, output);
    }
    template<class T>
    static void CollectInChildren(const scripting::Ref<QuarnEngine::Transform>& parent, ComponentBuffer<T>& output)
    {
        CollectInChildren<T>(parent, AcceptAll<T>(), kNoLimit, 0, output);
    }

    // The same search into a new list.
    template<class T>
    static ComponentList<T> FindChildComponents(const scripting::Ref<QuarnEngine::Transform>& transform, const PelFilter<T>& predicate,
                                                int32_t depthLimit = kNoLimit, int32_t startDepth = 0)
    {
        ComponentList<T> list = scripting::List<scripting::Ref<T>>::New();
        VisitChildren(transform, scripting::ClassOf<T>(), Wrap(predicate), depthLimit, startDepth, [&list](const scripting::Ref<QuarnEngine::Component>& c) {
            list->Add(scripting::RefCast<T>(c));
            return true;
        });
        return list;
    }
    template<class T>
    static ComponentList<T> FindChildComponents(const scripting::Ref<QuarnEngine::Transform>& transform)
    {
        return FindChildComponents<T>(transform, AcceptAll<T>());
    }
#if !PEL_BAR_KIT_INSTANCE
    template<class T>
    static void ForEachChildComponent(const scripting::Ref<QuarnEngine::Transform>& transform, const PelFilter<T>& predicate, int32_t depthLimit,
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
    static scripting::Ref<T> FindParentComponent(const scripting::Ref<QuarnEngine::Transform>& transform, int32_t ancestorLimit, const PelFilter<T>& predicate)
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
    // The T of the parent's direct child of that name (or of the named top-level object's without a
    // parent), else a new child made with CreateChild<T>.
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
    static scripting::Ref<QuarnEngine::Component> CreateChildOfComponentWith(const scripting::Ref<QuarnEngine::Component>& parent, const std::string& name,
                                                                             const scripting::ScriptClass* type);
    static scripting::Ref<QuarnEngine::Component> FindOrCreateChildWith(const scripting::Ref<QuarnEngine::Transform>& parent, const std::string& name,
                                                                        const scripting::ScriptClass* type);
#endif

private:
    template<class T>
    static PelFilter<T> AcceptAll()
    {
        return [](const scripting::Ref<T>&) { return true; };
    }
    template<class T>
    static ComponentPredicate Wrap(const PelFilter<T>& predicate)
    {
        return [&predicate](const scripting::Ref<QuarnEngine::Component>& c) {
            if (!predicate)
                throw System::NullReferenceException("Object reference not set to an instance of an object");
            return predicate(scripting::RefCast<T>(c));
        };
    }
};
} // namespace PelLevelManager
