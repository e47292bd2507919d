#pragma once

// The link of the audio layer's intrusive lists: each member embeds its nodes, each list is a head node.
// A list is circular through its head: the head's next is the oldest member, its prev the newest; an
// unlinked node has both links null. Main thread.
struct AudioListNode
{
    AudioListNode* prev = nullptr;
    AudioListNode* next = nullptr;
    void* owner = nullptr;

    explicit AudioListNode(void* ownerObject = nullptr) : owner(ownerObject) {}
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;

    bool IsLinked() const { return prev != nullptr; }
    void MakeHead() { prev = next = this; }
    bool IsEmptyHead() const { return next == this; }
    void Unlink()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    // Links the node as the newest member of the list with the given head (unlinking it first).
    void LinkAtTail(AudioListNode& head)
    {
        Unlink();
        prev = head.prev;
        next = &head;
        head.prev->next = this;
        head.prev = this;
    }
    // Unlinks every member of the list whose head this is.
    void UnlinkAll()
    {
        while (next != nullptr && next != this)
            next->Unlink();
    }
    template<class T>
    T* Owner() const
    {
        return static_cast<T*>(owner);
    }
};
