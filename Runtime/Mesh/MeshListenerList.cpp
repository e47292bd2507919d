/*
 * Keeps a doubly linked list whose links live inside the listeners, so adding and removing
 * allocate nothing and take constant time. List and listener point at each other and both unlink
 * on destruction, so neither is left holding a stale pointer. A notification walks through a
 * cursor stored in the list, which removal moves along.
 */
#include "Runtime/Mesh/MeshListenerList.h"

void MeshListener::Unlink()
{
    if (m_List != nullptr)
        m_List->Remove(*this);
}

void MeshListenerList::Add(MeshListener& listener)
{
    // A listener already in this list is taken out first too, so adding it again moves it to the
    // end.
    listener.Unlink();
    listener.m_List = this;
    listener.m_Previous = m_Last;
    listener.m_Next = nullptr;
    if (m_Last != nullptr)
        m_Last->m_Next = &listener;
    else
        m_First = &listener;
    m_Last = &listener;
}

void MeshListenerList::Remove(MeshListener& listener)
{
    if (listener.m_List != this)
        return;
    if (m_NotifyNext == &listener)
        m_NotifyNext = listener.m_Next;
    if (listener.m_Previous != nullptr)
        listener.m_Previous->m_Next = listener.m_Next;
    else
        m_First = listener.m_Next;
    if (listener.m_Next != nullptr)
        listener.m_Next->m_Previous = listener.m_Previous;
    else
        m_Last = listener.m_Previous;
    listener.m_List = nullptr;
    listener.m_Previous = nullptr;
    listener.m_Next = nullptr;
}

void MeshListenerList::UnlinkAll()
{
    while (m_First != nullptr)
        Remove(*m_First);
}

void NotifyIntermediateMeshUsers(MeshListenerList& users, int32_t kind)
{
    if (kind != MeshListenerList::kMeshDestroyed && kind != MeshListenerList::kBoundsChanged)
        return;
    MeshListener* const outerNext = users.m_NotifyNext;
    for (MeshListener* listener = users.m_First; listener != nullptr; listener = users.m_NotifyNext)
    {
        // Fetched before the callback, because a listener that unlinks itself there loses its own
        // m_Next.
        users.m_NotifyNext = listener->m_Next;
        if (kind == MeshListenerList::kBoundsChanged)
            listener->OnMeshBoundsChanged();
        else
            listener->OnMeshDestroyed();
    }
    users.m_NotifyNext = outerNext;
}

int32_t MeshListenerList::GetCount() const
{
    int32_t count = 0;
    for (const MeshListener* listener = m_First; listener != nullptr; listener = listener->m_Next)
        ++count;
    return count;
}
