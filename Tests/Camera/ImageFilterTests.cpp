// The camera's image-filter chains and the blits over the null device: which texture each filter reads
// and writes, the order of registration, the filter targets taken from the temporary pool and given
// back, and the blit's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"

using Quarn::Material;

namespace
{
// What one filter call saw.
struct ImageFilterCall
{
    Object* component;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<ImageFilterCall> g_ImageFilterCalls;
// What the pool held while the last filter ran: its textures in use.
size_t g_ImageFilterInUseDuringLast = 0;

void ImageFilterTestRender(Object* component, RenderTexture* source, RenderTexture* destination)
{
    g_ImageFilterCalls.push_back({component, source, destination});
    g_ImageFilterInUseDuringLast = GetTemporaryRenderTexturePool()->GetInUseCount();
}

// The same, drawing into its destination as a filter's blit does.
void ImageFilterTestDrawInto(Object* component, RenderTexture* source, RenderTexture* destination)
{
    ImageFilterTestRender(component, source, destination);
    ImageFilters::SetBlitTarget(destination, -1);
}

class ImageFilterTest : public CameraRenderTextureTest
{
protected:
    void SetUp() override
    {
        CameraRenderTextureTest::SetUp();
        g_ImageFilterCalls.clear();
        target = &MakeRenderTexture(64, 48);
        camera = &MakeCamera();
        camera->SetTargetTexture(target);
        Registry().SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        CameraRenderTextureTest::TearDown();
    }

    // A filter of a component on the camera's game object.
    ImageFilter MakeFilter(bool afterOpaque = false, bool toLDR = false)
    {
        ImageFilter filter;
        filter.component = &AddCullListener(camera->GetGameObject());
        filter.render = &ImageFilterTestRender;
        filter.afterOpaque = afterOpaque;
        filter.transformsToLDR = toLDR;
        return filter;
    }
    ImageFilters& Filters() { return camera->GetRenderLoop().GetImageFilters(); }

    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
};
} // namespace

// The final chain ping-pongs between a new temporary and the scene target, the last filter writing the
// camera's destination; one filter reads the scene target and writes the destination with nothing taken.
TEST_F(ImageFilterTest, EachFinalFilterReadsTheLastOutputAndTheLastWritesTheDestination)
{
    for (int count : {1, 2, 3})
    {
        SCOPED_TRACE(count);
        std::vector<ImageFilter> added;
        for (int i = 0; i < count; ++i)
        {
            added.push_back(MakeFilter());
            camera->AddImageFilter(added.back());
        }
        g_ImageFilterCalls.clear();
        Filters().Prepare(false, false, 1);
        RenderTexture* scene = Filters().GetSceneTarget();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetWidth(), 64);
        EXPECT_EQ(scene->GetHeight(), 48);
        EXPECT_STREQ(scene->GetName(), "ImageEffects Temp");
        EXPECT_NE(scene->GetDepthFormat(), kDepthFormatNone) << "the scene is drawn with depth";
        EXPECT_EQ(Filters().GetIntermediateTarget()->GetDepthFormat(), kDepthFormatNone);

        Filters().Render(target, false, false, false, false);
        ASSERT_EQ(g_ImageFilterCalls.size(), size_t(count));
        EXPECT_EQ(g_ImageFilterCalls.front().source, scene);
        EXPECT_EQ(g_ImageFilterCalls.back().destination, target);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(g_ImageFilterCalls[size_t(i)].component, added[size_t(i)].component);
        if (count == 1)
            EXPECT_EQ(g_ImageFilterInUseDuringLast, 2u) << "one filter takes no temporary of its own";
        if (count == 3)
        {
            RenderTexture* temporary = g_ImageFilterCalls[0].destination;
            EXPECT_NE(temporary, scene);
            EXPECT_NE(temporary, target);
            EXPECT_EQ(g_ImageFilterCalls[1].source, temporary);
            EXPECT_EQ(g_ImageFilterCalls[1].destination, scene) << "the second filter writes the spare";
            EXPECT_EQ(g_ImageFilterCalls[2].source, scene);
            EXPECT_EQ(g_ImageFilterInUseDuringLast, 3u) << "one temporary for the whole chain";
        }
        EXPECT_EQ(Filters().GetResultTexture(), target);
        EXPECT_EQ(Filters().GetSceneTarget(), nullptr) << "the final pass gives the targets back";
        EXPECT_EQ(Pool().GetInUseCount(), 0u);
        for (const ImageFilter& filter : added)
            camera->RemoveImageFilter(filter.component, filter.render);
        EXPECT_FALSE(Filters().HasImageFilters());
    }
}

