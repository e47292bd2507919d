/*
 * Sends clears, blit quads, fixed-function pass state and render target set-ups to the graphics
 * device. A clear goes either to the device's own clear or to a quad drawn with the clear shader,
 * and the same quad can be installed as the Metal clear hook. The pass-state functions share one
 * pattern: a recording device gets the unresolved references with both sheets, otherwise the
 * references are first resolved to plain numbers. Nothing is kept here between calls; the lasting
 * effects are on the device, the hook and the surfaces' load and store actions.
 */
#include "Runtime/Camera/Helpers/GraphicsHelper.h"

#include <algorithm>

#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The clear shader has one pass per combination of the three clear flags.
constexpr size_t kGraphicsHelperClearPassCount = 8;

float GraphicsHelperResolveFloat(const GfxFloatRef& value, const ShaderLang::PropertySheet* sheet,
                                 const ShaderLang::PropertySheet* fallbackSheet)
{
    // An ID of -1 marks a literal. For other IDs the lookup result is dereferenced directly, so
    // FindFloat has to return a valid pointer for them.
    if (value.propertyID == -1)
        return value.value;
    int source = 0;
    return *ShaderLang::PropertySheet::FindFloat(sheet, fallbackSheet, value.propertyID, &source);
}

ColorRGBAf GraphicsHelperResolveVector(const GfxVectorRef& value, const ShaderLang::PropertySheet* sheet,
                                       const ShaderLang::PropertySheet* fallbackSheet)
{
    // A vector property wins over the four component references. Without one, each component
    // resolves on its own, so a literal red can sit beside an alpha read from a property.
    if (value.propertyID != -1)
    {
        int source = 0;
        const Vector4f* found = ShaderLang::PropertySheet::FindVector(sheet, fallbackSheet, value.propertyID, &source);
        return ColorRGBAf(found->x, found->y, found->z, found->w);
    }
    return ColorRGBAf(GraphicsHelperResolveFloat(value.components[0], sheet, fallbackSheet),
                      GraphicsHelperResolveFloat(value.components[1], sheet, fallbackSheet),
                      GraphicsHelperResolveFloat(value.components[2], sheet, fallbackSheet),
                      GraphicsHelperResolveFloat(value.components[3], sheet, fallbackSheet));
}

// A default argument is not part of a function's type, so the three-parameter ClearWithQuad cannot
// itself serve as a two-parameter hook. This wrapper has a matching address, and passArgument is
// null on this route.
void GraphicsHelperMetalQuadClear(uint32_t clearFlags, const ColorRGBAf& color) { ClearWithQuad(clearFlags, color); }
} // namespace

void ClearCurrentTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                        const ShaderLang::PropertySheet* passArgument)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const RectInt viewport = device->GetViewport();
    // The viewport must start at 0,0 and match the bound size exactly. On a 1920x1080 target, a
    // viewport of 0,0,960,1080 takes the quad route, which leaves the right half untouched.
    // Neither depth nor stencil is passed on that route.
    if (viewport.x == 0 && viewport.y == 0 && viewport.width == device->GetBoundTargetWidth() &&
        viewport.height == device->GetBoundTargetHeight())
        device->Clear(clearFlags, color, depth, stencil);
    else
        ClearWithQuad(clearFlags, color, passArgument);
}

