// The draw path of particle renderers: gathering a renderer's particle hierarchy, sorting it, its
// appearance, the view-space drawing context, and the camera-facing, stretched and axis-aligned quads
// written into the device's shared dynamic buffer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Particles/ParticleAppearance.h"
#include "Runtime/Particles/ParticleRenderContext.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
// ParticleQuadDeclaration resolves this one handle for both the single and the batched quad draws,
// so they share one vertex format.
CachedVertexFormatHandle g_ParticleQuadFormat{ParticleSystemRenderer::kQuadChannelMask, nullptr};

// The vertex that GenerateQuads writes, 12 + 12 + 4 + 8 + 16 = 52 bytes with no padding. Field
// order is the memory layout the vertex declaration describes, so a moved or resized field needs
// the channel mask and kQuadStride changed with it.
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    // Holds no tangent: x and y are the texture coordinates of the next sheet frame, z is the
    // blend weight towards it, w is 0.
    float tangent[4];
};
// Chunks are requested and offset in units of kQuadStride, while GenerateQuads steps by the size
// of the struct. If the two differed, quads would land in the wrong place.
static_assert(sizeof(ParticleQuadVertex) == ParticleSystemRenderer::kQuadStride, "a quad vertex is 52 bytes");

// index is the particle's slot before the sort, key its quantised sort value. Sorting these 8-byte
// pairs avoids moving whole particles during the comparisons.
struct ParticleSortKey
{
    int32_t index;
    int32_t key;
};

// float x 40000 truncated towards zero, held inside the int range.
int32_t ParticleSortKeyOf(float value)
{
    // The scale sets the resolution: 1.5 becomes 60000, and values closer together than 1/40000
    // can share a key. Values beyond about 53687 either way saturate.
    const float scaled = value * 40000.0f;
    // Only NaN differs from itself. Converting it to an integer is undefined, so it gets key 0.
    if (!(scaled == scaled))
        return 0;
    // 2147483520 is the largest float below 2^31. Anything greater would overflow the conversion
    // at the end, which is undefined behaviour.
    if (scaled >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483520.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(scaled);
}

// Limits the declaration to channels that the pass reads and a quad vertex also has. Gives null
// when there is no format.
VertexDeclaration* ParticleQuadDeclaration(const ChannelAssigns& channels)
{
    VertexFormat* format = GetCachedVertexFormat(g_ParticleQuadFormat);
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMask() & ParticleSystemRenderer::kQuadChannelMask, nullptr)
                             : nullptr;
}

// Normalises in the screen plane and drops z. A vector with no x or y extent comes back unchanged,
// which avoids dividing by zero.
Vector3f ParticleNormalize2D(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, 0.0f) : v;
}

// The frame rectangles of a sheet position.
struct ParticleFrameUV
{
    // The defaults show the whole texture with no blending, which is what a renderer without sheet
    // frames gets.
    float uLeft = 0.0f, uRight = 1.0f, vBottom = 0.0f, vTop = 1.0f;
    float nextULeft = 0.0f, nextURight = 1.0f, nextVBottom = 0.0f, nextVTop = 1.0f;
    float blend = 0.0f;
};

