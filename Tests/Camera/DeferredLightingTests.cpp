// The rules the deferred loops share: light-layer stencil classes, the geometry pass's stencil values
// and draw order, how one light is drawn (its stencil classes, excluded layers, geometry and cookie
// matrix), on which devices the lights read a copy of the depth, and the G-buffer pass's per-object
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/DeferredLightDrawing.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/BuiltinShaderTestFile.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Every light made through this fixture is a component on a new object, so lights pile up within a
// test and the functions that gather over the scene's lights see all made so far.
class DeferredLightingTest : public CameraTest
{
protected:
    // The default mask has all 32 bits set and so leaves out no layer; a test that wants layer n
    // excluded passes ~(1u << n).
    Light& MakeLight(int32_t type, uint32_t cullingMask = 0xFFFFFFFFu)
    {
        GameObject& object = MakeObject("Light");
        auto* light = static_cast<Light*>(CreateAndAttachComponent(object, ClassIDs::Light, nullptr, nullptr));
        light->SetType(type);
        light->SetCullingMask(cullingMask);
        return *light;
    }
};

// The item is value-initialised, so fields without a parameter here are zero and two items differ
// just in what a case spells out. Sort distances are negative in front of the camera: -1 is nearer
// than -100.
RenderObjectItem DeferredTestItem(uint32_t sortingKey, int16_t queue, float sortDistance, uint32_t lightmapIndices, int32_t staticBatch,
                                  Quarn::Material* material, uint16_t distanceOrder = 0)
{
    RenderObjectItem item{};
    item.sortingKey = sortingKey;
    item.queue = queue;
    item.sortDistance = sortDistance;
    item.lightmapIndices = lightmapIndices;
    item.staticBatchIndex = staticBatch;
    item.material = material;
    item.distanceSortingOrder = distanceOrder;
    return item;
}
} // namespace

TEST_F(DeferredLightingTest, OnlyTheFourLowestExcludedLayersGetStencilBits)
{
    // This has to run before the first MakeLight call, since the function takes no arguments and
    // gathers from the lights that exist.
    EXPECT_EQ(CollectLightExcludedLayers(), 0u) << "no lights";
    // Five lights, each leaving out one layer; a light with an empty mask does not count.
    for (int layer : {9, 2, 30, 5, 12})
        MakeLight(kLightPoint, ~(1u << layer));
    // An empty mask leaves out all 32 layers. If this light counted, the union below would be
    // 0xFFFFFFFF and the four stencil bits would go to layers 0 to 3.
    MakeLight(kLightSpot, 0u);
    const uint32_t excluded = CollectLightExcludedLayers();
    // The result is the union of the complements of the lights' masks. The lights were made in the
    // order 9, 2, 30, 5, 12, so the map built from it can depend on layer numbers and not on the
    // order of creation.
    EXPECT_EQ(excluded, (1u << 2) | (1u << 5) | (1u << 9) | (1u << 12) | (1u << 30));

    // Bits are handed out from 3 downwards as the layer number rises: 2 gets bit 3, 5 gets bit 2,
    // 9 gets bit 1 and 12 gets bit 0. Nothing is left for layer 30, yet the count still includes
    // it and reads 5, so the count may exceed the number of mapped layers.
    const LightLayerStencilMap map = LightLayerStencilMap::Build(excluded);
    EXPECT_EQ(map.excludedLayerCount, 5);
    EXPECT_EQ(map.stencilBit[2], 3);
    EXPECT_EQ(map.stencilBit[5], 2);
    EXPECT_EQ(map.stencilBit[9], 1);
    EXPECT_EQ(map.stencilBit[12], 0);
    EXPECT_EQ(map.stencilBit[30], -1) << "the fifth layer is lit as if not excluded";
    // An entry of -1 stands both for a layer no light leaves out and for one that came too late
    // for a bit, so code that shifts by the entry must test for -1 first.
    EXPECT_EQ(map.stencilBit[0], -1);

    // A light's stencil bits: the mapped layers it leaves out.
    EXPECT_EQ(GetLightStencilBits(MakeLight(kLightPoint, ~((1u << 5) | (1u << 30))), map), 1u << 2);
    // The light above leaves out layers 5 and 30; layer 5 holds bit 2 and gives 4, while layer 30
    // has no bit and adds nothing. A light with a full mask leaves out nothing, so its bits are 0.
    EXPECT_EQ(GetLightStencilBits(MakeLight(kLightPoint), map), 0u);
}

