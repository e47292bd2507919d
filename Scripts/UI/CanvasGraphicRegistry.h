#pragma once
#include <unordered_map>

#include "Platform/ScriptRuntime/Collections.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/UI/IndexedList.h"

namespace QuarnEngine
{
class Canvas;
}

namespace QuarnEngine::UI
{
class Graphic;

// Which graphics draw on which canvas: the candidates of the graphic raycaster's hit test. A null
// canvas is ignored; a canvas's set stays when it empties. Main thread only.
class CanvasGraphicRegistry final : public scripting::ScriptObject
{
public:
    using GraphicList = IndexedList<Graphic>;

    static void RegisterGraphicForCanvas(const scripting::Ref<Canvas>& canvas, const scripting::Ref<Graphic>& graphic);
    static void UnregisterGraphicForCanvas(const scripting::Ref<Canvas>& canvas, const scripting::Ref<Graphic>& graphic);
    // The canvas's graphics; one shared empty list for every canvas that never had any. Read only.
    static const GraphicList& GetGraphicsForCanvas(const scripting::Ref<Canvas>& canvas);

private:
    static CanvasGraphicRegistry& instance();

    std::unordered_map<scripting::Ref<Canvas>, scripting::Ref<GraphicList>> m_Graphics;
};
} // namespace QuarnEngine::UI
