#pragma once

// One link of the global wind-source list: a circular doubly linked list whose members are the wind
// sources (they link in and out themselves) and whose head is created by the start-up pass, pointing
// at itself. The lighting and particle code walk it. Main thread only.
struct WindSourceLink
{
    WindSourceLink* next = nullptr;
    WindSourceLink* previous = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Inserts this link after the given one.
    void InsertAfter(WindSourceLink& place);
    void Unlink();
};

// The head of the list; null before the start-up pass and after the clean-up pass, which clears every
// member's links (members are not freed).
WindSourceLink* WindSourceList();
