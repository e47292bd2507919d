#pragma once
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/UIVertex.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Camera;
class Material;
} // namespace QuarnEngine

namespace QuarnEngine::UI
{
// Components beside a graphic that take part in its rebuild, hit test and enabling; each has one
// operation and is consulted in component order.

// Changes the graphic's vertex list in place (shadows, outlines).
class VertexModifier : public scripting::ScriptInterface
{
public:
    virtual void ModifyVertices(const scripting::Ref<scripting::List<UIVertex>>& vertices) = 0;

protected:
    ~VertexModifier() override;
};

// Replaces the material the graphic draws with (masks).
class MaterialModifier : public scripting::ScriptInterface
{
public:
    virtual scripting::Ref<Material> GetModifiedMaterial(const scripting::Ref<Material>& baseMaterial) = 0;

protected:
    ~MaterialModifier() override;
};

// Told when the graphic on its object is enabled or disabled.
class SiblingGraphicListener : public scripting::ScriptInterface
{
public:
    virtual void OnSiblingGraphicToggled() = 0;

protected:
    ~SiblingGraphicListener() override;
};

// May veto a hit on a graphic at or below its object.
class RaycastFilter : public scripting::ScriptInterface
{
public:
    virtual bool IsValidRaycastLocation(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera) = 0;

protected:
    ~RaycastFilter() override;
};
} // namespace QuarnEngine::UI
