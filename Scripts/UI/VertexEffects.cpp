/*
 * Rewrites a graphic's vertex list in place to add a shadow, an outline or position-based texture
 * coordinates. Setters and engine messages only mark the graphic dirty; the list is changed later
 * in ModifyVertices, which leaves it alone while the component is inactive. Shadow and Outline
 * share ApplyShadow, which puts the copies in the old slots and moves the originals to the end.
 * Outline relies on that layout to chain its four passes.
 */
#include "Scripts/UI/VertexEffects.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
VertexEffectBase::VertexEffectBase() = default;
VertexEffectBase::~VertexEffectBase() = default;

scripting::Ref<Graphic> VertexEffectBase::GetGraphic()
{
    // The engine's test is used instead of a null check, so a cached graphic that was destroyed is
    // looked up again too.
    if (!Object::OperatorBool(scripting::Ref<Object>(m_Graphic)))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void VertexEffectBase::MarkGraphicVerticesDirty()
{
    // Tested again because the lookup itself may find no graphic.
    if (scripting::Ref<Graphic> graphic = GetGraphic(); Object::OperatorBool(scripting::Ref<Object>(graphic)))
        graphic->MarkVerticesDirty();
}

void VertexEffectBase::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkGraphicVerticesDirty();
}

void VertexEffectBase::OnDisable()
{
    // By the time the graphic rebuilds, the component is no longer active, so ModifyVertices
    // returns early and the effect disappears.
    MarkGraphicVerticesDirty();
    UIComponentBase::OnDisable();
}

void VertexEffectBase::OnDidApplyAnimationProperties()
{
    // Covers values written by animation rather than through the setters, which mark the graphic
    // themselves.
    MarkGraphicVerticesDirty();
    UIComponentBase::OnDidApplyAnimationProperties();
}

Shadow::Shadow() = default;
Shadow::~Shadow() = default;

void Shadow::SetEffectColor(Color value)
{
    m_EffectColor = value;
    MarkGraphicVerticesDirty();
}

void Shadow::SetEffectDistance(Vector2 value)
{
    // Clamping comes before the comparison, so asking twice for (900, -1) stores (600, -1) once
    // and the second call marks nothing dirty.
    value.x = std::clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = std::clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (Vector2::OperatorEqual(m_EffectDistance, value))
        return;
    m_EffectDistance = value;
    MarkGraphicVerticesDirty();
}

void Shadow::SetUseGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphicVerticesDirty();
}

void Shadow::ApplyShadow(const scripting::Ref<scripting::List<UIVertex>>& vertices, Color32 color, int32_t start, int32_t end, float x, float y)
{
    std::vector<UIVertex>& items = vertices->Items();
    // When both bounds are wrong, start is the one named. A range whose start is not below its end
    // passes if it lies in the list, and the loop then does nothing.
    if (start < 0 || end > static_cast<int32_t>(items.size()))
        throw System::ArgumentOutOfRangeException(start < 0 ? "start" : "end");
    // Room for every appended original at once, so the loop below does not reallocate.
    if (items.capacity() < items.size() * 2)
        items.reserve(items.size() * 2);
    // Adds one vertex per step, never more than the list held on entry, so doubling the room is
    // enough. With 4 vertices and the range 0 to 4, the copies end up in slots 0 to 3 and the
    // originals in 4 to 7.
    for (int32_t i = start; i < end; ++i)
    {
        // Works on a local copy, so the original can be appended unchanged before the shift and
        // colour are applied.
        UIVertex vertex = items[static_cast<size_t>(i)];
        items.push_back(vertex);
        vertex.position.x += x;
        vertex.position.y += y;
        // Slot i still holds the original at this point. Its alpha scales the shadow's: 128 and
        // 128 give 128 * 128 / 255 = 64, computed in 32 bits because the product does not fit in a
        // byte. Without the setting, the shadow keeps its own alpha even where the graphic is
        // transparent.
        const uint8_t ownAlpha = items[static_cast<size_t>(i)].color.a;
        vertex.color = color;
        if (m_UseGraphicAlpha)
            vertex.color.a = static_cast<uint8_t>((static_cast<int32_t>(color.a) * ownAlpha) / 255);
        items[static_cast<size_t>(i)] = vertex;
    }
}

void Shadow::ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices)
{
    if (!IsActive())
        return;
    ApplyShadow(vertices, Color32(m_EffectColor), 0, vertices->Count(), m_EffectDistance.x, m_EffectDistance.y);
}

Outline::Outline() = default;
Outline::~Outline() = default;

void Outline::ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices)
{
    if (!IsActive())
        return;
    // Taken before the first pass, since each pass makes the list longer by this many.
    const int32_t count = vertices->Count();
    const Color32 color(m_EffectColor);
    const float x = m_EffectDistance.x;
    const float y = m_EffectDistance.y;
    // Each pass turns the originals the previous pass appended into the next copy.
    ApplyShadow(vertices, color, 0, count, x, y);
    // For 4 vertices the passes cover 0 to 4, 4 to 8, 8 to 12 and 12 to 16. The list ends with 20,
    // the originals in the last 4 slots and so drawn over all the copies.
    ApplyShadow(vertices, color, count, count * 2, x, -y);
    ApplyShadow(vertices, color, count * 2, count * 3, -x, y);
    ApplyShadow(vertices, color, count * 3, count * 4, -x, -y);
}

PositionAsUV1::PositionAsUV1() = default;
PositionAsUV1::~PositionAsUV1() = default;

void PositionAsUV1::ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices)
{
    if (!IsActive())
        return;
    // Uses the positions as they stand, so copies shifted by an effect that ran earlier get their
    // shifted position.
    for (UIVertex& vertex : vertices->Items())
        vertex.uv1 = Vector2(vertex.position.x, vertex.position.y);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::VertexEffectBase, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "VertexEffectBase")
{
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::VertexModifier>();
    c.Flags(scripting::kClassAbstract);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Shadow, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Shadow")
{
    using QuarnEngine::UI::Shadow;
    c.Base<QuarnEngine::UI::VertexEffectBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Effects/Shadow");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    c.Field("m_EffectColor", &Shadow::m_EffectColor, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_EffectDistance", &Shadow::m_EffectDistance, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&Shadow::GetEffectColor, &Shadow::SetEffectColor>("effectColor");
    c.Property<&Shadow::GetEffectDistance, &Shadow::SetEffectDistance>("effectDistance");
    c.Property<&Shadow::GetUseGraphicAlpha, &Shadow::SetUseGraphicAlpha>("useGraphicAlpha");
    c.Method<&Shadow::ModifyVertices>("ModifyVertices");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Outline, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Outline")
{
    // Colour, distance and the alpha setting are inherited with their registration, so none is
    // repeated here.
    c.Base<QuarnEngine::UI::Shadow>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Effects/Outline");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PositionAsUV1, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "PositionAsUV1")
{
    c.Base<QuarnEngine::UI::VertexEffectBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Effects/Position As UV1");
    c.Method<&QuarnEngine::UI::PositionAsUV1::ModifyVertices>("ModifyVertices");
}
