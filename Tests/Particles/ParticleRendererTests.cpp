// The particle renderer: its stored form and mesh cache, the particle hierarchy it draws, the quads
// it writes, sorting, and how draws are cut into chunks and batches on a recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ParticleTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleAppearance.h"
#include "Runtime/Particles/ParticleRenderContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Draws particle systems through a device whose shared vertex buffer keeps what it is given, then
// checks the recorded chunks byte by byte. The fixture makes that device current, and a renderer's
// draw asks it for a chunk, fills it, releases it with the counts used and draws it. Other tests
// skip the device and call the quad writer or the sorter directly on hand-filled particles. This
// struct mirrors the vertex the quad writer emits, so its layout has to change together with that
// writer.
struct QuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    float tangent[4];
};
// 12 + 12 + 4 + 8 + 16 bytes with no padding. The batching test steps through raw chunk bytes by
// this size, so padding would make it read the wrong vertex.
static_assert(sizeof(QuadVertex) == 52, "the quad vertex layout");

// A shared dynamic buffer that keeps every chunk it handed out.
class RecordingVBO : public DynamicVBO
{
public:
    // Requested and released counts are kept apart, because a draw may reserve more than it
    // finally writes.
    struct Chunk
    {
        uint32_t stride = 0, vertices = 0, indices = 0;
        int32_t topology = 0;
        uint32_t releasedVertices = 0, releasedIndices = 0;
        int draws = 0;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indexData;
    };
    // Hands out zeroed memory owned by the new chunk record. The pointers stay valid when the list
    // grows, because moving a record moves its vectors without moving their storage.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, void** outVertices, void** outIndices) override
    {
        // Refusing before a record is added keeps the list empty, which is how the test of a
        // refused chunk sees that nothing was drawn.
        if (refuse || maxVertices == 0)
            return false;
        Chunk& chunk = chunks.emplace_back();
        chunk.stride = stride;
        chunk.vertices = maxVertices;
        chunk.indices = maxIndices;
        chunk.topology = topology;
        chunk.vertexBytes.assign(size_t(stride) * maxVertices, 0);
        chunk.indexData.assign(maxIndices, 0);
        *outVertices = chunk.vertexBytes.data();
        // The index pointer is optional, and a request for no indices gets null rather than the
        // address of an empty vector.
        if (outIndices != nullptr)
            *outIndices = maxIndices != 0 ? chunk.indexData.data() : nullptr;
        return true;
    }
    // Applies to the most recent chunk, as DrawChunk does, so both need a successful GetChunk
    // before them.
    void ReleaseChunk(uint32_t vertices, uint32_t indices) override
    {
        chunks.back().releasedVertices = vertices;
        chunks.back().releasedIndices = indices;
    }
    void DrawChunk(const ChannelAssigns&, VertexDeclaration*) override { ++chunks.back().draws; }

    std::vector<Chunk> chunks;
    bool refuse = false;
};

// The device frees its shared buffer through the engine's deleter, which takes storage of the
// dynamic-geometry label: the recording buffer is made in such storage.
class RecordingDevice : public NullGfxDevice
{
public:
    // The object is built by placement new in labelled storage, so it must be freed under the same
    // label and not with a plain delete.
    RecordingDevice()
        : vbo(*new (AllocateWithLabel(sizeof(RecordingVBO), kMemDynamicGeometry, alignof(RecordingVBO), "", __LINE__)) RecordingVBO())
    {
    }
    // Returns the one recording buffer the tests inspect, not a new buffer for each call.
    DynamicVBO* CreateSharedDynamicVBO() override { return &vbo; }
    ~RecordingDevice() override
    {
        ReleaseHelperBuffers();
        // Handed out once: freed with the device's buffers.
        if (GetSharedDynamicVBO() != &vbo)
            DeleteRecordingVBO();
    }
    // Undoes the constructor's placement new in two steps: run the destructor, then return the
    // storage to its label.
    void DeleteRecordingVBO()
    {
        vbo.~RecordingVBO();
        FreeWithLabel(&vbo, kMemDynamicGeometry);
    }
    // Keeps a copy for the tests and still passes the numbers on, so the base device's own
    // statistics stay correct.
    void AddBatchStats(int primitives, int vertices, int objects) override
    {
        batchStats.push_back({primitives, vertices, objects});
        NullGfxDevice::AddBatchStats(primitives, vertices, objects);
    }
    RecordingVBO& vbo;
    std::vector<std::vector<int>> batchStats;
};

class ParticleRendererTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        InstallDynamicVBOHooks();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        // With an identity view, world and view coordinates are the same: the camera sits at the
        // origin and looks along negative z.
        m_Device.SetViewMatrix(Matrix4x4f::identity);
        // Only position, colour and one texture coordinate are bound. Quads keep their fixed
        // 52-byte vertex regardless, while the mesh particle vertex is built from what is bound
        // and what the mesh has.
        m_Channels.Bind(kShaderChannelVertex, 0);
        m_Channels.Bind(kShaderChannelColor, 1);
        m_Channels.Bind(kShaderChannelTexCoord0, 2);
    }
    // The base teardown runs first, while the recording device is still current. The previous
    // device is then put back before m_Device is destroyed with the fixture.
    void TearDown() override
    {
        ParticleTest::TearDown();
        SetGfxDevice(m_Previous);
    }

    // A quiet system holding n particles in a row along x.
    ParticleSystem& WithParticles(const char* name, size_t n, Transform* parent = nullptr)
    {
        ParticleSystem& system = MakeQuietSystem(name, parent);
        // Writes straight into the particle buffer, so the count is exact and no simulation step
        // is needed before drawing.
        FillParticles(system.GetParticles(), n);
        return system;
    }
    ParticleSystemRenderer& RendererFor(ParticleSystem& system) { return *system.GetRenderer(); }

    RecordingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ChannelAssigns m_Channels;
};

TEST_F(ParticleRendererTest, TheStoredFormClampsSizeAndNormalDirection)
{
    ParticleSystem& system = MakeQuietSystem();
    ParticleSystemRenderer& renderer = RendererFor(system);
    EXPECT_EQ(renderer.GetMaxParticleSize(), 0.5f);
    EXPECT_EQ(renderer.GetLengthScale(), 2.0f);
    renderer.SetRenderMode(kParticleRenderStretch);
    renderer.SetSortMode(kParticleSortOldestFirst);
    struct Case
    {
        float size, normal;
        float expectedSize, expectedNormal;
    };
    // The first case goes below the size limit and above the normal's upper limit, the second
    // below the normal's lower limit. The second case's size of 0.25 stays in the renderer and is
    // what gets stored below.
    for (const Case& c : {Case{-1.0f, 1.5f, 0.0f, 1.0f}, Case{0.25f, -0.2f, 0.25f, 0.0f}})
    {
        renderer.SetMaxParticleSize(c.size);
        renderer.SetNormalDirection(c.normal);
        // The limits are checked only after this call, so the test does not promise that the
        // setters clamp by themselves.
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetMaxParticleSize(), c.expectedSize);
        EXPECT_EQ(renderer.GetNormalDirection(), c.expectedNormal);
    }
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(renderer, data));
    ParticleSystem& other = MakeQuietSystem("Other");
    ParticleSystemRenderer& read = RendererFor(other);
    // The target is a different renderer still holding its defaults, such as a size of 0.5, so
    // matching values can only come from the data.
    ASSERT_TRUE(ReadObjectFromVector(read, data));
    EXPECT_EQ(read.GetRenderMode(), kParticleRenderStretch);
    EXPECT_EQ(read.GetSortMode(), kParticleSortOldestFirst);
    EXPECT_EQ(read.GetMaxParticleSize(), 0.25f);
}