TEST_F(DeferredLightingTest, TheGeometryPassStencilFollowsLightmapsProbesShadowRangeAndLayer)
{
    // With two excluded layers the lower one, 4, takes bit 3 (value 8) and layer 7 takes bit 2
    // (value 4), which are the last terms of the two final cases.
    const LightLayerStencilMap map = LightLayerStencilMap::Build((1u << 4) | (1u << 7));
    struct Case
    {
        uint32_t lightmapIndices;
        bool probes, inRange;
        uint32_t layer;
        int32_t value;
    };
    // The value is a sum: 128 for every object, 64 more if neither a baked lightmap nor probes
    // light it, 32 more beyond the shadow range, plus its layer's bit. The baked index is the low
    // 16 bits, where 0xFFFF and 0xFFFE mean none. So 0xFFFF0000 has baked lightmap 0 and, out of
    // range, gives 128 + 32 = 160, while 0x0003FFFF has an index in its high half alone and stays
    // at 192.
    const Case cases[] = {
        {0xFFFFFFFFu, false, true, 0, 192},      // no lightmap, no probes
        {0xFFFFFFFEu, false, true, 0, 192},      // 0xFFFE is no lightmap either
        {0xFFFFFFFEu, true, true, 0, 128},       // probes light it
        {0xFFFF0003u, false, true, 0, 128},      // baked lightmap 3
        {0x0003FFFFu, false, true, 0, 192},      // only a real-time lightmap
        {0xFFFF0000u, false, false, 0, 160},     // beyond the shadow distance
        {0xFFFF0000u, false, true, 4, 128 + 8},  // first excluded layer: bit 3
        {0xFFFFFFFFu, false, false, 7, 192 + 32 + 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeferredBaseStencilValue(c.lightmapIndices, c.probes, c.inRange, map, c.layer), c.value)
            << std::hex << c.lightmapIndices << " layer " << std::dec << c.layer;
    // Bit 16 lies between the shadow bit, 32, and the layer bits, 8 to 1. The geometry pass's
    // write mask has to leave it out so that the two passes never share a bit.
    EXPECT_EQ(kDeferredBaseStencilWriteMask & 16u, 0u) << "the volume mark is the light pass's";

    // The shadow range: the centre may lie beyond it while the bounds reach back into it.
    Matrix4x4f view;
    // With an identity view the depth axis is z, so just the z extent counts. In the first check
    // below 11 - 2 = 9 is within 10; in the second 11 - 0.5 = 10.5 is not, and the x and y extents
    // of 5 do not help; in the third the centre itself is within range at 9.
    view.SetIdentity();
    EXPECT_TRUE(DeferredInShadowRange(11.0f, 10.0f, view, Vector3f(0.0f, 0.0f, 2.0f)));
    EXPECT_FALSE(DeferredInShadowRange(11.0f, 10.0f, view, Vector3f(5.0f, 5.0f, 0.5f)));
    EXPECT_TRUE(DeferredInShadowRange(9.0f, 10.0f, view, Vector3f(0.0f, 0.0f, 0.0f)));
}

TEST_F(DeferredLightingTest, OpaqueItemsSortByKeyQueueBucketLightmapBatchMaterialAndDistance)
{
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript("Shader \"Test/Deferred\" { SubShader { Pass { } } }");
    // Both materials come from one shader so that their instance IDs are what tells them apart.
    // The order of creation does not promise the order of the IDs, hence the swap below.
    Quarn::Material* first = Quarn::Material::NewForShader(shader, 0);
    Quarn::Material* second = Quarn::Material::NewForShader(shader, 0);
    // "first" is the one of lower instance ID.
    if (second->GetInstanceID() < first->GetInstanceID())
        std::swap(first, second);

    // Both directions are stored because a sort needs a strict order: if a comes before b, then b
    // must not come before a. An expectation for one direction would let a comparison through that
    // answers true both ways.
    struct Case
    {
        RenderObjectItem a, b;
        bool frontToBack;
        bool aFirst, bFirst;
    };
    // Where it can, a case sets a later key against the earlier one, so that the earlier key is
    // seen to win. In the first, a has the lower sorting key but the higher queue and the second
    // material, and still goes first. In the last, the distance sorting orders are 2 and 9 and the
    // higher one goes first.
    const Case cases[] = {
        {DeferredTestItem(1, 2000, -1, 0, 0, second), DeferredTestItem(2, 1000, -1, 0, 0, first), true, true, false},
        {DeferredTestItem(1, 1000, -1, 0, 0, second), DeferredTestItem(1, 2000, -1, 0, 0, first), true, true, false},
        // -1 and -100 lie in different buckets: the nearer (-1) first when sorting front to back...
        {DeferredTestItem(1, 2000, -100, 0, 0, first), DeferredTestItem(1, 2000, -1, 5, 0, first), true, false, true},
        // ...and by lightmaps when not.
        {DeferredTestItem(1, 2000, -100, 0, 0, first), DeferredTestItem(1, 2000, -1, 5, 0, first), false, true, false},
        {DeferredTestItem(1, 2000, -1, 0, 3, second), DeferredTestItem(1, 2000, -1, 0, 7, first), true, false, true},
        {DeferredTestItem(1, 2000, -1, 0, 0, first), DeferredTestItem(1, 2000, -1, 0, 0, second), true, true, false},
        // One material: nearer first within a bucket, then the distance sorting order.
        {DeferredTestItem(1, 2000, -1.0f, 0, 0, first), DeferredTestItem(1, 2000, -1.5f, 0, 0, first), true, true, false},
        {DeferredTestItem(1, 2000, -1, 0, 0, first, 2), DeferredTestItem(1, 2000, -1, 0, 0, first, 9), true, false, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        // The second argument lets the comparison go on to the distances once all the other keys
        // are equal; it is true for the whole table and false in the checks after it.
        EXPECT_EQ(DeferredItemLess(c.frontToBack, true, c.a, c.b), c.aFirst) << "case " << i;
        EXPECT_EQ(DeferredItemLess(c.frontToBack, true, c.b, c.a), c.bFirst) << "case " << i;
    }
    // The shading loop stops at equal distances.
    const RenderObjectItem low = DeferredTestItem(1, 2000, -1, 0, 0, first, 2);
    const RenderObjectItem high = DeferredTestItem(1, 2000, -1, 0, 0, first, 9);
    // False in both directions means the sort treats the two as equivalent, although their
    // distance sorting orders, 2 and 9, would separate them if the second argument were true as in
    // the table's last case.
    EXPECT_FALSE(DeferredItemLess(true, false, high, low));
    EXPECT_FALSE(DeferredItemLess(true, false, low, high));
}

TEST_F(DeferredLightingTest, LightmapModesDecideTheDrawsAndTheirStencilClasses)
{
    Light& realtime = MakeLight(kLightPoint);
    Light& mixed = MakeLight(kLightPoint);
    // A light counts as mixed or baked here with both values set: that it is actually lightmapped,
    // and which lightmapping it uses. The first light sets neither and gets mode 0.
    mixed.SetActuallyLightmapped(true);
    mixed.SetLightmapping(kLightmappingMixed);
    Light& baked = MakeLight(kLightSpot);
    baked.SetActuallyLightmapped(true);
    baked.SetLightmapping(kLightmappingBaked);
    // An area light gets the baked mode, 2, from its type alone; no lightmapping value is set on
    // it.
    Light& area = MakeLight(kLightArea);
    EXPECT_EQ(GetDeferredLightmapMode(realtime), 0);
    EXPECT_EQ(GetDeferredLightmapMode(mixed), 1);
    EXPECT_EQ(GetDeferredLightmapMode(baked), 2);
    EXPECT_EQ(GetDeferredLightmapMode(area), 2);

    // Two entries are enough for the three modes asked for below, which fill one, one and two of
    // them. The function returns how many it filled, and that count is asserted before the entries
    // are read.
    DeferredLightDraw draws[2];
    ASSERT_EQ(GetDeferredLightDraws(0, draws), 1);
    // Masked with 128, the geometry pass values 128 and 192 both come out as 128, so a real-time
    // light reaches objects with and without baked light.
    EXPECT_EQ(draws[0].stencilReference, 128);
    EXPECT_EQ(draws[0].stencilReadMask, 128);
    ASSERT_EQ(GetDeferredLightDraws(1, draws), 1);
    // The read mask now takes in bit 64 as well. A pixel of value 192 matches, while one of value
    // 128, lit by a baked lightmap or by probes, does not.
    EXPECT_EQ(draws[0].stencilReference, 192);
    EXPECT_EQ(draws[0].stencilReadMask, 192);
    ASSERT_EQ(GetDeferredLightDraws(2, draws), 2);
    EXPECT_EQ(draws[0].stencilReference, 192);
    EXPECT_EQ(draws[1].stencilReference, 128);
    EXPECT_EQ(draws[1].stencilReadMask, 128);
}

// The three functions tested together have to agree: the shape drawn, whether its volume is first
// marked in the stencil buffer, and which faces are drawn.
TEST_F(DeferredLightingTest, TheLightsGeometryFollowsItsClipPlanesAndScreenSize)
{
    struct Case
    {
        int32_t type;
        bool nearPlane, farPlane;
        float height;
        DeferredLightGeometry geometry;
        bool marks, insideOut;
    };
    // Heights of 0.25 and 0.26 sit on either side of the switch from the coarse to the fine
    // sphere. A volume that crosses the near plane is drawn inside out and not marked, one that
    // crosses the far plane is not marked, and one that crosses both becomes a full-screen quad. A
    // directional light is a quad whatever its planes say, so it has no volume to mark.
    const Case cases[] = {
        {kLightPoint, false, false, 0.25f, DeferredLightGeometry::kCoarseSphere, true, false},
        {kLightPoint, false, false, 0.26f, DeferredLightGeometry::kFineSphere, true, false},
        {kLightPoint, true, false, 0.5f, DeferredLightGeometry::kFineSphere, false, true}, // holds the camera
        {kLightPoint, true, true, 1.0f, DeferredLightGeometry::kQuad, false, false},
        {kLightSpot, false, false, 0.1f, DeferredLightGeometry::kPyramid, true, false},
        {kLightSpot, false, true, 0.1f, DeferredLightGeometry::kPyramid, false, false},
        {kLightDirectional, false, false, 1.0f, DeferredLightGeometry::kQuad, false, false},
    };
    for (const Case& c : cases)
    {
        ActiveLight light;
        light.lightType = c.type;
        light.intersectsNear = c.nearPlane;
        light.intersectsFar = c.farPlane;
        // The width stays at 0.5 in every case, so the change of sphere between 0.25 and 0.26 can
        // come from the height alone.
        light.screenRect = Rectf(0.0f, 0.0f, 0.5f, c.height);
        EXPECT_EQ(ChooseDeferredLightGeometry(light, DeferredLightAsQuad(light)), c.geometry) << c.type << " " << c.height;
        // The 0 is the light's lightmap mode, the real-time one; marking depends on the mode as
        // well as on the clip planes, as the check after the loop shows.
        EXPECT_EQ(DeferredLightMarksVolume(light, 0), c.marks) << c.type;
        EXPECT_EQ(DeferredLightDrawsInsideOut(light), c.insideOut) << c.type;
    }
    ActiveLight lightmapped;
    lightmapped.lightType = kLightPoint;
    EXPECT_FALSE(DeferredLightMarksVolume(lightmapped, 1)) << "lightmapped lights are not marked";
}

TEST_F(DeferredLightingTest, CookieMatricesMapTheLightsSpaceIntoTheTexture)
{
    // A light at the origin looking down +z: its world-to-light matrix is the identity.
    Light& spot = MakeLight(kLightSpot);
    // The angle is the full opening of the cone, so its half is 45 degrees, whose tangent is 1: at
    // depth 4 the cone's edge lies at x = 4. That is the point projected onto the texture's border
    // below.
    spot.SetSpotAngle(90.0f);
    spot.SetRange(10.0f);
    Vector3f uv;
    // On the axis, any distance: the texture's centre.
    ASSERT_TRUE(ComputeDeferredLightMatrix(spot).PerspectiveMultiplyPoint3(Vector3f(0.0f, 0.0f, 4.0f), uv));
    // The matrix is a projection, so the point is divided by its w. Without the shift by one half,
    // a point on the axis would land on the texture's corner at 0 instead of its centre.
    EXPECT_NEAR(uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-5f);
    // On the cone's edge (45 degrees): the texture's border.
    ASSERT_TRUE(ComputeDeferredLightMatrix(spot).PerspectiveMultiplyPoint3(Vector3f(4.0f, 0.0f, 4.0f), uv));
    // The distance from the centre is compared, so the border may be at 0 or at 1; the test does
    // not fix which way the matrix mirrors x.
    EXPECT_NEAR(std::fabs(uv.x - 0.5f), 0.5f, 1e-5f);

    Light& sun = MakeLight(kLightDirectional);
    // A directional cookie tiles by its size and not by distance: x = 2 / 4 + 0.5 = 1 and y = -1 /
    // 4 + 0.5 = 0.25. The depth of 7 is flattened to 0.
    sun.SetCookieSize(4.0f);
    const Vector3f cell = ComputeDeferredLightMatrix(sun).MultiplyPoint3(Vector3f(2.0f, -1.0f, 7.0f));
    EXPECT_NEAR(cell.x, 1.0f, 1e-5f);
    EXPECT_NEAR(cell.y, 0.25f, 1e-5f);
    EXPECT_EQ(cell.z, 0.0f);
    // The scale is one over the cookie size, so a plain division would put infinity in the
    // matrix's first element. The check asks for a finite value and leaves open which one.
    sun.SetCookieSize(0.0f);
    EXPECT_TRUE(std::isfinite(ComputeDeferredLightMatrix(sun).Get(0, 0))) << "a zero cookie size divides by nothing";

    // A point light gets its world-to-light matrix with no scale or shift into texture space, so
    // at the origin a point comes back unchanged.
    Light& point = MakeLight(kLightPoint);
    EXPECT_EQ(ComputeDeferredLightMatrix(point).MultiplyPoint3(Vector3f(1.0f, 2.0f, 3.0f)), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(DeferredLightingTest, ASpotLightWithoutACookieTakesTheRenderSettingsSpotCookie)
{
    auto* settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->ResetToDefaults();
    // SetLightCookie is given just a light and a material, so the fallback spot cookie has to be
    // reachable through the registered render settings.
    SetGlobalManager(kRenderSettingsSlot, settings);
    auto* spotCookie = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    settings->SetSpotCookieID(spotCookie->GetInstanceID());
    // Three separate textures are used so that each outcome can be told from the others: left
    // alone gives held, the fallback gives spotCookie, and the light's own cookie gives own.
    auto* held = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    auto* own = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));

    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    shader->SetScript("Shader \"Test/Light\" { Properties { _LightTexture0 (\"\", 2D) = \"\" {} } SubShader { Pass { } } }");
    Quarn::Material* material = Quarn::Material::NewForShader(shader, 0);
    const int32_t cookieID = PropertyIDForName("_LightTexture0");
    // The slot is filled beforehand so that leaving the material alone differs from clearing it;
    // with an empty slot the two would look the same.
    material->SetTexture(cookieID, held);

    SetLightCookie(MakeLight(kLightPoint), *material);
    EXPECT_EQ(material->GetTexture(cookieID), held) << "a point light without a cookie leaves the material alone";
    SetLightCookie(MakeLight(kLightSpot), *material);
    EXPECT_EQ(material->GetTexture(cookieID), spotCookie);
    // The material still holds the fallback cookie from the call before, so this also shows that a
    // light's own cookie replaces it and takes precedence over the render settings.
    Light& withCookie = MakeLight(kLightSpot);
    withCookie.SetCookie(own->GetInstanceID());
    SetLightCookie(withCookie, *material);
    EXPECT_EQ(material->GetTexture(cookieID), own);
}

// A volume mesh the resource file could not give is asked for again at the next light, so one that is
// there after the graphics restart is drawn.
TEST_F(DeferredLightingTest, AVolumeMeshMissingOnceIsLookedUpAgain)
{
    BuiltinShaderTestFile file{"Internal-Clear.shader", "", 500000};
    // The hooks point at a local object, so the earlier ones are kept and put back before the
    // function returns; otherwise the global pointer would outlive the file.
    PersistenceHooks* previous = GetPersistenceHooks();
    SetPersistenceHooks(&file);
    DefaultResourceTable& table = GetDefaultResourceTable();
    // Unloading and registering again starts the table from entries that hold no loaded object, so
    // nothing an earlier test loaded can answer the lookup.
    table.UnloadAll();
    table.RegisterBuiltins();
    {
        // The capture lives in its own scope around the two failing calls. Two messages for two
        // calls show that the failure is not remembered: a cached null would log once and then
        // keep the mesh missing for good.
        LogCapture log;
        EXPECT_EQ(GetLightVolumeMesh(DeferredLightGeometry::kPyramid), nullptr);
        EXPECT_EQ(GetLightVolumeMesh(DeferredLightGeometry::kPyramid), nullptr);
        EXPECT_EQ(log.Count("The resource pyramid.fbx could not be loaded from the resource file!"), 2u);
    }
    table.UnloadAll();
    table.RegisterBuiltins();
    // The mesh is created under the instance ID the table gives for its name, so the table has to
    // be registered again first. The next call must then find this very object.
    Object* pyramid = ProduceObject(ClassIDs::Mesh, table.Lookup(ClassIDs::Mesh, "pyramid.fbx"), kMemGeometry, kCreateObjectDefault);
    EXPECT_EQ(GetLightVolumeMesh(DeferredLightGeometry::kPyramid), pyramid);
    // The quad has no volume mesh, so a null here is a normal answer and callers must draw that
    // shape another way.
    EXPECT_EQ(GetLightVolumeMesh(DeferredLightGeometry::kQuad), nullptr);
    table.UnloadAll();
    SetPersistenceHooks(previous);
}

namespace
{
// The null device with a renderer kind of the test's choosing, counting the depth copies asked of it.
class DeferredLoopDevice : public NullGfxDevice
{
public:
    void SetRendererKind(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    // Nothing is copied and the call is not passed on; the tests need to know just how often a
    // copy was asked for.
    void CopyDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase*) override { ++depthCopies; }
    // A full-screen light (the only quad with normals: its view rays) notes the depth texture bound
    // for it.
    void ImmediateBeginPrimitive(GfxPrimitiveType topology, const ChannelAssigns* channels) override
    {
        // The flag is cleared at the start of each primitive, or the normals of one quad would
        // make a later quad without normals count as a full-screen light.
        m_QuadHasNormals = false;
        NullGfxDevice::ImmediateBeginPrimitive(topology, channels);
    }
    void ImmediateSetNormal(float x, float y, float z) override
    {
        m_QuadHasNormals = true;
        NullGfxDevice::ImmediateSetNormal(x, y, z);
    }
    // The binding is read before the draw is passed on and while it is still in force, since the
    // global sheet may hold something else once rendering has finished. If there is no entry an
    // empty TextureID is stored, so the vector's length still equals the number of such draws.
    void ImmediateEndAndDraw() override
    {
        if (m_QuadHasNormals)
        {
            const ShaderLang::PropertySheet::TextureEntry* entry =
                GetGlobalShaderState().globalSheet.FindTextureEntry(PropertyIDForName("_CameraDepthTexture"));
            depthAtDraw.push_back(entry != nullptr ? entry->property->textureID : TextureID());
        }
        NullGfxDevice::ImmediateEndAndDraw();
    }
    int depthCopies = 0;
    std::vector<TextureID> depthAtDraw;

private:
    bool m_QuadHasNormals = false;
};

// A renderer that notes the red spherical harmonics the device holds when it is drawn.
class DeferredSHRenderer : public CullTestRenderer
{
public:
    DeferredSHRenderer(const Vector3f& center, int32_t material) : CullTestRenderer(center), m_Material(material) {}
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    // Nothing is drawn: the renderer reads the value the device holds at this moment, which shows
    // whether the loop set it before calling. If the parameter name is not found nothing is
    // stored, and the test's check on the count fails.
    void Render(int32_t, const ChannelAssigns&) override
    {
        int index = -1;
        if (FindBuiltinVectorParam("quarn_SHAr", &index))
            drawnSHAr.push_back(GetGfxDevice().GetBuiltinParamValues().GetVector(index));
    }
    std::vector<Vector4f> drawnSHAr;

private:
    int32_t m_Material;
};

// A renderer that notes the vertex channels of every pass it is drawn with.
class DeferredChannelsRenderer : public CullTestRenderer
{
public:
    DeferredChannelsRenderer(const Vector3f& center, int32_t material) : CullTestRenderer(center), m_Material(material) {}
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    // Addresses are kept, not copies, because the test asks which pass's channels were used: two
    // passes may have equal channels but never the same address. The shader that owns them has to
    // live until the comparison.
    void Render(int32_t, const ChannelAssigns& channels) override { drawnWith.push_back(&channels); }
    std::vector<const ChannelAssigns*> drawnWith;

private:
    int32_t m_Material;
};

// A renderer that batches, noting the channels and the number of draws of each of its draw calls.
class DeferredBatchRenderer : public CullTestRenderer
{
public:
    using Draws = std::vector<std::pair<const ChannelAssigns*, size_t>>;
    // The list belongs to the test and is shared by reference, so it does not matter which
    // renderer of a batch receives the call. It has to outlive the renderers.
    DeferredBatchRenderer(const Vector3f& center, int32_t material, Draws& draws) : CullTestRenderer(center), m_Material(material), m_Draws(draws) {}
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    bool CanBatch() const override { return true; }
    void Render(int32_t, const ChannelAssigns& channels) override { m_Draws.emplace_back(&channels, 1); }
    // A batch adds one entry with its count, a single draw adds one entry of 1. Two objects
    // therefore read as {2} when batched and {1, 1} when not.
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels) override { m_Draws.emplace_back(&channels, batch.count); }

private:
    int32_t m_Material;
    Draws& m_Draws;
};

// A renderer that notes the depth handle of the target its camera draws into.
class DeferredTargetRenderer : public CullTestRenderer
{
public:
    DeferredTargetRenderer(const Vector3f& center, int32_t material, const Camera& camera)
        : CullTestRenderer(center), m_Material(material), m_Camera(camera)
    {
    }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    // The camera's current target is asked for during the draw, when the loop has its own target
    // set. Without a target the last noted depth stays as it is, and a second draw overwrites the
    // first.
    void Render(int32_t, const ChannelAssigns&) override
    {
        if (const RenderTexture* target = m_Camera.GetCurrentTargetTexture())
            targetDepth = target->GetDepthTextureId();
    }
    TextureID targetDepth;

private:
    int32_t m_Material;
    const Camera& m_Camera;
};

// A renderer of negative scale or not that notes whether the device culls mirrored when it is drawn.
class DeferredMirroredRenderer : public CullTestRenderer
{
public:
    DeferredMirroredRenderer(const Vector3f& center, int32_t material, bool mirrored)
        : CullTestRenderer(center), m_Material(material), m_Mirrored(mirrored)
    {
    }
    int32_t GetMaterial(int32_t) const override { return m_Material; }
    void UpdateTransformInfo() override
    {
        CullTestRenderer::UpdateTransformInfo();
        // This follows the base call so that it replaces whatever type was stored there; the other
        // way round the base could undo the mirroring.
        m_TransformInfo.transformType = m_Mirrored ? 4 : 0;
    }
    void Render(int32_t, const ChannelAssigns&) override
    {
        // The cast holds because the tests that use this renderer run with a DeferredLoopDevice,
        // which derives from NullGfxDevice. Each draw adds one entry, so the list also tells how
        // many passes drew the object.
        cullFlips.push_back(static_cast<NullGfxDevice&>(GetGfxDevice()).GetTransformCullFlip());
    }
    std::vector<bool> cullFlips;

private:
    int32_t m_Material;
    bool m_Mirrored;
};

// The deferred loops on the null device: render textures of every format and a temporary pool.
class DeferredLoopTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The fixture's device member takes ownership and this second pointer just gives typed
        // access to the counters, so it must not be deleted here.
        loopDevice = new DeferredLoopDevice();
        device.reset(loopDevice);
        SetGfxDevice(loopDevice);
        InitializeShaderLangGlobals();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderTextures = true;
        caps.npotRenderTextureSupport = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        // A pool that already exists is used as it is. The flag records that this fixture made
        // one, so TearDown destroys its own pool and leaves a foreign one in place.
        if (GetTemporaryRenderTexturePool() == nullptr)
        {
            CreateTemporaryRenderTexturePool();
            ownPool = true;
        }
    }
    void TearDown() override
    {
        // The scene holds plain pointers to the renderers, so it is emptied before they are
        // destroyed.
        ClearRenderScene();
        renderers.clear();
        // Tests clear this slot themselves at their end, but a failed ASSERT leaves a test early
        // and skips that; clearing it here covers both.
        SetGlobalManager(kGraphicsSettingsSlot, nullptr);
        if (ownPool)
            DestroyTemporaryRenderTexturePool();
        CameraTest::TearDown();
    }
    // A device that runs both deferred paths, and graphics settings whose light shader for both has the
    // two light passes.
    void UseDeferredLightShader()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasDeferredPasses = true;
        caps.hasDeferredLighting = true;
        caps.hasDeferredShading = true;
        auto* graphics = static_cast<GraphicsSettings*>(ProduceObject(ClassIDs::GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
        graphics->ResetToDefaults();
        const int32_t lightShader = MakeShader("SubShader { Pass { } Pass { } }")->GetInstanceID();
        // The same shader serves both paths and is referred to by instance ID. It is set after
        // ResetToDefaults, which would otherwise be free to replace it.
        graphics->GetDeferred().m_Shader = PPtr<Shader>(lightShader);
        graphics->GetLegacyDeferred().m_Shader = PPtr<Shader>(lightShader);
        SetGlobalManager(kGraphicsSettingsSlot, graphics);
    }

    // The two deferred paths and the light mode of their geometry passes.
    struct GeometryPath
    {
        int32_t path;
        const char* geometryMode;
    };
    static constexpr GeometryPath kGeometryPaths[] = {{kRenderPathDeferredLighting, "PrePassBase"}, {kRenderPathDeferredShading, "Deferred"}};
    // Each call makes a new shader whose single pass carries the path's light mode. Two calls thus
    // give passes with different channel addresses, while one call shared by two objects gives
    // them the same pass.
    Shader* MakeGeometryShader(const GeometryPath& path)
    {
        return MakeShader(std::string("SubShader { Pass { Tags { \"LightMode\" = \"") + path.geometryMode + "\" } } }");
    }
    // A new camera on the path renders the scene once into a small texture.
    void RenderOnPath(const GeometryPath& path)
    {
        RenderTexture& target = MakeRenderTexture(16, 16);
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(path.path);
        camera.SetTargetTexture(&target);
        // A camera may not end up on the path asked for, and the draws counted afterwards would
        // then say nothing about it. ASSERT leaves just this helper, so the calling test goes on
        // to its own checks after a failure.
        ASSERT_EQ(camera.GetRenderingPath(), path.path);
        camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    }

    DeferredLoopDevice* loopDevice = nullptr;
    bool ownPool = false;
    // These renderers live until TearDown, after the scene has let go of them. Tests that use
    // local renderers must call ClearRenderScene themselves before those go out of scope.
    std::vector<std::unique_ptr<DeferredSHRenderer>> renderers;
};
} // namespace

