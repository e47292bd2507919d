// Masks over stencil graphics on a real canvas: the stencil reference each graphic draws with as masks
// above it come and go, the shared stencil copies and their users, the mask graphic's colour writes,
// the maskable switch, the pointer veto and the warnings for materials without the properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Mask.h"
#include "Scripts/UI/RawImage.h"
#include "Scripts/UI/StencilMaterialRegistry.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "UITestSupport.h"

namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using scripting::Ref;

constexpr int kMaskScreenWidth = 128;
constexpr int kMaskScreenHeight = 96;

// The player's back buffer: colour with a depth and stencil buffer, as the shell's main surface.
MesaBackBuffer g_MaskBackBuffer;

GfxDevice* MaskMakeDevice()
{
    return MakeMesaDeviceWithBackBuffer(kMaskScreenWidth, kMaskScreenHeight, g_MaskBackBuffer);
}

// The player on the OpenGL ES device over Mesa: the UI shader's stencil and colour-mask properties
// exist only where its programs can run, so masks are checked on a real device.
class MaskTest : public uitest::UISceneTest
{
protected:
    void SetUp() override
    {
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        uitest::Journal().clear();
        harness.SetScreen(kMaskScreenWidth / 2, kMaskScreenHeight / 2, 2.0f);
        harness.SetGraphicsDeviceMaker(&MaskMakeDevice);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        // The shell reports its display surface's size; the test's device draws into targets of its
        // own, so the screen takes their size here.
        SetCurrentScreenSize(kMaskScreenWidth, kMaskScreenHeight);
        ui::CanvasRebuildRegistry::PerformUpdate();
        canvasObject = Make("canvas");
        Add<qe::RectTransform>(canvasObject);
        Add<qe::Canvas>(canvasObject);
        entriesBefore = ui::StencilMaterialRegistry::EntryCount();
    }
    void TearDown() override
    {
        canvasObject = nullptr;
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_MaskBackBuffer.color != nullptr)
        {
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_MaskBackBuffer.color);
            device->DestroyTargetSurface(g_MaskBackBuffer.depth);
        }
        g_MaskBackBuffer.color = g_MaskBackBuffer.depth = nullptr;
        uitest::UISceneTest::TearDown();
        m_Mesa.Close();
    }

    // A UI object with a rect transform of the size, centred on its parent.
    Ref<qe::GameObject> MakeRect(const std::string& name, const Ref<qe::GameObject>& parent, float size = 100.0f)
    {
        auto gameObject = Make(name, parent);
        auto rect = Add<qe::RectTransform>(gameObject);
        rect->set_sizeDelta(qe::Vector2(size, size));
        // The new rect transform keeps the object's world position; this centres it on its parent.
        rect->set_anchoredPosition(qe::Vector2(0.0f, 0.0f));
        return gameObject;
    }
    Ref<ui::RawImage> MakeImage(const std::string& name, const Ref<qe::GameObject>& parent)
    {
        auto gameObject = MakeRect(name, parent);
        Add<qe::CanvasRenderer>(gameObject);
        return Add<ui::RawImage>(gameObject);
    }
    // A mask with its own graphic under the parent.
    Ref<ui::Mask> MakeMask(const std::string& name, const Ref<qe::GameObject>& parent, float size = 100.0f)
    {
        auto gameObject = MakeRect(name, parent, size);
        Add<qe::CanvasRenderer>(gameObject);
        Add<ui::RawImage>(gameObject);
        return Add<ui::Mask>(gameObject);
    }

    static float MaterialFloat(const Ref<qe::Material>& material, const char* property)
    {
        return static_cast<::Material*>(GetWrapperCachedPtr(material.Get()))->GetFloat(PropertyIDForName(property));
    }
    // The stencil reference the graphic's renderer draws with: 0 for its unmasked base material.
    static int StencilDrawn(const Ref<ui::StencilGraphic>& graphic)
    {
        const int32_t drawn = NativeRenderer(graphic).GetMaterial();
        const Ref<qe::Material>& copy = graphic->GetMaskMaterial();
        if (!copy || copy->GetObjectId() != drawn)
        {
            EXPECT_EQ(drawn, ui::Graphic::GetDefaultGraphicMaterial()->GetObjectId()) << "neither the stencil copy nor the base";
            return 0;
        }
        EXPECT_EQ(MaterialFloat(copy, "_StencilComp"), 3.0f) << "a stencil copy draws where the buffer equals its reference";
        return static_cast<int>(MaterialFloat(copy, "_Stencil"));
    }

    MesaContextScope m_Mesa;
    Ref<qe::GameObject> canvasObject;
    int32_t entriesBefore = 0;
};