TEST_F(ParticleRendererTest, TheMeshCachePacksUsableMeshesAndForgetsDeletedOnes)
{
    Mesh& a = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    Mesh& b = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1});
    Mesh& c = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1, 2, 0});
    ParticleSystemRenderer& renderer = RendererFor(MakeQuietSystem());
    renderer.SetMeshReference(0, a.GetInstanceID());
    // Slot 1 stays empty on purpose: the cache closes the gap, and the meshes of slots 2 and 3
    // land in entries 1 and 2.
    renderer.SetMeshReference(2, b.GetInstanceID());
    renderer.SetMeshReference(3, c.GetInstanceID());
    renderer.RebuildMeshCache();
    EXPECT_EQ(renderer.GetCachedMesh(0), &a);
    EXPECT_EQ(renderer.GetCachedMesh(1), &b);
    EXPECT_EQ(renderer.GetCachedMesh(2), &c);
    EXPECT_EQ(renderer.GetCachedMesh(3), nullptr);
    EXPECT_EQ(renderer.GetMeshTriangles(1).size(), 3u);

    // Two submeshes make a mesh unusable; the same mesh twice fills two entries and links once.
    Mesh& split = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    split.SetSubMeshCount(2, false);
    renderer.SetMeshReference(0, split.GetInstanceID());
    renderer.SetMeshReference(1, b.GetInstanceID());
    renderer.SetMeshReference(2, 0);
    renderer.SetMeshReference(3, 0);
    renderer.RebuildMeshCache();
    // The split mesh in slot 0 is skipped, so b moves up from slot 1 to entry 0.
    EXPECT_EQ(renderer.GetCachedMesh(0), &b);
    renderer.SetMeshReference(0, a.GetInstanceID());
    renderer.SetMeshReference(1, a.GetInstanceID());
    renderer.RebuildMeshCache();
    EXPECT_EQ(renderer.GetCachedMesh(0), &a);
    EXPECT_EQ(renderer.GetCachedMesh(1), &a);
    // Two entries share one user link, so a single deletion message has to clear both of them.
    EXPECT_EQ(a.GetUsers().GetCount(), 1);
    // No rebuild follows, so the entries must be cleared by the deletion itself or they would
    // point at a destroyed mesh.
    DestroyObjectChecked(&a, false);
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr) << "the mesh's deletion message clears both entries";
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
}

TEST_F(ParticleRendererTest, TheHierarchyStopsAtChildrenWithARendererOfTheirOwn)
{
    ParticleSystem& root = WithParticles("Root", 3);
    Transform* rootTransform = QueryTransform(root.GetGameObject());
    ParticleSystem& plain = WithParticles("Plain", 4, rootTransform);
    // Without a renderer of its own, this child's particles become part of what the root draws.
    DestroyObjectChecked(plain.GetRenderer(), false);
    ParticleSystem& owned = WithParticles("Owned", 5, rootTransform);
    WithParticles("BelowOwned", 6, QueryTransform(owned.GetGameObject()));
    GameObject& gap = MakeObject("Gap", rootTransform);
    ParticleSystem& belowGap = WithParticles("BelowGap", 7, QueryTransform(gap));
    DestroyObjectChecked(belowGap.GetRenderer(), false);
    // 3 + 4. Owned is left out together with everything below it, and the 7 particles of BelowGap
    // are not reached because Gap, an object without a particle system, ends the walk.
    EXPECT_EQ(ParticleSystemRenderer::CountHierarchyParticles(root, true), 7u) << "root and the plain child only";
    EXPECT_EQ(ParticleSystemRenderer::CountHierarchyParticles(owned, true), 5u) << "its child has a renderer too";

    // A world-space child's box is carried into the drawing renderer's frame.
    QueryTransform(root.GetGameObject())->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    root.GetRunState().boundsMin = Vector3f(-1.0f, -1.0f, -1.0f);
    root.GetRunState().boundsMax = Vector3f(1.0f, 1.0f, 1.0f);
    // Its bounds are now in world coordinates, while the root's box is already relative to the
    // root.
    plain.GetSettings().moveWithTransform = false;
    plain.GetRunState().boundsMin = Vector3f(20.0f, 0.0f, 0.0f);
    plain.GetRunState().boundsMax = Vector3f(22.0f, 0.0f, 0.0f);
    AABBMinMax box = AABBMinMax::Empty();
    ParticleSystemRenderer::ComputeHierarchyBounds(root, box, true, RendererFor(root));
    EXPECT_FLOAT_EQ(box.min.x, -1.0f);
    // The child's box of 20..22 becomes 10..12 once the root's position of 10 is taken off, and
    // joined with -1..1 it gives -1..12.
    EXPECT_FLOAT_EQ(box.max.x, 12.0f) << "22 in the world is 12 from the root";
}

