/*
 * Gives UI components empty handlers for the engine's messages, plus two questions about their
 * state. The registration binds each message name to its virtual method once, so a subclass only
 * has to override it.
 */
#include "Scripts/UI/UIComponentBase.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
UIComponentBase::UIComponentBase() = default;
UIComponentBase::~UIComponentBase() = default;

// Empty but defined, so an override can call its base version without asking whether there is one,
// as VertexEffectBase does.
void UIComponentBase::Awake() {}
void UIComponentBase::OnEnable() {}
void UIComponentBase::Start() {}
void UIComponentBase::OnDisable() {}
void UIComponentBase::OnDestroy() {}

bool UIComponentBase::IsActive()
{
    // The vertex effects ask this before touching a vertex list, so an override that widens the
    // answer also widens when they run.
    return get_enabled() && get_isActiveAndEnabled() && get_gameObject()->get_activeInHierarchy();
}

void UIComponentBase::OnRectTransformDimensionsChange() {}
void UIComponentBase::OnBeforeTransformParentChanged() {}
void UIComponentBase::OnTransformParentChanged() {}
void UIComponentBase::OnDidApplyAnimationProperties() {}
void UIComponentBase::OnCanvasGroupChanged() {}
void UIComponentBase::OnCanvasHierarchyChanged() {}

bool UIComponentBase::IsDestroyed()
{
    // The pointer itself is never null here. The engine's equality is used because it also treats
    // an object whose native side is gone as null.
    return Object::OperatorEqual(scripting::Ref<Object>(this), nullptr);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::UIComponentBase, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "UIComponentBase")
{
    using QuarnEngine::UI::UIComponentBase;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Registered through the virtual operations, so that the engine's messages reach each subclass's own.
    c.Method<&UIComponentBase::Awake>("Awake");
    c.Method<&UIComponentBase::OnEnable>("OnEnable");
    c.Method<&UIComponentBase::Start>("Start");
    c.Method<&UIComponentBase::OnDisable>("OnDisable");
    c.Method<&UIComponentBase::OnDestroy>("OnDestroy");
    c.Method<&UIComponentBase::IsActive>("IsActive");
    c.Method<&UIComponentBase::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange");
    c.Method<&UIComponentBase::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged");
    c.Method<&UIComponentBase::OnTransformParentChanged>("OnTransformParentChanged");
    c.Method<&UIComponentBase::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
    c.Method<&UIComponentBase::OnCanvasGroupChanged>("OnCanvasGroupChanged");
    c.Method<&UIComponentBase::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged");
    // Not virtual, unlike the other methods registered here: a call through this entry runs the
    // check above whatever the subclass declares.
    c.Method<&UIComponentBase::IsDestroyed>("IsDestroyed");
}