// The lights read the scene's depth from a copy wherever the device can copy its depth buffer: OpenGL
// ES 3 and desktop OpenGL.
TEST_F(DeferredLoopTest, TheDepthCopyIsMadeOnOpenGLES3AndDesktopOpenGL)
{
    RenderTexture& target = MakeRenderTexture(16, 16);
    ASSERT_TRUE(target.Create());
    Camera& camera = MakeCamera();
    RenderLoop* loop = CreateRenderLoop(&camera);
    const std::pair<GfxDeviceRenderer, bool> cases[] = {
        {kGfxRendererOpenGLES20, false}, {kGfxRendererOpenGLES3x, true}, {kGfxRendererOpenGLCore, true}, {kGfxRendererMetal, false}};
    for (const auto& [renderer, copies] : cases)
    {
        SCOPED_TRACE(int(renderer));
        loopDevice->SetRendererKind(renderer);
        // The counter is reset for each renderer kind, so the check below sees the copies of this
        // round alone.
        loopDevice->depthCopies = 0;
        EXPECT_EQ(DeferredDepthCopySupported(), copies);
        RenderTexture* copy = MakeDeferredDepthCopy(*loop, &target);
        EXPECT_EQ(copy != nullptr, copies);
        EXPECT_EQ(loopDevice->depthCopies, copies ? 1 : 0);
        if (copy != nullptr)
        {
            EXPECT_STREQ(copy->GetName(), "Deferred Depth");
            // The copy is listed among the loop's own temporaries, so whoever asks for it does not
            // release it; ReleaseLoopTemporaries does that for all of them.
            EXPECT_EQ(GetLoopTemporary(*loop, 5), copy);
        }
        ReleaseLoopTemporaries(*loop);
    }
    DeleteRenderLoop(loop);
}