// Turns a sheet position into the rectangles of its frame and of the following one, plus the blend
// between them. On a 4 x 2 sheet, position 0.4 gives f = 3.2: frame 3 (column 3, row 0), next
// frame 4 (column 0, row 1), blend 0.2.
ParticleFrameUV ParticleFrameOf(const ParticleRenderContext& context, float sheetPosition)
{
    ParticleFrameUV uv;
    if (!context.hasFrames)
        return uv;
    const float f = sheetPosition * context.tileCount;
    // Sheet positions lie in [0, 1); anything else is clamped so that the frame index stays a number.
    const float clamped = std::clamp(f, 0.0f, 4294967040.0f);
    // std::clamp passes NaN through, so the self-comparison catches it and picks frame 0 before
    // the integer conversion.
    const uint32_t k = clamped == clamped ? uint32_t(clamped) : 0;
    uv.blend = f - float(k);
    auto place = [&](uint32_t frame, float& uLeft, float& uRight, float& vBottom, float& vTop) {
        const uint32_t columns = uint32_t(context.tilesX);
        const uint32_t column = frame % columns;
        const uint32_t row = frame / columns;
        uLeft = context.inverseTilesX * float(column);
        // Rows count downwards from the top of the sheet while v grows upwards. With two rows, row
        // 0 covers v from 0.5 to 1 and row 1 covers 0 to 0.5.
        vBottom = (1.0f - context.inverseTilesY) - context.inverseTilesY * float(row);
        uRight = uLeft + context.inverseTilesX;
        vTop = vBottom + context.inverseTilesY;
    };
    place(k, uv.uLeft, uv.uRight, uv.vBottom, uv.vTop);
    // The next frame is not wrapped back to 0. After frame 7 of a 4 x 2 sheet comes frame 8, row
    // 2, with v from -0.5 to 0, which a repeating texture maps onto row 0 again.
    place(k + 1, uv.nextULeft, uv.nextURight, uv.nextVBottom, uv.nextVTop);
    return uv;
}

void ParticleWriteCorner(ParticleQuadVertex& out, const Vector3f& position, const Vector3f& normal, ColorRGBA32 color, float u, float v,
                         float nextU, float nextV, float blend)
{
    out.position = position;
    out.normal = normal;
    out.color = color;
    out.uv[0] = u;
    out.uv[1] = v;
    out.tangent[0] = nextU;
    out.tangent[1] = nextV;
    out.tangent[2] = blend;
    out.tangent[3] = 0.0f;
}
} // namespace

// Sorts the storage in place, ascending by key, in three steps: compute the keys, sort index and
// key pairs, then apply the permutation by swaps. Pass the appearance only if it is already
// filled, so that its entries move along with their particles; pass null if it is computed
// afterwards.
void SortParticles(const Matrix4x4f& matrix, ParticleBuffer& storage, int32_t mode, ParticleAppearance* appearance)
{
    const size_t count = storage.Count();
    if (count < 2 || mode == kParticleSortNone)
        return;
    constexpr size_t kOnStack = 248;
    ParticleSortKey onStack[kOnStack];
    // Declared outside the branch because pairs may point into it until the destinations are
    // built.
    dynamic_array<ParticleSortKey> onHeap(kMemTempAlloc);
    ParticleSortKey* pairs = onStack;
    if (count > kOnStack)
    {
        onHeap.resize_uninitialized(count);
        pairs = onHeap.data();
    }
    for (size_t i = 0; i < count; ++i)
    {
        float value;
        if (mode == kParticleSortByDepth)
        {
            const Vector3f& p = storage.position[i];
            // The view-space z without the translation, which would add the same amount to each
            // particle and so not change the order. The view looks down negative z, so ascending
            // order draws the farthest particles first.
            value = matrix.Get(2, 0) * p.x + matrix.Get(2, 1) * p.y + matrix.Get(2, 2) * p.z;
        }
        else
        {
            // Ascending order puts the smallest difference first, and the negation for
            // kParticleSortOldestFirst puts the largest first. A start lifetime of 5 with lifetime
            // 2 gives 3, key 120000, or -120000 when negated.
            value = storage.startLifetime[i] - storage.lifetime[i];
            if (mode == kParticleSortOldestFirst)
                value = -value;
        }
        pairs[i] = ParticleSortKey{int32_t(i), ParticleSortKeyOf(value)};
    }
    // std::sort is not stable, so particles with equal keys may come out in either order. Integer
    // keys keep the comparison a valid ordering even where the value was NaN.
    std::sort(pairs, pairs + count, [](const ParticleSortKey& a, const ParticleSortKey& b) { return a.key < b.key; });
    // destination[i]: where the particle now at i goes. Reuses the key slots.
    dynamic_array<uint32_t> destination(kMemTempAlloc);
    destination.resize_uninitialized(count);
    // Inverts the sorted list: pairs[j].index names the particle that belongs at j, so that
    // particle's destination is j.
    for (size_t j = 0; j < count; ++j)
        destination[size_t(pairs[j].index)] = uint32_t(j);
    for (size_t i = 0; i < count; ++i)
    {
        // Each swap puts one particle in its final slot, so the whole loop needs fewer than count
        // swaps. With destinations {2, 0, 1}, swapping slots 0 and 2 leaves {1, 0, 2}, and
        // swapping 0 and 1 leaves {0, 1, 2}.
        while (destination[i] != i)
        {
            // Copied first, because the swap on the next line overwrites destination[i] and d is
            // still needed for the particle and its appearance.
            const size_t d = destination[i];
            std::swap(destination[i], destination[d]);
            storage.SwapParticles(i, d);
            if (appearance != nullptr)
                appearance->Swap(i, d);
        }
    }
}

