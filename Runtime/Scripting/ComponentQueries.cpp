/*
 * Finds components by script type and hands them to scripts as wrappers. A ComponentTypeFilter
 * decides once whether the type means a native class or a script class, and a ComponentCollector
 * then walks the start object and, if asked, its descendants or ancestors, gathering native
 * pointers. Wrappers are made after the walk has ended. GetComponentsOfType turns the matches into
 * a single wrapper, a filled list or a new array, and GetComponentOfType goes straight to the game
 * object when the type has a native class ID.
 */
#include "Runtime/Scripting/ComponentQueries.h"

#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

// The ID starts at -1 and stays there without a scripting manager, so the filter then compares
// script classes. It is resolved once here rather than for each component tested.
ComponentTypeFilter::ComponentTypeFilter(const scripting::ScriptClass* requested) : m_Class(requested), m_ClassID(-1)
{
    if (const ScriptingManager* manager = GetScriptingManager())
        m_ClassID = manager->ClassIDForClass(requested);
}

bool ComponentTypeFilter::Matches(const GameObject& gameObject, int32_t componentIndex) const
{
    const int32_t classID = gameObject.GetComponentClassIDAt(componentIndex);
    // Zero counts as a native ID; negative values alone lead to the script class comparison below.
    if (m_ClassID >= 0)
        return IsDerivedFrom(classID, m_ClassID);
    // This test has to come before the static_cast below, which is valid only because the class ID
    // has shown the component to be a ScriptBehaviour.
    if (classID != ClassIDs::ScriptBehaviour || m_Class == nullptr)
        return false;
    const auto* behaviour = static_cast<const ScriptBehaviour*>(gameObject.GetComponentAt(componentIndex));
    const scripting::ScriptClass* scriptClass = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
    return scriptClass != nullptr && scriptClass->IsSubclassOf(m_Class);
}

namespace
{
// Keeps references to the filter and the query, so both must outlive the collector. One collector
// serves one walk, since matches is not cleared between visits.
class ComponentCollector
{
public:
    ComponentCollector(const ComponentTypeFilter& filter, const ComponentQuery& query) : m_Filter(filter), m_Query(query) {}

    // False once the first match of a first-only query is found.
    bool Visit(GameObject& gameObject)
    {
        // Answers true because skipping an inactive object must not end the walk; false is kept
        // for a first-only query that has its match.
        if (!m_Query.includeInactive && !gameObject.IsActiveInHierarchy())
            return true;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (!m_Filter.Matches(gameObject, i))
                continue;
            matches.push_back(gameObject.GetComponentAt(i));
            if (m_Query.firstOnly)
                return false;
        }
        return true;
    }

    // Visits an object before its children and finishes each child's subtree before the next
    // child. With A holding B and C, and B holding D, the order is A, B, D, C. A false from any
    // depth is passed up through every level, so no further object is visited. The recursion goes
    // as deep as the hierarchy does.
    bool VisitDescendants(GameObject& gameObject)
    {
        if (!Visit(gameObject))
            return false;
        if (!m_Query.searchHierarchy)
            return true;
        Transform* transform = QueryTransform(gameObject);
        if (transform == nullptr)
            return true;
        for (Transform* child : transform->GetChildren())
            if (child != nullptr && child->GetGameObjectPtr() != nullptr && !VisitDescendants(*child->GetGameObjectPtr()))
                return false;
        return true;
    }

    void VisitAncestors(GameObject& gameObject)
    {
        if (!Visit(gameObject) || !m_Query.searchHierarchy)
            return;
        Transform* transform = QueryTransform(gameObject);
        // A parent without a game object is passed over and the climb goes on above it, whereas in
        // VisitDescendants a child without one hides its whole subtree.
        for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
            if (parent->GetGameObjectPtr() != nullptr && !Visit(*parent->GetGameObjectPtr()))
                return;
    }

    std::vector<Component*> matches;

private:
    const ComponentTypeFilter& m_Filter;
    const ComponentQuery& m_Query;
};

// The operations are checked before the list is cleared, so an object that is not a list is
// rejected with its contents untouched. No matches leaves the list empty.
void FillResultList(scripting::ScriptObject& list, const std::vector<Component*>& matches)
{
    const scripting::ScriptClass* listClass = ManagedObjectClass(&list);
    const scripting::CollectionOps* ops = listClass != nullptr ? listClass->GetCollectionOps() : nullptr;
    if (ops == nullptr || ops->clear == nullptr || ops->add == nullptr)
        ThrowArgumentException("The result list is not a list.");
    // Clearing keeps the list's storage when it is already large enough; the list counts the change.
    // The script runtime's list gives no access to its item array, so a list too short for the matches
    // grows as its own adds grow it rather than to exactly their number; its items, size and empty
    // slots come out the same.
    ops->clear(&list);
    for (Component* component : matches)
        ops->add(&list, scripting::Value(GetOrCreateScriptingWrapper(component)));
}
}

scripting::Ref<scripting::ScriptObject> GetComponentsOfType(const ComponentQuery& query)
{
    const scripting::ScriptClass* requested = ManagedClassFromTypeObject(query.type);
    if (requested == nullptr)
        ThrowArgumentException("Type cannot be null.");
    const ComponentTypeFilter filter(requested);
    ComponentCollector collector(filter, query);
    if (query.start != nullptr)
    {
        // Any direction value other than kQueryParents searches downwards. A null start skips the
        // walk and is answered like a search without matches.
        if (query.direction == kQueryParents)
            collector.VisitAncestors(*query.start);
        else
            collector.VisitDescendants(*query.start);
    }

    // Tested before the result list, so a first-only query returns its wrapper and leaves a
    // supplied list as it was.
    if (query.firstOnly)
        return collector.matches.empty() ? nullptr : GetOrCreateScriptingWrapper(collector.matches.front());
    if (query.resultList != nullptr)
    {
        FillResultList(*query.resultList, collector.matches);
        return nullptr;
    }
    const ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptClass* elementClass =
        query.typedResult ? requested : (manager != nullptr ? manager->GetCommonClasses().component : nullptr);
    const int32_t count = static_cast<int32_t>(collector.matches.size());
    // The elements are object references, hence the pointer size. With no matches the count is 0
    // and an array is still requested, so scripts can loop over the result without a special case.
    scripting::Ref<scripting::ScriptObject> array = NewManagedArray(elementClass, sizeof(void*), count);
    if (!array)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        ManagedArraySetRef(array.Get(), i, GetOrCreateScriptingWrapper(collector.matches[static_cast<size_t>(i)]));
    return array;
}

scripting::ScriptObject* GetComponentOfType(GameObject& gameObject, const scripting::Value& type)
{
    const scripting::ScriptClass* requested = ManagedClassFromTypeObject(type);
    if (requested == nullptr)
        ThrowArgumentException("Type cannot be null.");
    const ComponentTypeFilter filter(requested);
    // For a native type the game object is asked directly, with no walk and no collected matches.
    // Script classes take the query below.
    if (filter.GetClassID() >= 0)
        return GetOrCreateScriptingWrapper(gameObject.FindComponentOfClass(filter.GetClassID()));
    ComponentQuery query;
    query.start = &gameObject;
    query.type = type;
    query.firstOnly = true;
    // Needed because Visit would otherwise skip an inactive game object. searchHierarchy keeps its
    // default of false, which confines the search to this one object.
    query.includeInactive = true;
    query.typedResult = true;
    return GetComponentsOfType(query).Get();
}