void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color, const ShaderLang::PropertySheet* passArgument)
{
    GfxDevice* device = GetGfxDevicePtr();
    Shader* shader = GetClearShader();
    if (device == nullptr || shader == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    const ShaderLang::RuntimeShader* runtimeShader = shader->GetRuntimeShader();
    // The pass index below can be 0 to 7, so a subshader with another pass count is turned away
    // before ApplyPass could index past its end. The range check on the subshader index comes
    // first because the pass count is read through it.
    if (runtimeShader == nullptr || subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= runtimeShader->subShaders.size() ||
        runtimeShader->subShaders[static_cast<size_t>(subShaderIndex)]->passes.size() != kGraphicsHelperClearPassCount)
        return;

    // The low three flag bits are the pass index itself: flags 5 (colour and stencil) apply pass
    // 5. Higher bits are dropped, so 9 applies pass 1.
    const ChannelAssigns* channels = shader->ApplyPass(subShaderIndex, static_cast<int>(clearFlags & 7u), 0, nullptr, passArgument);

    // Wireframe would draw only the quad's edges and leave its inside uncleared. The old mode is
    // read first so it can be put back.
    const bool wireframe = device->IsWireframeDrawing();
    device->SetWireframeDrawing(false);
    // These are copies, not references, so the old values survive LoadFullScreenOrtho. No return
    // may be added between here and the restores below, or later draws would inherit the
    // full-screen set-up.
    const Matrix4x4f world = device->GetWorldMatrix();
    const Matrix4x4f view = device->GetViewMatrix();
    const Matrix4x4f projection = device->GetProjectionMatrix();
    LoadFullScreenOrtho(0, *device, -1.0f, 100.0f);

    device->ImmediateBeginPrimitive(kPrimitiveQuads, channels);
    device->ImmediateSetColor(color.r, color.g, color.b, color.a);
    // The corners run from 0 to 1 to fill the orthographic view. Their z of -100 goes with the 100
    // passed to LoadFullScreenOrtho, so the two have to change together.
    device->ImmediateAddVertex(0.0f, 0.0f, -100.0f);
    device->ImmediateAddVertex(0.0f, 1.0f, -100.0f);
    device->ImmediateAddVertex(1.0f, 1.0f, -100.0f);
    device->ImmediateAddVertex(1.0f, 0.0f, -100.0f);
    device->ImmediateEndAndDraw();

    device->SetWireframeDrawing(wireframe);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
}

void InstallMetalQuadClear() { SetMetalQuadClear(&GraphicsHelperMetalQuadClear); }

void RemoveMetalQuadClear()
{
    // A hook that someone else installed in the meantime is left in place.
    if (GetMetalQuadClear() == &GraphicsHelperMetalQuadClear)
        SetMetalQuadClear(nullptr);
}

void DrawBlitQuad(const ChannelAssigns* channels, bool flip, float uMax, float vMax)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // With vMax 0.75, flip gives the bottom corners v 0.75 and the top corners 0; without flip the
    // bottom gets 0 and the top 0.75. Only v is swapped, u is unaffected.
    const float bottom = flip ? vMax : 0.0f;
    const float top = flip ? 0.0f : vMax;
    device->ImmediateBeginPrimitive(kPrimitiveQuads, channels);
    device->ImmediateSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Immediate mode gives a vertex the attributes current when it is added, so each coordinate is
    // set before its vertex, while the white set once above serves all four.
    device->ImmediateSetTexCoordAllUnits(0.0f, bottom, 0.0f);
    device->ImmediateAddVertex(0.0f, 0.0f, 0.1f);
    device->ImmediateSetTexCoordAllUnits(0.0f, top, 0.0f);
    device->ImmediateAddVertex(0.0f, 1.0f, 0.1f);
    device->ImmediateSetTexCoordAllUnits(uMax, top, 0.0f);
    device->ImmediateAddVertex(1.0f, 1.0f, 0.1f);
    device->ImmediateSetTexCoordAllUnits(uMax, bottom, 0.0f);
    device->ImmediateAddVertex(1.0f, 0.0f, 0.1f);
    device->ImmediateEndAndDraw();
}

void ApplyBlendStateWithAlphaRef(const DeviceBlendState* state, const GfxFloatRef& alphaRef, const ShaderLang::PropertySheet* sheet,
                                 const ShaderLang::PropertySheet* fallbackSheet)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (device->IsRecording())
        device->RecordSetBlendState(state, alphaRef, sheet, fallbackSheet);
    else
        device->SetBlendState(state, GraphicsHelperResolveFloat(alphaRef, sheet, fallbackSheet));
}

