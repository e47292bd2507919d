#include "Scripts/UI/Graphic.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/UI/CanvasGraphicRegistry.h"
#include "Scripts/UI/GraphicModifiers.h"
#include "Scripts/UI/LayoutRebuilder.h"
#include "Scripts/UI/TempListPool.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
using GraphicComponentPool = TempListPool<scripting::Ref<Component>>;
using GraphicCanvasPool = TempListPool<scripting::Ref<Canvas>>;

bool GraphicIsAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

// Fills the pooled list with the components of the graphic's object that implement I, in order.
template<class I>
void CollectGraphicComponents(Component& owner, const scripting::Ref<scripting::List<scripting::Ref<Component>>>& list)
{
    owner.GetComponentsForListInternal(scripting::ClassOf<I>(), scripting::Ref<scripting::ScriptObject>(list));
}

} // namespace

VertexModifier::~VertexModifier() = default;
MaterialModifier::~MaterialModifier() = default;
SiblingGraphicListener::~SiblingGraphicListener() = default;
RaycastFilter::~RaycastFilter() = default;

scripting::Ref<Texture2D> Graphic::s_WhiteTexture;

Graphic::Graphic() : m_ColorTweenRunner(new TweenCoroutineRunner<ColorTweenInfo>())
{
    m_ColorTweenRunner->Init(this);
}

Graphic::~Graphic() = default;

InstancePool<Graphic::VertexList>& Graphic::VertexListPool()
{
    static scripting::Ref<InstancePool<VertexList>> s_VertexListPool(new InstancePool<VertexList>(
        InstancePool<VertexList>::Action::FromFunction([](scripting::Ref<VertexList> list) {
            if (list->Items().capacity() < 300)
                list->Items().reserve(300);
        }),
        InstancePool<VertexList>::Action::FromFunction([](scripting::Ref<VertexList> list) { list->Clear(); })));
    return *s_VertexListPool;
}

void Graphic::SetColor(Color value)
{
    if (m_Color.r == value.r && m_Color.g == value.g && m_Color.b == value.b && m_Color.a == value.a)
        return;
    m_Color = value;
    MarkVerticesDirty();
}

void Graphic::RunDirtyListeners(const scripting::Ref<DirtyCallback>& listeners)
{
    if (listeners)
        listeners->Invoke();
}

void Graphic::MarkAllDirty()
{
    MarkLayoutDirty();
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void Graphic::MarkLayoutDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkForRebuild(GetRectTransform());
    RunDirtyListeners(m_OnDirtyLayoutCallback);
}

void Graphic::MarkVerticesDirty()
{
    if (!IsActive())
        return;
    m_VerticesDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(scripting::Ref<CanvasElement>(this));
    RunDirtyListeners(m_OnDirtyVertsCallback);
}

void Graphic::MarkMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasRebuildRegistry::RegisterForGraphicRebuild(scripting::Ref<CanvasElement>(this));
    RunDirtyListeners(m_OnDirtyMaterialCallback);
}

scripting::Ref<Material> Graphic::GetDefaultGraphicMaterial()
{
    static scripting::Ref<Material> s_DefaultMaterial;
    if (!GraphicIsAlive(scripting::Ref<Object>(s_DefaultMaterial)))
        s_DefaultMaterial = scripting::Ref<Material>(dynamic_cast<Material*>(Canvas::GetDefaultCanvasMaterial().Get()));
    return s_DefaultMaterial;
}

scripting::Ref<Material> Graphic::GetDefaultMaterial()
{
    return GetDefaultGraphicMaterial();
}

scripting::Ref<Material> Graphic::GetMaterial()
{
    return GraphicIsAlive(scripting::Ref<Object>(m_Material)) ? m_Material : GetDefaultMaterial();
}

void Graphic::SetMaterial(const scripting::Ref<Material>& material)
{
    if (Object::OperatorEqual(scripting::Ref<Object>(m_Material), scripting::Ref<Object>(material)))
        return;
    m_Material = material;
    MarkMaterialDirty();
}