// Filters run in the order of their components on the game object, whatever the order they came in;
// removal takes every record of the component with that function.
TEST_F(ImageFilterTest, FiltersRunInComponentOrderWhateverTheRegistrationOrder)
{
    const ImageFilter b = MakeFilter();
    const ImageFilter a = MakeFilter();
    for (bool aFirst : {false, true})
    {
        SCOPED_TRACE(aFirst);
        camera->AddImageFilter(aFirst ? a : b);
        camera->AddImageFilter(aFirst ? b : a);
        ASSERT_EQ(Filters().GetFinalFilters().size(), 2u);
        EXPECT_EQ(Filters().GetFinalFilters()[0].component, b.component);
        EXPECT_EQ(Filters().GetFinalFilters()[1].component, a.component);
        camera->RemoveImageFilter(a.component, &ImageFilterTestRender);
        camera->RemoveImageFilter(b.component, &ImageFilterTestRender);
        EXPECT_TRUE(Filters().GetFinalFilters().empty());
    }
    // Another render function of the same component is another filter.
    camera->AddImageFilter(a);
    camera->RemoveImageFilter(a.component, [](Object*, RenderTexture*, RenderTexture*) {});
    EXPECT_EQ(Filters().GetFinalFilters().size(), 1u);
    ImageFilter opaque = a;
    opaque.afterOpaque = true;
    camera->AddImageFilter(opaque);
    EXPECT_EQ(Filters().GetOpaqueFilters().size(), 1u);
    camera->RemoveImageFilter(a.component, &ImageFilterTestRender);
    EXPECT_FALSE(Filters().HasImageFilters());
}

// An opaque filter that makes the image LDR makes the intermediate target LDR on an HDR camera; the
// opaque pass with final filters pending writes the intermediate target, which keeps the scene depth.
TEST_F(ImageFilterTest, AnOpaqueToLDRFilterMakesTheIntermediateTargetLDR)
{
    const int hdr = device->GetPreferredHDRRenderTextureFormat();
    const int ldr = device->GetPreferredRenderTextureFormat();
    ASSERT_NE(hdr, ldr);
    ImageFilter opaque = MakeFilter(true, true);
    opaque.render = &ImageFilterTestDrawInto;
    camera->AddImageFilter(opaque);
    camera->AddImageFilter(MakeFilter());
    Filters().Prepare(false, true, 1);
    ASSERT_NE(Filters().GetSceneTarget(), nullptr);
    EXPECT_EQ(Filters().GetSceneTarget()->GetColorFormat(), hdr);
    EXPECT_EQ(Filters().GetIntermediateTarget()->GetColorFormat(), ldr);

    RenderTexture* scene = Filters().GetSceneTarget();
    RenderTexture* intermediate = Filters().GetIntermediateTarget();
    g_ImageFilterCalls.clear();
    Filters().Render(target, false, true, false, true);
    ASSERT_EQ(g_ImageFilterCalls.size(), 1u);
    EXPECT_EQ(g_ImageFilterCalls[0].source, scene);
    EXPECT_EQ(g_ImageFilterCalls[0].destination, intermediate);
    EXPECT_EQ(device->GetRenderTargets().color[0], intermediate->GetColorSurface());
    EXPECT_EQ(device->GetRenderTargets().depth, scene->GetDepthSurface()) << "rendering goes on against the scene depth";
    EXPECT_EQ(Filters().GetFinalPassSource(false, false), intermediate);

    Filters().Render(target, false, false, false, true);
    ASSERT_EQ(g_ImageFilterCalls.size(), 2u);
    EXPECT_EQ(g_ImageFilterCalls[1].source, intermediate);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);
}

// With no final filter but a path that needs the filter targets, the final pass copies its source
// into the destination with the blit-copy material.
TEST_F(ImageFilterTest, NoFinalFilterButANeededTargetBlitCopiesTheSource)
{
    AddPassShader("Hidden/BlitCopy", 1);
    Filters().Prepare(true, false, 1);
    ASSERT_NE(Filters().GetSceneTarget(), nullptr);
    Filters().Render(target, true, false, false, false);
    Material* copy = ImageFilters::GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHideFlags(), 61u);
    EXPECT_EQ(device->GetRenderTargets().color[0], target->GetColorSurface()) << "the copy drew into the destination";
    EXPECT_EQ(Filters().GetResultTexture(), target);
    EXPECT_EQ(copy->GetTexture(PropertyIDForName("_MainTex")), nullptr) << "the source is unset after the blit";

    // Without filters and without the need nothing is taken at all.
    const int created = Pool().GetCreatedCount();
    Filters().Prepare(false, false, 1);
    EXPECT_EQ(Filters().GetSceneTarget(), nullptr);
    EXPECT_EQ(Pool().GetCreatedCount(), created);
}

