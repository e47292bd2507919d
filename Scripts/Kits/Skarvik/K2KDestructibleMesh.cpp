// The destructible drawn as one quad over AlphaRect: the picture from MainTex, the shape from an
// Alpha8 copy of the alpha image uploaded by dirty rectangle, both handed to the renderer through one
// shared property block every frame.
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/MaterialPropertyBlock.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KSorter.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"

namespace Skarvik
{
using QuarnEngine::Object;
using QuarnEngine::Rect;

namespace
{
// The run-time objects a destructible makes: not saved with the scene or the build, never unloaded
// as unused.
constexpr QuarnEngine::HideFlags kMeshRuntimeFlags = static_cast<QuarnEngine::HideFlags>(52);

// Scratch shared by every destructible: the quad's arrays and the property block, reused on every
// update so that mesh writes and refreshes allocate nothing.
struct MeshQuadData
{
    // The contents belong to whichever destructible wrote last, so each array must be filled
    // completely before it is handed to a mesh.
    scripting::Ref<QuarnEngine::Mesh::Vector3Array> positions = QuarnEngine::Mesh::Vector3Array::New(4);
    scripting::Ref<QuarnEngine::Mesh::Vector2Array> uvs = QuarnEngine::Mesh::Vector2Array::New(4);
    scripting::Ref<QuarnEngine::ColorArray> colors = QuarnEngine::ColorArray::New(4);
    scripting::Ref<QuarnEngine::Mesh::IndexArray> triangles = MakeTriangles();
    // Null until the first RefreshRenderer, and again after ReleaseSharedRendererState.
    scripting::Ref<QuarnEngine::MaterialPropertyBlock> block;

    // Two triangles over vertices 0 (bottom left), 1 (bottom right), 2 (top left), 3 (top right).
    static scripting::Ref<QuarnEngine::Mesh::IndexArray> MakeTriangles()
    {
        scripting::Ref<QuarnEngine::Mesh::IndexArray> indices = QuarnEngine::Mesh::IndexArray::New(6);
        // Both triangles run clockwise with x to the right and y up, and share the edge from 1 to
        // 2. WriteGeometry must keep the same corner order.
        const int32_t order[6] = {0, 2, 1, 2, 3, 1};
        for (int32_t i = 0; i < 6; ++i)
            (*indices)[i] = order[i];
        return indices;
    }
};

MeshQuadData& MeshQuadScratch()
{
    // Built on the first call rather than at program load, so the script arrays are not created
    // before something needs them.
    static MeshQuadData s_Scratch;
    return s_Scratch;
}

struct MeshPropertyIdSet
{
    int32_t mainTex = QuarnEngine::Shader::PropertyToID(K2KTexts::kMainTexProperty);
    int32_t alphaTex = QuarnEngine::Shader::PropertyToID(K2KTexts::kAlphaTexProperty);
    int32_t alphaScale = QuarnEngine::Shader::PropertyToID(K2KTexts::kAlphaScaleProperty);
    int32_t alphaOffset = QuarnEngine::Shader::PropertyToID(K2KTexts::kAlphaOffsetProperty);
    int32_t sharpness = QuarnEngine::Shader::PropertyToID(K2KTexts::kSharpnessProperty);
};

const MeshPropertyIdSet& MeshPropertyIds()
{
    // The names are turned into ids once, on first use, which spares the per-frame refresh the
    // string lookups.
    static const MeshPropertyIdSet s_Ids;
    return s_Ids;
}

// Asks the engine's own bool operator instead of testing the reference, so a field that still
// refers to a destroyed object counts as missing and is looked up or made again.
bool MeshAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}
} // namespace

void K2KDestructible::Awake()
{
    const scripting::Ref<QuarnEngine::SpriteRenderer> spriteRenderer = GetComponent<QuarnEngine::SpriteRenderer>();
    if (!MeshAlive(scripting::Ref<Object>(spriteRenderer)))
    {
        UpdateMesh();
        UpdateRenderer();
        return;
    }
    // Everything needed from the sprite renderer is read here, before it is destroyed below.
    const scripting::Ref<QuarnEngine::Sprite> sprite = spriteRenderer->get_sprite();
    const int32_t sortingOrder = spriteRenderer->get_sortingOrder();
    const int32_t sortingLayerID = spriteRenderer->get_sortingLayerID();
    // Destroyed at once, not at the end of the frame, so the sprite renderer is gone before
    // UpdateRenderer adds a MeshRenderer to the same object.
    Object::DestroyImmediate(scripting::Ref<Object>(spriteRenderer));
    ReplaceWith(sprite);
    UpdateMesh();
    UpdateRenderer();
    // The sorter takes over the order and layer read above, so the object keeps its place in the
    // draw order.
    const scripting::Ref<K2KSorter> sorter = get_gameObject()->AddComponent<K2KSorter>();
    if (sorter)
    {
        sorter->set_SortingOrder(sortingOrder);
        sorter->set_SortingLayerID(sortingLayerID);
    }
}

