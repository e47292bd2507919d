// The level-of-detail group manager: level selection by distance and size, the fade rules and the
// timed cross-fade, the renderers' fade values, the per-camera caches, and its wiring into start-up,
// the quality levels and camera culling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/Settings/QualitySettings.h"

namespace
{
uint32_t LODTestFloatWord(float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// A group of levels at the origin with those thresholds, every level with the fade word given.
LODGroupData LODTestGroup(std::vector<float> thresholds, uint32_t fadeWord = 0, float farLimit = 1e12f)
{
    LODGroupData group;
    group.levelCount = int32_t(thresholds.size());
    for (size_t i = 0; i < thresholds.size(); ++i)
    {
        group.thresholds[i] = thresholds[i];
        group.fadeWords[i] = fadeWord;
    }
    group.squaredFarLimit = farLimit;
    return group;
}

LODParameters LODTestPerspective(float distance, float fov = 60.0f)
{
    LODParameters parameters;
    parameters.cameraPosition = Vector3f(0.0f, 0.0f, -distance);
    parameters.fieldOfView = fov;
    return parameters;
}

// An orthographic camera whose measure (the factor at bias 1) is the given value.
LODParameters LODTestOrthographic(float measure)
{
    LODParameters parameters;
    parameters.orthographic = true;
    parameters.orthographicSize = measure * 0.5f;
    return parameters;
}

class LODGroupManagerTest : public ::testing::Test
{
protected:
    // The selection of the manager's last group after one more update.
    void Select(const LODParameters& parameters, float deltaTime = 0.0f)
    {
        masks.resize(manager.GetGroupRecordCount(), 0);
        fades.resize(manager.GetGroupRecordCount(), 0.0f);
        manager.CalculateLODMasks(parameters, masks.data(), fades.data(), deltaTime);
    }
    uint8_t Mask() const { return masks.back(); }
    float Fade() const { return fades.back(); }

    LODGroupManager manager{kMemRenderer};
    std::vector<uint8_t> masks;
    std::vector<float> fades;
};
} // namespace

TEST_F(LODGroupManagerTest, OnlyTheReservedRecordGivesOneEmptyEntry)
{
    const LODDataArray data = manager.UpdateCameraAt(LODTestPerspective(10.0f), nullptr, 0.02f, 5.0);
    ASSERT_EQ(data.count, 1u);
    EXPECT_EQ(data.masks[0], 0);
    EXPECT_EQ(data.fades[0], 0.0f);
    EXPECT_EQ(manager.GetLODBias(), 1.0f);
    EXPECT_EQ(manager.GetMaximumLODLevel(), 0);
}

TEST_F(LODGroupManagerTest, PerspectiveCamerasMeasureDistanceScaledByTheFieldOfViewAndBias)
{
    // A percentage fade across level 0's span from 0 to 100 shows the measure: distance x factor / 100.
    manager.AddGroup(LODTestGroup({100.0f, 200.0f}, 0x80000000u));
    Select(LODTestPerspective(10.0f));
    EXPECT_EQ(Mask(), 0x01);
    EXPECT_NEAR(Fade(), 10.0f * 1.1547f / 100.0f, 1e-5f) << "fov 60 at bias 1: 2 tan 30";
    manager.SetLODBias(2.0f);
    Select(LODTestPerspective(10.0f));
    EXPECT_NEAR(Fade(), 10.0f * 0.5774f / 100.0f, 1e-5f);

    // Farther than the far limit: the bit past the last level.
    manager.GetGroup(1).squaredFarLimit = 50.0f;
    Select(LODTestPerspective(100.0f));
    EXPECT_EQ(Mask(), 0x04);
    // Past every threshold but within the far limit: nothing.
    manager.GetGroup(1).squaredFarLimit = 1e12f;
    Select(LODTestPerspective(1000.0f));
    EXPECT_EQ(Mask(), 0x00);
}

TEST_F(LODGroupManagerTest, FadeWidthsForcedMasksAndTheMaximumLevel)
{
    manager.AddGroup(LODTestGroup({10.0f, 20.0f}, LODTestFloatWord(0.2f)));
    struct Case
    {
        float measure;
        uint8_t mask;
        float fade;
    };
    for (const Case& c : {Case{9.9f, 0x03, 0.5f}, Case{9.7f, 0x01, 0.0f}, Case{15.0f, 0x02, 0.0f}, Case{19.95f, 0x06, 0.25f}, Case{25.0f, 0x04, 0.0f}})
    {
        Select(LODTestOrthographic(c.measure));
        EXPECT_EQ(Mask(), c.mask) << c.measure;
        EXPECT_NEAR(Fade(), c.fade, 1e-4f) << c.measure;
    }

    manager.GetGroup(1).forcedMask = 0x104;
    Select(LODTestOrthographic(9.9f));
    EXPECT_EQ(Mask(), 0x04) << "the forced mask's low byte, whatever the distance";
    EXPECT_EQ(Fade(), 0.0f);
    manager.GetGroup(1).forcedMask = 0;

    // From maximum level 2 on, a two-level group has nothing to choose.
    manager.SetMaximumLODLevel(2);
    Select(LODTestPerspective(1.0f));
    EXPECT_EQ(Mask(), 0x00) << "perspective within the far limit";
    Select(LODTestOrthographic(1.0f));
    EXPECT_EQ(Mask(), 0x04) << "orthographic: the start bit";
}

TEST_F(LODGroupManagerTest, AnAnimatedCrossFadeStepsByDeltaTimeOverTheDuration)
{
    manager.AddGroup(LODTestGroup({10.0f, 20.0f}, 0x80000001u));
    Select(LODTestOrthographic(15.0f), 0.1f);
    ASSERT_EQ(Mask(), 0x02);
    // Coming nearer: level 1 to level 0 blends, the fade growing by 0.1 / 0.5 per update.
    Select(LODTestOrthographic(5.0f), 0.1f);
    EXPECT_EQ(Mask(), 0x03);
    EXPECT_EQ(Fade(), 0.0f);
    for (float expected : {0.2f, 0.4f, 0.6f, 0.8f})
    {
        Select(LODTestOrthographic(5.0f), 0.1f);
        EXPECT_EQ(Mask(), 0x03);
        EXPECT_NEAR(Fade(), expected, 1e-5f);
    }
    Select(LODTestOrthographic(5.0f), 0.1f);
    EXPECT_EQ(Mask(), 0x01) << "at 1 the finer level stands alone";
    EXPECT_EQ(Fade(), 0.0f);

    // Without the cross-fade word the switch is at once.
    manager.GetGroup(1).fadeWords[0] = 0;
    Select(LODTestOrthographic(15.0f), 0.1f);
    Select(LODTestOrthographic(5.0f), 0.1f);
    EXPECT_EQ(Mask(), 0x01);

    // The last level fades out before the group is culled.
    manager.GetGroup(1).fadeWords[1] = 0x80000001u;
    Select(LODTestOrthographic(15.0f), 0.1f);
    Select(LODTestOrthographic(25.0f), 0.1f);
    EXPECT_EQ(Mask(), 0x06);
    EXPECT_EQ(Fade(), 1.0f);
    Select(LODTestOrthographic(25.0f), 0.1f);
    EXPECT_NEAR(Fade(), 0.8f, 1e-5f);
}

TEST_F(LODGroupManagerTest, RenderersFadeByTheirShareOfTheBlendedPair)
{
    const uint8_t masks[] = {0, 0x03, 0x04, 0x03, 0x0C};
    const float fades[] = {0.0f, 0.5f, 0.25f, 1.0f, 0.3f};
    struct Case
    {
        uint32_t group, rendererMask;
        float fade;
    };
    const Case cases[] = {
        {1, 0x00, 0.0f},    {1, 0x01, 0.4999f}, {1, 0x02, 0.4999f}, {1, 0x03, 0.0f}, {2, 0x04, -0.25f}, {2, 0x01, -0.25f},
        {3, 0x01, 0.9999f}, {3, 0x02, 0.0001f}, {4, 0x04, 0.3f},    {4, 0x08, 0.7f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CalculateLODFade(c.group, c.rendererMask, masks, fades), c.fade) << c.group << " " << c.rendererMask;
    EXPECT_TRUE(std::signbit(CalculateLODFade(0, 0x01, masks, fades)) == false) << "mask 0 holds every shown bit";

    LODGroupMembership group;
    group.groupIndex = 7;
    group.levelRenderers = {{11, 12}, {12}, {13}};
    group.renderers = {11, 12, 13};
    uint32_t index = 0, mask = 0;
    LODGroupGetRendererMask(group, 12, index, mask);
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(mask, 0x03u);
    LODGroupRemoveRenderer(group, 11);
    EXPECT_EQ(group.renderers, (std::vector<int32_t>{13, 12}));
    LODGroupRemoveRenderer(group, 99);
    EXPECT_EQ(group.renderers.size(), 2u);
}

TEST_F(LODGroupManagerTest, CamerasKeepTheirCachesWhileTheyRender)
{
    manager.AddGroup(LODTestGroup({10.0f, 20.0f}, LODTestFloatWord(0.2f)));
    const Camera* first = reinterpret_cast<const Camera*>(uintptr_t(0x10));
    const Camera* second = reinterpret_cast<const Camera*>(uintptr_t(0x20));
    LODDataArray data = manager.UpdateCameraAt(LODTestOrthographic(9.9f), first, 0.02f, 10.0);
    ASSERT_EQ(data.count, 2u);
    EXPECT_EQ(data.masks[1], 0x03);
    // Within a millisecond the arrays stay as they are.
    data = manager.UpdateCameraAt(LODTestOrthographic(15.0f), first, 0.02f, 10.0005);
    EXPECT_EQ(data.masks[1], 0x03);
    data = manager.UpdateCameraAt(LODTestOrthographic(15.0f), first, 0.02f, 10.002);
    EXPECT_EQ(data.masks[1], 0x02);

    // A camera not updated for 0.6 s loses its cache at another camera's update...
    manager.UpdateCameraAt(LODTestOrthographic(15.0f), second, 0.02f, 10.6);
    manager.RemoveStaleCamerasAt(10.6);
    EXPECT_EQ(manager.GetCameraCacheCount(), 1u);
    // ...but refreshed first by its own update, it keeps it.
    manager.UpdateCameraAt(LODTestOrthographic(15.0f), first, 0.02f, 11.3);
    manager.RemoveStaleCamerasAt(11.3);
    EXPECT_EQ(manager.GetCameraCacheCount(), 1u) << "the other camera went stale instead";
    manager.RemoveCamera(first);
    EXPECT_EQ(manager.GetCameraCacheCount(), 0u);

    // A group added later grows the caches.
    manager.UpdateCameraAt(LODTestOrthographic(15.0f), first, 0.02f, 12.0);
    manager.AddGroup(LODTestGroup({5.0f}));
    EXPECT_EQ(manager.UpdateCameraAt(LODTestOrthographic(1.0f), first, 0.02f, 12.1).count, 3u);
}

class LODGroupWiringTest : public CameraTest
{
};

TEST_F(LODGroupWiringTest, StartUpQualityLevelsAndCameraCullingUseTheGlobalManager)
{
    LODGroupManager* manager = GetLODGroupManager();
    ASSERT_NE(manager, nullptr) << "start-up makes the global manager";
    EXPECT_EQ(manager->GetManagerID(), 0);
    std::vector<LODGroupManager*> managers;
    Camera& camera = MakeCamera();
    CollectLODGroupManagers(camera, managers, 0);
    ASSERT_EQ(managers.size(), 2u) << "the allocator's reserved slot counts";
    EXPECT_EQ(managers[0], manager);
    EXPECT_EQ(managers[1], nullptr);

    auto* quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
    quality->ResetToDefaults();
    SetGlobalManager(kQualitySettingsSlot, quality);
    QualitySetting& level = quality->GetLevelsForEditing()[size_t(quality->GetCurrentIndex())];
    level.lodBias = 1.5f;
    level.maximumLODLevel = 1;
    quality->SetStrippedMaximumLODLevel(2);
    quality->ApplyCurrentLevel(-1, false);
    EXPECT_EQ(manager->GetLODBias(), 1.5f);
    EXPECT_EQ(manager->GetMaximumLODLevel(), 2) << "the larger of the level's and the stripped one";
    manager->SetLODBias(1.0f);
    manager->SetMaximumLODLevel(0);

    // A cull hands the camera's arrays, one per slot, to culling; destroying the camera drops its cache.
    const size_t cachesBefore = manager->GetCameraCacheCount();
    {
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.lodFadeData.size(), 2u);
        EXPECT_EQ(results.lodFadeData[0].count, manager->GetGroupRecordCount());
        EXPECT_EQ(results.lodFadeData[1].count, 0u) << "an empty slot gets an empty record";
    }
    EXPECT_EQ(manager->GetCameraCacheCount(), cachesBefore + 1);
    DestroyAllLiveObjects();
    EXPECT_EQ(manager->GetCameraCacheCount(), cachesBefore);
}

// Once the global manager is gone and the allocator cleared (shutdown, or the exit path), a camera
// still culls and is released: its list keeps slot 0, null, and it hands no records to culling.
TEST_F(LODGroupWiringTest, ACameraDrawnAfterTheManagerIsGoneSelectsNothing)
{
    Camera& camera = MakeCamera();
    // The suite's later tests find the manager again however this one ends.
    struct RemakeManager
    {
        ~RemakeManager() { CreateLODGroupManager(); }
    } remake;
    DestroyLODGroupManager();
    EXPECT_EQ(GetLODGroupManagerSlotCount(), 0u);
    std::vector<LODGroupManager*> managers;
    CollectLODGroupManagers(camera, managers, 0);
    EXPECT_EQ(managers, std::vector<LODGroupManager*>{nullptr});
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_EQ(results.lodFadeData.size(), 0u);
    }
    DestroyAllLiveObjects();

    // Made again, the global manager takes ID 0 with the reserved slot back before it.
    CreateLODGroupManager();
    ASSERT_NE(GetLODGroupManager(), nullptr);
    EXPECT_EQ(GetLODGroupManager()->GetManagerID(), 0);
    EXPECT_EQ(GetLODGroupManagerSlotCount(), 2u);
}