// The G-buffer pass gives each object its spherical harmonics: without light probes the ambient
// probe of the render settings.
TEST_F(DeferredLoopTest, TheGBufferPassGivesEachObjectItsSphericalHarmonics)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasDeferredPasses = true;
    caps.hasDeferredShading = true;
    auto* settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->ResetToDefaults();
    // The red part must not be zero, since the red coefficients are the ones compared. The probe
    // is updated after the colour is set so that it is worked out from this colour.
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
    settings->UpdateAmbientProbe();
    SetGlobalManager(kRenderSettingsSlot, settings);
    auto* graphics = static_cast<GraphicsSettings*>(ProduceObject(ClassIDs::GraphicsSettings, 0, kMemBaseObject, kCreateObjectDefault));
    graphics->ResetToDefaults();
    graphics->GetDeferred().m_Shader = PPtr<Shader>(MakeShader("SubShader { Pass { } Pass { } }")->GetInstanceID());
    SetGlobalManager(kGraphicsSettingsSlot, graphics);

    Shader* surface = MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"Deferred\" } } }");
    Quarn::Material* material = Quarn::Material::NewForShader(surface, 0);
    renderers.push_back(std::make_unique<DeferredSHRenderer>(Vector3f(0.0f, 0.0f, 5.0f), material->GetInstanceID()));
    GetRenderScene()->AddNode(renderers.back().get());
    RenderTexture& target = MakeRenderTexture(16, 16);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathDeferredShading);
    camera.SetTargetTexture(&target);
    ASSERT_EQ(camera.GetRenderingPath(), kRenderPathDeferredShading);

    camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

    const float* k = settings->GetFinalAmbientProbe().sh;
    // If the ambient probe were black, the comparisons below would hold for an object that was
    // given no harmonics at all, as zero equals zero.
    ASSERT_NE(k[0], 0.0f) << "an ambient probe to see";
    ASSERT_EQ(renderers[0]->drawnSHAr.size(), 1u) << "drawn once, in the G-buffer pass";
    const Vector4f& drawn = renderers[0]->drawnSHAr[0];
    // The first nine coefficients are red's. The linear terms are stored in the order y, z, x, so
    // x, y and z come from 3, 1 and 2. The quadratic z term has a constant part, which is taken
    // off the constant term in w: k[0] - k[6].
    EXPECT_FLOAT_EQ(drawn.x, k[3]);
    EXPECT_FLOAT_EQ(drawn.y, k[1]);
    EXPECT_FLOAT_EQ(drawn.z, k[2]);
    EXPECT_FLOAT_EQ(drawn.w, k[0] - k[6]);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
}

