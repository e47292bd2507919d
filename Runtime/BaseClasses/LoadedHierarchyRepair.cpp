#include "Runtime/BaseClasses/LoadedHierarchyRepair.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"

namespace
{
void RepairReport(const std::string& message, const Object* subject)
{
    ReportMessage(message.c_str(), 0, "", 0, kLogModeError, subject != nullptr ? subject->GetInstanceID() : 0);
}

void RepairSetOwner(Component& component, GameObject* owner)
{
    component.SetGameObjectInternal(owner);
    // A behaviour's direct calls read its game object.
    NoteBehaviourCallChange();
}

// Off its parent's list, its children without a parent.
void RepairUnhook(Transform& transform)
{
    if (Transform* parent = transform.GetParent())
    {
        parent->RemoveChild(&transform);
        transform.SetParentInternal(nullptr);
    }
    std::vector<Transform*>& children = transform.GetChildrenInternal();
    for (Transform* child : children)
        if (child != nullptr && child->GetParent() == &transform)
            child->SetParentInternal(nullptr);
    children.clear();
}

// Marks of transforms by address, for the hierarchy checks: open addressing over a power-of-two array
// sized for the loaded transforms up front, so that the checks of a large load allocate once and probe
// flat memory. A mark of 0 is the same as no entry.
class RepairTransformMarks
{
public:
    explicit RepairTransformMarks(size_t expected)
    {
        size_t buckets = 16;
        while (buckets < expected * 2)
            buckets *= 2;
        m_Keys.assign(buckets, nullptr);
        m_Marks.assign(buckets, 0);
    }

    // The mark of a transform, made 0 when it had none.
    uint8_t& operator[](const Transform* key)
    {
        size_t bucket = Home(key);
        while (m_Keys[bucket] != nullptr && m_Keys[bucket] != key)
            bucket = (bucket + 1) & (m_Keys.size() - 1);
        if (m_Keys[bucket] == nullptr)
        {
            if ((m_Used + 1) * 2 > m_Keys.size())
            {
                Grow();
                return (*this)[key];
            }
            m_Keys[bucket] = key;
            ++m_Used;
        }
        return m_Marks[bucket];
    }

    // Changes whenever the table grows, which moves every mark.
    size_t GrowthCount() const { return m_Growths; }

    uint8_t Get(const Transform* key) const
    {
        for (size_t bucket = Home(key);; bucket = (bucket + 1) & (m_Keys.size() - 1))
        {
            if (m_Keys[bucket] == key)
                return m_Marks[bucket];
            if (m_Keys[bucket] == nullptr)
                return 0;
        }
    }

private:
    size_t Home(const Transform* key) const
    {
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & (m_Keys.size() - 1);
    }

    void Grow()
    {
        ++m_Growths;
        std::vector<const Transform*> keys(m_Keys.size() * 2, nullptr);
        std::vector<uint8_t> marks(keys.size(), 0);
        keys.swap(m_Keys);
        marks.swap(m_Marks);
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != nullptr)
            {
                size_t bucket = Home(keys[i]);
                while (m_Keys[bucket] != nullptr)
                    bucket = (bucket + 1) & (m_Keys.size() - 1);
                m_Keys[bucket] = keys[i];
                m_Marks[bucket] = marks[i];
            }
    }

    std::vector<const Transform*> m_Keys;
    std::vector<uint8_t> m_Marks;
    size_t m_Used = 0;
    size_t m_Growths = 0;
};

// The component as a transform, or null; the plain transform, by far the most common, without the cast.
Transform* RepairAsTransform(Component* component, int32_t classID)
{
    return classID == ClassIDs::Transform ? static_cast<Transform*>(component) : dynamic_cast<Transform*>(component);
}

struct RepairLoaded
{
    std::vector<GameObject*> gameObjects;
    std::vector<Component*> components;
    std::vector<Transform*> transforms;
};