// Writes four vertices for each particle in [first, first + count), starting at the beginning of
// output, which must have room for 4 * count vertices. Positions come out in view space, so
// whoever draws them must set an identity view matrix. Corners run top left, top right, bottom
// right, bottom left in texture terms.
void GenerateQuads(const ParticleRenderContext& context, const ParticleBuffer& storage, const ParticleAppearance& appearance,
                   void* output, size_t first, size_t count, int32_t renderMode)
{
    auto* vertex = static_cast<ParticleQuadVertex*>(output);
    const ParticleSystemRenderer& renderer = *context.renderer;
    const Matrix4x4f& MV = context.modelView;
    const Matrix4x4f& IV = context.inverseView;
    const float factor = context.cornerNormalFactor;
    for (size_t i = first; i < first + count; ++i, vertex += 4)
    {
        const Vector3f P = MV.MultiplyPoint3(storage.position[i]);
        // The largest size allowed at this depth. It is negative for particles behind a
        // perspective camera, and the test below then leaves their size alone.
        const float w = context.maxSizeOffset + context.maxSizeScale * P.z;
        float s = appearance.sizes[i];
        if (w >= 0.0f && w < s)
            s = w;
        const float h = s / 2.0f;
        Vector3f corners[4];
        Vector3f offsets[4];
        switch (renderMode)
        {
        case kParticleRenderStretch:
        {
            // Velocity relative to the camera in view space, with the camera's share weighted by
            // the renderer's scale.
            const Vector3f D = MV.MultiplyVector3(storage.velocity[i] + storage.animatedVelocity[i]) -
                               context.cameraVelocityView * renderer.GetCameraVelocityScale();
            const float lengthSquared = SqrMagnitude(D);
            // Start values for a particle that hardly moves: tail and head coincide, so the quad
            // has no length and covers no pixels. They also keep the division by the speed below
            // away from zero.
            Vector3f T = P;
            Vector3f n(1.0f, 0.0f, 0.0f);
            if (lengthSquared > 1e-5f)
            {
                // Dividing by the speed makes the length part independent of it: the tail is speed
                // * velocityScale + lengthScale * size long. Speed 4, scales 0.5 and 2 and size 1
                // give k = 0.5 + 2 / 4 = 1, a tail of 4. The size used here is the one before the
                // screen limit.
                const float k = renderer.GetVelocityScale() + renderer.GetLengthScale() * appearance.sizes[i] / std::sqrt(lengthSquared);
                T = P - D * k;
                // The x and y of the cross product of T and P, which is perpendicular to the plane
                // through the eye, head and tail. Widening along it keeps the strip turned to the
                // viewer.
                n = ParticleNormalize2D(Vector3f(P.z * T.y - P.y * T.z, P.x * T.z - P.z * T.x, 0.0f));
            }
            // Corners 0 and 3 sit at the head, 1 and 2 at the tail, so u runs from head to tail.
            corners[0] = P + n * h;
            corners[1] = T + n * h;
            corners[2] = T - n * h;
            corners[3] = P - n * h;
            offsets[0] = offsets[1] = n;
            offsets[2] = offsets[3] = -n;
            break;
        }
        case kParticleRenderHorizontalBillboard:
        case kParticleRenderVerticalBillboard:
        {
            // The extra 45 degrees turns the two axes into corner directions: at rotation 0 the
            // edges of the quad run along axisA and axisB. F is E turned by a further quarter
            // turn.
            const float phi = storage.rotation[i] + 0.7853982f;
            const Vector3f E = context.axisA * std::cos(phi) + context.axisB * std::sin(phi);
            const Vector3f F = context.axisB * std::cos(phi) - context.axisA * std::sin(phi);
            corners[0] = P + E * h;
            corners[1] = P + F * h;
            corners[2] = P - E * h;
            corners[3] = P - F * h;
            offsets[0] = E;
            offsets[1] = F;
            offsets[2] = -E;
            offsets[3] = -F;
            break;
        }
        default:
        {
            const float r = storage.rotation[i];
            // The corners of a square turned by r, without a matrix. At r = 0, a = -h and b = h,
            // so corner 0 is (-h, h), the top left; at a quarter turn both are h and it has moved
            // to the top right, which is clockwise on screen.
            const float a = h * (std::sin(r) - std::cos(r));
            const float b = h * (std::sin(r) + std::cos(r));
            corners[0] = Vector3f(P.x + a, P.y + b, P.z);
            corners[1] = Vector3f(P.x + b, P.y - a, P.z);
            corners[2] = Vector3f(P.x - a, P.y - b, P.z);
            corners[3] = Vector3f(P.x - b, P.y + a, P.z);
            // Recovers the corner direction without the size. A particle of size 0 would give 0 /
            // 0 here, so it takes the direct formula. These offsets have length sqrt(2), which the
            // billboard value of cornerNormalFactor undoes.
            const float oa = h != 0.0f ? a / h : std::sin(r) - std::cos(r);
            const float ob = h != 0.0f ? b / h : std::sin(r) + std::cos(r);
            offsets[0] = Vector3f(oa, ob, 0.0f);
            offsets[1] = Vector3f(ob, -oa, 0.0f);
            offsets[2] = Vector3f(-oa, -ob, 0.0f);
            offsets[3] = Vector3f(-ob, oa, 0.0f);
            break;
        }
        }
        // The frames array is read only when hasFrames is set; otherwise the position is ignored
        // and the whole texture is used.
        const ParticleFrameUV uv = ParticleFrameOf(context, context.hasFrames ? appearance.frames[i] : 0.0f);
        const ColorRGBA32 color = appearance.colors[i];
        Vector3f normals[4];
        // Each normal is the shared base plus a share of the direction from the centre to its
        // corner, which makes a flat quad shade as if it were rounded.
        for (int c = 0; c < 4; ++c)
            normals[c] = context.baseNormal + IV.MultiplyVector3(offsets[c] * factor);
        ParticleWriteCorner(vertex[0], corners[0], normals[0], color, uv.uLeft, uv.vTop, uv.nextULeft, uv.nextVTop, uv.blend);
        ParticleWriteCorner(vertex[1], corners[1], normals[1], color, uv.uRight, uv.vTop, uv.nextURight, uv.nextVTop, uv.blend);
        ParticleWriteCorner(vertex[2], corners[2], normals[2], color, uv.uRight, uv.vBottom, uv.nextURight, uv.nextVBottom, uv.blend);
        ParticleWriteCorner(vertex[3], corners[3], normals[3], color, uv.uLeft, uv.vBottom, uv.nextULeft, uv.nextVBottom, uv.blend);
    }
}