// Objects of different materials that share the pass index and stencil class each draw with their own
// material's pass in both deferred loops' geometry stages, not with the previous object's.
TEST_F(DeferredLoopTest, EachGeometryPassObjectDrawsWithItsOwnMaterialsPass)
{
    UseDeferredLightShader();

    for (const GeometryPath& path : kGeometryPaths)
    {
        SCOPED_TRACE(path.geometryMode);
        ClearRenderScene();
        renderers.clear();
        std::vector<std::unique_ptr<DeferredChannelsRenderer>> drawn;
        std::vector<const ChannelAssigns*> geometryChannels;
        for (int k = 0; k < 2; ++k)
        {
            Shader* shader = MakeGeometryShader(path);
            Quarn::Material* material = Quarn::Material::NewForShader(shader, 0);
            // The pass's own channels serve as its identity. Each round builds its own shader, so
            // the two addresses differ and a draw with the previous object's pass would show up.
            geometryChannels.push_back(&shader->GetRuntimeShader()->subShaders[0]->passes[0]->channels);
            drawn.push_back(std::make_unique<DeferredChannelsRenderer>(Vector3f(float(k), 0.0f, 5.0f), material->GetInstanceID()));
            GetRenderScene()->AddNode(drawn.back().get());
        }
        RenderOnPath(path);

        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(k);
            // The shader has a single pass, for the geometry stage, so one draw per object is
            // expected. The count is asserted before the element is read.
            ASSERT_EQ(drawn[size_t(k)]->drawnWith.size(), 1u);
            EXPECT_EQ(drawn[size_t(k)]->drawnWith[0], geometryChannels[size_t(k)]);
        }
        // The renderers are local to this round, so the scene has to drop its pointers before the
        // round ends and destroys them.
        ClearRenderScene();
    }
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
}