TEST_F(ParticleRendererTest, ARendererWithoutAParticleSystemStaysOutOfTheScene)
{
    GameObject& lonely = MakeObject("Lonely");
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        CreateAndAttachComponent(lonely, ClassIDs::ParticleSystemRenderer, nullptr, nullptr));
    ParticleSystem& system = MakeQuietSystem("WithSystem");
    // Scene registration is deferred, so the handles mean something only after the pending updates
    // are flushed.
    Renderer::FlushPendingSceneUpdates();
    EXPECT_EQ(renderer->GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_NE(RendererFor(system).GetSceneHandle(), kInvalidSceneHandle);
    EXPECT_TRUE(RendererFor(system).CanBatch());
    RendererFor(system).SetRenderMode(kParticleRenderMesh);
    EXPECT_FALSE(RendererFor(system).CanBatch()) << "mesh particles draw themselves";
}

// A context for GenerateQuads over an identity view.
ParticleRenderContext QuadContext(const ParticleSystemRenderer& renderer)
{
    ParticleRenderContext context;
    context.viewMatrix = context.modelView = context.inverseView = context.localToWorld = Matrix4x4f::identity;
    context.renderer = &renderer;
    // The two in-plane directions used for horizontal billboards. Neither has a y part, which
    // keeps those quads flat.
    context.axisA = Vector3f(-1.0f, 0.0f, 0.0f);
    context.axisB = Vector3f(0.0f, 0.0f, 1.0f);
    return context;
}

// One particle of the size at the position with the velocity.
void OneParticle(ParticleBuffer& ps, ParticleAppearance& appearance, const Vector3f& position, float size, const Vector3f& velocity)
{
    FillParticles(ps, 1);
    ps.position[0] = position;
    ps.velocity[0] = velocity;
    // The arrays have to exist before the colour and size are written, and both have to describe
    // the same particle count as the buffer.
    appearance.Allocate(1);
    appearance.colors[0] = ColorRGBA32(10, 20, 30, 40);
    appearance.sizes[0] = size;
}

