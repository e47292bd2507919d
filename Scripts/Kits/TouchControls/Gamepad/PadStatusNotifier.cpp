/*
 * Shows short on-screen notices when a gamepad connects, becomes active or leaves its slot, using
 * a pool of reusable notice objects. OnEnable fills the pool from a template and then subscribes
 * to the gamepad manager's events. The handlers format a text and pass it to ShowNotification,
 * which picks one notice, restarts it and re-sorts the pool. Update ages the shown notices, and a
 * notice shrinks and hides itself when its time is up. OnDisable takes the handlers off again, so
 * the two calls belong together.
 */
#include "Scripts/Kits/TouchControls/Gamepad/PadStatusNotifier.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Text.h"

namespace Ruskel2
{
namespace
{
// Callers rely on false for a null pointer as well: OnEnable, Update and ShowNotification pass
// list entries here that may be null.
bool NoticeLive(QuarnEngine::Object* object) { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(object)); }

} // namespace

// Notices

PadStatusNotice::PadStatusNotice() = default;
PadStatusNotice::~PadStatusNotice() = default;

// Restarts the notice with a new text and a full display time. The scale is left alone, so a
// notice that ran out still has scale 0 and gets its size back at the next Tick. text is required,
// icon is optional.
void PadStatusNotice::Show(const std::string& message, const scripting::Ref<QuarnEngine::Sprite>& sprite,
                           const scripting::Ref<QuarnEngine::Transform>& container, float time)
{
    scripting::Ref<QuarnEngine::Transform> own = get_transform();
    if (dynamic_cast<QuarnEngine::RectTransform*>(own.Get()) == nullptr)
        throw System::InvalidCastException("A gamepad notice needs a rect transform.");
    own->SetParent(container, false);
    own->SetSiblingIndex(0);
    get_gameObject()->SetActive(true);
    displayTime = time;
    elapsed = 0.0f;
    if (!text)
        throw System::NullReferenceException("");
    text->SetText(message);
    if (icon)
    {
        icon->set_enabled(static_cast<bool>(sprite));
        if (sprite)
            icon->SetSprite(sprite);
    }
}

void PadStatusNotice::Hide() { get_gameObject()->SetActive(false); }

bool PadStatusNotice::IsShown() { return get_gameObject()->get_activeSelf(); }

void PadStatusNotice::Tick(float dt)
{
    if (!IsShown())
        return;
    elapsed += dt;
    // A time of 0, or one that is not a number, is over at once: by the comparison alone a NaN time
    // would never end, and the division in UpdateVisual would give the notice a NaN scale.
    if (!(displayTime > 0.0f) || elapsed > displayTime)
        get_gameObject()->SetActive(false);
    UpdateVisual();
}

void PadStatusNotice::UpdateVisual()
{
    // Full size until the last eighth of the time, then a linear shrink. With displayTime 4,
    // elapsed 3 gives 0.25 * 8 = 2, clamped to 1; 3.75 gives 0.0625 * 8 = 0.5; from 4 on the
    // result is 0.
    const float scale = displayTime > 0.0f ? std::clamp((1.0f - elapsed / displayTime) * 8.0f, 0.0f, 1.0f) : 0.0f;
    get_transform()->set_localScale(QuarnEngine::Vector3(scale, scale, scale));
}

// Orders shown notices before hidden ones and newer before older: elapsed 2, hidden, 0.5 becomes
// 0.5, 2, hidden. Two hidden ones compare equal, so their leftover elapsed values do not matter.
int PadStatusNotice::Compare(PadStatusNotice* a, PadStatusNotice* b)
{
    if (!NoticeLive(a) || !NoticeLive(b))
        return 0;
    const bool aShown = a->IsShown();
    const bool bShown = b->IsShown();
    if (aShown != bShown)
        return aShown ? -1 : 1;
    if (!aShown)
        return 0;
    if (a->elapsed == b->elapsed)
        return 0;
    return a->elapsed < b->elapsed ? -1 : 1;
}

// The notifier

PadStatusNotifier::PadStatusNotifier()
    : items(scripting::List<scripting::Ref<PadStatusNotice>>::New()), textA(Texts::kPadNoticeTextA), textB(Texts::kPadNoticeTextB),
      textC(Texts::kPadNoticeTextC), textD(Texts::kPadNoticeTextD), textE(Texts::kPadNoticeTextE)
{
}

