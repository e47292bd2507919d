#pragma once
#include <cstddef>
#include <deque>

#include "Runtime/IMGUI/GUIEventRecord.h"

// The queue of GUI input events: the input layer appends the mouse events it makes from touches, the
// GUI dispatcher reads them by index once per frame and removes those a control used, scripts may
// take the oldest out (QuarnEngine.Event.PopEvent), and the player loop empties it at the end of every
// frame. Every queued record is the queue's own copy. Main thread only.
class GUIEventManager
{
public:
    // Events of type 11 (ignore) and 16 are not queued.
    void QueueEvent(const GUIEventRecord& event);
    // False, leaving the record untouched, when the queue is empty; otherwise moves the oldest event
    // into the record (replacing its contents) and removes it.
    bool PopEvent(GUIEventRecord& out);
    size_t GetCount() const { return m_Events.size(); }
    // The i-th event from the oldest.
    const GUIEventRecord& GetEvent(size_t index) const { return m_Events[index]; }
    // Removes the i-th event from the oldest, keeping the order of the rest; an index past the end
    // removes nothing.
    void RemoveEvent(size_t index);
    void Clear() { m_Events.clear(); }

private:
    std::deque<GUIEventRecord> m_Events;
};

// The one queue, made by the start-up pass and destroyed by the clean-up pass; made on first use
// when asked for before the start-up pass.
GUIEventManager& GetGUIEventManager();
// Null outside the start-up and clean-up passes.
GUIEventManager* GetGUIEventManagerPtr();
