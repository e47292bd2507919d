#pragma once
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

class Object;
class ReferrerList;
struct MessageDefinition;
struct MessagePayload;

// Two-way links between a used object (holding a ReferrerList) and the objects that use it (each
// holding a ReferrerNode), or between two used objects whose lists refer to each other. Every link
// knows its place on both sides, so unlinking is constant time. Main thread only.

// Held by a user object.
class ReferrerNode
{
public:
    explicit ReferrerNode(Object* owner) : m_Owner(owner) {}
    ~ReferrerNode() { Clear(); }
    ReferrerNode(const ReferrerNode&) = delete;
    ReferrerNode& operator=(const ReferrerNode&) = delete;

    // Unlinks from the list it is in, if any.
    void Clear();
    bool IsLinked() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    ReferrerList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }

private:
    friend class ReferrerList;
    // The owner comes first in both structures, so an entry's target always yields its owner.
    Object* m_Owner;
    ReferrerList* m_List = nullptr;
    int32_t m_Index = -1;
};

// Held by a used object.
class ReferrerList
{
public:
    // A node target has back index -1 (the node's own index points here); a list target has the
    // position of the mirror entry in that list.
    struct Entry
    {
        void* target;
        int32_t backIndex;
    };

    explicit ReferrerList(Object* owner);
    ~ReferrerList() { Clear(); }
    ReferrerList(const ReferrerList&) = delete;
    ReferrerList& operator=(const ReferrerList&) = delete;

    // Moves the node here from whatever list it was in.
    void AddUser(ReferrerNode& node);
    // Makes the two lists refer to each other.
    void Link(ReferrerList& other);
    // Removes the entry at the position, repairing the back reference of the entry moved into it.
    void RemoveAt(int32_t position);
    // Unlinks every node and removes the mirror entries of linked lists; frees the entries.
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }

    // Delivers the message to every target's owner, last entry first. Targets that unlink during the
    // delivery are neither visited twice nor read past the end.
    void SendMessage(const MessageDefinition& message, MessagePayload& data);
    void SendMessage(const MessageDefinition& message);

    Object* GetOwner() const { return m_Owner; }
    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
    const Entry& GetEntry(int32_t position) const { return m_Entries[static_cast<size_t>(position)]; }
    // The owner of the entry's target.
    Object* GetTargetOwner(int32_t position) const;

private:
    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};
