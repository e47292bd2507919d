/*
 * Runs the scripts' GUI callbacks for queued input events and for repaints. The player loop enters
 * through the hooks at the end, which forward to one global dispatcher; it walks a linked list of
 * script behaviours and runs each through DoGUI, which brackets the script call with clip and
 * owner state. Owners that use layout get a layout pass first, which also yields the depth that
 * orders them for the real event. Keyboard focus and the mouse-used flag live in the shared GUI
 * state during a pass and are saved in the dispatcher between passes. Script code may destroy
 * owners at any point, so they are remembered by instance ID and looked up again before use.
 */
#include "Runtime/GUIDispatch/GUIDispatcher.h"

#include <algorithm>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/IMGUI/GUIGlobalState.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"

namespace
{
GUIDispatcher* g_GUIDispatcher = nullptr;

constexpr uint16_t kGUITabCharacter = 9;
constexpr uint16_t kGUIBackTabCharacter = 25;
constexpr int32_t kGUIShiftModifier = 1;

// The script side's entries of a pass, on QuarnEngine.GUIUtility.
struct GUIScriptEntries
{
    bool lookedUp = false;
    const scripting::ScriptMethod* beginGUI = nullptr;
    const scripting::ScriptMethod* endGUI = nullptr;
    const scripting::ScriptMethod* endGUIFromException = nullptr;
};
GUIScriptEntries g_GUIScriptEntries;

const GUIScriptEntries& GUIEntries()
{
    if (!g_GUIScriptEntries.lookedUp)
    {
        // Set before the search, so a missing class or method is not searched for again on every
        // pass. The entries that were not found stay null, and DoGUI skips those calls.
        g_GUIScriptEntries.lookedUp = true;
        if (const scripting::ScriptClass* utility = scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", "GUIUtility"))
        {
            g_GUIScriptEntries.beginGUI = utility->FindMethod("BeginGUI", 3);
            g_GUIScriptEntries.endGUI = utility->FindMethod("EndGUI", 1);
            g_GUIScriptEntries.endGUIFromException = utility->FindMethod("EndGUIFromException", 1);
        }
    }
    return g_GUIScriptEntries;
}

// Counterpart of the allocation in GetOwnerControlIDs: the behaviour stores its owner data as
// void*, so the cast has to name the type that was created there.
void GUIDeleteOwnerData(void* data) { delete static_cast<ControlIDList*>(data); }

ScriptBehaviour* GUIOwnerOf(BehaviourListNode& node) { return dynamic_cast<ScriptBehaviour*>(node.behaviour); }

// Fetches the global state afresh and tolerates a missing state or event, because it is asked
// after script code has run.
bool GUIEventUsed()
{
    const GUIGlobalState* state = GetGUIGlobalState();
    return state != nullptr && state->currentEvent != nullptr && state->currentEvent->type == kGUIEventUsed;
}

// Mouse events the input layer makes from touches join the queue.
void GUIQueueEmulatedMouseEvent(const EmulatedMouseEvent& mouse, void*)
{
    GUIEventRecord event;
    event.type = mouse.kind;
    event.mousePosition[0] = mouse.position.x;
    event.mousePosition[1] = mouse.position.y;
    event.delta[0] = mouse.delta.x;
    event.delta[1] = mouse.delta.y;
    event.button = mouse.button;
    event.pressure = mouse.pressure;
    event.clickCount = mouse.clickCount;
    GetGUIEventManager().QueueEvent(event);
}

void GUIHookProcessInputEvents()
{
    // The hooks can be called while no dispatcher exists, before creation or after destruction,
    // and then do nothing.
    if (g_GUIDispatcher != nullptr)
        g_GUIDispatcher->DispatchQueuedEvents();
}

bool GUIHookUsedMouse() { return g_GUIDispatcher != nullptr && g_GUIDispatcher->GetMouseUsedLastEvent(); }

void GUIHookRepaint()
{
    if (g_GUIDispatcher != nullptr)
        g_GUIDispatcher->Repaint();
}

void GUIHookClearEventQueue()
{
    if (GUIEventManager* queue = GetGUIEventManagerPtr())
        queue->Clear();
}
} // namespace

// Creates the behaviour's control ID list on first request and returns the same list afterwards,
// so the IDs persist from one pass to the next. The deleter is registered before the data is
// attached, so the data never exists without a way to free it.
ControlIDList& GetOwnerControlIDs(ScriptBehaviour& behaviour)
{
    if (behaviour.GetGUIOwnerData() == nullptr)
    {
        ScriptBehaviour::SetGUIOwnerDataDeleter(&GUIDeleteOwnerData);
        behaviour.SetGUIOwnerData(new ControlIDList());
    }
    return *static_cast<ControlIDList*>(behaviour.GetGUIOwnerData());
}

// Runs one behaviour's GUI callback for the current event and answers true only if the pass ended
// normally and left the event marked used. The caller must have set the current event, since it is
// dereferenced here without a check.
bool DoGUI(ScriptBehaviour& behaviour, int32_t layoutMode, int32_t skinMode)
{
    GUIGlobalState* state = GetGUIGlobalState();
    if (state == nullptr || behaviour.GetInstance() == nullptr || behaviour.GetMethod(kScriptMethodOnGUI) == nullptr)
        return false;
    // Copied now because the delayed start below may destroy the behaviour, after which its own ID
    // could no longer be read.
    const int32_t instanceID = behaviour.GetInstanceID();
    if (!behaviour.DidStart())
    {
        behaviour.CallDelayedStart();
        // The map lookup by ID comes first and compares addresses only; GetInstance is reached
        // just when the behaviour is known to be still registered.
        if (InstanceIDMapFind(instanceID) != &behaviour || behaviour.GetInstance() == nullptr)
            return false;
    }
    // The script instance and the method stay alive through the call, whatever the callback destroys.
    const scripting::Ref<scripting::ScriptObject> instance(behaviour.GetInstance());
    const scripting::ScriptMethod* onGUI = behaviour.GetMethod(kScriptMethodOnGUI);
    const GUIScriptEntries& entries = GUIEntries();

    state->clip.BeginOnGUI(*state->currentEvent);
    BeginOwnerPass(&GetOwnerControlIDs(behaviour));
    std::exception_ptr exception;
    if (entries.beginGUI != nullptr)
    {
        scripting::Value arguments[] = {scripting::Value(skinMode), scripting::Value(instanceID), scripting::Value(layoutMode)};
        entries.beginGUI->TryInvoke(nullptr, arguments, 3, exception);
    }
    // If BeginGUI threw, the callback is skipped and its exception takes the same path as one
    // thrown by the callback.
    if (!exception)
        onGUI->TryInvoke(instance.Get(), nullptr, 0, exception);
    if (exception)
    {
        // The callback may have stopped with clips still open, so the clip state is cleared
        // outright instead of being closed by EndOnGUI as in a normal pass.
        state->clip.Clear();
        EndOwnerPass();
        bool exitedEarly = false;
        if (entries.endGUIFromException != nullptr)
        {
            scripting::Value arguments[] = {scripting::Value(ScriptExceptionObject(exception))};
            std::exception_ptr thrown;
            const scripting::Value answer = entries.endGUIFromException->TryInvoke(nullptr, arguments, 1, thrown);
            // Only a Boolean true from a call that did not throw counts as a deliberate exit. With
            // the method missing, a throw or another kind of value, the original exception is
            // logged.
            exitedEarly = !thrown && answer.GetKind() == scripting::ValueKind::Boolean && answer.GetBoolean();
        }
        // A pass cut short uses nothing, whether it left the GUI on purpose or failed. The dispatcher's
        // account has an early exit answer whether the event was used; the script behaviour's GUI call,
        // which owns this step, answers false, and that holds.
        if (!exitedEarly)
            LogScriptException(exception, instanceID);
        return false;
    }
    if (entries.endGUI != nullptr)
    {
        scripting::Value arguments[] = {scripting::Value(layoutMode)};
        std::exception_ptr thrown;
        entries.endGUI->TryInvoke(nullptr, arguments, 1, thrown);
        // An exception from EndGUI is only logged; the pass is still closed normally and still
        // reports whether the event was used.
        if (thrown)
            LogScriptException(thrown, instanceID);
    }
    EndOwnerPass();
    state->clip.EndOnGUI(*state->currentEvent);
    return GUIEventUsed();
}

GUIDispatcher::GUIDispatcher()
{
    // The list is a ring with m_Owners as its sentinel: it is empty when the sentinel points at
    // itself, and no link is ever null.
    m_Owners.prev = m_Owners.next = &m_Owners;
    ScriptBehaviour::SetGUIList(&m_Owners);
}

GUIDispatcher::~GUIDispatcher()
{
    // The shared list pointer is withdrawn only if it still points here, so a list set by someone
    // else stays. The remaining nodes are then unlinked, or they would keep pointing at a
    // destroyed sentinel.
    if (ScriptBehaviour::GetGUIList() == &m_Owners)
        ScriptBehaviour::SetGUIList(nullptr);
    while (m_Owners.next != &m_Owners)
        m_Owners.next->Unlink();
}

size_t GUIDispatcher::GetOwnerCount() const
{
    size_t count = 0;
    for (const BehaviourListNode* node = m_Owners.next; node != &m_Owners; node = node->next)
        ++count;
    return count;
}

void GUIDispatcher::DispatchQueuedEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    // Remembers the newest event before any script runs, so that Repaint can reuse its mouse
    // position. With an empty queue the previous one is kept.
    if (queue.GetCount() != 0)
        m_LastEvent = queue.GetEvent(queue.GetCount() - 1);
    std::vector<size_t> used;
    // The count is read again on each round, so events that GUI code queues during the loop are
    // dispatched in the same call. Each event is copied, as the queue may change while scripts
    // run.
    for (size_t i = 0; i < queue.GetCount(); ++i)
    {
        GUIEventRecord event(queue.GetEvent(i));
        // Mouse moves are not dispatched to the owners and stay in the queue.
        if (event.type == kGUIEventMouseMove)
            continue;
        DoGUIEvent(event, true);
        if (event.type == kGUIEventUsed)
            used.push_back(i);
    }
    // Removal runs from the back so that the remaining indices stay right. With used = {1, 3},
    // removing 3 first leaves 1 valid; removing 1 first would shift the other event to index 2.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue.RemoveEvent(*it);
}