// Consecutive objects of one material, pass and stencil class go to the device as one batch in both
// deferred loops' geometry stages.
TEST_F(DeferredLoopTest, ObjectsOfOneMaterialBatchInTheGeometryPass)
{
    UseDeferredLightShader();
    for (const GeometryPath& path : kGeometryPaths)
    {
        SCOPED_TRACE(path.geometryMode);
        ClearRenderScene();
        // It is declared before the renderers that hold a reference to it, and so is destroyed
        // after them.
        DeferredBatchRenderer::Draws draws;
        Shader* shader = MakeGeometryShader(path);
        Quarn::Material* material = Quarn::Material::NewForShader(shader, 0);
        const ChannelAssigns* geometry = &shader->GetRuntimeShader()->subShaders[0]->passes[0]->channels;
        std::vector<std::unique_ptr<DeferredBatchRenderer>> batched;
        for (int k = 0; k < 2; ++k)
        {
            batched.push_back(std::make_unique<DeferredBatchRenderer>(Vector3f(float(k), 0.0f, 5.0f), material->GetInstanceID(), draws));
            GetRenderScene()->AddNode(batched.back().get());
        }
        RenderOnPath(path);

        // Draws with another pass's channels are left out, so the expectation speaks for the
        // geometry stage alone and not for other passes that may draw the objects.
        std::vector<size_t> geometryDraws;
        for (const auto& [channels, count] : draws)
            if (channels == geometry)
                geometryDraws.push_back(count);
        // The braces make a list with the single element 2, one batch of two objects. Two separate
        // draws would give {1, 1}.
        EXPECT_EQ(geometryDraws, std::vector<size_t>{2});
        ClearRenderScene();
    }
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
}

