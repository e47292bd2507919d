#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// A doubly linked list of references to T whose nodes are kept and reused after Clear, so that a list
// used as a work queue stops allocating once it has grown to its largest size. Main thread only.
//
// The list owns every node it ever made (by creation index); the links between nodes are plain
// pointers, so nodes form no reference cycle. A node a caller still holds when the list goes away
// has its links cut.
template<class T>
class RecycledLinkedList final : public scripting::ScriptObject
{
public:
    class Node final : public scripting::ScriptObject
    {
    public:
        Node* previous = nullptr;
        Node* next = nullptr;
        // Its place in the list's node list.
        int32_t index = 0;
        scripting::Ref<T> value;
    };

    RecycledLinkedList() = default;
    RecycledLinkedList(const RecycledLinkedList&) = delete;
    RecycledLinkedList& operator=(const RecycledLinkedList&) = delete;
    ~RecycledLinkedList() override
    {
        for (const scripting::Ref<Node>& node : m_Nodes)
        {
            node->previous = nullptr;
            node->next = nullptr;
        }
    }

    int32_t Count() const { return m_Count; }
    Node* Head() const { return m_Head; }
    Node* Tail() const { return m_Tail; }
    // Every node made so far, by creation index.
    int32_t NodesMade() const { return static_cast<int32_t>(m_Nodes.size()); }

    scripting::Ref<Node> AddFirst(scripting::Ref<T> value)
    {
        Node* node = TakeNode(std::move(value));
        if (m_Head == nullptr)
            m_Tail = node;
        else
        {
            node->next = m_Head;
            m_Head->previous = node;
        }
        m_Head = node;
        return scripting::Ref<Node>(node);
    }
    scripting::Ref<Node> AddLast(scripting::Ref<T> value)
    {
        Node* node = TakeNode(std::move(value));
        if (m_Tail == nullptr)
            m_Head = node;
        else
        {
            node->previous = m_Tail;
            m_Tail->next = node;
        }
        m_Tail = node;
        return scripting::Ref<Node>(node);
    }
    // Unlinks the node. Its slot is not freed until the next Clear, and its own links stay as they
    // were. A missing node raises System.NullReferenceException.
    void Remove(const scripting::Ref<Node>& node)
    {
        Node& removed = *node;
        if (m_Head == &removed)
            m_Head = removed.next;
        if (m_Tail == &removed)
            m_Tail = removed.previous;
        if (removed.previous != nullptr)
            removed.previous->next = removed.next;
        if (removed.next != nullptr)
            removed.next->previous = removed.previous;
        --m_Count;
    }
    // Empties the list and frees every slot, index 0 on top, so that the next additions reuse the
    // nodes in creation order.
    void Clear()
    {
        m_Count = 0;
        m_Head = nullptr;
        m_Tail = nullptr;
        m_FreeSlots.clear();
        for (int32_t index = NodesMade() - 1; index >= 0; --index)
            m_FreeSlots.push_back(index);
    }

private:
    Node* TakeNode(scripting::Ref<T> value)
    {
        ++m_Count;
        Node* node;
        if (m_FreeSlots.empty())
        {
            scripting::Ref<Node> made(new Node());
            made->index = NodesMade();
            node = made.Get();
            m_Nodes.push_back(std::move(made));
        }
        else
        {
            node = m_Nodes[static_cast<size_t>(m_FreeSlots.back())].Get();
            m_FreeSlots.pop_back();
        }
        node->previous = nullptr;
        node->next = nullptr;
        node->value = std::move(value);
        return node;
    }

    int32_t m_Count = 0;
    std::vector<scripting::Ref<Node>> m_Nodes;
    // Used as a stack: the back is the top.
    std::vector<int32_t> m_FreeSlots;
    Node* m_Head = nullptr;
    Node* m_Tail = nullptr;
};
} // namespace QuarnEngine