void GUIDispatcher::Repaint()
{
    // Works on a copy, so the remembered event keeps its own type.
    GUIEventRecord event(m_LastEvent);
    event.type = kGUIEventRepaint;
    DoGUIEvent(event, false);
}

// Runs one event over all owners: first those without layout, then a layout pass that sorts the
// rest by depth, then the event itself for the sorted ones. On return event.type holds the type
// the pass left behind, which DispatchQueuedEvents compares with kGUIEventUsed.
void GUIDispatcher::DoGUIEvent(GUIEventRecord& event, bool input)
{
    if (GetGUIGlobalState() == nullptr)
        CreateGUIGlobalState();
    SetEvent(event);
    GUIGlobalState& state = *GetGUIGlobalState();
    state.keyboardControl = m_SavedKeyboardControl;
    // A user-authorization dialog, while shown, would be the pass's only owner; nothing in this player
    // asks the user for an authorization, so no dialog is ever shown and every pass serves the owners.
    if (m_Owners.next == &m_Owners)
    {
        m_SavedKeyboardControl = state.keyboardControl;
        m_MouseUsedLastEvent = false;
        return;
    }
    // Kept aside because the layout pass overwrites the type and scripts may change it; the steps
    // below need the type the event came with.
    const int32_t type = state.currentEvent->type;
    int tabDirection = 0;
    // The character only decides that this is a tab key; the direction comes from the Shift bit.
    // Modifiers 1 or 3 contain that bit and give -1, modifiers 0 or 2 give 1.
    if (type == kGUIEventKeyDown && (state.currentEvent->character == kGUITabCharacter || state.currentEvent->character == kGUIBackTabCharacter))
        tabDirection = (state.currentEvent->modifiers & kGUIShiftModifier) != 0 ? -1 : 1;

    // The walk takes the list aside and puts each owner back before running it, so GUI code that adds or
    // removes owners changes only the dispatcher's own list, never the walk.
    std::vector<int32_t> layoutOwners;
    bool used = false;
    BehaviourListNode pending;
    pending.prev = pending.next = &pending;
    // Splices the whole ring onto the local sentinel and leaves m_Owners empty. This relies on the
    // early return for an empty list: with no owners, pending would be linked to m_Owners itself.
    pending.next = m_Owners.next;
    pending.prev = m_Owners.prev;
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    m_Owners.prev = m_Owners.next = &m_Owners;
    while (pending.next != &pending)
    {
        BehaviourListNode* node = pending.next;
        // The node moves to the tail of the dispatcher's list before its script runs, so the order
        // is kept and an owner that destroys itself is not touched again by the loop.
        node->Unlink();
        node->InsertBefore(m_Owners);
        ScriptBehaviour* owner = GUIOwnerOf(*node);
        if (owner == nullptr)
            continue;
        if (owner->GetUseGUILayout())
            layoutOwners.push_back(owner->GetInstanceID());
        else if (!used)
            used = DoGUI(*owner, 0, 0);
    }

    m_PassList.clear();
    if (!layoutOwners.empty())
    {
        state.currentEvent->type = kGUIEventLayout;
        for (int32_t id : layoutOwners)
        {
            auto* owner = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(id));
            if (owner == nullptr)
                continue;
            DoGUI(*owner, 1, 0);
            // The depth is read right after the owner's layout call, since the next owner's call
            // may change the shared value.
            m_PassList.push_back({GetGUIGlobalState()->depth, id});
        }
        // Lowest depth first; the stable sort keeps owners of equal depth in list order.
        std::stable_sort(m_PassList.begin(), m_PassList.end(), [](const PassEntry& a, const PassEntry& b) { return a.depth < b.depth; });
        GetGUIGlobalState()->currentEvent->type = type;
    }

    GUIGlobalState& after = *GetGUIGlobalState();
    if (!input)
    {
        after.mouseUsed = false;
        m_MouseUsedLastEvent = false;
        // Repaint goes from the highest depth to the lowest, so the lowest is drawn last and ends
        // up on top. Depths 0, 2, 5 are painted as 5, 2, 0, whereas input is offered as 0, 2, 5,
        // so the topmost owner gets it first.
        for (auto it = m_PassList.rbegin(); it != m_PassList.rend(); ++it)
            if (auto* owner = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(it->owner)))
                DoGUI(*owner, 1, 0);
    }
    else
    {
        // The flag carries over from the previous event, so a drag after a used mouse press still
        // counts as used; a repaint resets it.
        after.mouseUsed = m_MouseUsedLastEvent;
        if (!used)
        {
            for (const PassEntry& entry : m_PassList)
            {
                auto* owner = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(entry.owner));
                if (owner != nullptr && DoGUI(*owner, 1, 0))
                {
                    used = true;
                    break;
                }
            }
        }
        // A press that no owner used takes the keyboard focus away from whatever control had it.
        if (type == kGUIEventMouseDown && !used)
            after.keyboardControl = 0;
        if ((type == kGUIEventMouseDown || type == kGUIEventMouseUp) && used)
            after.mouseUsed = true;
    }

    // A tab that no owner used moves the focus through the control lists of the layout owners, in
    // depth order. This happens before the focus is saved below, so a change made to the shared
    // state survives into the next pass.
    if (tabDirection != 0 && !used && !m_PassList.empty())
    {
        std::vector<ControlIDList*> lists;
        for (const PassEntry& entry : m_PassList)
            if (auto* owner = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(entry.owner)))
                lists.push_back(&GetOwnerControlIDs(*owner));
        CycleKeyboardFocus(lists, tabDirection > 0);
    }
    m_SavedKeyboardControl = after.keyboardControl;
    m_MouseUsedLastEvent = after.mouseUsed;
    event.type = after.currentEvent->type;
}