// The lights read the scene's depth as "_CameraDepthTexture" wherever the device samples depth
// buffers: the camera target's own depth, or the copy where the device makes one.
TEST_F(DeferredLoopTest, TheLightsReadTheDepthTheDeviceCanSample)
{
    UseDeferredLightShader();
    GraphicsCaps& caps = GetGraphicsCaps();
    GameObject& lightObject = MakeObject("Light");
    // A directional light is drawn as a full-screen quad, the kind of draw for which the device
    // notes the bound depth texture.
    static_cast<Light*>(CreateAndAttachComponent(lightObject, ClassIDs::Light, nullptr, nullptr))->SetType(kLightDirectional);
    const int32_t depthID = PropertyIDForName("_CameraDepthTexture");
    ShaderLang::PropertySheet& global = GetGlobalShaderState().globalSheet;
    enum Bound
    {
        kNone,
        kTargetDepth,
        kCopy
    };

    // The renderer kind decides whether a copy is made, and nativeDepth whether depth buffers can
    // be sampled at all. Both paths go through the same three combinations, so they are held to
    // the same rule.
    const struct
    {
        int32_t path;
        GfxDeviceRenderer renderer;
        bool nativeDepth;
        Bound bound;
    } cases[] = {
        {kRenderPathDeferredLighting, kGfxRendererMetal, true, kTargetDepth},
        {kRenderPathDeferredLighting, kGfxRendererOpenGLES3x, true, kCopy},
        {kRenderPathDeferredLighting, kGfxRendererMetal, false, kNone},
        {kRenderPathDeferredShading, kGfxRendererMetal, true, kTargetDepth},
        {kRenderPathDeferredShading, kGfxRendererOpenGLES3x, true, kCopy},
        {kRenderPathDeferredShading, kGfxRendererMetal, false, kNone},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "path " << c.path << ", renderer " << int(c.renderer) << ", native depth " << c.nativeDepth);
        loopDevice->SetRendererKind(c.renderer);
        caps.nativeDepthTextures = c.nativeDepth;
        // The global sheet outlives a render, so the slot is emptied first; otherwise a handle
        // bound in the round before could pass for this round's.
        global.SetTextureHandle(depthID, TextureID(), 1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        // One shader carries the geometry passes of both paths, so the same object is drawn
        // whichever path the case selects, and its target's depth gets noted.
        Shader* surface =
            MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"PrePassBase\" } } Pass { Tags { \"LightMode\" = \"Deferred\" } } }");
        Quarn::Material* material = Quarn::Material::NewForShader(surface, 0);
        RenderTexture& target = MakeRenderTexture(16, 16);
        Camera& camera = MakeCamera();
        DeferredTargetRenderer object(Vector3f(0.0f, 0.0f, 5.0f), material->GetInstanceID(), camera);
        GetRenderScene()->AddNode(&object);
        camera.SetRenderingPath(c.path);
        camera.SetTargetTexture(&target);
        ASSERT_EQ(camera.GetRenderingPath(), c.path);
        loopDevice->depthCopies = 0;
        loopDevice->depthAtDraw.clear();

        camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

        ASSERT_EQ(loopDevice->depthAtDraw.size(), 1u) << "the directional light is drawn once";
        const TextureID bound = loopDevice->depthAtDraw[0];
        switch (c.bound)
        {
        case kNone:
            // What is bound then is the camera's own depth texture, drawn before the loop.
            EXPECT_NE(bound, object.targetDepth);
            break;
        case kTargetDepth:
            // Validity is asserted first because two empty handles would compare equal and the
            // check would pass with nothing bound.
            ASSERT_TRUE(object.targetDepth.IsValid());
            EXPECT_EQ(bound, object.targetDepth);
            break;
        case kCopy:
            // The count shows a copy was asked for, and the two checks after it show that the
            // lights read a valid texture other than the depth being drawn into.
            EXPECT_EQ(loopDevice->depthCopies, 1);
            EXPECT_TRUE(bound.IsValid());
            EXPECT_NE(bound, object.targetDepth);
            break;
        }
        ClearRenderScene();
    }
    // The capabilities are global, so the value the last case left is put back to false.
    caps.nativeDepthTextures = false;
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
}