// Draws n particles of the system and its hierarchy. With a non-null output the quads are only
// written there, and the caller owns the chunk, its release and the draw. With null, this method
// gets and draws its own chunks and restores the view matrix after each.
void ParticleSystemRenderer::DrawParticles(ParticleSystem& system, const ChannelAssigns& channels, void* output, size_t n)
{
    GfxDevice& device = GetGfxDevice();
    ParticleRenderContext context;
    context.viewMatrix = device.GetViewMatrix();
    const Matrix4x4f& V = context.viewMatrix;

    // A count above the system's own means other systems in the hierarchy contribute, so the
    // particles are collected in a temporary block. Otherwise the system's own storage is used
    // directly, and a sort reorders it in place.
    const bool temporary = n > system.GetParticleCount();
    ParticleBuffer gathered;
    void* block = nullptr;
    if (temporary)
    {
        gathered.usesAxisOfRotation = m_RenderMode == kParticleRenderMesh;
        block = AllocateWithLabel(n * ParticleBuffer::kBytesPerParticle, kMemTempAlloc, 16, "", __LINE__);
        gathered.MakeView(block, n);
    }
    else
        n = system.GetParticleCount();
    if (m_RenderMode == kParticleRenderMesh)
        EnableHierarchyRotationAxes(system, true);
    ParticleBuffer& storage = temporary ? gathered : system.GetParticles();

    // Gathered particles are sorted and drawn with the view matrix alone, as world-space
    // positions, so the matrix stays identity for them. Only a system drawn from its own storage
    // can need its transform.
    context.localToWorld = Matrix4x4f::identity;
    if (!temporary && system.GetSettings().moveWithTransform && system.GetGameObjectPtr() != nullptr)
        if (Transform* transform = QueryTransform(system.GetGameObject()))
            context.localToWorld = transform->GetLocalToWorldMatrixNoScale();

    ParticleAppearance appearance;
    appearance.Allocate(n);
    if (temporary)
    {
        size_t offset = 0;
        GatherHierarchyParticles(offset, storage, appearance, system, true, m_RenderMode == kParticleRenderMesh);
        // The gather has already filled the appearance, so it has to be reordered together with
        // the particles.
        if (m_SortMode != kParticleSortNone)
            SortParticles(V, storage, m_SortMode, &appearance);
    }
    else
    {
        if (system.GetUVModule().GetEnabled())
            appearance.EnsureFrames();
        if (m_SortMode != kParticleSortNone)
        {
            // The system's own positions may be local, so depth is measured through localToWorld
            // and then the view.
            Matrix4x4f sortMatrix;
            MultiplyAffine(V, context.localToWorld, sortMatrix);
            // No appearance is passed because it is computed just below, from the particles in
            // their sorted order. Swapping these two steps would give particles each other's
            // colours and sizes.
            SortParticles(sortMatrix, storage, m_SortMode, nullptr);
        }
        system.UpdateAppearance(storage, appearance, 0, n);
    }

    // The screen-size limit: m_MaxParticleSize of the viewport's world width at each depth.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
    {
        if (const Camera* camera = registry->GetCurrentCamera())
        {
            const float W = camera->GetFarPlaneWidth();
            if (camera->GetOrthographic())
            {
                // An orthographic view is equally wide at all depths, so the limit is a constant.
                context.maxSizeScale = 0.0f;
                context.maxSizeOffset = W * m_MaxParticleSize;
            }
            else
            {
                // A perspective view is W * depth / far wide, and depth is -z in view space. With
                // W = 2000, far = 1000 and a maximum of 0.5 the scale is -1: at z = -10 the view
                // is 20 wide and the limit is 10.
                context.maxSizeScale = -(W * m_MaxParticleSize) / camera->GetFar();
                context.maxSizeOffset = 0.0f;
            }
            context.cameraVelocityView = V.MultiplyVector3(camera->GetVelocity());
        }
    }
    context.renderer = this;
    system.GetTextureSheetTiles(context.tilesX, context.tilesY);
    // Multiplied in 64 bits so that large tile counts cannot overflow an int.
    context.tileCount = float(int64_t(context.tilesX) * int64_t(context.tilesY));
    context.inverseTilesX = 1.0f / float(context.tilesX);
    context.inverseTilesY = 1.0f / float(context.tilesY);
    context.hasFrames = appearance.hasFrames;

    if (m_RenderMode == kParticleRenderVerticalBillboard)
    {
        const Vector3f d = V.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        Vector3f r = Cross(Vector3f(0.0f, 1.0f, 0.0f), d);
        const float length = Magnitude(r);
        // A near-zero cross product becomes a zero vector instead of being divided by its tiny
        // length. N then comes out as zero as well.
        r = length > 1e-5f ? r / length : Vector3f(0.0f, 0.0f, 0.0f);
        context.axisA = V.MultiplyVector3(r);
        context.axisB = V.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }
    else
    {
        // World -X and +Z in view space, so horizontal billboards lie flat in the ground plane.
        // The camera-facing, stretched and mesh modes do not read these axes.
        context.axisA = V.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        context.axisB = V.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    Matrix4x4f::InvertAffine(V, context.inverseView);
    MultiplyAffine(V, context.localToWorld, context.modelView);
    Vector3f N(0.0f, 0.0f, 1.0f);
    if (m_RenderMode == kParticleRenderHorizontalBillboard || m_RenderMode == kParticleRenderVerticalBillboard)
    {
        const Vector3f cross = Cross(context.axisA, context.axisB);
        const float length = Magnitude(cross);
        N = length > 1e-5f ? V.MultiplyVector3(cross / length) : Vector3f(0.0f, 0.0f, 0.0f);
    }
    // m_NormalDirection in degrees times 90, converted to radians. At 1 the sine is 1 and the
    // cosine about 0, so all four corners share the base normal; at 0 only the outward corner
    // directions remain.
    const float theta = m_NormalDirection * 90.0f * 0.0174533f;
    context.baseNormal = context.inverseView.MultiplyVector3(N * std::sin(theta));
    // Camera-facing corner offsets are sqrt(2) long and are scaled back to unit length here; the
    // other quad modes already use unit directions.
    context.cornerNormalFactor = std::cos(theta) * (m_RenderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);

    if (m_RenderMode == kParticleRenderMesh)
        DrawMeshParticles(context, *this, channels, storage, appearance, n);
    else if (output != nullptr)
        GenerateQuads(context, storage, appearance, output, 0, n, m_RenderMode);
    else if (DynamicVBO* vbo = device.GetSharedDynamicVBO())
    {
        // Splits the particles into chunks of at most kMaxParticlesPerChunk. If a chunk cannot be
        // had, the remaining particles are not drawn, but the cleanup below still runs.
        for (size_t first = 0; first < n;)
        {
            const size_t z = std::min(n - first, kMaxParticlesPerChunk);
            void* vertices = nullptr;
            void* indices = nullptr;
            if (!vbo->GetChunk(kQuadStride, uint32_t(4 * z), 0, kPrimitiveQuads, &vertices, &indices))
                break;
            GenerateQuads(context, storage, appearance, vertices, first, z, m_RenderMode);
            vbo->ReleaseChunk(uint32_t(4 * z), 0);
            // The vertices are already in view space, so the view transform must not be applied a
            // second time. The real matrix goes back straight after the draw.
            device.SetViewMatrix(Matrix4x4f::identity);
            vbo->DrawChunk(channels, ParticleQuadDeclaration(channels));
            device.SetViewMatrix(V);
            first += z;
        }
    }
    if (block != nullptr)
    {
        // The views are dropped before their block goes.
        gathered.Resize(0);
        FreeWithLabel(block, kMemTempAlloc);
    }
}

void ParticleSystemRenderer::Render(int32_t, const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    GameObject* owner = GetGameObjectPtr();
    ParticleSystem* system = owner != nullptr ? static_cast<ParticleSystem*>(owner->FindComponentOfClass(ClassIDs::ParticleSystem)) : nullptr;
    if (system == nullptr)
        return;
    // Counts the whole hierarchy, not just this system. DrawParticles compares this number with
    // the system's own count to decide whether to gather.
    const size_t n = CountHierarchyParticles(*system, true);
    if (n == 0)
        return;
    if (MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
    DrawParticles(*system, channels, nullptr, n);
}

namespace
{
// Null when the renderer, its game object or the particle system is missing. RenderBatch and
// ParticleDrawBatch both skip such entries through this function, so their counts agree.
ParticleSystem* ParticleSystemOfDraw(const BatchedDraw& draw)
{
    auto* renderer = static_cast<ParticleSystemRenderer*>(draw.renderer);
    GameObject* owner = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    return owner != nullptr ? static_cast<ParticleSystem*>(owner->FindComponentOfClass(ClassIDs::ParticleSystem)) : nullptr;
}

// Draws k entries holding total particles. Up to kMaxParticlesPerChunk they share one chunk and
// one draw call; above that, chunk stays null and each entry draws itself through DrawParticles.
void ParticleDrawBatch(const BatchedDraw* entries, size_t k, size_t total, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    if (k > 0)
    {
        // The first entry's properties are applied for the whole batch; those of later entries are
        // not looked at.
        auto* first = static_cast<ParticleSystemRenderer*>(entries[0].renderer);
        if (MaterialPropertyBlock* block = first->GetCustomProperties())
            device.ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*block));
    }
    const Matrix4x4f saved = device.GetViewMatrix();
    DynamicVBO* vbo = device.GetSharedDynamicVBO();
    void* chunk = nullptr;
    if (total <= ParticleSystemRenderer::kMaxParticlesPerChunk)
    {
        void* indices = nullptr;
        if (vbo == nullptr || !vbo->GetChunk(ParticleSystemRenderer::kQuadStride, uint32_t(4 * total), 0, kPrimitiveQuads, &chunk, &indices))
            return;
    }
    size_t offset = 0;
    for (size_t e = 0; e < k; ++e)
    {
        ParticleSystem* system = ParticleSystemOfDraw(entries[e]);
        if (system == nullptr)
            continue;
        const size_t c = ParticleSystemRenderer::CountHierarchyParticles(*system, true);
        if (c == 0)
            continue;
        // Keeps the writing inside the chunk, which was sized from total, should the counts taken
        // now be higher than the caller's.
        if (chunk != nullptr && offset + c > total)
            break;
        // Each particle takes 4 * 52 = 208 bytes, so an entry that follows 10 particles starts at
        // byte 2080.
        void* output = chunk != nullptr ? static_cast<uint8_t*>(chunk) + offset * 4 * ParticleSystemRenderer::kQuadStride : nullptr;
        static_cast<ParticleSystemRenderer*>(entries[e].renderer)->DrawParticles(*system, channels, output, c);
        offset += c;
    }
    if (chunk == nullptr)
        return;
    vbo->ReleaseChunk(uint32_t(4 * total), 0);
    device.SetViewMatrix(Matrix4x4f::identity);
    vbo->DrawChunk(channels, ParticleQuadDeclaration(channels));
    // Two triangles and four vertices per particle, reported only when at least two draws were
    // merged.
    if (k >= 2)
        device.AddBatchStats(int(2 * total), int(4 * total), int(k));
    device.SetViewMatrix(saved);
}
} // namespace