TEST_F(MaskTest, EachEnabledMaskAboveAddsOneStencilBit)
{
    auto outer = MakeMask("outer", canvasObject);
    auto inner = MakeMask("inner", outer->get_gameObject());
    auto image = MakeImage("image", inner->get_gameObject());
    harness.StepFrame();
    EXPECT_EQ(StencilDrawn(image), 3);
    EXPECT_TRUE(NativeRenderer(outer->GetGraphic()).IsMask());

    // The inner mask's own graphic lies under one mask: its colour-mask copy is made from its stencil copy.
    ASSERT_TRUE(inner->GetMaskMaterial());
    EXPECT_EQ(NativeRenderer(inner->GetGraphic()).GetMaterial(), inner->GetMaskMaterial()->GetObjectId());
    EXPECT_EQ(MaterialFloat(inner->GetMaskMaterial(), "_Stencil"), 1.0f);

    outer->set_enabled(false);
    harness.StepFrame();
    EXPECT_EQ(StencilDrawn(image), 1);
    EXPECT_FALSE(NativeRenderer(outer->GetGraphic()).IsMask());

    inner->set_enabled(false);
    harness.StepFrame();
    EXPECT_EQ(StencilDrawn(image), 0);
    EXPECT_TRUE(image->GetIncludeForMasking()) << "disabled masks still count as mask sources";
    EXPECT_EQ(image->GetStencilValue(), 0);
    EXPECT_FALSE(image->GetMaskMaterial());

    // Toggling the mask's graphic tells the graphics below to take their stencil copies again.
    inner->set_enabled(true);
    harness.StepFrame();
    ASSERT_TRUE(image->GetMaskMaterial());
    inner->GetGraphic()->set_enabled(false);
    EXPECT_FALSE(image->GetMaskMaterial());
    inner->GetGraphic()->set_enabled(true);
    harness.StepFrame();
    EXPECT_EQ(StencilDrawn(image), 1);
}

TEST_F(MaskTest, NineNestedMasksStopAtTheEighthBit)
{
    Ref<qe::GameObject> parent = canvasObject;
    for (int i = 0; i < 9; ++i)
        parent = MakeMask("mask" + std::to_string(i), parent)->get_gameObject();
    auto image = MakeImage("image", parent);
    harness.StepFrame();
    EXPECT_EQ(image->GetStencilValue(), 8);
    EXPECT_EQ(StencilDrawn(image), 255);
}

TEST_F(MaskTest, GraphicsWithOneMaterialUnderOneMaskShareOneCopyUntilTheLastLetsGo)
{
    auto mask = MakeMask("mask", canvasObject);
    auto first = MakeImage("first", mask->get_gameObject());
    auto second = MakeImage("second", mask->get_gameObject());
    harness.StepFrame();
    Ref<qe::Material> copy = first->GetMaskMaterial();
    ASSERT_TRUE(copy);
    EXPECT_EQ(second->GetMaskMaterial().Get(), copy.Get());
    EXPECT_EQ(ui::StencilMaterialRegistry::UserCount(copy), 2 + 0) << "the mask's own graphic is under no mask";
    EXPECT_EQ(ui::StencilMaterialRegistry::EntryCount(), entriesBefore + 1);

    first->set_enabled(false);
    harness.StepFrame();
    EXPECT_TRUE(qe::Object::OperatorBool(Ref<qe::Object>(copy)));
    EXPECT_EQ(ui::StencilMaterialRegistry::UserCount(copy), 1);

    second->set_enabled(false);
    EXPECT_EQ(ui::StencilMaterialRegistry::EntryCount(), entriesBefore);
    harness.StepFrame();
    EXPECT_FALSE(qe::Object::OperatorBool(Ref<qe::Object>(copy))) << "the last release destroys the copy by the frame's end";

    // Releasing what the registry does not hold, or nothing, changes nothing.
    ui::StencilMaterialRegistry::Remove(copy);
    ui::StencilMaterialRegistry::Remove(nullptr);
    ui::StencilMaterialRegistry::Remove(ui::Graphic::GetDefaultGraphicMaterial());
    EXPECT_EQ(ui::StencilMaterialRegistry::EntryCount(), entriesBefore);
    EXPECT_FALSE(ui::StencilMaterialRegistry::Add(ui::Graphic::GetDefaultGraphicMaterial(), 0));
    EXPECT_FALSE(ui::StencilMaterialRegistry::Add(nullptr, 1));

    // A copy destroyed behind the registry's back is never handed out again.
    Ref<qe::Material> lost = ui::StencilMaterialRegistry::Add(ui::Graphic::GetDefaultGraphicMaterial(), 5);
    ASSERT_TRUE(lost);
    qe::Object::DestroyImmediate(Ref<qe::Object>(lost), false);
    Ref<qe::Material> fresh = ui::StencilMaterialRegistry::Add(ui::Graphic::GetDefaultGraphicMaterial(), 5);
    EXPECT_TRUE(qe::Object::OperatorBool(Ref<qe::Object>(fresh)));
    EXPECT_EQ(ui::StencilMaterialRegistry::UserCount(fresh), 1);
    EXPECT_EQ(ui::StencilMaterialRegistry::EntryCount(), entriesBefore + 1);
    ui::StencilMaterialRegistry::Remove(fresh);
    EXPECT_EQ(ui::StencilMaterialRegistry::EntryCount(), entriesBefore);
}

