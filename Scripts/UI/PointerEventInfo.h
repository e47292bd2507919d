#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/UI/BaseEventInfo.h"
#include "Scripts/UI/RaycastResultInfo.h"

namespace QuarnEngine
{
class Camera;
}

namespace QuarnEngine::UI
{
enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

using GameObjectList = scripting::List<scripting::Ref<GameObject>>;

// One pointer (a mouse button or a finger) as the input modules track it from frame to frame: what
// it is over, what it pressed and drags, where it is and how it moved.
class PointerEventInfo : public BaseEventInfo
{
public:
    explicit PointerEventInfo(scripting::Ref<EventSystem> eventSystem);
    ~PointerEventInfo() override;

    // The object that received the press. Setting it keeps the previous one as the last press
    // object, unless the new one is the same object.
    scripting::Ref<GameObject> GetPointerPress() const { return m_PointerPress; }
    void SetPressObject(const scripting::Ref<GameObject>& pressObject);
    scripting::Ref<GameObject> GetLastPress() const { return m_LastPress; }
    void SetLastPress(scripting::Ref<GameObject> lastPress) { m_LastPress = std::move(lastPress); }
    // The objects that received pointer-enter and no pointer-exit since.
    const scripting::Ref<GameObjectList>& GetHovered() const { return m_Hovered; }
    scripting::Ref<GameObject> GetPointerEnter() const { return m_PointerEnter; }
    void SetPointerEnter(scripting::Ref<GameObject> pointerEnter) { m_PointerEnter = std::move(pointerEnter); }
    scripting::Ref<GameObject> GetRawPointerPress() const { return m_RawPointerPress; }
    void SetRawPointerPress(scripting::Ref<GameObject> rawPointerPress) { m_RawPointerPress = std::move(rawPointerPress); }
    scripting::Ref<GameObject> GetPointerDrag() const { return m_PointerDrag; }
    void SetPointerDrag(scripting::Ref<GameObject> pointerDrag) { m_PointerDrag = std::move(pointerDrag); }
    const RaycastResultInfo& GetPointerCurrentRaycast() const { return m_PointerCurrentRaycast; }
    void SetPointerCurrentRaycast(const RaycastResultInfo& result) { m_PointerCurrentRaycast = result; }
    const RaycastResultInfo& GetPointerPressRaycast() const { return m_PointerPressRaycast; }
    void SetPointerPressRaycast(const RaycastResultInfo& result) { m_PointerPressRaycast = result; }
    bool GetEligibleForClick() const { return m_EligibleForClick; }
    void SetEligibleForClick(bool eligible) { m_EligibleForClick = eligible; }
    // -1, -2, -3 for the left, right and middle mouse button; a finger's id for a touch.
    int32_t GetPointerId() const { return m_PointerId; }
    void SetPointerId(int32_t pointerId) { m_PointerId = pointerId; }
    // Screen pixels.
    Vector2 GetPosition() const { return m_Position; }
    void SetPosition(Vector2 position) { m_Position = position; }
    Vector2 GetDelta() const { return m_Delta; }
    void SetDelta(Vector2 delta) { m_Delta = delta; }
    Vector2 GetPressPosition() const { return m_PressPosition; }
    void SetPressPosition(Vector2 pressPosition) { m_PressPosition = pressPosition; }
    // Kept for old callers; the input modules never write them.
    Vector3 GetWorldPosition() const { return m_WorldPosition; }
    void SetWorldPosition(Vector3 worldPosition) { m_WorldPosition = worldPosition; }
    Vector3 GetWorldNormal() const { return m_WorldNormal; }
    void SetWorldNormal(Vector3 worldNormal) { m_WorldNormal = worldNormal; }
    // Seconds of unscaled time.
    float GetClickTime() const { return m_ClickTime; }
    void SetClickTime(float clickTime) { m_ClickTime = clickTime; }
    int32_t GetClickCount() const { return m_ClickCount; }
    void SetClickCount(int32_t clickCount) { m_ClickCount = clickCount; }
    Vector2 GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(Vector2 scrollDelta) { m_ScrollDelta = scrollDelta; }
    bool GetUseDragThreshold() const { return m_UseDragThreshold; }
    void SetUseDragThreshold(bool use) { m_UseDragThreshold = use; }
    bool GetDragging() const { return m_Dragging; }
    void SetDragging(bool dragging) { m_Dragging = dragging; }
    PointerButton GetButton() const { return m_Button; }
    void SetButton(PointerButton button) { m_Button = button; }

    bool IsPointerMoving() const;
    bool IsScrolling() const;
    // The camera of the raycaster behind the current, respectively the press, raycast; null without one.
    scripting::Ref<Camera> GetEnterEventCamera() const;
    scripting::Ref<Camera> GetPressEventCamera() const;
    std::string Describe() const;

private:
    scripting::Ref<GameObject> m_PointerPress;
    scripting::Ref<GameObjectList> m_Hovered;
    scripting::Ref<GameObject> m_PointerEnter;
    scripting::Ref<GameObject> m_LastPress;
    scripting::Ref<GameObject> m_RawPointerPress;
    scripting::Ref<GameObject> m_PointerDrag;
    RaycastResultInfo m_PointerCurrentRaycast;
    RaycastResultInfo m_PointerPressRaycast;
    bool m_EligibleForClick = false;
    int32_t m_PointerId = -1;
    Vector2 m_Position;
    Vector2 m_Delta;
    Vector2 m_PressPosition;
    Vector3 m_WorldPosition;
    Vector3 m_WorldNormal;
    float m_ClickTime = 0.0f;
    int32_t m_ClickCount = 0;
    Vector2 m_ScrollDelta;
    bool m_UseDragThreshold = true;
    bool m_Dragging = false;
    PointerButton m_Button = PointerButton::Left;
};
} // namespace QuarnEngine::UI
