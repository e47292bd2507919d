/*
 * Draws a texture, or the part of it m_UVRect picks, as a single quad. The setters store a changed
 * value and mark what it makes stale; FillVertices builds the four corners from the rect
 * transform's size and pivot, the texture's pixel size and the graphic's color. FillVertices and
 * MatchNativeSize both go through GetMainTexture, so without a texture they measure the shared
 * white one.
 */
#include "Scripts/UI/RawImage.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// The texture's pixels under the uv rectangle, rounded half away from zero.
Vector2 RawImagePixelSize(Texture& texture, const Rect& uvRect)
{
    // A 256-pixel width under a uv width of 0.5 gives 128; a 5-pixel width gives 2.5, which rounds
    // to 3.
    return Vector2(static_cast<float>(Mathf::RoundAsInt(static_cast<float>(texture.get_width()) * uvRect.width)),
                   static_cast<float>(Mathf::RoundAsInt(static_cast<float>(texture.get_height()) * uvRect.height)));
}

// Where the far edge of the quad ends, as a fraction of the rectangle: the whole of it for an even
// pixel count, one texel short for an odd one so that texels stay aligned with the pixel grid.
float RawImageOddPixelFactor(int32_t pixels)
{
    // An odd count is padded to the next even one: 5 becomes 6, so the quad ends at 5/6 of the
    // rectangle, while 4 stays 4 and fills it.
    const int32_t padded = pixels + (pixels & 1);
    // A zero-pixel size has no far edge: the quad collapses along that axis.
    return padded == 0 ? 0.0f : static_cast<float>(pixels) / static_cast<float>(padded);
}
} // namespace

RawImage::RawImage() = default;
RawImage::~RawImage() = default;

void RawImage::SetTexture(const scripting::Ref<Texture>& texture)
{
    if (Object::OperatorEqual(scripting::Ref<Object>(m_Texture), scripting::Ref<Object>(texture)))
        return;
    m_Texture = texture;
    // The vertices go stale along with the material, because the quad's far edge depends on the
    // texture's pixel size.
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void RawImage::SetUVRect(Rect value)
{
    // Exact comparison, so setting the same rectangle again causes no rebuild. The uv rectangle
    // affects only the vertices, and the material is left alone.
    if (m_UVRect.x == value.x && m_UVRect.y == value.y && m_UVRect.width == value.width && m_UVRect.height == value.height)
        return;
    m_UVRect = value;
    MarkVerticesDirty();
}

scripting::Ref<Texture> RawImage::GetMainTexture()
{
    // A destroyed texture counts as none here and falls back to white too.
    if (!Object::OperatorBool(scripting::Ref<Object>(m_Texture)))
        return scripting::Ref<Texture>(s_WhiteTexture);
    return m_Texture;
}

void RawImage::MatchNativeSize()
{
    scripting::Ref<Texture> texture = GetMainTexture();
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    const Vector2 size = RawImagePixelSize(*texture, m_UVRect);
    scripting::Ref<RectTransform> rect = GetRectTransform();
    // The anchors are drawn together into one point first, since sizeDelta is the full size only
    // then; with stretched anchors it would be added to the span between them.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(size);
}

void RawImage::FillVertices(const scripting::Ref<VertexList>& vertices)
{
    scripting::Ref<Texture> texture = GetMainTexture();
    // Emptied before the texture test, so that a graphic with nothing to draw leaves no old quad
    // behind.
    vertices->Clear();
    if (!Object::OperatorBool(scripting::Ref<Object>(texture)))
        return;
    const Vector2 size = RawImagePixelSize(*texture, m_UVRect);
    scripting::Ref<RectTransform> rectTransform = GetRectTransform();
    const Vector2 pivot = rectTransform->get_pivot();
    const Rect r = rectTransform->get_rect();
    const float fx = RawImageOddPixelFactor(static_cast<int32_t>(size.x));
    const float fy = RawImageOddPixelFactor(static_cast<int32_t>(size.y));
    // Local coordinates have their origin at the pivot. With pivot 0.5 and width 100 the quad runs
    // from -50 to 50; an odd 5-pixel texture ends it at (5/6 - 0.5) * 100, about 33.3.
    const float x0 = (0.0f - pivot.x) * r.width;
    const float y0 = (0.0f - pivot.y) * r.height;
    const float x1 = (fx - pivot.x) * r.width;
    const float y1 = (fy - pivot.y) * r.height;
    const Color32 color(m_Color);
    // The corners run around the quad: bottom left, top left, top right, bottom right. Swapping
    // two neighbours would make its edges cross.
    const struct
    {
        float x, y, u, v;
    } corners[4] = {{x0, y0, m_UVRect.get_xMin(), m_UVRect.get_yMin()},
                    {x0, y1, m_UVRect.get_xMin(), m_UVRect.get_yMax()},
                    {x1, y1, m_UVRect.get_xMax(), m_UVRect.get_yMax()},
                    {x1, y0, m_UVRect.get_xMax(), m_UVRect.get_yMin()}};
    for (const auto& corner : corners)
    {
        // Starting from the default vertex gives the attributes not set below a defined value.
        UIVertex vertex = UIVertex::defaultVertex;
        vertex.color = color;
        vertex.position = Vector3(corner.x, corner.y, 0.0f);
        vertex.uv0 = Vector2(corner.u, corner.v);
        vertices->Add(vertex);
    }
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::RawImage, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "RawImage")
{
    using QuarnEngine::UI::RawImage;
    c.Base<QuarnEngine::UI::StencilGraphic>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Raw Image");
    // The second attribute lets data saved under the name m_Tex still load into this field.
    c.Field("m_Texture", &RawImage::m_Texture, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Tex");
    c.Field("m_UVRect", &RawImage::m_UVRect, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Property<&RawImage::GetTexture, &RawImage::SetTexture>("texture");
    c.Property<&RawImage::GetUVRect, &RawImage::SetUVRect>("uvRect");
    c.Method<&RawImage::MatchNativeSize>("MatchNativeSize");
}
