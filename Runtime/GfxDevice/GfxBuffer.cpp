/*
 * Keeps buffers in an intrusive list where each element stores the address of the pointer that
 * leads to it, so it can be unlinked without a search or knowing its list.
 */
#include "Runtime/GfxDevice/GfxBuffer.h"

GfxBuffer::~GfxBuffer()
{
    // A buffer destroyed while still listed must not leave a dangling link behind.
    GfxBufferList::Remove(*this);
}

void GfxBufferList::PushFront(GfxBuffer& buffer)
{
    // Must come before m_First is read: the buffer may itself be the first element.
    Remove(buffer);
    buffer.m_Next = m_First;
    if (m_First != nullptr)
        m_First->m_PrevLink = &buffer.m_Next;
    m_First = &buffer;
    buffer.m_PrevLink = &m_First;
}

void GfxBufferList::Remove(GfxBuffer& buffer)
{
    if (buffer.m_PrevLink == nullptr)
        return;
    *buffer.m_PrevLink = buffer.m_Next;
    if (buffer.m_Next != nullptr)
        buffer.m_Next->m_PrevLink = buffer.m_PrevLink;
    buffer.m_Next = nullptr;
    buffer.m_PrevLink = nullptr;
}

void GfxBufferList::Clear()
{
    while (m_First != nullptr)
        Remove(*m_First);
}

int GfxBufferList::Count() const
{
    int count = 0;
    for (GfxBuffer* b = m_First; b != nullptr; b = b->GetNextInList())
        ++count;
    return count;
}