// Runs after the frame's ordinary updates, so alpha edits made in them reach the texture in the
// same frame.
void K2KDestructible::LateUpdate()
{
    RefreshRenderer();
}

void K2KDestructible::ReleaseSharedRendererState()
{
    // The block owns a native property sheet, which must go while the engine still runs.
    MeshQuadScratch().block = nullptr;
}

// Tries the cached component, then one already on the object, and adds a new one last, so repeated
// calls do not pile up components. EnsureMeshRenderer follows the same steps.
scripting::Ref<QuarnEngine::MeshFilter> K2KDestructible::EnsureMeshFilter()
{
    if (!MeshAlive(scripting::Ref<Object>(meshFilter)))
        meshFilter = GetComponent<QuarnEngine::MeshFilter>();
    if (!MeshAlive(scripting::Ref<Object>(meshFilter)))
        meshFilter = get_gameObject()->AddComponent<QuarnEngine::MeshFilter>();
    return meshFilter;
}

scripting::Ref<QuarnEngine::MeshRenderer> K2KDestructible::EnsureMeshRenderer()
{
    if (!MeshAlive(scripting::Ref<Object>(meshRenderer)))
        meshRenderer = GetComponent<QuarnEngine::MeshRenderer>();
    if (!MeshAlive(scripting::Ref<Object>(meshRenderer)))
        meshRenderer = get_gameObject()->AddComponent<QuarnEngine::MeshRenderer>();
    return meshRenderer;
}

// Scales the UV rect to the part of a padded texture that holds the picture. MainTex must be alive
// when padding applies; UpdateMesh checks that before calling.
Rect K2KDestructible::CorrectedUvRect()
{
    Rect uv = mainUvRect;
    const int32_t npot = QuarnEngine::SystemInfo::get_npotSupport();
    if (npot == 2)
        return uv;
    const scripting::Ref<QuarnEngine::Texture2D> texture2D = scripting::RefCast<QuarnEngine::Texture2D>(MainTex);
    // Restricted support still covers textures without a mip chain, so these need no correction.
    if (npot == 1 && MeshAlive(scripting::Ref<Object>(texture2D)) && texture2D->get_mipmapCount() < 2)
        return uv;
    // Restricted or no support: the device pads the texture to powers of two.
    const int32_t w = MainTex->get_width();
    const int32_t h = MainTex->get_height();
    const int32_t paddedW = QuarnEngine::Mathf::NextPowerOfTwo(w);
    const int32_t paddedH = QuarnEngine::Mathf::NextPowerOfTwo(h);
    if (w != paddedW)
    {
        // A texture 384 wide is padded to 512, so f is 0.75 and a uv.x of 0.5 becomes 0.375.
        // Offset and size shrink together because the picture fills only the first part of the
        // padded texture.
        const float f = static_cast<float>(w) / static_cast<float>(paddedW);
        uv.x *= f;
        uv.width *= f;
    }
    if (h != paddedH)
    {
        const float f = static_cast<float>(h) / static_cast<float>(paddedH);
        uv.y *= f;
        uv.height *= f;
    }
    return uv;
}