TEST_F(ParticleRendererTest, QuadsFollowTheirRenderMode)
{
    ParticleSystemRenderer& renderer = RendererFor(MakeQuietSystem());
    ParticleBuffer ps;
    ParticleAppearance appearance;
    OneParticle(ps, appearance, Vector3f(0.0f, 0.0f, -5.0f), 2.0f, Vector3f(10.0f, 0.0f, 0.0f));
    QuadVertex quad[4];
    ParticleRenderContext context = QuadContext(renderer);

    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderBillboard);
    // Clockwise from the top left, one unit from the centre on each axis because the size is 2.
    const Vector3f billboard[4] = {{-1, 1, -5}, {1, 1, -5}, {1, -1, -5}, {-1, -1, -5}};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_TRUE(CompareApproximately(quad[c].position, billboard[c], 1e-5f)) << "corner " << c;
        EXPECT_EQ(quad[c].uv[0], uvs[c][0]);
        EXPECT_EQ(quad[c].uv[1], uvs[c][1]);
        EXPECT_EQ(quad[c].color, ColorRGBA32(10, 20, 30, 40));
    }

    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderHorizontalBillboard);
    for (int c = 0; c < 4; ++c)
    {
        // The corners lie along the two axes themselves, at distance 1. The corners of the
        // view-facing billboard above are 1.414 away from the same centre.
        EXPECT_NEAR(Magnitude(quad[c].position - ps.position[0]), 1.0f, 1e-5f) << "corners at half the size from the centre";
        EXPECT_NEAR(quad[c].position.y, 0.0f, 1e-5f) << "in the world's XZ plane";
    }

    OneParticle(ps, appearance, Vector3f(0.0f, 0.0f, -5.0f), 1.0f, Vector3f(10.0f, 0.0f, 0.0f));
    // Takes speed out of the length: the quad is 2 x size 1 = 2 long, although the particle moves
    // at 10. The velocity still gives the direction, so the quad trails from x = 0 back to -2.
    renderer.SetVelocityScale(0.0f);
    renderer.SetLengthScale(2.0f);
    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderStretch);
    const Vector3f stretched[4] = {{0, -0.5f, -5}, {-2, -0.5f, -5}, {-2, 0.5f, -5}, {0, 0.5f, -5}};
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(CompareApproximately(quad[c].position, stretched[c], 1e-5f)) << "stretched corner " << c;

    // Moving along the line of sight: a quad of zero area.
    OneParticle(ps, appearance, Vector3f(0.0f, 0.0f, -5.0f), 1.0f, Vector3f(0.0f, 0.0f, 3.0f));
    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderStretch);
    // Corners 0 and 3 were one unit apart in the sideways case. Here the motion has no direction
    // across the view to build a width from, so they coincide.
    EXPECT_TRUE(CompareApproximately(quad[0].position, quad[3].position, 1e-6f));

    // The screen-size limit: 0 shrinks particles in front of the camera, not those behind it.
    context.maxSizeScale = -0.1f;
    context.maxSizeOffset = 0.0f;
    OneParticle(ps, appearance, Vector3f(0.0f, 0.0f, -5.0f), 2.0f, Vector3f());
    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderBillboard);
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 0.5f, 1e-5f) << "0.1 x 5 wide at depth 5";
    // At z = 5 the same product is -0.5. Used as a limit it would turn the quad inside out, so it
    // must not apply here.
    OneParticle(ps, appearance, Vector3f(0.0f, 0.0f, 5.0f), 2.0f, Vector3f());
    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderBillboard);
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 2.0f, 1e-5f) << "behind the camera the size stays";
}

TEST_F(ParticleRendererTest, SheetFramesMapToTilesCountedFromTheTop)
{
    ParticleSystemRenderer& renderer = RendererFor(MakeQuietSystem());
    ParticleBuffer ps;
    ParticleAppearance appearance;
    OneParticle(ps, appearance, Vector3f(0.0f, 0.0f, -5.0f), 2.0f, Vector3f());
    // The frame array is separate from the colours and sizes that Allocate prepares, so it has to
    // be requested before a frame is written.
    appearance.EnsureFrames();
    // 0.99 x 16 = 15.84: the whole part picks tile 15 and the remaining 0.84 is the blend towards
    // the next tile.
    appearance.frames[0] = 0.99f;
    ParticleRenderContext context = QuadContext(renderer);
    context.tilesX = context.tilesY = 4;
    // The count and the inverses are set by hand and must agree with the 4 x 4 grid, since the
    // quad writer reads them as given.
    context.tileCount = 16.0f;
    context.inverseTilesX = context.inverseTilesY = 0.25f;
    context.hasFrames = true;
    QuadVertex quad[4];
    GenerateQuads(context, ps, appearance, quad, 0, 1, kParticleRenderBillboard);
    // Tile 15: column 3, row 3, the bottom right; blended towards tile 16 one row below the sheet.
    EXPECT_FLOAT_EQ(quad[0].uv[0], 0.75f);
    // Rows count from the top while v grows upwards, so row 3 covers v from 0.25 down to 0.
    EXPECT_FLOAT_EQ(quad[0].uv[1], 0.25f);
    EXPECT_FLOAT_EQ(quad[2].uv[1], 0.0f);
    EXPECT_NEAR(quad[0].tangent[2], 0.84f, 1e-4f);
    EXPECT_FLOAT_EQ(quad[0].tangent[0], 0.0f) << "tile 16 is column 0 of row 4";
    EXPECT_FLOAT_EQ(quad[0].tangent[1], 0.0f);
    // The second tile's row is not wrapped: row 4 runs from v = 0 at its top to -0.25 at its
    // bottom.
    EXPECT_FLOAT_EQ(quad[2].tangent[1], -0.25f);
}