// On OpenGL ES 2 the base pass draws its depth a second time into a texture of its own; a mirrored
// object is drawn there with its faces flipped, as in every other pass.
TEST_F(DeferredLoopTest, TheBasePassDepthDrawsMirroredObjectsFlipped)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasDeferredPasses = true;
    caps.hasDeferredLighting = true;
    loopDevice->SetRendererKind(kGfxRendererOpenGLES20);
    Shader* surface = MakeShader("SubShader { Pass { Tags { \"LightMode\" = \"PrePassBase\" } } }");
    Quarn::Material* material = Quarn::Material::NewForShader(surface, 0);
    // The two objects share a material and differ in mirroring and distance, so the cull flip has
    // to be set per object: a state carried over from one to the other would show in one of the
    // lists.
    DeferredMirroredRenderer plain(Vector3f(0.0f, 0.0f, 5.0f), material->GetInstanceID(), false);
    DeferredMirroredRenderer mirrored(Vector3f(0.0f, 0.0f, 7.0f), material->GetInstanceID(), true);
    GetRenderScene()->AddNode(&plain);
    GetRenderScene()->AddNode(&mirrored);
    RenderTexture& target = MakeRenderTexture(16, 16);
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathDeferredLighting);
    camera.SetTargetTexture(&target);
    ASSERT_EQ(camera.GetRenderingPath(), kRenderPathDeferredLighting);

    camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

    // The base pass, then its depth on OpenGL ES 2.
    EXPECT_EQ(plain.cullFlips, (std::vector<bool>{false, false}));
    // There are two entries per object, one for each time it is drawn. A second pass that ignored
    // the mirroring would give {true, false} here while the plain object's list stayed right.
    EXPECT_EQ(mirrored.cullFlips, (std::vector<bool>{true, true}));
    // Both renderers are locals of this test, so the scene must forget them before they go out of
    // scope.
    ClearRenderScene();
}
