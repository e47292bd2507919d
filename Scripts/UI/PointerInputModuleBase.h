#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/InputModuleBase.h"
#include "Scripts/UI/MouseButtonStates.h"

namespace QuarnEngine::UI
{
// The machinery of modules driven by pointers: one record per pointer id, the mouse's three buttons
// refreshed by one raycast a frame, and the hover, drag and deselect steps every pointer goes through.
class PointerInputModuleBase : public InputModuleBase
{
public:
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    ~PointerInputModuleBase() override;

    // The mouse state with all three records refreshed for this frame; the id is not used.
    virtual scripting::Ref<MouseButtonStates> GetMousePointerRecords(int32_t pointerId);
    virtual void ProcessMove(const scripting::Ref<PointerEventInfo>& eventInfo);
    // Begins the drag once past the threshold and sends drag, only in frames the pointer moved.
    virtual void ProcessDrag(const scripting::Ref<PointerEventInfo>& eventInfo);
    // False without a record for the id (the query creates none).
    bool IsPointerOverObject(int32_t pointerId) override;
    std::string Describe() override;

    // The record of the id, made when asked to create and there is none; true only when made now.
    bool GetPointerRecord(int32_t pointerId, scripting::Ref<PointerEventInfo>& eventInfo, bool create);
    // Null when the id has no record; never creates.
    scripting::Ref<PointerEventInfo> GetLastPointerRecord(int32_t pointerId);
    void RemovePointerRecord(const scripting::Ref<PointerEventInfo>& eventInfo);
    // The finger's record refreshed for this frame, with whether the finger went down or up.
    scripting::Ref<PointerEventInfo> GetTouchPointerRecord(const Touch& touch, bool& pressed, bool& released);
    static void CopyPointerState(const scripting::Ref<PointerEventInfo>& from, const scripting::Ref<PointerEventInfo>& to);
    static ButtonFrameState ButtonStateThisFrame(int32_t buttonIndex);
    // Always true with the flag off; otherwise true from the threshold's distance on (pixels).
    static bool DragThresholdPassed(Vector2 pressPosition, Vector2 currentPosition, float threshold, bool useDragThreshold);
    // Exits for every hovered object of every record, every record forgotten, the selection cleared.
    void ClearSelection();
    // Deselects when the nearest select receiver at or above the object is not the selection.
    void DropSelectionIfElsewhere(const scripting::Ref<GameObject>& currentOverGo, const scripting::Ref<BaseEventInfo>& eventInfo);

    const std::map<int32_t, scripting::Ref<PointerEventInfo>>& GetPointerRecords() const { return m_PointerRecords; }

protected:
    PointerInputModuleBase();

    float DragThreshold() const;

    std::map<int32_t, scripting::Ref<PointerEventInfo>> m_PointerRecords;

private:
    scripting::Ref<MouseButtonStates> m_MouseState;
};
} // namespace QuarnEngine::UI
