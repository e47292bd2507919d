#pragma once
#include <cstdint>
#include <cstddef>
#include <deque>

#include "Runtime/IMGUI/GUIEventRecord.h"

// The queue of input events for the immediate-mode GUI and for script code that takes events itself
// (QuarnEngine.Event.PopEvent): first in, first out, each a copy of the record it was given. Main thread.
class GUIEventManager
{
public:
    // Appends a copy; events of type 11 (ignore) and 16 are not queued.
    void QueueEvent(const GUIEventRecord& event);
    // False when empty; otherwise the oldest event replaces the record's contents and leaves the queue.
    bool PopEvent(GUIEventRecord& out);
    int32_t GetCount() const { return static_cast<int32_t>(m_Events.size()); }
    // The i-th event from the oldest; i must be below the count.
    const GUIEventRecord& GetEvent(int32_t index) const { return m_Events[static_cast<size_t>(index)]; }
    // Keeps the order of the rest; an index outside the queue removes nothing.
    void RemoveEvent(int32_t index);
    void Clear() { m_Events.clear(); }

private:
    std::deque<GUIEventRecord> m_Events;
};

// The one queue of the process, made on first use.
GUIEventManager& GetGUIEventManager();