scripting::Ref<Material> Graphic::GetMaterialForRendering()
{
    scripting::Ref<Material> material = GetMaterial();
    auto list = GraphicComponentPool::Get();
    CollectGraphicComponents<MaterialModifier>(*this, list);
    for (int32_t i = 0; i < list->Count(); ++i)
        if (auto* modifier = dynamic_cast<MaterialModifier*>((*list)[i].Get()))
            material = modifier->GetModifiedMaterial(material);
    GraphicComponentPool::Release(list);
    return material;
}

scripting::Ref<Texture> Graphic::GetMainTexture()
{
    return scripting::Ref<Texture>(s_WhiteTexture);
}

void Graphic::Rebuild(CanvasRebuildStage stage)
{
    if (stage != CanvasRebuildStage::BeforeRender)
        return;
    if (m_VerticesDirty)
    {
        RebuildGeometry();
        m_VerticesDirty = false;
    }
    if (m_MaterialDirty)
    {
        ApplyMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::RebuildGeometry()
{
    InstancePool<VertexList>& pool = VertexListPool();
    scripting::Ref<VertexList> vertices = pool.Get();
    scripting::Ref<RectTransform> rect = GetRectTransform();
    if (GraphicIsAlive(scripting::Ref<Object>(rect)))
    {
        const Rect r = rect->get_rect();
        if (r.width >= 0.0f && r.height >= 0.0f)
            FillVertices(vertices);
    }
    auto list = GraphicComponentPool::Get();
    CollectGraphicComponents<VertexModifier>(*this, list);
    for (int32_t i = 0; i < list->Count(); ++i)
        if (auto* modifier = dynamic_cast<VertexModifier*>((*list)[i].Get()))
            modifier->ModifyVertices(vertices);
    GraphicComponentPool::Release(list);
    GetCanvasRenderer()->SetVertices(vertices);
    pool.Release(vertices);
}

void Graphic::ApplyMaterial()
{
    if (!IsActive())
        return;
    scripting::Ref<Material> material = GetMaterialForRendering();
    GetCanvasRenderer()->SetMaterial(material, GetMainTexture());
}

void Graphic::FillVertices(const scripting::Ref<VertexList>& vertices)
{
    const Rect r = GetPixelAdjustedRect();
    AddColoredQuad(vertices, Vector2(r.x, r.y), Vector2(r.x + r.width, r.y + r.height), Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f));
}

void Graphic::AddColoredQuad(const scripting::Ref<VertexList>& vertices, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin,
                             Vector2 uvMax) const
{
    const Color32 color(m_Color);
    const struct
    {
        float x, y, u, v;
    } corners[4] = {{positionMin.x, positionMin.y, uvMin.x, uvMin.y},
                    {positionMin.x, positionMax.y, uvMin.x, uvMax.y},
                    {positionMax.x, positionMax.y, uvMax.x, uvMax.y},
                    {positionMax.x, positionMin.y, uvMax.x, uvMin.y}};
    for (const auto& corner : corners)
    {
        UIVertex vertex = UIVertex::defaultVertex;
        vertex.color = color;
        vertex.position = Vector3(corner.x, corner.y, 0.0f);
        vertex.uv0 = Vector2(corner.u, corner.v);
        vertices->Add(vertex);
    }
}

void Graphic::MatchNativeSize() {}

bool Graphic::Raycast(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera)
{
    scripting::Ref<Transform> t = get_transform();
    bool ignoreParentGroups = false;
    auto list = GraphicComponentPool::Get();
    while (GraphicIsAlive(scripting::Ref<Object>(t)))
    {
        t->GetComponents<Component>(list);
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            Component* component = (*list)[i].Get();
            // The engine's canvas group answers the filter query with its blocks-raycasts flag.
            auto* group = dynamic_cast<CanvasGroup*>(component);
            auto* filter = dynamic_cast<RaycastFilter*>(component);
            if (group == nullptr && filter == nullptr)
                continue;
            if (group != nullptr)
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            const bool valid = group != nullptr ? group->FilterRaycast(screenPoint, eventCamera)
                                                : filter->IsValidRaycastLocation(screenPoint, eventCamera);
            if (!valid)
            {
                GraphicComponentPool::Release(list);
                return false;
            }
        }
        t = t->get_parent();
    }
    GraphicComponentPool::Release(list);
    return true;
}