RepairLoaded RepairCollect(const AwakeFromLoadQueue& queue)
{
    RepairLoaded loaded;
    size_t queued = 0;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        queued += queue.GetBucket(bucket).size();
    // A load is mostly game objects and their transforms: room for all of either kind.
    loaded.gameObjects.reserve(queued);
    loaded.components.reserve(queued);
    loaded.transforms.reserve(queued);
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
        {
            if (item.object == nullptr)
                continue;
            if (item.classID == ClassIDs::GameObject)
                loaded.gameObjects.push_back(static_cast<GameObject*>(item.object));
            else if (IsDerivedFrom(item.classID, ClassIDs::Component))
            {
                auto* component = static_cast<Component*>(item.object);
                loaded.components.push_back(component);
                if (auto* transform = RepairAsTransform(component, item.classID))
                    loaded.transforms.push_back(transform);
            }
        }
    return loaded;
}

// Whether every list entry names its lister, once, and every component is listed by what it names:
// the state of every undamaged file, checked without building any table.
bool RepairOwnershipAgrees(const RepairLoaded& loaded)
{
    for (GameObject* gameObject : loaded.gameObjects)
    {
        const ComponentList& list = gameObject->GetComponentList();
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i].component == nullptr || list[i].component->GetGameObjectPtr() != gameObject)
                return false;
            for (size_t j = 0; j < i; ++j)
                if (list[j].component == list[i].component)
                    return false;
        }
    }
    for (Component* component : loaded.components)
        if (GameObject* owner = component->GetGameObjectPtr(); owner != nullptr && owner->GetComponentIndex(component) < 0)
            return false;
    return true;
}
} // namespace