void K2KDestructible::WriteGeometry(const Rect& uv)
{
    using QuarnEngine::Vector2;
    using QuarnEngine::Vector3;
    MeshQuadData& scratch = MeshQuadScratch();
    const Rect& a = alphaRect;
    const Rect& m = mainRect;
    QuarnEngine::Mesh::Vector3Array& positions = *scratch.positions;
    positions[0] = Vector3(a.get_xMin(), a.get_yMin(), 0.0f);
    positions[1] = Vector3(a.get_xMax(), a.get_yMin(), 0.0f);
    positions[2] = Vector3(a.get_xMin(), a.get_yMax(), 0.0f);
    positions[3] = Vector3(a.get_xMax(), a.get_yMax(), 0.0f);
    // Positions go in first: colours and UVs must match the vertex count, and a new mesh has no
    // vertices yet.
    mesh->set_vertices(scratch.positions);
    for (QuarnEngine::Color& c : *scratch.colors)
        c = color;
    mesh->set_colors(scratch.colors);
    // The quad covers alphaRect while the UVs belong to mainRect, so each corner is first placed
    // within mainRect. With mainRect from 0 to 4, a corner at 1 and a full UV rect, the result is
    // 0.25.
    auto ux = [&](float t) { return uv.x + K2KHelper::InverseLerp(m.get_xMin(), m.get_xMax(), t) * uv.width; };
    auto uy = [&](float t) { return uv.y + K2KHelper::InverseLerp(m.get_yMin(), m.get_yMax(), t) * uv.height; };
    QuarnEngine::Mesh::Vector2Array& uvs = *scratch.uvs;
    uvs[0] = Vector2(ux(a.get_xMin()), uy(a.get_yMin()));
    uvs[1] = Vector2(ux(a.get_xMax()), uy(a.get_yMin()));
    uvs[2] = Vector2(ux(a.get_xMin()), uy(a.get_yMax()));
    uvs[3] = Vector2(ux(a.get_xMax()), uy(a.get_yMax()));
    mesh->set_uv(scratch.uvs);
    // The bounds are set by hand to follow alphaRect, with centre and full size as arguments.
    // Stale bounds could get the quad culled while it is in view.
    QuarnEngine::Bounds bounds(Vector3(a.get_center().x, a.get_center().y, 0.0f), Vector3(a.width, a.height, 0.0f));
    mesh->INTERNAL_set_bounds(bounds);
}

void K2KDestructible::WriteAlphaMapping(const Rect& uv)
{
    const Rect& a = alphaRect;
    const Rect& m = mainRect;
    alphaScaleX = K2KHelper::Divide(K2KHelper::Divide(m.width, a.width), uv.width);
    alphaScaleY = K2KHelper::Divide(K2KHelper::Divide(m.height, a.height), uv.height);
    alphaOffsetX = uv.x + uv.width * K2KHelper::Divide(a.x - m.x, m.width);
    alphaOffsetY = uv.y + uv.height * K2KHelper::Divide(a.y - m.y, m.height);
}

void K2KDestructible::UpdateMesh()
{
    const scripting::Ref<QuarnEngine::MeshFilter> filter = EnsureMeshFilter();
    if (!filter)
        return;
    // Without a picture the filter lets go of the mesh, but the mesh field stays and is reused
    // once a texture is back. Returning here also keeps CorrectedUvRect from reading a missing
    // texture.
    if (!MeshAlive(scripting::Ref<Object>(MainTex)))
    {
        filter->set_sharedMesh(nullptr);
        return;
    }
    const Rect uv = CorrectedUvRect();
    if (!MeshAlive(scripting::Ref<Object>(mesh)))
    {
        mesh = QuarnEngine::Mesh::New();
        WriteGeometry(uv);
        mesh->set_hideFlags(kMeshRuntimeFlags);
        mesh->set_name(K2KTexts::kMeshName);
        // Indices are set after WriteGeometry because they must refer to existing vertices. They
        // are the same for every quad, so later updates rewrite just the vertex data.
        mesh->set_triangles(MeshQuadScratch().triangles);
    }
    else
        WriteGeometry(uv);
    WriteAlphaMapping(uv);
    filter->set_sharedMesh(mesh);
}

// Rewrites the colours alone, leaving positions, UVs and alpha mapping as they are. The mesh must
// already have been built by UpdateMesh.
void K2KDestructible::UpdateMeshColors()
{
    MeshQuadData& scratch = MeshQuadScratch();
    for (QuarnEngine::Color& c : *scratch.colors)
        c = color;
    mesh->set_colors(scratch.colors);
}

void K2KDestructible::UpdateRenderer()
{
    const scripting::Ref<QuarnEngine::MeshRenderer> renderer = EnsureMeshRenderer();
    if (!renderer)
        return;
    // A material already assigned is kept; the default is loaded only when there is none. It can
    // stay shared because per-object values travel in the property block.
    if (!MeshAlive(scripting::Ref<Object>(renderer->get_sharedMaterial())))
        renderer->set_sharedMaterial(scripting::RefCast<QuarnEngine::Material>(
            QuarnEngine::Resources::Load(K2KTexts::kDefaultMaterialPath, scripting::ClassOf<QuarnEngine::Material>())));
}