scripting::Ref<Transform> Graphic::GetTransform()
{
    return get_transform();
}

bool Graphic::IsDestroyed()
{
    return UIComponentBase::IsDestroyed();
}

void Graphic::FindCanvas()
{
    auto list = GraphicCanvasPool::Get();
    // The canvases of the object and its active ancestors, nearest first.
    QueryGameObject(scripting::ClassOf<Canvas>(), false, true, false, true, scripting::Ref<scripting::ScriptObject>(list));
    if (list->Count() > 0)
        m_Canvas = (*list)[0];
    GraphicCanvasPool::Release(list);
}

void Graphic::NotifySiblingGraphicToggled()
{
    auto list = GraphicComponentPool::Get();
    CollectGraphicComponents<SiblingGraphicListener>(*this, list);
    for (int32_t i = 0; i < list->Count(); ++i)
        if (auto* listener = dynamic_cast<SiblingGraphicListener*>((*list)[i].Get()))
            listener->OnSiblingGraphicToggled();
    GraphicComponentPool::Release(list);
}

void Graphic::OnEnable()
{
    FindCanvas();
    CanvasGraphicRegistry::RegisterGraphicForCanvas(m_Canvas, scripting::Ref<Graphic>(this));
    if (!GraphicIsAlive(scripting::Ref<Object>(s_WhiteTexture)))
        s_WhiteTexture = Texture2D::get_whiteTexture();
    MarkAllDirty();
    NotifySiblingGraphicToggled();
}