TEST_F(MaskTest, AHiddenMaskGraphicWritesNoColourButStillMasks)
{
    auto mask = MakeMask("mask", canvasObject);
    mask->SetShowMaskGraphic(false);
    auto image = MakeImage("image", mask->get_gameObject());
    harness.StepFrame();
    const ::UI::CanvasRenderer& renderer = NativeRenderer(mask->GetGraphic());
    ASSERT_TRUE(mask->GetMaskMaterial());
    EXPECT_EQ(renderer.GetMaterial(), mask->GetMaskMaterial()->GetObjectId());
    EXPECT_EQ(MaterialFloat(mask->GetMaskMaterial(), "_ColorMask"), 0.0f);
    EXPECT_TRUE(renderer.IsMask());
    EXPECT_EQ(StencilDrawn(image), 1);

    // Showing it re-applies the material: a fresh copy that writes every channel, the old one gone.
    Ref<qe::Material> hidden = mask->GetMaskMaterial();
    mask->SetShowMaskGraphic(true);
    harness.StepFrames(2);
    ASSERT_TRUE(mask->GetMaskMaterial());
    EXPECT_EQ(NativeRenderer(mask->GetGraphic()).GetMaterial(), mask->GetMaskMaterial()->GetObjectId());
    EXPECT_EQ(MaterialFloat(mask->GetMaskMaterial(), "_ColorMask"), 15.0f);
    EXPECT_FALSE(qe::Object::OperatorBool(Ref<qe::Object>(hidden)));

    // A disabled mask's graphic draws with its base material and its copy is destroyed.
    Ref<qe::Material> shown = mask->GetMaskMaterial();
    mask->set_enabled(false);
    harness.StepFrames(2);
    EXPECT_FALSE(mask->GetMaskMaterial());
    EXPECT_FALSE(qe::Object::OperatorBool(Ref<qe::Object>(shown)));
    EXPECT_EQ(NativeRenderer(mask->GetGraphic()).GetMaterial(), ui::Graphic::GetDefaultGraphicMaterial()->GetObjectId());
}

