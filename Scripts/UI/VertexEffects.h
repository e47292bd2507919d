#pragma once
#include <cstdint>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/GraphicModifiers.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
class Graphic;

// The base of the components that rewrite the vertices of the graphic beside them. Enabling,
// disabling or animating one marks the graphic's vertices dirty, so the next rebuild applies or drops
// the effect; the effect itself runs only inside the graphic's rebuild.
class VertexEffectBase : public UIComponentBase, public VertexModifier
{
public:
    VertexEffectBase();
    ~VertexEffectBase() override;

    // The graphic on the effect's object, looked up again while the cached one is gone; null when
    // there is none.
    scripting::Ref<Graphic> GetGraphic();

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

protected:
    // Marks the graphic's vertices dirty when there is a graphic.
    void MarkGraphicVerticesDirty();

private:
    scripting::Ref<Graphic> m_Graphic;
};

// One offset, recoloured copy of the graphic drawn under it.
class Shadow : public VertexEffectBase
{
public:
    // Each component of the effect distance is kept within this many units either way.
    static constexpr float kMaxEffectDistance = 600.0f;

    Shadow();
    ~Shadow() override;

    Color GetEffectColor() const { return m_EffectColor; }
    void SetEffectColor(Color value);
    Vector2 GetEffectDistance() const { return m_EffectDistance; }
    // Clamps each component to -600..600 first.
    void SetEffectDistance(Vector2 value);
    bool GetUseGraphicAlpha() const { return m_UseGraphicAlpha; }
    void SetUseGraphicAlpha(bool value);

    void ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices) override;

    Color m_EffectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 m_EffectDistance{1.0f, -1.0f};
    bool m_UseGraphicAlpha = true;

protected:
    // Turns vertices [start, end) into shadow copies shifted by (x, y) in the colour, and appends the
    // untouched originals at the end of the list, so that the copies draw first, under the graphic.
    // A range outside the list raises System.ArgumentOutOfRangeException before anything changes.
    void ApplyShadow(const scripting::Ref<scripting::List<UIVertex>>& vertices, Color32 color, int32_t start, int32_t end, float x, float y);
};

// Four shadow copies, one towards each diagonal, around the graphic: 5 vertices for every one.
class Outline : public Shadow
{
public:
    Outline();
    ~Outline() override;

    void ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices) override;
};

// Copies each vertex's position into its second texture coordinate, for shaders that need it.
class PositionAsUV1 : public VertexEffectBase
{
public:
    PositionAsUV1();
    ~PositionAsUV1() override;

    void ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices) override;
};
} // namespace QuarnEngine::UI
