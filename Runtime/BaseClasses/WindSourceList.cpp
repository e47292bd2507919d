/*
 * Keeps the ring of wind sources: a static record registers the callbacks that make and free the
 * head, and members insert or unlink themselves, an empty ring being the head linked to itself so
 * that neither end needs a special case.
 */
#include "Runtime/BaseClasses/WindSourceList.h"

#include "Runtime/Core/StartupTable.h"

namespace
{
WindSourceLink* g_Head = nullptr;

void CreateHead(LabelledStaticRecord* record)
{
    void* memory = AllocateWithLabel(sizeof(WindSourceLink), record->label, static_cast<size_t>(record->alignment), "", __LINE__);
    g_Head = new (memory) WindSourceLink();
    g_Head->next = g_Head->previous = g_Head;
    record->object = g_Head;
}

void DestroyHead(LabelledStaticRecord* record)
{
    auto* head = static_cast<WindSourceLink*>(record->object);
    for (WindSourceLink* link = head->next; link != head;)
    {
        // Read before the links are cleared, or the walk would go on to null.
        WindSourceLink* following = link->next;
        link->next = link->previous = nullptr;
        link = following;
    }
    head->~WindSourceLink();
    FreeWithLabel(head, record->label);
    record->object = nullptr;
    g_Head = nullptr;
}

struct WindSourceListRecord
{
    WindSourceListRecord()
    {
        record.object = nullptr;
        record.label = kMemPhysics;
        record.alignment = 16;
        record.create = &CreateHead;
        record.destroy = &DestroyHead;
        InitLabelledStaticObject(&record, "", "", kCreateInStartupPass, 0);
    }
    LabelledStaticRecord record;
};
WindSourceListRecord g_Record;
}

void WindSourceLink::InsertAfter(WindSourceLink& place)
{
    // A link that is already in the ring is moved, not entered twice.
    Unlink();
    next = place.next;
    previous = &place;
    place.next->previous = this;
    place.next = this;
}

void WindSourceLink::Unlink()
{
    // Already out of the ring, so a repeated call does nothing.
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    next = previous = nullptr;
}

WindSourceLink* WindSourceList() { return g_Head; }
