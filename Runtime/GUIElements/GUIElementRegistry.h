#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// The screen-space GUI elements the GUI layers draw: an ordered set of element instance IDs and the
// adds and removes asked for since the last draw, applied in arrival order at the start of the next
// layer draw. An element asks to be added when it becomes active and enabled and to be removed when it
// stops being so. One per process, made by the GUI layer's class initialisation and destroyed by its
// clean-up; it outlives scenes. Main thread only.
class GUIElementRegistry
{
public:
    void RequestAdd(int32_t instanceID) { m_Pending.push_back({true, instanceID}); }
    void RequestRemove(int32_t instanceID) { m_Pending.push_back({false, instanceID}); }
    void ApplyPending();

    const std::set<int32_t>& GetElements() const { return m_Elements; }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Request
    {
        bool add;
        int32_t instanceID;
    };
    std::set<int32_t> m_Elements;
    std::vector<Request> m_Pending;
};

void CreateGUIElementRegistry();
void DestroyGUIElementRegistry();
// Null while no GUI layer class is initialised.
GUIElementRegistry* GetGUIElementRegistry();
