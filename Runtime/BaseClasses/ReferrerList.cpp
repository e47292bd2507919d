/*
 * Keeps links that are stored on both sides and must agree after each change. A node records its
 * list and index, and a linked list holds a mirror entry; back index -1 tells the two kinds apart.
 * Removal fills the gap with the last entry, so entry order is not stable and the moved entry's
 * other side has to be corrected.
 */
#include "Runtime/BaseClasses/ReferrerList.h"

#include <algorithm>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"

void ReferrerNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveAt(m_Index);
    // Reset after the removal, which needs the old index.
    m_List = nullptr;
    m_Index = -1;
}

ReferrerList::ReferrerList(Object* owner) : m_Owner(owner), m_Entries(kMemBaseObject) {}

void ReferrerList::AddUser(ReferrerNode& node)
{
    // Unlinking first matters if the node is already in this list, as the count used for its new
    // index then shrinks by one.
    node.Clear();
    node.m_List = this;
    node.m_Index = GetCount();
    m_Entries.push_back({&node, -1});
}

void ReferrerList::Link(ReferrerList& other)
{
    // Each side stores the position the other's entry is about to take: with 2 and 5 entries, this
    // list's entry 2 stores 5 and the other's entry 5 stores 2.
    const int32_t ownCount = GetCount();
    m_Entries.push_back({&other, other.GetCount()});
    other.m_Entries.push_back({this, ownCount});
}

void ReferrerList::RemoveAt(int32_t position)
{
    const int32_t last = GetCount() - 1;
    if (position < 0 || position > last)
        return;
    if (position != last)
    {
        const Entry moved = m_Entries[static_cast<size_t>(last)];
        m_Entries[static_cast<size_t>(position)] = moved;
        if (moved.backIndex == -1)
            static_cast<ReferrerNode*>(moved.target)->m_Index = position;
        else
            static_cast<ReferrerList*>(moved.target)->m_Entries[static_cast<size_t>(moved.backIndex)].backIndex = position;
    }
    m_Entries.pop_back();
}

void ReferrerList::Clear()
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.backIndex == -1)
        {
            auto* node = static_cast<ReferrerNode*>(entry.target);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            // This can rewrite back indexes in later entries here when two lists are linked more
            // than once, so the entries stay in place until the loop ends.
            static_cast<ReferrerList*>(entry.target)->RemoveAt(entry.backIndex);
        }
    }
    // Releases the storage (when owned) as well as the entries.
    dynamic_array<Entry> empty(m_Entries.get_memory_label());
    m_Entries.swap(empty);
}

Object* ReferrerList::GetTargetOwner(int32_t position) const
{
    const Entry& entry = m_Entries[static_cast<size_t>(position)];
    if (entry.backIndex == -1)
        return static_cast<const ReferrerNode*>(entry.target)->GetOwner();
    return static_cast<const ReferrerList*>(entry.target)->GetOwner();
}

void ReferrerList::SendMessage(const MessageDefinition& message, MessagePayload& data)
{
    for (int32_t position = GetCount() - 1; position >= 0;)
    {
        if (auto* receiver = dynamic_cast<Component*>(GetTargetOwner(position)))
            receiver->SendMessageToSelf(message, data);
        // Continues below both the current position and the new end: at position 3, if removals
        // leave 2 entries, the next is 1.
        position = std::min(GetCount(), position) - 1;
    }
}

void ReferrerList::SendMessage(const MessageDefinition& message)
{
    MessagePayload none;
    SendMessage(message, none);
}