TEST_F(ParticleRendererTest, SortingOrdersParticlesAndTheirAppearance)
{
    ParticleBuffer ps;
    FillParticles(ps, 300);
    ParticleAppearance appearance;
    appearance.Allocate(300);
    for (size_t i = 0; i < 300; ++i)
    {
        // 37 and 300 share no factor, so the depths 0 to 299 each occur once, in scrambled order.
        ps.position[i] = Vector3f(0.0f, 0.0f, -float((i * 37) % 300));
        // Only seven different values, so the age sorts meet many ties and the checks must allow
        // equal neighbours.
        ps.lifetime[i] = float(i % 7);
        // Tags each particle's appearance with its own depth, so an appearance left behind by the
        // sort shows up as a mismatch.
        appearance.sizes[i] = ps.position[i].z;
    }
    SortParticles(Matrix4x4f::identity, ps, kParticleSortByDepth, &appearance);
    for (size_t i = 1; i < 300; ++i)
    {
        EXPECT_LE(ps.position[i - 1].z, ps.position[i].z) << "furthest first";
        EXPECT_EQ(appearance.sizes[i], ps.position[i].z) << "the appearance moves with its particle";
    }
    // The appearance is optional. Leaving it out reorders only the particles, so the sizes no
    // longer match them from here on.
    SortParticles(Matrix4x4f::identity, ps, kParticleSortYoungestFirst, nullptr);
    for (size_t i = 1; i < 300; ++i)
        EXPECT_GE(ps.lifetime[i - 1], ps.lifetime[i]) << "ascending age";
    SortParticles(Matrix4x4f::identity, ps, kParticleSortOldestFirst, nullptr);
    // Lifetime is the time left, so the oldest particles have the smallest values and come first.
    EXPECT_LE(ps.lifetime[0], ps.lifetime[299]);
}

TEST_F(ParticleRendererTest, DrawsAreCutIntoChunksAndBatches)
{
    ParticleSystem& big = WithParticles("Big", 12000);
    RendererFor(big).Render(0, m_Channels);
    std::vector<uint32_t> quads;
    for (const RecordingVBO::Chunk& chunk : m_Device.vbo.chunks)
    {
        EXPECT_EQ(chunk.stride, 52u);
        EXPECT_EQ(chunk.topology, kPrimitiveQuads);
        EXPECT_EQ(chunk.draws, 1);
        // The released count is what was really written, and four vertices make one quad.
        quads.push_back(chunk.releasedVertices / 4);
    }
    // 5333 + 5333 + 1334 = 12000, so no particle is lost or drawn twice at a cut.
    EXPECT_EQ(quads, (std::vector<uint32_t>{5333, 5333, 1334}));
    DestroyObjectChecked(&big.GetGameObject(), false);

    m_Device.vbo.chunks.clear();
    // The sizes are chosen around the 5333-quad chunk: A and B together make 5000 and fit, while
    // adding C would make 6000.
    ParticleSystem& a = WithParticles("A", 3000);
    ParticleSystem& b = WithParticles("B", 2000);
    ParticleSystem& c = WithParticles("C", 1000);
    BatchedDraw draws[3];
    draws[0].renderer = &RendererFor(a);
    draws[1].renderer = &RendererFor(b);
    draws[2].renderer = &RendererFor(c);
    BatchedDrawList batch;
    batch.draws = draws;
    batch.count = 3;
    RendererFor(a).RenderBatch(batch, m_Channels);
    quads.clear();
    for (const RecordingVBO::Chunk& chunk : m_Device.vbo.chunks)
        quads.push_back(chunk.releasedVertices / 4);
    EXPECT_EQ(quads, (std::vector<uint32_t>{5000, 1000})) << "the first two in one draw, then the third";
    ASSERT_EQ(m_Device.batchStats.size(), 1u) << "statistics for the draw of two renderers";
    // 5000 quads are 10000 triangles and 20000 vertices, from 2 renderers. C is drawn alone and
    // adds no entry.
    EXPECT_EQ(m_Device.batchStats[0], (std::vector<int>{10000, 20000, 2}));
    // The quads of the second renderer follow the first's in the chunk.
    QuadVertex vertex;
    // Skips A's 3000 quads of four 52-byte vertices, 624000 bytes. The copy avoids treating raw
    // bytes as a QuadVertex in place.
    std::memcpy(&vertex, m_Device.vbo.chunks[0].vertexBytes.data() + size_t(3000) * 4 * 52, sizeof(vertex));
    EXPECT_NEAR(vertex.position.x, -0.5f, 1e-5f) << "B's particle 0 at the origin, its top-left corner";

    // A refused chunk draws nothing and frees what the draw made.
    m_Device.vbo.chunks.clear();
    // Set after the list is cleared, so any record found below would have to come from this draw.
    m_Device.vbo.refuse = true;
    RendererFor(a).Render(0, m_Channels);
    EXPECT_TRUE(m_Device.vbo.chunks.empty());
}

