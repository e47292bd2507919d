#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/UI/EventReceivers.h"
#include "Scripts/UI/SelectableRecords.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class Animator;
class CanvasGroup;
class RectTransform;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
class Graphic;
class Image;

enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};

// How a widget shows its selection state.
enum class Transition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};

class Selectable;
using SelectableList = scripting::List<scripting::Ref<Selectable>>;

// The base of every interactive widget. Pointer, selection and navigation events move it between four
// selection states, each shown by tinting its target graphic, swapping its target image's sprite or
// firing an animator trigger. It takes part in keyboard and controller navigation (explicit neighbours
// or a search by direction) and is interactable only when its own flag and the canvas groups above it
// allow. Main thread only: the class-wide list of enabled selectables is not guarded.
class Selectable : public UIComponentBase,
                   public MoveReceiver,
                   public PointerDownReceiver,
                   public PointerUpReceiver,
                   public PointerEnterReceiver,
                   public PointerExitReceiver,
                   public SelectReceiver,
                   public DeselectReceiver
{
public:
    Selectable();
    ~Selectable() override;

    // The enabled selectables in the order they were enabled; the list itself, never replaced.
    static const scripting::Ref<SelectableList>& GetAllSelectables();

    // Each setter stores a value only when it differs from the stored one, then shows the current state.
    const SelectableNavigation& GetNavigation() const { return m_Navigation; }
    void SetNavigation(const SelectableNavigation& value);
    Transition GetTransition() const { return m_Transition; }
    void SetTransition(Transition value);
    const ColorBlock& GetColors() const { return m_Colors; }
    void SetColors(const ColorBlock& value);
    const SpriteState& GetSpriteState() const { return m_SpriteState; }
    void SetSpriteState(const SpriteState& value);
    const scripting::Ref<AnimationTriggers>& GetAnimationTriggers() const { return m_AnimationTriggers; }
    void SetAnimationTriggers(const scripting::Ref<AnimationTriggers>& value);
    scripting::Ref<Graphic> GetTargetGraphic() const;
    void SetTargetGraphic(const scripting::Ref<Graphic>& value);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value);
    // The target graphic when it is an image, else null.
    scripting::Ref<Image> GetImage() const;
    // Stores the image as the target graphic, with no other effect.
    void SetImage(const scripting::Ref<Image>& value);
    // The animator of this game object, looked up on every call.
    scripting::Ref<Animator> GetAnimator();
    SelectionState GetCurrentState() const { return m_CurrentState; }

    virtual bool IsInteractable();
    virtual void ClearStateInstantly();
    virtual void ApplyStateTransition(SelectionState state, bool instant);
    // The neighbour navigation reaches in that direction, or null.
    virtual scripting::Ref<Selectable> FindLeftSelectable();
    virtual scripting::Ref<Selectable> FindRightSelectable();
    virtual scripting::Ref<Selectable> FindUpSelectable();
    virtual scripting::Ref<Selectable> FindDownSelectable();

    bool IsPressed();
    // Kept for old callers: the record is ignored.
    bool IsPressed(const scripting::Ref<BaseEventInfo>& eventInfo);
    bool IsHighlighted(const scripting::Ref<BaseEventInfo>& eventInfo);
    // Makes this the active event system's selection; nothing while it is changing its selection, or
    // when there is no active event system.
    virtual void Select();
    // The interactable, navigable selectable best placed in the world direction from this one's edge.
    scripting::Ref<Selectable> FindSelectableInDirection(Vector3 direction);
    // The point of the rect's edge (local space) the direction points at from its centre; (0, 0, 0)
    // without a rect.
    static Vector3 EdgePointTowards(const scripting::Ref<RectTransform>& rect, Vector2 direction);
    void NavigateTo(const scripting::Ref<AxisEventInfo>& eventInfo, const scripting::Ref<Selectable>& target);

    void TransitionToCurrentState(bool instant);
    void EvaluateAndTransition(const scripting::Ref<BaseEventInfo>& eventInfo);
    void RecomputeState(const scripting::Ref<BaseEventInfo>& eventInfo);
    void StartColorTint(Color color, bool instant);
    void SwapSprite(const scripting::Ref<Sprite>& sprite);
    void FireAnimationTrigger(const std::string& triggerName);
    void RefreshGroupsAllowInteraction();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Lets go of the explicit neighbours: widgets that name each other would otherwise keep each other.
    void OnDestroy() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override;

    void OnMove(const scripting::Ref<AxisEventInfo>& eventInfo) override;
    void OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerEnter(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerExit(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnSelect(const scripting::Ref<BaseEventInfo>& eventInfo) override;
    void OnDeselect(const scripting::Ref<BaseEventInfo>& eventInfo) override;

    // Stored with the scene.
    SelectableNavigation m_Navigation;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors = ColorBlock::GetDefault();
    SpriteState m_SpriteState;
    scripting::Ref<AnimationTriggers> m_AnimationTriggers;
    bool m_Interactable = true;
    scripting::Ref<Graphic> m_TargetGraphic;

private:
    bool m_CanvasGroupsAllow = true;
    SelectionState m_CurrentState = SelectionState::Normal;
    scripting::Ref<scripting::List<scripting::Ref<CanvasGroup>>> m_GroupScratch;
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    bool m_HasSelection = false;
};
} // namespace QuarnEngine::UI
