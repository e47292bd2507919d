/*
 * Runs the per-frame UI input loop, guards the selection and orders raycast hits. OnEnable claims
 * a process-wide active slot if it is empty, and Update returns at once in a system that does not
 * hold it. The holder ticks its modules, picks one and lets it process input; the list it works
 * from is filled by RefreshModules, not by Update or OnEnable, so that must run before a module
 * can be chosen. Selection changes go through one guarded function, and RaycastAll sorts by
 * CompareRaycastResults. OnDisable gives up the current module and the slot.
 */
#include "Scripts/UI/EventSystem.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/BaseEventInfo.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/InputModuleBase.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/RaycasterBase.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// A function-local static is built on first use, so the slot does not depend on static
// initialization order across files. It is a Ref, so the active system is held until the slot is
// changed or cleared.
scripting::Ref<EventSystem>& EventSystemActiveSlot()
{
    static scripting::Ref<EventSystem> s_Active;
    return s_Active;
}

// Uses the engine's equality, which also counts a destroyed object as null; a plain test of the
// Ref tells only whether it points at something.
bool EventSystemIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

// Compares instead of subtracting, because a difference can overflow: 1 minus INT32_MIN does not
// fit in an int32_t. Callers swap the arguments to get descending order.
template<class T>
int32_t EventSystemThreeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The name of a possibly missing or destroyed object, for messages.
std::string EventSystemNameOf(const scripting::Ref<GameObject>& gameObject)
{
    return EventSystemIsNull(gameObject) ? std::string("null") : gameObject->get_name();
}
} // namespace

EventSystem::EventSystem() : m_SystemInputModules(InputModuleList::New()) {}

// OnDestroy nulls the shared record, so this body has work to do only when the system is freed
// without OnDestroy having run.
EventSystem::~EventSystem()
{
    if (m_SharedEventInfo)
        m_SharedEventInfo->ForgetEventSystem();
}

scripting::Ref<EventSystem> EventSystem::GetActiveSystem()
{
    return EventSystemActiveSlot();
}

// Replaces the holder without notifying either system. Passing null leaves no active system, and
// Update then returns early in all of them.
void EventSystem::SetActiveSystem(const scripting::Ref<EventSystem>& eventSystem)
{
    EventSystemActiveSlot() = eventSystem;
}

