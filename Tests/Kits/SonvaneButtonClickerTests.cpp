// The button clicker: press, click and hover play their sound groups, and pressing shrinks (hovering
// grows) the button, and its siblings when asked, from the scales taken at wake-up.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Scripts/Kits/Sonvane/ButtonClicker.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::ButtonClicker;

class SonvaneButtonClicker : public SonvaneSceneTest
{
protected:
    void SetUp() override
    {
        SonvaneSceneTest::SetUp();
        ManagerWith({{"Press", {VariationSpec("P1"), VariationSpec("P2"), VariationSpec("P3")}},
                     {"Release", {VariationSpec("R1"), VariationSpec("R2"), VariationSpec("R3")}},
                     {"Click", {VariationSpec("C1")}},
                     {"HoverIn", {VariationSpec("H1")}}});
        Frames(1);
    }

    // A menu with the buttons "Play" (scale 1) and "Quit" (scale 2); the clicker on "Play" is configured
    // before it wakes.
    Ref<ButtonClicker> Button(const std::function<void(ButtonClicker&)>& configure, bool withParent = true)
    {
        GameObjectRef play = QuarnEngine::GameObject::New("Play");
        play->SetActive(false);
        if (withParent)
        {
            menu = QuarnEngine::GameObject::New("Menu");
            quit = QuarnEngine::GameObject::New("Quit");
            play->get_transform()->SetParent(menu->get_transform(), false);
            quit->get_transform()->SetParent(menu->get_transform(), false);
            quit->get_transform()->set_localScale(QuarnEngine::Vector3(2.0f, 2.0f, 2.0f));
        }
        Ref<ButtonClicker> clicker = play->AddComponent<ButtonClicker>();
        clicker->pressSound = "Press";
        clicker->releaseSound = "Release";
        clicker->clickSound = "Click";
        clicker->hoverInSound = "HoverIn";
        if (configure)
            configure(*clicker);
        play->SetActive(true);
        return clicker;
    }
    static float ScaleOf(const GameObjectRef& object) { return object->get_transform()->get_localScale().x; }
    static size_t Plays(const std::string& group) { return PlayingVariations(group).size(); }

    GameObjectRef menu, quit;
};

TEST_F(SonvaneButtonClicker, PressingShrinksTheButtonAndItsSiblingsAndReleaseRestoresThem)
{
    struct Case
    {
        const char* name;
        bool resizeOnClick;
        bool allSiblings;
        bool withParent;
        float pressedSelf, pressedSibling;
    };
    const Case cases[] = {
        {"the button alone", true, false, true, 0.9f, 2.0f},
        {"with its siblings", true, true, true, 0.9f, 1.8f},
        {"siblings asked, resizing off", false, true, true, 1.0f, 2.0f},
        {"no parent", true, true, false, 0.9f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ButtonClicker> clicker = Button(
            [&](ButtonClicker& b) {
                b.resizeOnClick = c.resizeOnClick;
                b.clickResizesAllSiblings = c.allSiblings;
            },
            c.withParent);
        GameObjectRef play = clicker->get_gameObject();
        clicker->HandlePress(true);
        EXPECT_NEAR(ScaleOf(play), c.pressedSelf, 1e-5f);
        if (c.withParent)
            EXPECT_NEAR(ScaleOf(quit), c.pressedSibling, 1e-5f);
        clicker->HandlePress(false);
        EXPECT_NEAR(ScaleOf(play), 1.0f, 1e-5f);
        if (c.withParent)
            EXPECT_NEAR(ScaleOf(quit), 2.0f, 1e-5f);
    }
}

// Each notification plays its group; a disabled clicker plays nothing and does not shrink, but a release
// still restores the scale.
TEST_F(SonvaneButtonClicker, NotificationsPlayTheirGroupsOnlyWhileEnabled)
{
    Ref<ButtonClicker> clicker = Button(nullptr);
    GameObjectRef play = clicker->get_gameObject();
    clicker->HandlePress(true);
    clicker->HandlePress(false);
    clicker->HandleClick();
    clicker->HandleHover(true);
    Frames(1);
    EXPECT_EQ(Plays("Press"), 1u);
    EXPECT_EQ(Plays("Release"), 1u);
    EXPECT_EQ(Plays("Click"), 1u);
    EXPECT_EQ(Plays("HoverIn"), 1u);
    clicker->HandleHover(false);

    clicker->set_enabled(false);
    play->get_transform()->set_localScale(QuarnEngine::Vector3(3.0f, 3.0f, 3.0f));
    clicker->HandlePress(true);
    EXPECT_NEAR(ScaleOf(play), 3.0f, 1e-5f) << "a disabled press does not shrink";
    clicker->HandlePress(false);
    EXPECT_NEAR(ScaleOf(play), 1.0f, 1e-5f) << "the release restores the scale all the same";
    clicker->HandleClick();
    Frames(1);
    EXPECT_EQ(Plays("Press"), 1u);
    EXPECT_EQ(Plays("Release"), 1u);
    EXPECT_EQ(Plays("Click"), 1u);
}

// Hover grows to 1.1; a press while hovered shrinks to 0.9 and its release goes back to the rest scale,
// not to the hovered one; hover out restores the siblings grown with it.
TEST_F(SonvaneButtonClicker, HoverGrowsAndAPressWhileHoveredReturnsToRest)
{
    Ref<ButtonClicker> clicker = Button([](ButtonClicker& b) {
        b.resizeOnHover = true;
        b.hoverResizesAllSiblings = true;
    });
    GameObjectRef play = clicker->get_gameObject();
    clicker->HandleHover(true);
    EXPECT_NEAR(ScaleOf(play), 1.1f, 1e-5f);
    EXPECT_NEAR(ScaleOf(quit), 2.2f, 1e-5f);
    clicker->HandlePress(true);
    EXPECT_NEAR(ScaleOf(play), 0.9f, 1e-5f);
    clicker->HandlePress(false);
    EXPECT_NEAR(ScaleOf(play), 1.0f, 1e-5f);
    clicker->HandleHover(false);
    EXPECT_NEAR(ScaleOf(play), 1.0f, 1e-5f);
    EXPECT_NEAR(ScaleOf(quit), 2.0f, 1e-5f);
}
} // namespace
} // namespace sonvanetest
