#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/IMGUI/GUIEventRecord.h"

class ControlIDList;
class ScriptBehaviour;

// Runs the GUI code of the script behaviours that have a GUI callback (the owners), once for every
// queued input event and once per frame for drawing: first a layout pass for the owners that use
// automatic layout, then the event itself, front to back for input (stopping at the first owner that
// uses it) and back to front for drawing; owners without automatic layout run before all others.
// Keeps the keyboard focus and the mouse-used flag between events and moves the focus with Tab and
// Shift-Tab. One instance from engine initialisation to shutdown. Main thread only.
// The procedural-material area describes this same step as an immediate-mode GUI manager of its own
// (listener entries, a pooled call list, GUI windows fitted into the passes, a modal authorization
// dialog, the input manager's flag cleared at repaint). The GUI area's description of its dispatcher
// owns the step and holds: one dispatcher, built as the GUI area gives it, serves both.
class GUIDispatcher
{
public:
    GUIDispatcher();
    ~GUIDispatcher();
    GUIDispatcher(const GUIDispatcher&) = delete;
    GUIDispatcher& operator=(const GUIDispatcher&) = delete;

    // The owners in registration order; a behaviour joins it (ScriptBehaviour::SetGUIList) while it
    // is in its managers.
    BehaviourListNode& GetOwners() { return m_Owners; }
    size_t GetOwnerCount() const;

    // Sends every queued event but mouse moves through a pass and removes the ones a control used.
    void DispatchQueuedEvents();
    // The drawing pass: the newest event seen, as a repaint.
    void Repaint();
    // One event's pass; the event's type is 12 (used) afterwards when a control used it.
    void DoGUIEvent(GUIEventRecord& event, bool input);

    bool GetMouseUsedLastEvent() const { return m_MouseUsedLastEvent; }
    int32_t GetSavedKeyboardControl() const { return m_SavedKeyboardControl; }
    const GUIEventRecord& GetLastEvent() const { return m_LastEvent; }

private:
    struct PassEntry
    {
        int32_t depth;
        int32_t owner; // instance ID: an owner an earlier owner destroyed is skipped
    };

    BehaviourListNode m_Owners;
    bool m_MouseUsedLastEvent = false;
    std::vector<PassEntry> m_PassList;
    GUIEventRecord m_LastEvent;
    int32_t m_SavedKeyboardControl = 0;
};

// Also creates the GUI state, installs the owner list and routes the input layer's mouse events from
// touches into the GUI event queue.
void CreateGUIDispatcher();
void DestroyGUIDispatcher();
GUIDispatcher* GetGUIDispatcher();

// One owner's GUI callback as one pass: the clip stack and owner pass around the script side's
// BeginGUI, the callback and EndGUI (or EndGUIFromException when the callback throws; an exception
// that is not the GUI's early exit is logged against the behaviour). Whether the event ended used.
bool DoGUI(ScriptBehaviour& behaviour, int32_t layoutMode, int32_t skinMode);
// The owner's control-ID list, made on first request and freed with the behaviour.
ControlIDList& GetOwnerControlIDs(ScriptBehaviour& behaviour);

// Puts the GUI's steps into the player loop (dispatcher creation and destruction, the queued events,
// the mouse-used flag for the scripts' mouse messages, the repaint, the queue's end-of-frame clear).
void InstallGUIHooks();
void RemoveGUIHooks();