PadStatusNotifier::~PadStatusNotifier() = default;

void PadStatusNotifier::OnEnable()
{
    if (Internal::KitMath::IsInEditMode())
        return;
    maxNotifications = std::max(maxNotifications, 1);
    // Without a template the method stops before Subscribe, so this call connects no events.
    if (!NoticeLive(itemTemplate.Get()))
        return;
    itemTemplate->get_gameObject()->SetActive(false);
    if (!items)
        items = scripting::List<scripting::Ref<PadStatusNotice>>::New();
    // The list only grows here: lowering maxNotifications to 3 with five notices in place keeps
    // all five. The null entries added are filled by the loop below, while live notices from an
    // earlier enable are reused.
    while (items->Count() < maxNotifications)
        items->Add(nullptr);
    for (int32_t i = 0; i < items->Count(); ++i)
    {
        scripting::Ref<PadStatusNotice> item = (*items)[i];
        if (!NoticeLive(item.Get()))
        {
            item = QuarnEngine::Object::Instantiate(itemTemplate);
            items->Set(i, item);
        }
        if (!item)
            continue;
        item->Hide();
        item->get_transform()->SetParent(container, false);
    }
    // Comes last, so the pool is ready before the first event can ask for a notice.
    Subscribe(true);
}

void PadStatusNotifier::OnDisable()
{
    if (!Internal::KitMath::IsInEditMode())
        Subscribe(false);
}

void PadStatusNotifier::Subscribe(bool on)
{
    if (on)
    {
        // m_Connected doubles as the mark that all four handlers are on. A second call with true
        // stops here; otherwise the handlers would be added twice and the first set could no
        // longer be removed.
        if (m_Connected)
            return;
        m_Activated = GamepadManager::GamepadConnectionCallback::Bind<&PadStatusNotifier::OnActivated>(this);
        m_Connected = GamepadManager::GamepadConnectionCallback::Bind<&PadStatusNotifier::OnConnected>(this);
        m_Disconnected = GamepadManager::GamepadDisconnectionCallback::Bind<&PadStatusNotifier::OnDisconnected>(this);
        m_Deactivated = GamepadManager::GamepadDisconnectionCallback::Bind<&PadStatusNotifier::OnDeactivated>(this);
        GamepadManager::add_onGamepadActivated(m_Activated);
        GamepadManager::add_onGamepadConnected(m_Connected);
        GamepadManager::add_onGamepadDisconnected(m_Disconnected);
        GamepadManager::add_onGamepadDeactivated(m_Deactivated);
        return;
    }
    if (!m_Connected)
        return;
    GamepadManager::remove_onGamepadActivated(m_Activated);
    GamepadManager::remove_onGamepadConnected(m_Connected);
    GamepadManager::remove_onGamepadDisconnected(m_Disconnected);
    GamepadManager::remove_onGamepadDeactivated(m_Deactivated);
    // The handlers hold the notifier; dropping them leaves no cycle.
    m_Activated = m_Connected = nullptr;
    m_Disconnected = m_Deactivated = nullptr;
}

void PadStatusNotifier::Update()
{
    if (!items)
        return;
    const float dt = Internal::KitMath::GetClampedFrameTime();
    for (int32_t i = 0; i < items->Count(); ++i)
        if (PadStatusNotice* item = (*items)[i].Get(); NoticeLive(item))
            item->Tick(dt);
}

void PadStatusNotifier::ShowNotification(const std::string& message, const scripting::Ref<QuarnEngine::Sprite>& sprite)
{
    if (message.empty() || !items)
        return;
    PadStatusNotice* chosen = nullptr;
    // Takes the first hidden notice; if all are shown, the one shown longest gives way. With
    // elapsed 0.5, 2 and 1.2 the second is reused, and on a tie the earlier one in the list stays
    // chosen.
    for (int32_t i = 0; i < items->Count(); ++i)
    {
        PadStatusNotice* item = (*items)[i].Get();
        if (!NoticeLive(item))
            continue;
        if (!item->IsShown())
        {
            chosen = item;
            break;
        }
        if (chosen == nullptr || item->GetElapsed() > chosen->GetElapsed())
            chosen = item;
    }
    if (chosen == nullptr)
        return;
    // The notice may still be on screen; hiding it first makes the SetActive(true) in Show a real
    // change of state. The displayTime passed on is the notifier's own, so changing it affects
    // later notices, not those already running.
    chosen->Hide();
    chosen->Show(message, sprite, container, displayTime);
    // Sorted in a copy and written back slot by slot, so items stays the same list object with the
    // same notices. This changes the list order only; Show has already moved the chosen notice to
    // first place under the container.
    std::vector<scripting::Ref<PadStatusNotice>> sorted;
    for (int32_t i = 0; i < items->Count(); ++i)
        sorted.push_back((*items)[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const scripting::Ref<PadStatusNotice>& a, const scripting::Ref<PadStatusNotice>& b) {
        return PadStatusNotice::Compare(a.Get(), b.Get()) < 0;
    });
    for (int32_t i = 0; i < items->Count(); ++i)
        items->Set(i, sorted[static_cast<size_t>(i)]);
}