void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue)
{
    RepairLoaded loaded = RepairCollect(queue);

    // Components and the game objects that list them.
    if (!RepairOwnershipAgrees(loaded))
    {
        std::unordered_map<Component*, std::vector<GameObject*>> listers;
        std::vector<Component*> order;
        for (GameObject* gameObject : loaded.gameObjects)
        {
            ComponentList& list = gameObject->m_Component;
            for (size_t i = 0; i < list.size();)
            {
                Component* component = list[i].component;
                if (component == nullptr)
                {
                    RepairReport(FormatToString("Failed to load component (%s)! Removing it!", ClassIDToName(list[i].classID)), gameObject);
                    gameObject->RemoveComponentEntry(i);
                    continue;
                }
                std::vector<GameObject*>& who = listers[component];
                if (!who.empty() && who.back() == gameObject)
                {
                    RepairReport(FormatToString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                                GetClassName(gameObject), gameObject->GetName(), GetClassName(component)),
                                 gameObject);
                    gameObject->RemoveComponentEntry(i);
                    continue;
                }
                if (who.empty())
                    order.push_back(component);
                who.push_back(gameObject);
                ++i;
            }
        }
        for (Component* component : loaded.components)
            if (listers.find(component) == listers.end())
                order.push_back(component);

        for (Component* component : order)
        {
            GameObject* owner = component->GetGameObjectPtr();
            const auto found = listers.find(component);
            const std::vector<GameObject*> none;
            const std::vector<GameObject*>& who = found != listers.end() ? found->second : none;
            GameObject* kept = owner != nullptr && owner->GetComponentIndex(component) >= 0 ? owner : (!who.empty() ? who.front() : nullptr);
            for (GameObject* lister : who)
            {
                if (lister == kept)
                    continue;
                RepairReport(FormatToString("Failed to load component (%s)! Removing it!", GetClassName(component)), lister);
                lister->RemoveComponentEntry(static_cast<size_t>(lister->GetComponentIndex(component)));
            }
            if (kept != nullptr && kept != owner)
            {
                RepairReport(FormatToString("Component (%s) has a broken GameObject reference. Fixing!", GetClassName(component)), kept);
                RepairSetOwner(*component, kept);
            }
            else if (kept == nullptr && owner != nullptr)
            {
                RepairReport(FormatToString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName(component)),
                             owner);
                owner->AttachComponentQuietly(component);
                component->SetHideFlags(owner->GetHideFlags());
                loaded.gameObjects.push_back(owner); // its transforms are sorted below
            }
        }
    }

    // One transform per game object, first in its list.
    std::vector<Transform*> unowned;
    for (GameObject* gameObject : loaded.gameObjects)
    {
        ComponentList& list = gameObject->m_Component;
        size_t first = list.size();
        for (size_t i = 0; i < list.size();)
        {
            list[i].classID = list[i].component->GetClassID();
            auto* transform = RepairAsTransform(list[i].component, list[i].classID);
            if (transform == nullptr || first == list.size())
            {
                if (transform != nullptr)
                    first = i;
                ++i;
                continue;
            }
            RepairReport("GameObject has multiple Transform components! The later ones are removed.", gameObject);
            gameObject->RemoveComponentEntry(i);
            RepairSetOwner(*transform, nullptr);
            unowned.push_back(transform);
        }
        if (first != 0 && first != list.size())
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(first), list.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    }

    // A transform without a game object has no place in the hierarchy: no walk could reach it or pass it.
    for (Transform* transform : loaded.transforms)
        if (transform->GetGameObjectPtr() == nullptr)
            unowned.push_back(transform);
    for (Transform* transform : unowned)
    {
        if (transform->GetParent() == nullptr && transform->GetChildCount() == 0)
            continue;
        RepairReport("CheckConsistency: Transform without a GameObject is taken out of the hierarchy", transform);
        RepairUnhook(*transform);
    }

    // Parents list the children that name them, once each.
    RepairTransformMarks listed(loaded.transforms.size());
    for (Transform* transform : loaded.transforms)
    {
        std::vector<Transform*>& children = transform->GetChildrenInternal();
        size_t kept = 0;
        for (size_t i = 0; i < children.size(); ++i)
        {
            Transform* child = children[i];
            if (child == nullptr)
                RepairReport("CheckConsistency: Transform child can't be loaded", transform);
            else if (child->GetParent() != transform)
                RepairReport("CheckConsistency: Transform child has another parent", child);
            else if (std::exchange(listed[child], uint8_t(1)) != 0)
                RepairReport("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                             child);
            else
                children[kept++] = child;
        }
        children.resize(kept);
    }
    for (Transform* transform : loaded.transforms)
    {
        Transform* parent = transform->GetParent();
        if (parent != nullptr && listed.Get(transform) == 0 && parent->FindChild(transform) == parent->GetChildCount())
            parent->GetChildrenInternal().push_back(transform);
    }

    // Parent links that close a loop: the walk up from a transform must end at a root.
    enum : uint8_t { kOnWalk = 1, kEndsAtRoot = 2 };
    // The walks reach parents outside the load too: room for twice the loaded transforms.
    RepairTransformMarks state(loaded.transforms.size() * 2);
    // The marks of the walk's nodes, used while the table has not grown since they were made.
    std::vector<uint8_t*> walk;
    std::vector<Transform*> walkNodes;
    for (Transform* start : loaded.transforms)
    {
        walk.clear();
        const size_t growths = state.GrowthCount();
        // A root ends every walk that reaches it and can itself be on no loop: it needs no mark.
        for (Transform* node = start; node != nullptr && node->GetParent() != nullptr; node = node->GetParent())
        {
            uint8_t& mark = state[node];
            if (mark == kEndsAtRoot)
                break;
            if (mark == kOnWalk)
            {
                // The node reached again was left through its parent link on this walk: the node
                // walked last before it is its child on the loop.
                Transform* child = walkNodes.back();
                RepairReport("CheckConsistency: Transform hierarchy loops back on itself; its parent link is removed", child);
                node->RemoveChild(child);
                child->SetParentInternal(nullptr);
                break;
            }
            mark = kOnWalk;
            walk.push_back(&mark);
            walkNodes.push_back(node);
        }
        if (state.GrowthCount() == growths)
            for (uint8_t* mark : walk)
                *mark = kEndsAtRoot;
        else
            for (Transform* node : walkNodes)
                state[node] = kEndsAtRoot;
        walkNodes.clear();
    }
}
