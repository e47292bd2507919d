#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class AwakeFromLoadQueue;
class Object;
class Transform;

// Every walk of the hierarchy (activation, destruction, component searches up and down) trusts the links
// between game objects, their components and the transforms: a game object lists its components, each
// component names that game object, the game object's one transform comes first, a parent lists the
// children that name it, and parents never loop. A damaged file can hold links that disagree (a few
// changed bytes make a reference name another object of the right class), and then a walk reaches an
// object that was freed by a walk that never saw it.
//
// Makes the links of the queued objects agree, after they are registered and before any is post-loaded,
// without sending a message or post-loading anything:
// - a component listed by its game object stays there and leaves every other list; one listed only by
//   others names the first of them instead; one listed by none joins the game object it names (as the
//   load repair of a component does, but quietly: the queue post-loads it with the others);
// - empty and repeated list entries go, every entry carries its component's class, and a game object's
//   first transform moves to the front; further transforms leave it, and with them their place in the
//   hierarchy;
// - a transform without a game object leaves the hierarchy;
// - a parent's list keeps only the children that name it, once; a child that names a parent not listing
//   it joins that parent's list; a parent link that closes a loop is cut.
// Each repair is reported as an error naming the object. Main thread.
void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue);

// The checks the repair makes of an undamaged load, made while the objects are queued (each at hand
// then) instead of in a visit of their own: Visit is told each object as it joins a queue that was
// empty, with its class, and the check is then handed to the repair below. The check marks the
// transforms' children meanwhile (the objects' transient mark), which the repair clears.
class LoadedHierarchyCheck
{
public:
    // ClassIDs::GameObject, without the class list's header.
    static constexpr int32_t kGameObjectClassID = 1;

    LoadedHierarchyCheck() = default;
    LoadedHierarchyCheck(const LoadedHierarchyCheck&) = delete;
    LoadedHierarchyCheck& operator=(const LoadedHierarchyCheck&) = delete;

    // Inline: the fill tells it every object. A game object's list is checked as a whole, a
    // component's listing and a transform's links on their own.
    void Visit(Object& object, int32_t classID)
    {
        ++m_Visited;
        if (m_Clean)
            m_Clean = classID == kGameObjectClassID ? GameObjectSound(object) : ComponentSound(object, classID);
    }
    // Whether every object visited so far was found as in an undamaged load.
    bool Clean() const { return m_Clean; }
    // Whether the repair this check is handed to for the queue will be left only joining children
    // their parents do not list and cutting loops (which change no game object, its list or its
    // components): the check found every queued object sound, and visited them all.
    bool LeavesGameObjectsAsTheyAre(const AwakeFromLoadQueue& queue) const;

private:
    friend void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue, LoadedHierarchyCheck& check);
    friend bool RepairCheckedInOneVisit(const AwakeFromLoadQueue& queue);
    // The repair left once every queued object was visited and found sound: true when done; false,
    // with every mark cleared and nothing changed, when the full repair has to run.
    bool Finish(const AwakeFromLoadQueue& queue);
    static bool GameObjectSound(const Object& gameObject);
    bool ComponentSound(Object& object, int32_t classID);

    // Transforms that name a parent whose list had not marked them by their visit, and those whose
    // walk up does not reach a root within a few steps, in the order visited.
    std::vector<Transform*> m_Unmarked;
    std::vector<Transform*> m_Unsettled;
    size_t m_Visited = 0;
    size_t m_Marked = 0;
    size_t m_Cleared = 0;
    bool m_Clean = true;
    // The registry is asked once per run of objects of one class.
    int32_t m_AskedClassID = -1;
    bool m_Component = false;
};

// RepairLoadedHierarchy(queue) for a queue whose every object the check visited as it was queued, the
// queue empty before: what the check found sound is not looked at again. (A queue holding objects
// the check did not visit is checked afresh.)
void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue, LoadedHierarchyCheck& check);
