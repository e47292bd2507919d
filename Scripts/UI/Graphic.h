#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/UIVertex.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/ColorTween.h"
#include "Scripts/UI/InstancePool.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine
{
class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class RectTransform;
class Texture;
class Texture2D;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
// The base of every drawn UI element. Changes mark it dirty and queue it with the rebuild
// registry; at the registry's BeforeRender stage it fills its vertices (changed by the vertex
// modifiers beside it) and hands them, its material and its texture to its canvas renderer. It is
// known to its canvas's graphic registry for hit tests, and cross-fades its renderer's colour.
class Graphic : public UIComponentBase, public CanvasElement
{
public:
    using VertexList = scripting::List<UIVertex>;
    using DirtyCallback = scripting::Delegate<void()>;

    Graphic();
    ~Graphic() override;

    Color GetColor() const { return m_Color; }
    // Marks the vertices dirty only when a channel differs.
    void SetColor(Color value);

    virtual void MarkAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkVerticesDirty();
    virtual void MarkMaterialDirty();
    virtual scripting::Ref<Material> GetDefaultMaterial();
    // The graphic's own material, else the default one.
    virtual scripting::Ref<Material> GetMaterial();
    virtual void SetMaterial(const scripting::Ref<Material>& material);
    // The material after every material modifier beside the graphic has had its say.
    virtual scripting::Ref<Material> GetMaterialForRendering();
    virtual scripting::Ref<Texture> GetMainTexture();
    void Rebuild(CanvasRebuildStage stage) override;
    virtual void RebuildGeometry();
    virtual void ApplyMaterial();
    // The base fill: one quad over the pixel-adjusted rectangle in the graphic's colour.
    virtual void FillVertices(const scripting::Ref<VertexList>& vertices);
    virtual void MatchNativeSize();
    // False when a raycast filter on the graphic's object or an ancestor vetoes the point.
    virtual bool Raycast(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera);

    scripting::Ref<Transform> GetTransform() override;
    bool IsDestroyed() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasHierarchyChanged() override;

    // The shared default canvas material, fetched again whenever the cached one is gone.
    static scripting::Ref<Material> GetDefaultGraphicMaterial();
    // Where the canvas drew the graphic at its last batching; -1 while it is not drawn.
    int32_t GetDepth();
    scripting::Ref<RectTransform> GetRectTransform();
    scripting::Ref<CanvasRenderer> GetCanvasRenderer();
    scripting::Ref<Canvas> GetCanvas();
    Vector2 PixelAdjustPoint(Vector2 point);
    Rect GetPixelAdjustedRect();

    void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale);
    static Color ColorFromAlpha(float alpha);

    void AddDirtyLayoutListener(const scripting::Ref<DirtyCallback>& action);
    void RemoveDirtyLayoutListener(const scripting::Ref<DirtyCallback>& action);
    void AddDirtyVerticesListener(const scripting::Ref<DirtyCallback>& action);
    void RemoveDirtyVerticesListener(const scripting::Ref<DirtyCallback>& action);
    void AddDirtyMaterialListener(const scripting::Ref<DirtyCallback>& action);
    void RemoveDirtyMaterialListener(const scripting::Ref<DirtyCallback>& action);

    bool verticesDirty() const { return m_VerticesDirty; }
    bool materialDirty() const { return m_MaterialDirty; }
    const scripting::Ref<TweenCoroutineRunner<ColorTweenInfo>>& colorTweenRunner() const { return m_ColorTweenRunner; }

    scripting::Ref<Material> m_Material;
    Color m_Color{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    void FindCanvas();
    void NotifySiblingGraphicToggled();
    // Appends one quad in the graphic's colour: corners (min.x, min.y), (min.x, max.y), (max.x, max.y),
    // (max.x, min.y), each with the matching corner of the texture-coordinate rectangle.
    void AddColoredQuad(const scripting::Ref<VertexList>& vertices, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin,
                        Vector2 uvMax) const;

    static scripting::Ref<Texture2D> s_WhiteTexture;

private:
    static InstancePool<VertexList>& VertexListPool();
    void RunDirtyListeners(const scripting::Ref<DirtyCallback>& listeners);

    scripting::Ref<RectTransform> m_RectTransform;
    scripting::Ref<CanvasRenderer> m_CanvasRender;
    scripting::Ref<Canvas> m_Canvas;
    bool m_VerticesDirty = false;
    bool m_MaterialDirty = false;
    scripting::Ref<DirtyCallback> m_OnDirtyLayoutCallback;
    scripting::Ref<DirtyCallback> m_OnDirtyVertsCallback;
    scripting::Ref<DirtyCallback> m_OnDirtyMaterialCallback;
    scripting::Ref<TweenCoroutineRunner<ColorTweenInfo>> m_ColorTweenRunner;
};
} // namespace QuarnEngine::UI