void PadStatusNotifier::OnConnected(GamepadManager::Gamepad* gamepad)
{
    // An empty layout name means the device's own name goes into textA; otherwise the layout name
    // goes into textB.
    const std::string layout = gamepad->GetLayoutName();
    if (layout.empty())
    {
        const scripting::Value arguments[1] = {scripting::Value(gamepad->GetDeviceName())};
        ShowNotification(scripting::FormatComposite(textA, arguments, 1), iconA);
    }
    else
    {
        const scripting::Value arguments[1] = {scripting::Value(layout)};
        ShowNotification(scripting::FormatComposite(textB, arguments, 1), iconB);
    }
}

void PadStatusNotifier::OnActivated(GamepadManager::Gamepad* gamepad)
{
    // The text gets the layout name as argument 0 and the slot index as argument 1, exactly as
    // GetSlotIndex reports it.
    const scripting::Value arguments[2] = {scripting::Value(gamepad->GetLayoutName()), scripting::Value(gamepad->GetSlotIndex())};
    ShowNotification(scripting::FormatComposite(textC, arguments, 2), iconC);
}

void PadStatusNotifier::OnDeactivated(GamepadManager::Gamepad* gamepad, GamepadDisconnectionReason)
{
    const scripting::Value arguments[2] = {scripting::Value(gamepad->GetLayoutName()), scripting::Value(gamepad->GetSlotIndex())};
    // The leave notice shows the fifth icon; iconD, like textE, belongs to no notice.
    ShowNotification(scripting::FormatComposite(textD, arguments, 2), iconE);
}

// A lost device is told by the slot notice that comes with it.
void PadStatusNotifier::OnDisconnected(GamepadManager::Gamepad*, GamepadDisconnectionReason) {}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::PadStatusNotice, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PadStatusNotice")
{
    using Ruskel2::PadStatusNotice;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("text", &PadStatusNotice::text);
    c.Field("icon", &PadStatusNotice::icon);
    c.Field("displayTime", &PadStatusNotice::displayTime);
    c.Field("elapsed", &PadStatusNotice::elapsed);
}

// OnEnable, OnDisable and Update are registered by name for the runtime to call. The gamepad event
// handlers are not, because Subscribe binds them directly.
SCRIPT_REGISTER_CLASS(Ruskel2::PadStatusNotifier, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PadStatusNotifier")
{
    using Ruskel2::PadStatusNotifier;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("maxNotifications", &PadStatusNotifier::maxNotifications);
    c.Field("displayTime", &PadStatusNotifier::displayTime);
    c.Field("itemTemplate", &PadStatusNotifier::itemTemplate);
    c.Field("container", &PadStatusNotifier::container);
    c.Field("items", &PadStatusNotifier::items);
    c.Field("textA", &PadStatusNotifier::textA);
    c.Field("textB", &PadStatusNotifier::textB);
    c.Field("textC", &PadStatusNotifier::textC);
    c.Field("textD", &PadStatusNotifier::textD);
    c.Field("textE", &PadStatusNotifier::textE);
    c.Field("iconA", &PadStatusNotifier::iconA);
    c.Field("iconB", &PadStatusNotifier::iconB);
    c.Field("iconC", &PadStatusNotifier::iconC);
    c.Field("iconD", &PadStatusNotifier::iconD);
    c.Field("iconE", &PadStatusNotifier::iconE);
    c.Method<&PadStatusNotifier::OnEnable>("OnEnable");
    c.Method<&PadStatusNotifier::OnDisable>("OnDisable");
    c.Method<&PadStatusNotifier::Update>("Update");
}