TEST_F(MaskTest, AnUnmaskableGraphicDrawsUnmaskedFromItsNextRecalculation)
{
    auto mask = MakeMask("mask", canvasObject);
    auto image = MakeImage("image", mask->get_gameObject());
    harness.StepFrame();
    ASSERT_EQ(StencilDrawn(image), 1);

    // The setter alone does not recompute: the image keeps drawing masked.
    image->SetMaskable(false);
    harness.StepFrame();
    EXPECT_EQ(StencilDrawn(image), 1);

    // Each trigger leaves the image inside the mask.
    auto holder = MakeRect("holder", mask->get_gameObject());
    struct Case
    {
        const char* trigger;
        void (*run)(const Ref<ui::RawImage>&, const Ref<ui::Mask>&, const Ref<qe::GameObject>&);
    };
    const Case cases[] = {
        {"enable", [](const Ref<ui::RawImage>& image, const Ref<ui::Mask>&, const Ref<qe::GameObject>&) {
             image->set_enabled(false);
             image->set_enabled(true);
         }},
        {"parent change", [](const Ref<ui::RawImage>& image, const Ref<ui::Mask>&, const Ref<qe::GameObject>& holder) {
             image->get_transform()->SetParent(holder->get_transform(), false);
         }},
        {"mask notification", [](const Ref<ui::RawImage>&, const Ref<ui::Mask>& mask, const Ref<qe::GameObject>&) {
             mask->set_enabled(false);
             mask->set_enabled(true);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        image->get_transform()->SetParent(mask->get_transform(), false);
        image->SetMaskable(true);
        mask->set_enabled(false);
        mask->set_enabled(true);
        harness.StepFrame();
        ASSERT_EQ(StencilDrawn(image), 1);
        image->SetMaskable(false);
        c.run(image, mask, holder);
        harness.StepFrame();
        EXPECT_EQ(StencilDrawn(image), 0);
        EXPECT_FALSE(image->GetIncludeForMasking());
    }
}

TEST_F(MaskTest, AGraphicMovedOutOfAMaskDrawsUnmasked)
{
    auto mask = MakeMask("mask", canvasObject);
    auto image = MakeImage("image", mask->get_gameObject());
    harness.StepFrame();
    ASSERT_EQ(StencilDrawn(image), 1);
    image->get_transform()->SetParent(canvasObject->get_transform(), false);
    harness.StepFrame();
    EXPECT_EQ(StencilDrawn(image), 0);
    EXPECT_FALSE(image->GetMaskMaterial());
}

TEST_F(MaskTest, AMaskVetoesPointersOutsideItsRectangleEvenWhileDisabled)
{
    auto mask = MakeMask("mask", canvasObject, 100.0f);
    auto image = MakeImage("image", mask->get_gameObject());
    image->GetRectTransform()->set_sizeDelta(qe::Vector2(400.0f, 400.0f));
    harness.StepFrame();
    const qe::Vector2 origin(mask->get_transform()->get_position().x, mask->get_transform()->get_position().y);
    const qe::Vector2 inside(origin.x + 10.0f, origin.y + 10.0f);
    const qe::Vector2 outside(origin.x + 150.0f, origin.y);

    EXPECT_TRUE(image->Raycast(inside, nullptr));
    EXPECT_FALSE(image->Raycast(outside, nullptr)) << "the image reaches there, but the mask clips it away";

    mask->set_enabled(false);
    EXPECT_FALSE(image->Raycast(outside, nullptr));
    EXPECT_FALSE(mask->IsValidRaycastLocation(outside, nullptr));
    EXPECT_TRUE(image->Raycast(inside, nullptr));
}

TEST_F(MaskTest, MaterialsWithoutTheMaskPropertiesWarnAndDrawUnchanged)
{
    auto plain = qe::Material::New(qe::Shader::Find("Sprites/Default"));
    ASSERT_TRUE(plain);
    plain->set_name("Plain");
    auto mask = MakeMask("mask", canvasObject);
    mask->GetGraphic()->SetMaterial(plain);
    auto image = MakeImage("image", mask->get_gameObject());
    image->SetMaterial(plain);
    harness.StepFrame();

    EXPECT_FALSE(image->GetMaskMaterial());
    EXPECT_EQ(NativeRenderer(image).GetMaterial(), plain->GetObjectId()) << "an unclippable material draws unmasked";
    EXPECT_EQ(harness.Log().CountContaining("Plain has no stencil property"), 1u);
    // The mask's own graphic draws with an unchanged copy.
    ASSERT_TRUE(mask->GetMaskMaterial());
    EXPECT_EQ(NativeRenderer(mask->GetGraphic()).GetMaterial(), mask->GetMaskMaterial()->GetObjectId());
    EXPECT_EQ(harness.Log().CountContaining("Plain has no color mask property"), 1u);
    EXPECT_EQ(ui::StencilMaterialRegistry::EntryCount(), entriesBefore);
}
} // namespace

namespace
{
// The bound back buffer's pixels, bottom row first.
std::vector<ColorRGBA32> MaskReadBackBuffer()
{
    return ReadMesaBackBuffer(g_MaskBackBuffer, kMaskScreenWidth, kMaskScreenHeight);
}

ColorRGBA32 MaskExpectedColor(const qe::Color& color)
{
    return ColorRGBA32(static_cast<uint8_t>(std::lround(color.r * 255.0f)), static_cast<uint8_t>(std::lround(color.g * 255.0f)),
                       static_cast<uint8_t>(std::lround(color.b * 255.0f)), 255);
}

bool MaskSameColor(ColorRGBA32 seen, ColorRGBA32 expected)
{
    return std::abs(seen.r - expected.r) <= 2 && std::abs(seen.g - expected.g) <= 2 && std::abs(seen.b - expected.b) <= 2;
}

// An overlay canvas drawn for real: a hidden-graphic mask over the left part of an image clips the
// image to the mask's rectangle, and the mask's own pixels stay unwritten.
TEST_F(MaskTest, AHiddenMaskClipsAnImageToItsRectangleOnScreen)
{
    const qe::Color clear(0.2f, 0.3f, 0.4f, 1.0f);
    const qe::Color imageColor(1.0f, 0.0f, 0.0f, 1.0f);
    const qe::Color maskColor(0.0f, 1.0f, 0.0f, 1.0f);
    auto cameraObject = Make("camera");
    auto camera = Add<qe::Camera>(cameraObject);
    camera->set_clearFlags(qe::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(clear);
    canvasObject->GetComponent<qe::Canvas>()->set_renderMode(qe::RenderMode::ScreenSpaceOverlay);

    // The mask: a square at the screen's centre. The image: a larger square, shifted right so that it
    // covers the mask's right part and reaches beyond it.
    constexpr int kMaskSize = 40;
    constexpr int kImageSize = 60;
    constexpr int kImageShift = 20;
    auto mask = MakeMask("mask", canvasObject, static_cast<float>(kMaskSize));
    mask->GetGraphic()->SetColor(maskColor);
    mask->SetShowMaskGraphic(false);
    auto image = MakeImage("image", mask->get_gameObject());
    image->GetRectTransform()->set_sizeDelta(qe::Vector2(static_cast<float>(kImageSize), static_cast<float>(kImageSize)));
    image->GetRectTransform()->set_anchoredPosition(qe::Vector2(static_cast<float>(kImageShift), 0.0f));
    image->SetColor(imageColor);
    auto texture = qe::Texture2D::New(4, 4, qe::TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, qe::Color(1.0f, 1.0f, 1.0f, 1.0f));
    texture->Apply();
    image->SetTexture(texture);

    // Where the test looks, from the layout above, on the row through the centre (an overlay canvas
    // draws one unit a pixel, centred on the screen): inside both rectangles, inside the mask left of
    // the image, inside the image right of the mask, and in a corner.
    struct Place
    {
        const char* what;
        int x, y;
    };
    constexpr int cx = kMaskScreenWidth / 2;
    constexpr int cy = kMaskScreenHeight / 2;
    constexpr int maskLeft = cx - kMaskSize / 2;
    constexpr int maskRight = cx + kMaskSize / 2;
    constexpr int imageLeft = cx + kImageShift - kImageSize / 2;
    constexpr int imageRight = cx + kImageShift + kImageSize / 2;
    const Place both{"mask and image", (imageLeft + maskRight) / 2, cy};
    const Place maskOnly{"mask only", (maskLeft + imageLeft) / 2, cy};
    const Place imageOnly{"image only", (maskRight + imageRight) / 2, cy};
    const Place neither{"neither", 5, 5};
    auto at = [](const std::vector<ColorRGBA32>& pixels, const Place& place) {
        return pixels[static_cast<size_t>(place.y * kMaskScreenWidth + place.x)];
    };
    struct Step
    {
        const char* what;
        void (*apply)(const Ref<ui::Mask>&);
        ColorRGBA32 expected[4]; // at both, maskOnly, imageOnly, neither
    };
    const ColorRGBA32 c = MaskExpectedColor(clear);
    const ColorRGBA32 i = MaskExpectedColor(imageColor);
    const ColorRGBA32 m = MaskExpectedColor(maskColor);
    const Step steps[] = {
        {"hidden mask graphic", [](const Ref<ui::Mask>&) {}, {i, c, c, c}},
        {"shown mask graphic", [](const Ref<ui::Mask>& mask) { mask->SetShowMaskGraphic(true); }, {i, m, c, c}},
        {"mask disabled", [](const Ref<ui::Mask>& mask) { mask->set_enabled(false); }, {i, m, i, c}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.apply(mask);
        harness.StepFrame();
        const std::vector<ColorRGBA32> pixels = MaskReadBackBuffer();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kMaskScreenWidth * kMaskScreenHeight));
        const Place places[4] = {both, maskOnly, imageOnly, neither};
        for (int k = 0; k < 4; ++k)
        {
            const ColorRGBA32 seen = at(pixels, places[k]);
            EXPECT_TRUE(MaskSameColor(seen, step.expected[k]))
                << places[k].what << ": (" << int(seen.r) << "," << int(seen.g) << "," << int(seen.b) << ")";
        }
    }
}
} // namespace
