/*
 * Keeps, for each canvas, a duplicate-free list of the graphics registered on it, in one instance
 * created on first use. Registering creates a canvas's list when needed, while unregistering and
 * reading only look it up.
 */
#include "Scripts/UI/CanvasGraphicRegistry.h"

#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Graphic.h"

namespace QuarnEngine::UI
{
CanvasGraphicRegistry& CanvasGraphicRegistry::instance()
{
    static scripting::Ref<CanvasGraphicRegistry> s_Instance(new CanvasGraphicRegistry());
    return *s_Instance;
}

void CanvasGraphicRegistry::RegisterGraphicForCanvas(const scripting::Ref<Canvas>& canvas, const scripting::Ref<Graphic>& graphic)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(canvas)))
        return;
    // Indexing inserts a null entry for a new canvas. The reference points into the map, so
    // assigning the new list below stores it there.
    scripting::Ref<GraphicList>& graphics = instance().m_Graphics[canvas];
    if (!graphics)
        graphics = scripting::Ref<GraphicList>(new GraphicList());
    graphics->AddUnique(graphic);
}

void CanvasGraphicRegistry::UnregisterGraphicForCanvas(const scripting::Ref<Canvas>& canvas, const scripting::Ref<Graphic>& graphic)
{
    if (!Object::OperatorBool(scripting::Ref<Object>(canvas)))
        return;
    auto& graphics = instance().m_Graphics;
    auto found = graphics.find(canvas);
    if (found != graphics.end())
        found->second->Remove(graphic);
}

const CanvasGraphicRegistry::GraphicList& CanvasGraphicRegistry::GetGraphicsForCanvas(const scripting::Ref<Canvas>& canvas)
{
    static const scripting::Ref<GraphicList> s_EmptyList(new GraphicList());
    auto& graphics = instance().m_Graphics;
    // A lookup with find adds no entry, so asking about an unknown canvas leaves the map as it
    // was.
    auto found = graphics.find(canvas);
    return found != graphics.end() ? *found->second : *s_EmptyList;
}
} // namespace QuarnEngine::UI