void CreateGUIDispatcher()
{
    if (g_GUIDispatcher != nullptr)
        return;
    g_GUIDispatcher = new GUIDispatcher();
    CreateGUIGlobalState();
    // Forgets methods found for an earlier dispatcher, so the next pass looks them up again.
    g_GUIScriptEntries = GUIScriptEntries();
    SetEmulatedMouseEventSink(&GUIQueueEmulatedMouseEvent, nullptr);
}

void DestroyGUIDispatcher()
{
    if (g_GUIDispatcher == nullptr)
        return;
    // The sink goes first, so no touch-made mouse event is queued during the teardown. The global
    // pointer is set to null after the delete, which turns later hook calls into no-ops.
    SetEmulatedMouseEventSink(nullptr, nullptr);
    DestroyGUIGlobalState();
    delete g_GUIDispatcher;
    g_GUIDispatcher = nullptr;
    g_GUIScriptEntries = GUIScriptEntries();
}

GUIDispatcher* GetGUIDispatcher() { return g_GUIDispatcher; }

void InstallGUIHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.createGUIManager = &CreateGUIDispatcher;
    hooks.destroyGUIManager = &DestroyGUIDispatcher;
    hooks.guiProcessInputEvents = &GUIHookProcessInputEvents;
    hooks.guiUsedMouse = &GUIHookUsedMouse;
    hooks.guiRepaint = &GUIHookRepaint;
    hooks.guiClearEventQueue = &GUIHookClearEventQueue;
}

void RemoveGUIHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Each hook is cleared only while it still holds this file's function, so a replacement
    // installed by other code is left in place.
    if (hooks.createGUIManager == &CreateGUIDispatcher)
        hooks.createGUIManager = nullptr;
    if (hooks.destroyGUIManager == &DestroyGUIDispatcher)
        hooks.destroyGUIManager = nullptr;
    if (hooks.guiProcessInputEvents == &GUIHookProcessInputEvents)
        hooks.guiProcessInputEvents = nullptr;
    if (hooks.guiUsedMouse == &GUIHookUsedMouse)
        hooks.guiUsedMouse = nullptr;
    if (hooks.guiRepaint == &GUIHookRepaint)
        hooks.guiRepaint = nullptr;
    if (hooks.guiClearEventQueue == &GUIHookClearEventQueue)
        hooks.guiClearEventQueue = nullptr;
}