// A blit with a pass the material lacks names it and draws nothing; a blit without the copy shader says
// the shader is missing each time; without a source the camera's rectangle of the screen is copied.
TEST_F(ImageFilterTest, BlitFailuresAreReportedAndDrawNothing)
{
    Material* two = Material::NewForShader(&AddPassShader("Test/Two", 2), 0);
    two->SetName("Two");
    RenderTexture& source = MakeRenderTexture(64, 48);
    {
        LogCapture log;
        device->ClearCallLog();
        ImageFilters::BlitMaterial(&source, target, two, 5, true, -1);
        EXPECT_EQ(log.Count("Invalid pass number (5) for Graphics.Blit. Material=Two, npasses=2"), 1u);
        EXPECT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(two->GetTexture(PropertyIDForName("_MainTex")), nullptr);
        // A name read from data is quoted as the loading messages quote names.
        two->SetName("T\x1b[31mwo");
        ImageFilters::BlitMaterial(&source, target, two, 5, true, -1);
        EXPECT_EQ(log.Count("Invalid pass number (5) for Graphics.Blit. Material=T\\x1b[31mwo, npasses=2"), 1u);
        two->SetName("Two");
    }
    {
        LogCapture log;
        ImageFilters::Blit(&source, target);
        ImageFilters::Blit(&source, target);
        EXPECT_EQ(log.Count("Unable to use Blit. Shader is not yet initialized!"), 2u);
    }
    {
        LogCapture log;
        device->ClearCallLog();
        ImageFilters::Blit(nullptr, target);
        const std::vector<std::string>& calls = device->GetCallLog();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "CopyFramebufferToTexture"), calls.end()) << "no source copies the screen";
        EXPECT_TRUE(log.messages.empty());
    }
}

// A render that never reaches its final pass (the camera disabled itself) gives its targets back in
// the camera's clean-up; filter targets that cannot be had are the back buffer for the filters.
TEST_F(ImageFilterTest, TargetsLeftByAStoppedRenderGoBackAndMissingOnesAreTheBackBuffer)
{
    camera->AddImageFilter(MakeFilter());
    Filters().Prepare(false, false, 1);
    EXPECT_EQ(Pool().GetInUseCount(), 2u);
    camera->CleanupAfterRender(nullptr);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);
    EXPECT_EQ(Filters().GetSceneTarget(), nullptr);

    // No current camera: the pool cannot be asked for the camera's size.
    Registry().SetCurrentCamera(nullptr);
    Filters().Prepare(false, false, 1);
    EXPECT_EQ(Filters().GetSceneTarget(), nullptr);
    LogCapture log;
    g_ImageFilterCalls.clear();
    Filters().Render(target, false, false, false, false);
    ASSERT_EQ(g_ImageFilterCalls.size(), 1u);
    EXPECT_EQ(g_ImageFilterCalls[0].source, nullptr) << "the filter reads the back buffer";
    EXPECT_EQ(g_ImageFilterCalls[0].destination, target);

    // Two filters: the first writes the back buffer, which the second reads.
    camera->AddImageFilter(MakeFilter());
    g_ImageFilterCalls.clear();
    Filters().Render(target, false, false, false, false);
    ASSERT_EQ(g_ImageFilterCalls.size(), 2u);
    EXPECT_EQ(g_ImageFilterCalls[0].destination, nullptr);
    EXPECT_EQ(g_ImageFilterCalls[1].source, nullptr);
    EXPECT_EQ(g_ImageFilterCalls[1].destination, target);
    EXPECT_TRUE(log.messages.empty());
}

// Without render textures of any size filters cannot run: one error for the run, no targets.
TEST_F(ImageFilterTest, WithoutNonPowerOfTwoTargetsFiltersAreOffWithOneError)
{
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    camera->AddImageFilter(MakeFilter());
    LogCapture log;
    Filters().Prepare(false, false, 1);
    Filters().Prepare(false, false, 1);
    g_ImageFilterCalls.clear();
    Filters().Render(target, false, false, false, false);
    EXPECT_EQ(Filters().GetSceneTarget(), nullptr);
    EXPECT_TRUE(g_ImageFilterCalls.empty());
    EXPECT_EQ(log.Count("can't use image filters (npot-RT are not supported or RT are disabled completely)"), 1u);
}

// A camera with a filter renders its scene into the scene target and ends in its own target.
TEST_F(ImageFilterTest, ACameraWithAFilterDrawsThroughTheSceneTarget)
{
    camera->AddImageFilter(MakeFilter());
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    ASSERT_EQ(g_ImageFilterCalls.size(), 1u);
    EXPECT_STREQ(g_ImageFilterCalls[0].source->GetName(), "ImageEffects Temp");
    EXPECT_EQ(g_ImageFilterCalls[0].destination, target);
    EXPECT_EQ(Pool().GetInUseCount(), 0u);
}