// Leaves m_CurrentInputModule alone, so a module dropped from the list stays current until another
// one is chosen or the system is disabled.
void EventSystem::RefreshModules()
{
    m_SystemInputModules->Clear();
    GetComponents<InputModuleBase>(m_SystemInputModules);
    // Walks backwards so that a removal shifts only entries already visited. With three modules
    // and the middle one inactive, index 2 is checked first, then removing index 1 moves that
    // entry down, and index 0 is still to come.
    for (int32_t i = m_SystemInputModules->Count() - 1; i >= 0; --i)
    {
        scripting::Ref<InputModuleBase> module = m_SystemInputModules->Get(i);
        if (!module || module->IsDestroyed() || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

void EventSystem::SetSelectedGameObject(const scripting::Ref<GameObject>& selected, const scripting::Ref<BaseEventInfo>& eventInfo)
{
    // Checked before the equality test, so a nested call from a select or deselect handler logs
    // the error even when it names the object already selected.
    if (m_SelectionGuard)
    {
        Debug::LogError(scripting::Value("Cannot select " + EventSystemNameOf(selected) + " while a selection change is under way."),
                        scripting::Ref<Object>(this));
        return;
    }
    m_SelectionGuard = true;
    // Selecting the current object again sends no events; the guard has to be released on this
    // path too, or later selections would be refused.
    if (Object::OperatorEqual(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    // During this dispatch GetSelectedGameObject still returns the old object; the field changes
    // between the two dispatches, so select handlers see the new one.
    EventDispatch::Dispatch<DeselectReceiver>(m_CurrentSelected, eventInfo, EventDispatch::DeselectFunction());
    m_CurrentSelected = selected;
    EventDispatch::Dispatch<SelectReceiver>(m_CurrentSelected, eventInfo, EventDispatch::SelectFunction());
    m_SelectionGuard = false;
}

void EventSystem::SetSelectedGameObject(const scripting::Ref<GameObject>& selected)
{
    SetSelectedGameObject(selected, GetSharedEventInfo());
}

scripting::Ref<BaseEventInfo> EventSystem::GetSharedEventInfo()
{
    if (!m_SharedEventInfo)
        m_SharedEventInfo = scripting::MakeRef<BaseEventInfo>(scripting::Ref<EventSystem>(this));
    return m_SharedEventInfo;
}

// Compares key by key and stops at the first difference. Camera depth, priorities, layer, order
// and depth put the larger value first; distance and index put the smaller first. For two hits of
// one raycaster on layers 0 and 2, EventSystemThreeWay(2, 0) gives 1, so the layer 2 hit leads. If
// only distance differs, 3 against 7 gives -1 and the nearer hit leads.
int32_t EventSystem::CompareRaycastResults(const RaycastResultInfo& a, const RaycastResultInfo& b)
{
    // Hits of one raycaster share its camera and priorities, so those keys matter only between
    // different raycasters.
    if (Object::OperatorNotEqual(a.raycaster, b.raycaster))
    {
        scripting::Ref<Camera> cameraA = a.raycaster ? a.raycaster->GetEventCamera() : nullptr;
        scripting::Ref<Camera> cameraB = b.raycaster ? b.raycaster->GetEventCamera() : nullptr;
        // Depth counts only when both cameras exist; otherwise, or at equal depth, the raycaster
        // priorities decide.
        if (!EventSystemIsNull(cameraA) && !EventSystemIsNull(cameraB))
        {
            const float depthA = cameraA->get_depth();
            const float depthB = cameraB->get_depth();
            if (depthA != depthB)
                return depthA < depthB ? 1 : -1;
        }
        // A result whose raycaster is gone ranks with the base's lowest priorities.
        const int32_t sortA = a.raycaster ? a.raycaster->get_sortOrderPriority() : INT32_MIN;
        const int32_t sortB = b.raycaster ? b.raycaster->get_sortOrderPriority() : INT32_MIN;
        if (sortA != sortB)
            return EventSystemThreeWay(sortB, sortA);
        const int32_t renderA = a.raycaster ? a.raycaster->get_renderOrderPriority() : INT32_MIN;
        const int32_t renderB = b.raycaster ? b.raycaster->get_renderOrderPriority() : INT32_MIN;
        if (renderA != renderB)
            return EventSystemThreeWay(renderB, renderA);
    }
    if (a.sortingLayer != b.sortingLayer)
        return EventSystemThreeWay(b.sortingLayer, a.sortingLayer);
    if (a.sortingOrder != b.sortingOrder)
        return EventSystemThreeWay(b.sortingOrder, a.sortingOrder);
    if (a.depth != b.depth)
        return EventSystemThreeWay(b.depth, a.depth);
    if (a.distance != b.distance)
        return EventSystemThreeWay(a.distance, b.distance);
    return EventSystemThreeWay(a.index, b.index);
}

// Raycasters append to the caller's list in registry order, and sorting waits until all have run
// because the comparison mixes hits from different raycasters.
void EventSystem::RaycastAll(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results)
{
    results->Clear();
    const scripting::Ref<RaycasterList>& raycasters = RaycasterRegistry::GetRaycasters();
    for (int32_t i = 0; i < raycasters->Count(); ++i)
    {
        scripting::Ref<RaycasterBase> raycaster = raycasters->Get(i);
        if (EventSystemIsNull(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventInfo, results);
    }
    // A stable merge sort: an ordering that a raycaster's own answers make inconsistent can misplace
    // results but never walks outside the list.
    std::vector<RaycastResultInfo>& items = results->Items();
    // The predicate turns the three-way result into a strict less-than, false for equal hits as
    // the sort requires. Hits that compare equal keep the order in which they were appended.
    std::stable_sort(items.begin(), items.end(),
                     [](const RaycastResultInfo& a, const RaycastResultInfo& b) { return CompareRaycastResults(a, b) < 0; });
}

bool EventSystem::IsPointerOverObject(int32_t pointerId)
{
    if (!m_CurrentInputModule)
        return false;
    return m_CurrentInputModule->IsPointerOverObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIComponentBase::OnEnable();
    // The first system enabled wins; one enabled later stays idle until the slot is empty and it
    // is enabled again, or until SetActiveSystem names it.
    if (!EventSystemActiveSlot())
        EventSystemActiveSlot() = scripting::Ref<EventSystem>(this);
}

void EventSystem::OnDisable()
{
    if (m_CurrentInputModule)
    {
        m_CurrentInputModule->Deactivate();
        m_CurrentInputModule = nullptr;
    }
    // Clears the slot only if this system holds it, so disabling an idle system does not disturb
    // the active one. No successor is picked here.
    if (EventSystemActiveSlot() == this)
        EventSystemActiveSlot() = nullptr;
    UIComponentBase::OnDisable();
}

void EventSystem::OnDestroy()
{
    // The shared record and the modules point back at this system: letting go of them here is what
    // frees the two sides once the component is gone.
    if (m_SharedEventInfo)
        m_SharedEventInfo->ForgetEventSystem();
    m_SharedEventInfo = nullptr;
    m_SystemInputModules->Clear();
    m_CurrentInputModule = nullptr;
    UIComponentBase::OnDestroy();
}

// Count is read again on each pass, so the loop follows a list that shrinks or grows during a
// Tick.
void EventSystem::TickModules()
{
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        scripting::Ref<InputModuleBase> module = m_SystemInputModules->Get(i);
        if (!EventSystemIsNull(module))
            module->Tick();
    }
}

void EventSystem::Update()
{
    if (EventSystemActiveSlot() != this)
        return;
    // All modules tick before the choice, so the activation questions below are asked after this
    // frame's Tick.
    TickModules();

    bool changedModule = false;
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        scripting::Ref<InputModuleBase> module = m_SystemInputModules->Get(i);
        // The first supported module that wants activation wins, by list order. If it is already
        // current nothing is switched, and if none wants activation the current one stays.
        if (module->IsSupported() && module->WantsActivation())
        {
            if (m_CurrentInputModule != module)
            {
                SwitchInputModule(module);
                changedModule = true;
            }
            break;
        }
    }
    // With no current module, the first supported one is taken even though it did not ask for
    // activation.
    if (!m_CurrentInputModule)
    {
        for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
        {
            scripting::Ref<InputModuleBase> module = m_SystemInputModules->Get(i);
            if (module->IsSupported())
            {
                SwitchInputModule(module);
                changedModule = true;
                break;
            }
        }
    }
    // A module switched to in this frame does not process until the next Update.
    if (!changedModule && m_CurrentInputModule)
        m_CurrentInputModule->Process();
}

// The old module is deactivated before the new one is activated, and the field changes last, so
// GetCurrentInputModule still returns the old module during both calls. Null is accepted and
// leaves no current module.
void EventSystem::SwitchInputModule(const scripting::Ref<InputModuleBase>& module)
{
    if (module == m_CurrentInputModule)
        return;
    if (m_CurrentInputModule)
        m_CurrentInputModule->Deactivate();
    if (module)
        module->Activate();
    m_CurrentInputModule = module;
}

std::string EventSystem::Describe()
{
    std::string text = "Selected: " + (EventSystemIsNull(m_CurrentSelected) ? std::string() : m_CurrentSelected->get_name()) + "\n\n\n";
    text += m_CurrentInputModule ? m_CurrentInputModule->Describe() : std::string("No module");
    return text;
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::EventSystem, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "EventSystem")
{
    using QuarnEngine::UI::EventSystem;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Event System");
    // Registered as private to scripts although the C++ member is public. The former name lets
    // data saved under m_Selected load into this field.
    c.Field("m_FirstSelected", &EventSystem::m_FirstSelected, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Selected");
    c.Field("m_SendNavigationEvents", &EventSystem::m_SendNavigationEvents, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_DragThreshold", &EventSystem::m_DragThreshold, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Method<&EventSystem::OnEnable>("OnEnable");
    c.Method<&EventSystem::OnDisable>("OnDisable");
    c.Method<&EventSystem::OnDestroy>("OnDestroy");
    c.Method<&EventSystem::Update>("Update");
    c.Method<&EventSystem::GetActiveSystem>("GetActiveSystem");
    c.Method<&EventSystem::SetActiveSystem>("SetActiveSystem");
    c.Method<&EventSystem::GetSendNavigationEvents>("GetSendNavigationEvents");
    c.Method<&EventSystem::SetSendNavigationEvents>("SetSendNavigationEvents");
    c.Method<&EventSystem::GetDragThreshold>("GetDragThreshold");
    c.Method<&EventSystem::SetDragThreshold>("SetDragThreshold");
    c.Method<&EventSystem::GetCurrentInputModule>("GetCurrentInputModule");
    c.Method<&EventSystem::GetFirstSelectedGameObject>("GetFirstSelectedGameObject");
    c.Method<&EventSystem::SetFirstSelectedGameObject>("SetFirstSelectedGameObject");
    c.Method<&EventSystem::GetSelectedGameObject>("GetSelectedGameObject");
    c.Property<&EventSystem::get_lastSelectedGameObject>("lastSelectedGameObject");
    c.Method<&EventSystem::IsSelecting>("IsSelecting");
    c.Method<&EventSystem::RefreshModules>("RefreshModules");
    // The casts pick one overload each, since the address of an overloaded function is ambiguous
    // as a template argument. Both share one script name and differ by parameters.
    c.Method<static_cast<void (EventSystem::*)(const scripting::Ref<QuarnEngine::GameObject>&, const scripting::Ref<QuarnEngine::UI::BaseEventInfo>&)>(
        &EventSystem::SetSelectedGameObject)>("SetSelectedGameObject");
    c.Method<static_cast<void (EventSystem::*)(const scripting::Ref<QuarnEngine::GameObject>&)>(&EventSystem::SetSelectedGameObject)>(
        "SetSelectedGameObject");
    c.Method<&EventSystem::GetSharedEventInfo>("GetSharedEventInfo");
    c.Method<&EventSystem::IsPointerOverObject>("IsPointerOverObject");
    c.Method<&EventSystem::TickModules>("TickModules");
    c.Method<&EventSystem::SwitchInputModule>("SwitchInputModule");
    c.Method<&EventSystem::Describe>("Describe");
}