// Packs consecutive entries greedily into batches that fit one chunk, keeping their order. If the
// limit were 100, counts 60, 30, 50 and 120 would give three batches: the first two together (90),
// then 50, then 120 alone.
void ParticleSystemRenderer::RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    const BatchedDraw* entries = batch.draws;
    const size_t count = batch.count;
    size_t start = 0;
    size_t total = 0;
    for (size_t e = 0; e < count;)
    {
        ParticleSystem* system = ParticleSystemOfDraw(entries[e]);
        if (system == nullptr)
        {
            ++e;
            continue;
        }
        const size_t d = CountHierarchyParticles(*system, true);
        if (total + d <= kMaxParticlesPerChunk)
        {
            total += d;
            ++e;
            continue;
        }
        if (total > 0)
        {
            ParticleDrawBatch(entries + start, e - start, total, channels);
            start = e;
            total = 0;
            // e is not advanced, so the entry that did not fit is looked at again with an empty
            // total and can open the next batch.
            continue;
        }
        // An entry too large for one chunk even by itself. Its count exceeds the limit, so
        // ParticleDrawBatch lets it split itself into several chunks.
        ParticleDrawBatch(entries + e, 1, d, channels);
        ++e;
        start = e;
    }
    // Draws the last open batch, which no later entry has pushed out.
    if (start < count && total > 0)
        ParticleDrawBatch(entries + start, count - start, total, channels);
}
