#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/RaycasterBase.h"

namespace QuarnEngine
{
class Canvas;
}

namespace QuarnEngine::UI
{
class Graphic;

// Which physics colliders in front of a canvas may block its graphics.
enum class RaycastBlockers : int32_t
{
    None = 0,
    Blockers2D = 1,
    Blockers3D = 2,
    AllBlockers = 3,
};

using GraphicRefList = scripting::List<scripting::Ref<Graphic>>;

// Finds the drawn graphics of the canvas on the same object under a pointer, front to back; on
// canvases that are not overlays, physics colliders in front of the UI can block it and graphics that
// face away can be dropped.
class GraphicRaycaster : public RaycasterBase
{
public:
    GraphicRaycaster();
    ~GraphicRaycaster() override;

    void Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results) override;
    // Null for an overlay and for a screen-space camera canvas without a camera; otherwise the
    // canvas's camera, else the main camera.
    scripting::Ref<Camera> GetEventCamera() override;
    // The canvas's sorting and render order for an overlay; the lowest value otherwise.
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;

    // The canvas of this object, looked up again once the cached one is destroyed.
    scripting::Ref<Canvas> GetCanvas();
    bool GetIgnoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool ignore) { m_IgnoreReversedGraphics = ignore; }
    RaycastBlockers GetBlockingObjects() const { return m_BlockingObjects; }
    void SetBlockingObjects(RaycastBlockers blockers) { m_BlockingObjects = blockers; }
    int32_t GetBlockingMask() const { return m_BlockingMask; }
    void SetBlockingMask(int32_t mask) { m_BlockingMask = mask; }

    // The canvas's drawn graphics whose rectangle holds the point and whose own test passes, the
    // greatest depth first, appended to the list.
    static void RaycastGraphics(const scripting::Ref<Canvas>& canvas, const scripting::Ref<Camera>& eventCamera, Vector2 screenPoint,
                                const scripting::Ref<GraphicRefList>& results);
    // Below zero when a is drawn after b (the greater depth), so that sorting puts the top graphic first.
    static int32_t CompareDepthDescending(const scripting::Ref<Graphic>& a, const scripting::Ref<Graphic>& b);

    // Stored with the scene.
    bool m_IgnoreReversedGraphics = true;
    RaycastBlockers m_BlockingObjects = RaycastBlockers::None;
    int32_t m_BlockingMask = -1;

private:
    scripting::Ref<Canvas> m_Canvas;
    scripting::Ref<GraphicRefList> m_RaycastResults;
};
} // namespace QuarnEngine::UI