TEST_F(ParticleRendererTest, MeshParticlesCopyTheirMeshIntoIndexedChunks)
{
    // A mesh of 24 vertices and 36 indices: a chunk stops after 889 particles (32004 indices).
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 24; ++i)
        positions.emplace_back(float(i % 2), float(i / 2), 0.0f);
    for (int t = 0; t < 12; ++t)
    {
        // The wrap matters for the last triangle: t = 11 gives 22, 23 and 24, and 24 becomes 0 to
        // stay within the mesh's vertices.
        indices.push_back(uint32_t(2 * t % 24));
        indices.push_back(uint32_t((2 * t + 1) % 24));
        indices.push_back(uint32_t((2 * t + 2) % 24));
    }
    Mesh& mesh = MakeMesh(positions, indices);
    // The red, green and blue values differ, so swapped channels would show in the recorded
    // colour.
    std::vector<ColorRGBA32> colors(24, ColorRGBA32(127, 255, 0, 255));
    mesh.SetColors32(colors.data(), 24);
    ParticleSystem& system = WithParticles("Meshes", 2000);
    for (size_t i = 0; i < 2000; ++i)
        system.GetParticles().color[i] = ColorRGBA32(255, 255, 255, 128);
    ParticleSystemRenderer& renderer = RendererFor(system);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMeshReference(0, mesh.GetInstanceID());
    // Drawing uses the cached meshes, so setting the reference alone would not be enough.
    renderer.RebuildMeshCache();
    renderer.Render(0, m_Channels);
    std::vector<uint32_t> perChunk;
    for (const RecordingVBO::Chunk& chunk : m_Device.vbo.chunks)
    {
        EXPECT_EQ(chunk.topology, kPrimitiveTriangles);
        // Each chunk is filled to exactly the index count it asked for, the shorter last one
        // included.
        EXPECT_EQ(chunk.releasedIndices, chunk.indices);
        perChunk.push_back(chunk.releasedVertices / 24);
    }
    // 889 x 36 = 32004 indices, while 888 particles would stop at 31968. The last chunk takes the
    // rest: 2000 - 2 x 889 = 222.
    EXPECT_EQ(perChunk, (std::vector<uint32_t>{889, 889, 222}));
    ASSERT_FALSE(m_Device.vbo.chunks.empty());
    const RecordingVBO::Chunk& first = m_Device.vbo.chunks[0];
    // Position (12 bytes) then the colour, the mesh's times the particle's; the mesh has no texture
    // coordinates for the pass to read.
    EXPECT_EQ(first.stride, 12u + 4u);
    const uint8_t* color = first.vertexBytes.data() + 12;
    // The product is scaled back to bytes: the white particle leaves the mesh's red at 127, and
    // alpha is 255 x 128 / 255 = 128.
    EXPECT_EQ(ColorRGBA32(color[0], color[1], color[2], color[3]), ColorRGBA32(127, 255, 0, 128));
    // Entry 36 is the first index of particle two. The mesh's own index there is 0, raised by the
    // 24 vertices of particle one.
    EXPECT_EQ(first.indexData[36], 24) << "the second particle's indices follow its own vertices";
}
} // namespace