// The maximum edges are exclusive, and the rect must lie inside the image because the byte index
// is not checked. UpdateAlphaTex passes either a clamped rect or the full image.
void K2KDestructible::UploadAlphaTexels(const K2KRect& rect)
{
    QuarnEngine::Color texel(0.0f, 0.0f, 0.0f, 0.0f);
    const uint8_t* bytes = alphaData->Data();
    for (int32_t y = rect.MinY; y < rect.MaxY; ++y)
        for (int32_t x = rect.MinX; x < rect.MaxX; ++x)
        {
            texel.a = K2KHelper::ConvertAlpha(bytes[x + y * alphaWidth]);
            QuarnEngine::Texture2D::INTERNAL_CALL_SetPixel(alphaTex, x, y, texel);
        }
    // SetPixel changes the copy in main memory, and Apply sends it to the device. The second
    // argument, false, keeps the texture readable so that later partial uploads can still write to
    // it.
    alphaTex->Apply(true, false);
    textureDirtyRect.Clear();
}

void K2KDestructible::UpdateAlphaTex()
{
    if (!get_AlphaIsValid())
    {
        Clear();
        return;
    }
    if (MeshAlive(scripting::Ref<Object>(alphaTex)))
    {
        // At an unchanged size the texture is kept and just the dirty part is sent. Any other size
        // destroys it and falls through to a new texture with a full upload.
        if (alphaTex->get_width() == alphaWidth && alphaTex->get_height() == alphaHeight)
        {
            // The dirty rectangle may reach past the image after the image shrank under it.
            const K2KRect dirty = K2KRect::Clamp(K2KRect(0, alphaWidth, 0, alphaHeight), textureDirtyRect);
            if (dirty.get_IsSet())
                UploadAlphaTexels(dirty);
            // Also drops a dirty rectangle that lay wholly outside the image, which would
            // otherwise be clamped again every frame.
            textureDirtyRect.Clear();
            return;
        }
        alphaTex = QuarnEngine::DestroyIfAlive(alphaTex);
    }
    alphaTex = QuarnEngine::Texture2D::New(alphaWidth, alphaHeight, QuarnEngine::TextureFormat::Alpha8, false);
    // Clamping keeps filtering at one edge from blending in texels of the opposite edge.
    alphaTex->set_wrapMode(QuarnEngine::TextureWrapMode::Clamp);
    alphaTex->set_hideFlags(kMeshRuntimeFlags);
    UploadAlphaTexels(K2KRect(0, alphaWidth, 0, alphaHeight));
}

void K2KDestructible::RefreshRenderer()
{
    // Must come first, since it may create or replace the alpha texture that is tested and bound
    // below.
    UpdateAlphaTex();
    if (!MeshAlive(scripting::Ref<Object>(MainTex)) || !MeshAlive(scripting::Ref<Object>(alphaTex)))
        return;
    const scripting::Ref<QuarnEngine::MeshRenderer> renderer = EnsureMeshRenderer();
    MeshQuadData& scratch = MeshQuadScratch();
    if (!scratch.block)
        scratch.block = scripting::MakeRef<QuarnEngine::MaterialPropertyBlock>();
    float sharpness = Sharpness;
    // The factor is cached and worked out again only while it is zero or less. With MainTex 512
    // wide, a UV width of 0.5 and alphaRect half as wide as mainRect, 128 pixels lie under the
    // alpha image; at alphaWidth 64 the factor is 2 and the sharpness doubles.
    if (AutoSharpness)
    {
        // How many main-texture pixels one alpha pixel spans across.
        if (sharpnessFactor <= 0.0f)
            sharpnessFactor = K2KHelper::Divide(
                mainUvRect.width * (K2KHelper::Divide(alphaRect.width, mainRect.width) * static_cast<float>(MainTex->get_width())),
                static_cast<float>(alphaWidth));
        sharpness *= sharpnessFactor;
    }
    appliedSharpness = sharpness;
    const MeshPropertyIdSet& ids = MeshPropertyIds();
    QuarnEngine::MaterialPropertyBlock& block = *scratch.block;
    // All five properties are written on every refresh because the shared block still holds the
    // values of the destructible refreshed before. SetPropertyBlock copies them into the renderer,
    // so the block is free for the next one.
    block.SetTexture(ids.mainTex, MainTex);
    block.SetTexture(ids.alphaTex, alphaTex);
    block.SetVector(ids.alphaScale, QuarnEngine::Vector4(alphaScaleX, alphaScaleY, 0.0f, 0.0f));
    block.SetVector(ids.alphaOffset, QuarnEngine::Vector4(alphaOffsetX, alphaOffsetY, 0.0f, 0.0f));
    block.SetFloat(ids.sharpness, sharpness);
    renderer->SetPropertyBlock(scratch.block);
}
} // namespace Skarvik
