// The GUI width fit on the headless player: the root beside it keeps its height where the screen is
// wide enough and grows taller on a narrower one, following the screen's shape from frame to frame;
// no root, or stored sizes it cannot use, are told once and change nothing.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GuiMinimumWidth.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace gametest
{
namespace
{
namespace qe = QuarnEngine;
using PelLevelManager::PelGuiRoot;
using Quarn::Game::GuiMinimumWidth;
using scripting::Ref;

class GuiMinimumWidths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
        // The headless device has no display surface to take the screen's size from.
        SetCurrentScreenSize(1136, 640);
    }
    void TearDown() override { harness.Stop(); }
    // A GUI object, inactive while it is put together (with a root when asked), then woken.
    Ref<GuiMinimumWidth> Make(bool withRoot, int32_t height, int32_t minimumWidth)
    {
        Ref<qe::GameObject> object = qe::GameObject::New("GUI");
        object->SetActive(false);
        if (withRoot)
            object->AddComponent<PelGuiRoot>();
        Ref<GuiMinimumWidth> fit = object->AddComponent<GuiMinimumWidth>();
        fit->height = height;
        fit->minimumWidth = minimumWidth;
        object->SetActive(true);
        return fit;
    }

    SceneHarness harness;
};

TEST_F(GuiMinimumWidths, TheRootGrowsTallerOnANarrowScreenAndFollowsTheScreensShape)
{
    const Ref<GuiMinimumWidth> fit = Make(true, 720, 740);
    const Ref<PelGuiRoot> root = fit->GetComponent<PelGuiRoot>();
    ASSERT_TRUE(root);
    const struct
    {
        unsigned width, height;
        int32_t guiHeight;
    } screens[] = {
        {1136, 640, 720},  // wide enough: 1278 units across
        {400, 400, 740},   // 720 across at 720 tall: as tall as the width needs
        {320, 568, 1314},  // 740 x 568 / 320 = 1313.5, rounded up
        {1000, 200, 720},  // very wide
        {1136, 640, 720},  // and back
    };
    for (const auto& s : screens)
    {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        SetCurrentScreenSize(s.width, s.height);
        harness.StepFrame();
        EXPECT_EQ(root->manualHeight, s.guiHeight);
        EXPECT_FLOAT_EQ(root->get_transform()->get_localScale().x, 2.0f / static_cast<float>(s.guiHeight)) << "rescaled at once";
        EXPECT_GE(root->ScreenWidth(), 739.5f);
    }
    EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
}

TEST_F(GuiMinimumWidths, WithoutARootOrWithSizesItCannotUseItSaysSoOnceAndChangesNothing)
{
    SetCurrentScreenSize(320, 568);
    const struct
    {
        const char* what;
        bool withRoot;
        int32_t height, minimumWidth;
        const char* reported;
    } cases[] = {
        {"no root", false, 720, 740, GuiMinimumWidth::kNoRootMessage},
        {"a height of 0", true, 0, 740, GuiMinimumWidth::kBadSizeMessage},
        {"a negative width", true, 720, -5, GuiMinimumWidth::kBadSizeMessage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        harness.Log().ExpectError(c.reported);
        const Ref<GuiMinimumWidth> fit = Make(c.withRoot, c.height, c.minimumWidth);
        harness.StepFrames(3);
        EXPECT_EQ(harness.Log().CountContaining(c.reported), 1u) << "told once, not every frame";
        if (const Ref<PelGuiRoot> root = fit->GetComponent<PelGuiRoot>())
            EXPECT_EQ(root->manualHeight, 720) << "the root keeps its own height";
        EXPECT_TRUE(harness.Log().CheckErrors()) << harness.Log().Printed();
        harness.Log().Clear();
        qe::Object::DestroyImmediate(Ref<qe::Object>(fit->get_gameObject()));
    }
}
} // namespace
} // namespace gametest
