#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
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
// Each repair is reported as an error naming the object, unless damaged data has stopped the reads
// (AreObjectReadsStopped): the line that told it is the last said of the data. Main thread.
void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue);

// The checks the repair makes of an undamaged load, made while the objects are queued (each at hand
// then) instead of in a visit of their own: Visit is told each object as it joins a queue that was
// empty, with its class, and the check is then handed to the repair below. A parent's list and a
// child's link are checked against each other from the child's side, at the child's own visit, so that
// no object is touched but the one visited and the parents before it: the check marks no object.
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
        if (!m_Clean)
            return;
        if (classID == kGameObjectClassID)
            m_Clean = GameObjectSound(object);
        else
            Hold(object, classID);
    }
    // Whether every object visited so far was found as in an undamaged load, as far as checked: a
    // game object's list is checked at its visit, a component a few visits later (its memory asked
    // for meanwhile), and the children lists are known sound only once every object was visited (see
    // LeavesGameObjectsAsTheyAre).
    bool Clean() const { return m_Clean; }
    // Whether the repair this check is handed to for the queue will be left only joining children
    // their parents do not list and cutting loops (which change no game object, its list or its
    // components): the check found every queued object sound, visited them all, and every entry of a
    // visited transform's list is a visited transform naming it, met once. Changes nothing but the
    // check's own records.
    bool LeavesGameObjectsAsTheyAre(const AwakeFromLoadQueue& queue);

private:
    friend void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue, LoadedHierarchyCheck& check);
    friend bool RepairCheckedInOneVisit(const AwakeFromLoadQueue& queue);

    // A visited transform with children: its list's length when visited, where a child's search of it
    // starts (the entry after the last one found), and the first of its bits in m_FoundBits, one per
    // entry, set as the entry's child finds itself there. While its children come in its order (each
    // found at the entry after the last), the entries found are those before next and the bits are left
    // unwritten. index: its entries sorted, in m_Indexes, for the search of a long list met out of order
    // (-1 until then).
    struct ParentRecord
    {
        Transform* parent;
        uint32_t count;
        uint32_t next;
        size_t firstBit;
        int32_t index;
        bool inOrder;
    };

    // The repair left once every queued object was visited and found sound: true when done; false,
    // with nothing changed, when the full repair has to run.
    bool Finish(const AwakeFromLoadQueue& queue);
    static bool GameObjectSound(const Object& gameObject);
    // Keeps a component for its check a few visits on, and asks for the memory the check will read;
    // checks the one it held longest when all places are taken.
    void Hold(Object& object, int32_t classID);
    // Checks the components still held, in the order visited.
    void CheckHeld();
    bool ComponentSound(Object& object, int32_t classID);
    // The transform's list: no entry empty or repeated; recorded for its children's searches.
    bool RecordChildren(Transform& transform);
    ParentRecord* FindRecord(const Transform* parent);
    // Whether the parent's record holds the child; its bit is set then (false, and the check doubtful,
    // when it was set already: the child was visited twice).
    bool FindInRecord(ParentRecord& record, const Transform* child);
    bool FindInRecordSearching(ParentRecord& record, const Transform* child);
    // Settles the children left for the end, once: whether every recorded entry was found once.
    bool ChildListsSound();

    struct Held
    {
        Object* object;
        int32_t classID;
    };
    static constexpr size_t kHeldCount = 8;
    Held m_Held[kHeldCount];
    size_t m_HeldFirst = 0;
    size_t m_HeldCount = 0;

    // Open addressing by the parent's address; a power of two long, at most half full.
    std::vector<ParentRecord> m_Records;
    size_t m_RecordCount = 0;
    std::vector<uint64_t> m_FoundBits;
    std::vector<std::vector<std::pair<const Transform*, uint32_t>>> m_Indexes;
    // The record the last child found (children of one parent come together).
    ParentRecord* m_LastRecord = nullptr;
    // Entries recorded, and found by their children.
    size_t m_Entries = 0;
    size_t m_Found = 0;
    // Transforms that name a parent whose record did not hold them at their visit (a parent visited
    // later, one outside the load or one not listing them), in the order visited; those left unfound
    // at the end join their parents' lists. Transforms whose walk up does not reach a root within a few
    // steps, in the order visited.
    std::vector<Transform*> m_Pending;
    std::vector<Transform*> m_Joining;
    std::vector<Transform*> m_Unsettled;
    size_t m_Visited = 0;
    bool m_Clean = true;
    // A child found twice, or a parent recorded twice: the full repair decides.
    bool m_Doubtful = false;
    // ChildListsSound has settled the pending children (and its answer).
    bool m_Settled = false;
    bool m_ChildListsSound = false;
    // The registry is asked once per run of objects of one class.
    int32_t m_AskedClassID = -1;
    bool m_Component = false;
};

// RepairLoadedHierarchy(queue) for a queue whose every object the check visited as it was queued, the
// queue empty before: what the check found sound is not looked at again. (A queue holding objects
// the check did not visit is checked afresh.)
void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue, LoadedHierarchyCheck& check);