void Graphic::OnDisable()
{
    CanvasGraphicRegistry::UnregisterGraphicForCanvas(m_Canvas, scripting::Ref<Graphic>(this));
    CanvasRebuildRegistry::UnregisterForRebuild(scripting::Ref<CanvasElement>(this));
    scripting::Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    if (GraphicIsAlive(scripting::Ref<Object>(renderer)))
        renderer->Clear();
    LayoutRebuilder::MarkForRebuild(GetRectTransform());
    NotifySiblingGraphicToggled();
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    MarkVerticesDirty();
    // Inside the layout stages the layout is being settled already.
    if (!CanvasRebuildRegistry::IsRebuildingLayout())
        MarkLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    CanvasGraphicRegistry::UnregisterGraphicForCanvas(GetCanvas(), scripting::Ref<Graphic>(this));
    LayoutRebuilder::MarkForRebuild(GetRectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    FindCanvas();
    CanvasGraphicRegistry::RegisterGraphicForCanvas(m_Canvas, scripting::Ref<Graphic>(this));
    MarkAllDirty();
}

void Graphic::OnDidApplyAnimationProperties()
{
    MarkAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    if (!IsActive())
        return;
    scripting::Ref<Canvas> previous = m_Canvas;
    FindCanvas();
    if (Object::OperatorNotEqual(scripting::Ref<Object>(previous), scripting::Ref<Object>(m_Canvas)))
    {
        CanvasGraphicRegistry::UnregisterGraphicForCanvas(previous, scripting::Ref<Graphic>(this));
        CanvasGraphicRegistry::RegisterGraphicForCanvas(m_Canvas, scripting::Ref<Graphic>(this));
    }
}

int32_t Graphic::GetDepth()
{
    return GetCanvasRenderer()->get_absoluteDepth();
}

scripting::Ref<RectTransform> Graphic::GetRectTransform()
{
    // A plain reference test: a destroyed rect transform is not looked up again.
    if (!m_RectTransform)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

scripting::Ref<CanvasRenderer> Graphic::GetCanvasRenderer()
{
    if (!GraphicIsAlive(scripting::Ref<Object>(m_CanvasRender)))
        m_CanvasRender = GetComponent<CanvasRenderer>();
    return m_CanvasRender;
}

scripting::Ref<Canvas> Graphic::GetCanvas()
{
    if (!GraphicIsAlive(scripting::Ref<Object>(m_Canvas)))
        FindCanvas();
    return m_Canvas;
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (!GraphicIsAlive(scripting::Ref<Object>(canvas)) || !canvas->get_pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
}

Rect Graphic::GetPixelAdjustedRect()
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (!GraphicIsAlive(scripting::Ref<Object>(canvas)) || !canvas->get_pixelPerfect())
        return GetRectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(GetRectTransform(), canvas);
}

void Graphic::FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    scripting::Ref<CanvasRenderer> renderer = GetCanvasRenderer();
    if (!GraphicIsAlive(scripting::Ref<Object>(renderer)) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b && current.a == targetColor.a)
        return;
    ColorTweenInfo tween;
    tween.m_Duration = duration;
    tween.m_StartColor = current;
    tween.m_TargetColor = targetColor;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    tween.m_TweenMode = useRGB && useAlpha ? ColorTweenChannels::AllChannels
                                           : (useRGB ? ColorTweenChannels::RgbOnly : ColorTweenChannels::AlphaOnly);
    tween.AddOnChangedCallback(EventCallback<Color>::FromFunction([renderer](Color color) { renderer->SetColor(color); }));
    m_ColorTweenRunner->StartTween(std::move(tween));
}

void Graphic::FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    FadeColorTo(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale)
{
    FadeColorTo(ColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

Color Graphic::ColorFromAlpha(float alpha)
{
    return Color(0.0f, 0.0f, 0.0f, alpha);
}

void Graphic::AddDirtyLayoutListener(const scripting::Ref<DirtyCallback>& action)
{
    m_OnDirtyLayoutCallback = DirtyCallback::Combine(m_OnDirtyLayoutCallback, action);
}
void Graphic::RemoveDirtyLayoutListener(const scripting::Ref<DirtyCallback>& action)
{
    m_OnDirtyLayoutCallback = DirtyCallback::Remove(m_OnDirtyLayoutCallback, action);
}
void Graphic::AddDirtyVerticesListener(const scripting::Ref<DirtyCallback>& action)
{
    m_OnDirtyVertsCallback = DirtyCallback::Combine(m_OnDirtyVertsCallback, action);
}
void Graphic::RemoveDirtyVerticesListener(const scripting::Ref<DirtyCallback>& action)
{
    m_OnDirtyVertsCallback = DirtyCallback::Remove(m_OnDirtyVertsCallback, action);
}
void Graphic::AddDirtyMaterialListener(const scripting::Ref<DirtyCallback>& action)
{
    m_OnDirtyMaterialCallback = DirtyCallback::Combine(m_OnDirtyMaterialCallback, action);
}
void Graphic::RemoveDirtyMaterialListener(const scripting::Ref<DirtyCallback>& action)
{
    m_OnDirtyMaterialCallback = DirtyCallback::Remove(m_OnDirtyMaterialCallback, action);
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::VertexModifier, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "VertexModifier") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::MaterialModifier, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "MaterialModifier")
{
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SiblingGraphicListener, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "SiblingGraphicListener")
{
}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::RaycastFilter, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "RaycastFilter") {}
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Graphic, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Graphic")
{
    using QuarnEngine::UI::Graphic;
    c.Base<QuarnEngine::UI::UIComponentBase>();
    c.Implements<QuarnEngine::UI::CanvasElement>();
    c.Flags(scripting::kClassAbstract);
    c.Field("m_Material", &Graphic::m_Material, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Mat");
    c.Field("m_Color", &Graphic::m_Color, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
}
