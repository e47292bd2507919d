// The graphic colour and image sprite actions on real images of a canvas on the running player.
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiGraphicActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Color;
namespace ui = QuarnEngine::UI;

namespace
{
// Actions that read or write an image's colour and sprite run in a state, and the image is
// compared before, during and after it. The fixture gives images a known colour, so both a partial
// change and the return on leaving can be told apart from the start. Setter and getter may share
// one state, where the getter stores what the setter has just written.
class UiGraphicActions : public AddOnActionTest
{
protected:
    Ref<ui::Image> MakeImage(const std::string& name)
    {
        const GameObjectRef holder = MakeUiObject(name);
        holder->AddComponent<QuarnEngine::CanvasRenderer>();
        Ref<ui::Image> image = holder->AddComponent<ui::Image>();
        // The four channels all differ, so a swapped or lost channel shows in the comparison.
        image->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
        return image;
    }
    static Ref<QuarnEngine::Sprite> MakeSprite()
    {
        const Ref<QuarnEngine::Texture2D> texture = QuarnEngine::Texture2D::New(8, 8, QuarnEngine::TextureFormat::RGBA32, false);
        return QuarnEngine::Sprite::Create(texture, QuarnEngine::Rect(0, 0, 8, 8), QuarnEngine::Vector2(0.5f, 0.5f));
    }
};

template<class A>
Ref<A> GraphicActionOn(const GameObjectRef& target)
{
    // Colour, channel and sprite fields stay as Restored leaves them, so a test fills in only what
    // it wants applied.
    Ref<A> action = Restored<A>();
    action->gameObject = ObjectSelector(target);
    return action;
}

TEST_F(UiGraphicActions, TheChannelsGivenWinOverTheColourAndTheColourSeenOnEnteringReturns)
{
    struct Case
    {
        const char* label;
        bool withColour;
        float redValue;
        float alphaValue;
        Color expected;
    };
    // Marks a channel that is not given. Zero would not do, as it is a valid channel value.
    const float none = -1.0f;
    // The base is the given colour, or else the image's own, and single channels go on top. Green
    // (0, 1, 0, 1) with red 0.9 gives (0.9, 1, 0, 1), while alpha 0.5 alone turns (0.2, 0.4, 0.6,
    // 1) into (0.2, 0.4, 0.6, 0.5).
    const Case cases[] = {
        {"only alpha keeps the other channels", false, none, 0.5f, Color(0.2f, 0.4f, 0.6f, 0.5f)},
        {"red over the colour", true, 0.9f, none, Color(0.9f, 1.0f, 0.0f, 1.0f)},
        {"the colour alone", true, none, none, Color(0.0f, 1.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        const Ref<ui::Image> image = MakeImage(c.label);
        Ref<UiGraphicSetColor> set = GraphicActionOn<UiGraphicSetColor>(image->get_gameObject());
        if (c.withColour)
            set->color = FsmColor::FromColor(0, 1, 0, 1);
        if (c.redValue != none)
            set->red = FsmFloat::FromFloat(c.redValue);
        if (c.alphaValue != none)
            set->alpha = FsmFloat::FromFloat(c.alphaValue);
        set->resetOnExit = FsmBool::FromBool(true);
        // Keeps the setter unfinished, so the state is still active after the frame below and is
        // left only by the event.
        set->everyFrame = true;
        Ref<UiGraphicGetColor> get = GraphicActionOn<UiGraphicGetColor>(image->get_gameObject());
        // Fully zero, which matches none of the expected colours, so a getter that stored nothing
        // would be noticed.
        get->color = FsmColor::FromColor(0, 0, 0, 0);
        // The order matters: actions of a state run in the order listed, so the getter sees the
        // colour after the setter.
        const Ref<FsmInstance> machine = Run({set, get});
        harness.StepFrame();
        EXPECT_EQ(image->GetColor(), c.expected) << c.label;
        EXPECT_EQ(get->color->ReadValue(), c.expected) << c.label;
        machine->RaiseEvent(Event("A"));
        EXPECT_EQ(image->GetColor(), Color(0.2f, 0.4f, 0.6f, 1.0f)) << c.label;
    }
}

TEST_F(UiGraphicActions, AnEmptySpriteClearsTheImageWhileTheStateIsActiveAndTheGetterStoresTheSprite)
{
    const Ref<ui::Image> image = MakeImage("Image");
    const Ref<QuarnEngine::Sprite> sprite = MakeSprite();
    image->SetSprite(sprite);

    Ref<UiImageGetSprite> get = GraphicActionOn<UiImageGetSprite>(image->get_gameObject());
    // The variable starts out empty and is the place where the getter stores the sprite.
    get->sprite = FsmObject::FromObject(nullptr);
    EXPECT_TRUE(Finished(Run(get)));
    EXPECT_EQ(get->sprite->ReadValue(), Ref<QuarnEngine::Object>(sprite));
    EXPECT_EQ(image->GetSprite(), sprite) << "reading leaves the image alone";

    Ref<UiImageSetSprite> clear = GraphicActionOn<UiImageSetSprite>(image->get_gameObject());
    // The field holds a variable whose value is null. That counts as a value to apply, so the
    // image loses its sprite until the state is left.
    clear->sprite = FsmObject::FromObject(nullptr);
    clear->resetOnExit = FsmBool::FromBool(true);
    const Ref<FsmInstance> machine = Run({clear, scripting::MakeRef<RecorderAction>("waiting", &journal)});
    EXPECT_FALSE(image->GetSprite());
    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(image->GetSprite(), sprite);

    // A value that is no sprite fails its cast: the image keeps its sprite and the action does not
    // finish.
    Ref<UiImageSetSprite> wrong = GraphicActionOn<UiImageSetSprite>(image->get_gameObject());
    wrong->sprite = FsmObject::FromObject(Make("Not a sprite"));
    // The exception comes out of Run itself, because the cast happens while the state is being
    // entered. The image is not written before the cast has succeeded, so the earlier sprite is
    // still there.
    EXPECT_THROW(Run(wrong), System::InvalidCastException);
    EXPECT_FALSE(wrong->GetFinished());
    EXPECT_EQ(image->GetSprite(), sprite);
}
} // namespace
