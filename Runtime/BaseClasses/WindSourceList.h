#pragma once
#include <cstdint>

class GameObject;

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

// What every member of the list is: a wind source's link comes first, so a link of the list is its
// source. Readers take the zone's pose from its game object's transform.
struct WindSource
{
    WindSourceLink link;
    GameObject* gameObject = nullptr;
    int32_t mode = 0; // 0 directional, 1 spherical
    float radius = 0.0f;
    float windMain = 0.0f;
    float windPulseMagnitude = 0.0f;
    float windPulseFrequency = 0.0f;
};
