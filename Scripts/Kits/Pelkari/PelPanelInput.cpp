// A panel's input passes: the touch pass (every build) and the mouse pass (inside the editor), the hit
// test through the 3D physics, and the test of whether a pointer lies over an object of the UI system.
// The bar kit's copy runs the mouse pass alone in every build and has no UI test.
#include "Scripts/Kits/Pelkari/PelPanel.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelDragLayout.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#if !PEL_BAR_KIT_INSTANCE
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/PointerInputModuleBase.h"
#endif

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Object;
using scripting::Ref;

bool PelInputLive(const Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

void PelPanel::ProcessInput()
{
    // Stops before both passes, so the pressed and hovered sets and touchedThisFrame keep their
    // last values while input is ignored.
    if (ignoreInput)
        return;
#if PEL_BAR_KIT_INSTANCE
    ProcessMouse();
#else
    // Has to run before the mouse pass, because it sets touchedThisFrame, which makes ProcessMouse
    // stand back.
    ProcessTouches();
    if (QuarnEngine::Application::get_isEditor())
        ProcessMouse();
#endif
}

#if !PEL_BAR_KIT_INSTANCE
void PelPanel::PrepareUiProbe()
{
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    Ref<QuarnEngine::UI::EventSystem> system = QuarnEngine::UI::EventSystem::GetActiveSystem();
    if (!PelInputLive(Ref<Object>(system)))
        return;
    Ref<QuarnEngine::UI::PointerInputModuleBase> module = system->get_gameObject()->GetComponent<QuarnEngine::UI::PointerInputModuleBase>();
    if (!PelInputLive(Ref<Object>(module)))
        return;
    inputModule = module;
    // Forgets the method of an earlier module, so a failed search leaves null and not a method
    // that belongs to another class.
    m_PointerDataMethod = nullptr;
    // The method is not public, so it is found by name through reflection; the check for one
    // parameter passes over overloads of another shape.
    for (const scripting::ScriptMethod* method : module->GetClass()->GetMethods(scripting::kBindingInstance | scripting::kBindingNonPublic |
                                                                                     scripting::kBindingFlattenHierarchy))
        if (method->GetName() == kPointerDataMethodName && method->GetParameterCount() == 1)
        {
            m_PointerDataMethod = method;
            break;
        }
    uiHits = QuarnEngine::UI::RaycastResultList::New();
}

// Only ever writes true. Each early return leaves the caller's value alone, so callers start with
// false and a missing event system counts as not over the UI.
void PelPanel::IsPointerOverUi(bool& over)
{
    Ref<QuarnEngine::UI::EventSystem> system = QuarnEngine::UI::EventSystem::GetActiveSystem();
    if (!PelInputLive(Ref<Object>(system)))
        return;
    // Retries when the lookup has not succeeded yet or the module has gone since; the same test
    // below then gives up for this call.
    if (m_PointerDataMethod == nullptr || !PelInputLive(Ref<Object>(inputModule)))
        PrepareUiProbe();
    if (m_PointerDataMethod == nullptr || !PelInputLive(Ref<Object>(inputModule)))
        return;
    const scripting::Value result = m_PointerDataMethod->Invoke(inputModule.Get(), {scripting::Value(int32_t(-1))});
    Ref<QuarnEngine::UI::PointerEventInfo> pointer = scripting::Unbox<Ref<QuarnEngine::UI::PointerEventInfo>>(result);
    if (!pointer)
        return;
    system->RaycastAll(pointer, uiHits);
    for (int32_t i = 0; i < uiHits->Count(); ++i)
    {
        const Ref<QuarnEngine::GameObject> hit = (*uiHits)[i].get_gameObject();
        // With an empty pass-through list, one hit on any UI object is enough.
        if (uiPassThrough->Count() == 0)
        {
            over = true;
            continue;
        }
        for (int32_t k = 0; k < uiPassThrough->Count(); ++k)
        {
            const Ref<QuarnEngine::GameObject>& entry = (*uiPassThrough)[k];
            if (Object::OperatorEqual(Ref<Object>(entry), Ref<Object>(hit)))
                continue;
            if (!hit->get_transform()->IsChildOf(entry->get_transform()))
            {
                over = true;
                break;
            }
        }
    }
}

#endif

std::vector<Ref<PelSprite>> PelPanel::SpritesAt(const QuarnEngine::Vector2& screenPoint)
{
    std::vector<Ref<PelSprite>> result;
    const Ref<QuarnEngine::Camera> camera = FindRenderCamera();
    // Without a camera there is no ray, so the panel simply gets no hits.
    if (!PelInputLive(Ref<Object>(camera)))
        return result;
    const QuarnEngine::Ray ray = camera->ScreenPointToRay(QuarnEngine::Vector3(screenPoint.x, screenPoint.y, 0.0f));
    const auto hits = QuarnEngine::Physics::RaycastAll(ray, kHitTestDistance, kHitTestLayers);
    for (int32_t i = 0; hits && i < hits->Length(); ++i)
    {
        const Ref<QuarnEngine::Collider>& collider = (*hits)[i].get_collider();
        if (!PelInputLive(Ref<Object>(collider)))
            continue;
        Ref<PelSprite> sprite = collider->get_gameObject()->GetComponent<PelSprite>();
        // One camera can render the sprites of several panels; those of the others are dropped
        // here. A sprite with two colliders can appear twice, and the passes remove the repeat by
        // collecting into a PelSpriteSet.
        if (PelInputLive(Ref<Object>(sprite)) && sprite->panel.Get() == this)
            result.push_back(sprite);
    }
    return result;
}

#if !PEL_BAR_KIT_INSTANCE
void PelPanel::ProcessTouches()
{
    const auto touches = QuarnEngine::Input::GetAllTouches();
    const int32_t count = touches ? touches->Length() : 0;
    PelSpriteSet hits;
    bool overUi = false;
    IsPointerOverUi(overUi);
    // Set from the touch count alone, so a touch over the UI or a second finger also holds the
    // mouse pass back.
    touchedThisFrame = count > 0;
    // Only a single touch is hit tested. With two or more, hits stays empty and the loop below
    // releases every pressed sprite.
    if (count == 1)
    {
        const QuarnEngine::Touch touch = (*touches)[0];
        const QuarnEngine::TouchPhase phase = touch.get_phase();
        if (!overUi)
            for (const Ref<PelSprite>& sprite : SpritesAt(touch.get_position()))
                hits.Add(sprite);
        for (const Ref<PelSprite>& sprite : hits.Snapshot())
        {
            if (phase == QuarnEngine::TouchPhase::Began)
            {
                m_Pressed.Add(sprite);
                // The touch takes the sprite over from the mouse; left in this set, it would
                // escape the release below once the touch is gone.
                m_MousePressed.Remove(sprite.Get());
                PelSprite::Raise(sprite->get_onTouchEnter(), sprite);
            }
            else if (phase == QuarnEngine::TouchPhase::Ended && m_Pressed.Contains(sprite.Get()))
            {
                // A tap needs the sprite to be still pressed: a touch that began elsewhere and
                // slid onto it ends without one.
                PelSprite::Raise(sprite->get_onTap(), sprite);
                if ((sprite->inputFlags & PelSpriteInputFlags::kFocus) != 0)
                    sprite->SetFocus(true);
            }
            else if (IsInsideDraggingLayout(sprite))
            {
                PelSprite::Raise(sprite->get_onTouchExit(), sprite);
                // Once the layout is being dragged the sprite loses its press, so lifting the
                // finger later raises no tap.
                m_Pressed.Remove(sprite.Get());
                m_MousePressed.Remove(sprite.Get());
            }
        }
    }
    // Without a touch, a sprite the mouse button holds stays pressed until the button goes up:
    // releasing it here would leave the mouse pass no pressed sprite to raise its mouse up on.
    std::vector<Ref<PelSprite>> released;
    // A sprite just tapped is still among the hits, so it leaves a frame later: began raises touch
    // enter, ended raises the tap, and the next frame, with no touches and no hits, raises touch
    // exit.
    for (const Ref<PelSprite>& sprite : m_Pressed.Snapshot())
        if (!hits.Contains(sprite.Get()) && !(count == 0 && m_MousePressed.Contains(sprite.Get())))
        {
            released.push_back(sprite);
            PelSprite::Raise(sprite->get_onTouchExit(), sprite);
        }
    // Removed only after all the exit handlers have run, so during them PressedSprites still
    // reports the whole group.
    for (const Ref<PelSprite>& sprite : released)
    {
        m_Pressed.Remove(sprite.Get());
        m_MousePressed.Remove(sprite.Get());
    }
}

#endif

void PelPanel::ProcessMouse()
{
    if (touchedThisFrame)
        return;
    bool overUi = false;
#if !PEL_BAR_KIT_INSTANCE
    IsPointerOverUi(overUi);
#endif
    // Stays empty when the pointer is over the UI, which makes every hovered sprite count as left.
    PelSpriteSet hits;
    if (!overUi)
    {
        const QuarnEngine::Vector3 mouse = QuarnEngine::Input::get_mousePosition();
        for (const Ref<PelSprite>& sprite : SpritesAt(QuarnEngine::Vector2(mouse.x, mouse.y)))
            hits.Add(sprite);
    }
    for (const Ref<PelSprite>& sprite : hits.Snapshot())
    {
        // Add answers true only for a sprite that was not hovered yet, so hover enter comes once
        // per visit and not on each frame.
        if (m_Hovered.Add(sprite))
            PelSprite::Raise(sprite->get_onHoverEnter(), sprite);
        if (IsInsideDraggingLayout(sprite))
        {
            // A drag cancels the press, so letting the button go at the end of it raises no mouse
            // up on this sprite.
            m_Pressed.Remove(sprite.Get());
            m_MousePressed.Remove(sprite.Get());
        }
    }
    // The loop above put every hit into m_Hovered, so equal counts mean equal sets. With hits A
    // and hovered A and B, 1 differs from 2 and B is the one that left.
    if (hits.Count() != m_Hovered.Count())
    {
        std::vector<Ref<PelSprite>> left;
        for (const Ref<PelSprite>& sprite : m_Hovered.Snapshot())
            if (!hits.Contains(sprite.Get()))
            {
                left.push_back(sprite);
                PelSprite::Raise(sprite->get_onHoverExit(), sprite);
            }
        for (const Ref<PelSprite>& sprite : left)
            m_Hovered.Remove(sprite.Get());
    }
    // Placed after the hover part so that moving onto the UI still raises the hover exits; the
    // button is not read there.
    if (overUi)
        return;
    if (QuarnEngine::Input::GetMouseButtonDown(0))
        for (const Ref<PelSprite>& sprite : m_Hovered.Snapshot())
        {
            PelSprite::Raise(sprite->get_onMouseDown(), sprite);
            m_Pressed.Add(sprite);
            // Marks the press as the mouse's, which keeps the touch pass of a frame without
            // touches from releasing it.
            m_MousePressed.Add(sprite);
        }
    // Tested apart from the press above, so a button that goes down and up within one frame still
    // raises both events.
    if (!QuarnEngine::Input::GetMouseButtonUp(0))
        return;
    // Taken before the handlers run, so a focus they move themselves counts too. If it goes from 4
    // to 5 during the loop, the click has set a focus and the clearing at the end is skipped.
    const int32_t changesBefore = focusChangeCount;
    for (const Ref<PelSprite>& sprite : m_Pressed.Snapshot())
        if (hits.Contains(sprite.Get()))
        {
            PelSprite::Raise(sprite->get_onMouseUp(), sprite);
            if ((sprite->inputFlags & PelSpriteInputFlags::kFocus) != 0)
                sprite->SetFocus(true);
        }
    // Drops every press, including those of sprites the pointer has left, so none carries over
    // into the next click.
    m_Pressed.Clear();
    m_MousePressed.Clear();
    if (focusChangeCount != changesBefore)
        return;
    // A click that moved no focus takes it away.
    if (PelInputLive(Ref<Object>(focusedSprite)))
        focusedSprite->SetFocus(false);
}

bool PelPanel::IsInsideDraggingLayout(const Ref<PelSprite>& sprite)
{
    // Only the layout this parent search returns is asked; a sprite outside any layout answers
    // false.
    Ref<PelDragLayout> layout = PelObjectUtil::FindParentComponent<PelDragLayout>(sprite->get_transform());
    return PelInputLive(Ref<Object>(layout)) && layout->dragging;
}
} // namespace PelLevelManager