void ApplyFixedFunctionMaterial(const GfxVectorRef& ambient, const GfxVectorRef& diffuse, const GfxVectorRef& specular,
                                const GfxVectorRef& emission, const GfxFloatRef& shininess, const ShaderLang::PropertySheet* sheet,
                                const ShaderLang::PropertySheet* fallbackSheet)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (device->IsRecording())
    {
        device->RecordSetFixedFunctionMaterial(ambient, diffuse, specular, emission, shininess, sheet, fallbackSheet);
        return;
    }
    GfxFixedFunctionMaterial material;
    material.ambient = GraphicsHelperResolveVector(ambient, sheet, fallbackSheet);
    material.diffuse = GraphicsHelperResolveVector(diffuse, sheet, fallbackSheet);
    material.specular = GraphicsHelperResolveVector(specular, sheet, fallbackSheet);
    material.emissive = GraphicsHelperResolveVector(emission, sheet, fallbackSheet);
    material.shininess = GraphicsHelperResolveFloat(shininess, sheet, fallbackSheet);
    device->SetFixedFunctionMaterial(material);
}

void ApplyFixedFunctionColor(const GfxVectorRef& color, const ShaderLang::PropertySheet* sheet, const ShaderLang::PropertySheet* fallbackSheet)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (device->IsRecording())
        device->RecordSetFixedFunctionColor(color, sheet, fallbackSheet);
    else
        device->SetFixedFunctionColor(GraphicsHelperResolveVector(color, sheet, fallbackSheet));
}

void ApplyFogParams(int fogMode, const GfxFloatRef& start, const GfxFloatRef& end, const GfxFloatRef& density, const GfxVectorRef& color,
                    const ShaderLang::PropertySheet* sheet, const ShaderLang::PropertySheet* fallbackSheet)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (device->IsRecording())
    {
        // The recording call takes the colour before start, end and density, unlike this
        // function's own parameter order. The three floats share one type, so swapping them would
        // still compile.
        device->RecordSetFogParams(fogMode, color, start, end, density, sheet, fallbackSheet);
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    fog.color = GraphicsHelperResolveVector(color, sheet, fallbackSheet);
    fog.start = GraphicsHelperResolveFloat(start, sheet, fallbackSheet);
    fog.end = GraphicsHelperResolveFloat(end, sheet, fallbackSheet);
    fog.density = GraphicsHelperResolveFloat(density, sheet, fallbackSheet);
    device->SetFogParams(fog);
}

void SetRenderTargetsWithActions(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colorSurfaces,
                                 RenderSurfaceBase* depthSurface, int mipLevel, int cubeFace, int flags)
{
    RenderTargetSetup setup;
    // Keeps the loop inside the set-up's fixed arrays: a count of 10 becomes 8 and -1 becomes 0.
    setup.colorCount = std::clamp(colorCount, 0, static_cast<int>(RenderTargetSetup::kMaxColorTargets));
    for (int i = 0; i < setup.colorCount; ++i)
    {
        // A null array counts as an array of null entries. Such a slot still counts as a target,
        // but its actions stay at the set-up's defaults.
        RenderSurfaceBase* surface = colorSurfaces != nullptr ? colorSurfaces[i] : nullptr;
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // The actions are used up at once, so a surface listed twice carries them only in its
        // first slot; the second reads 0.
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    setup.depth = depthSurface;
    if (depthSurface != nullptr)
    {
        setup.depthLoadAction = depthSurface->loadAction;
        setup.depthStoreAction = depthSurface->storeAction;
        depthSurface->loadAction = 0;
        depthSurface->storeAction = 0;
    }
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.flags = flags;
    device.SetRenderTargets(setup);
    device.SetActiveCubeFace(cubeFace);
}
