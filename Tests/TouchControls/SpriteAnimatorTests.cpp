// The sprite animators on the headless player: connecting to their control, the state engine (blends
// on real frame time, one-shot states, colour and alpha with and without a canvas group, the transform
// relative to its recorded pose), and the five control animators' state tables and selection rules,
// with the controls driven by pointer events through the router on a clock of 1/16 s per frame.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/ISpriteRegistry.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/SpriteAnimatorState.h"
#include "Scripts/Kits/TouchControls/SuperTouchZone.h"
#include "Scripts/Kits/TouchControls/SuperTouchZoneSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchButton.h"
#include "Scripts/Kits/TouchControls/TouchButtonSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchJoystick.h"
#include "Scripts/Kits/TouchControls/TouchJoystickSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchSteeringWheel.h"
#include "Scripts/Kits/TouchControls/TouchSteeringWheelSpriteAnimator.h"
#include "Scripts/Kits/TouchControls/TouchTrackPad.h"
#include "Scripts/Kits/TouchControls/TouchTrackPadSpriteAnimator.h"
#include "Scripts/UI/Image.h"
#include "ControlSceneSupport.h"

namespace qe = QuarnEngine;
using qe::Color;
using qe::Vector2;
using qe::Vector3;
using Ruskel2::SpriteAnimatorState;
using Ruskel2::SpriteStateAnimatorBase;
using Ruskel2::TouchButton;
using Ruskel2::TouchButtonSpriteAnimator;
using Ruskel2::TouchJoystick;
using Ruskel2::TouchJoystickSpriteAnimator;
using Ruskel2::TouchSteeringWheel;
using Ruskel2::TouchSteeringWheelSpriteAnimator;
using Ruskel2::TouchTrackPad;
using Ruskel2::TouchTrackPadSpriteAnimator;
using scripting::Ref;

namespace SpriteAnimatorTests
{
// A button whose display alpha the test sets.
class DimmedButton : public TouchButton
{
public:
    // Answers with the test's own value in place of the button's alpha, so the factor an animator
    // multiplies in is known exactly.
    float GetAlpha() override { return displayAlpha; }
    float displayAlpha = 1.0f;
};

// Records what an animator hands it and answers each replacement with the next sprite of its list.
class RecordingRegistry : public scripting::ScriptObject, public Ruskel2::ISpriteRegistry
{
public:
    // The sprite is recorded first, so the index of the answer is the number of sprites seen so
    // far minus one, taken round the list. With two replacements {b, a}, four calls answer b, a,
    // b, a. An empty list answers null, which also keeps the remainder from dividing by zero.
    Ref<qe::Sprite> ReplaceSprite(const Ref<qe::Sprite>& sprite) override
    {
        seen.push_back(sprite);
        return replacements.empty() ? nullptr : replacements[(seen.size() - 1) % replacements.size()];
    }
    // Shares the list with ReplaceSprite, so both passes can be compared with the same expected
    // order; the test clears it between them.
    void AddSprite(const Ref<qe::Sprite>& sprite) override { seen.push_back(sprite); }

    std::vector<Ref<qe::Sprite>> seen;
    std::vector<Ref<qe::Sprite>> replacements;
};
} // namespace SpriteAnimatorTests

SCRIPT_REGISTER_CLASS(SpriteAnimatorTests::DimmedButton, "TouchControlsTests.dll", "SpriteAnimatorTests", "DimmedButton")
{
    // With TouchButton as its base in the script class data too, the dimmed button is accepted
    // where an animator looks for a TouchButton.
    c.Base<Ruskel2::TouchButton>();
}

namespace
{
using SpriteAnimatorTests::DimmedButton;
using ButtonState = TouchButtonSpriteAnimator::ButtonAnimatorState;
using JoystickState = TouchJoystickSpriteAnimator::JoystickAnimatorState;

// The limit is absolute and meant for values of the order of 1. Positions run into the hundreds,
// so VectorNear defaults to the wider 1e-3.
constexpr float kNear = 1e-4f;

::testing::AssertionResult ColorNear(Color c, Color expected)
{
    if (std::fabs(c.r - expected.r) <= kNear && std::fabs(c.g - expected.g) <= kNear && std::fabs(c.b - expected.b) <= kNear &&
        std::fabs(c.a - expected.a) <= kNear)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ") is not (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ", " << expected.a << ")";
}
::testing::AssertionResult VectorNear(Vector3 v, Vector3 expected, float tolerance = 1e-3f)
{
    if (std::fabs(v.x - expected.x) <= tolerance && std::fabs(v.y - expected.y) <= tolerance && std::fabs(v.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ")";
}
// The turn about the view axis in degrees, in (-180, 180].
float TurnOf(qe::Quaternion rotation)
{
    // For a turn about z alone, z is the sine and w the cosine of half the angle, so twice their
    // arctangent is the angle; 57.29578 turns radians into degrees.
    const float degrees = 2.0f * std::atan2(rotation.z, rotation.w) * 57.29578f;
    // Twice the arctangent can reach 360 either way, because a quaternion and its negative
    // describe the same turn. For -45 degrees the negated form gives 2 * 157.5 = 315, and
    // subtracting 360 brings it back to -45.
    return degrees > 180.0f ? degrees - 360.0f : (degrees <= -180.0f ? degrees + 360.0f : degrees);
}
} // namespace

// The control canvas with a sprite source and graphics placed under controls.
class SpriteAnimatorScene : public touchtests::ControlScene
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the texture is an engine object and needs the running
        // player.
        touchtests::ControlScene::SetUp();
        texture = qe::Texture2D::New(8, 8, qe::TextureFormat::RGBA32, false);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the reference is dropped while the scene still
        // stands.
        texture = nullptr;
        touchtests::ControlScene::TearDown();
    }

    Ref<qe::Sprite> MakeSprite()
    {
        // Each call gives a separate sprite over the shared texture. The tests compare sprites by
        // identity, so it does not matter that they show the same picture.
        Ref<qe::Sprite> sprite = qe::Sprite::Create(texture, qe::Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f));
        EXPECT_TRUE(sprite);
        return sprite;
    }
    // A graphic object of the size at the centre of the parent, with a canvas group when asked and an
    // image showing the sprite when one is given; the animator is added last, so it finds them on init.
    template<class T>
    Ref<T> AddAnimator(const Ref<qe::GameObject>& parent, bool withCanvasGroup = false, const Ref<qe::Sprite>& imageSprite = nullptr,
                       float size = 40.0f)
    {
        Ref<qe::GameObject> object = qe::GameObject::New("Graphic");
        Ref<qe::RectTransform> rect = object->AddComponent<qe::RectTransform>();
        // False keeps the local pose and not the world pose, which is what puts the graphic at the
        // parent's centre wherever the control stands.
        object->get_transform()->SetParent(parent->get_transform(), false);
        rect->set_sizeDelta(Vector2(size, size));
        object->AddComponent<qe::CanvasRenderer>();
        if (withCanvasGroup)
            object->AddComponent<qe::CanvasGroup>();
        if (imageSprite)
            object->AddComponent<qe::UI::Image>()->SetSprite(imageSprite);
        Ref<T> animator = object->AddComponent<T>();
        EXPECT_TRUE(animator);
        return animator;
    }
    static Ref<qe::Transform> TransformOf(const Ref<SpriteStateAnimatorBase>& animator) { return animator->get_transform(); }
    // Which of the animator's states is shown, by number; -1 for none of them.
    static int32_t Shown(const Ref<SpriteStateAnimatorBase>& animator)
    {
        // States are matched by identity and not by content, since several of them can hold equal
        // settings. A state object that a test made itself is not in the table and gives -1. The
        // number equals the value in the animator's state enumeration, which is why the tests cast
        // to compare.
        for (int32_t i = 0; i < animator->GetStateCount(); ++i)
            if (animator->currentState == animator->GetState(i))
                return i;
        return -1;
    }

    Ref<qe::Texture2D> texture;
};

// ---------------------------------------------------------------------------------------------------
// Connection

TEST_F(SpriteAnimatorScene, AnAnimatorConnectsToTheNearestActiveControlOfItsOwnKind)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 100, 100, 100, 100);
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 300, 100, 80, 80);
    // True keeps the joystick where it was on the canvas while it becomes a child of the button.
    stick->get_transform()->SetParent(button->get_transform(), true);

    // Under the joystick, which is under the button: each kind finds its own control.
    Ref<TouchButtonSpriteAnimator> buttonAnimator = AddAnimator<TouchButtonSpriteAnimator>(stick->get_gameObject());
    Ref<TouchJoystickSpriteAnimator> stickAnimator = AddAnimator<TouchJoystickSpriteAnimator>(stick->get_gameObject());
    EXPECT_EQ(buttonAnimator->sourceControl, button);
    EXPECT_EQ(stickAnimator->sourceControl, stick);
    EXPECT_TRUE(button->GetAnimators()->Contains(buttonAnimator));
    EXPECT_TRUE(stick->GetAnimators()->Contains(stickAnimator));
    EXPECT_FALSE(stick->GetAnimators()->Contains(buttonAnimator));
    EXPECT_FALSE(buttonAnimator->IsOnControlObject());

    // Moving to another control leaves the old one's list; a destroyed control is not connected.
    Ref<TouchButton> other = Add<TouchButton>("Other", 300, 250, 60, 60);
    // SetSourceControl keeps both ends in step: the animator leaves the list of the control it
    // followed and enters the new one's list once.
    buttonAnimator->SetSourceControl(other);
    EXPECT_FALSE(button->GetAnimators()->Contains(buttonAnimator));
    EXPECT_EQ(other->GetAnimators()->Count(), 1);
    // The reference still exists after this, but it points to a destroyed object. Setting it as
    // the source leaves the animator with no control, and the update that follows must get by
    // without one.
    qe::Object::DestroyImmediate(other->get_gameObject());
    buttonAnimator->SetSourceControl(other);
    EXPECT_FALSE(buttonAnimator->sourceControl);
    buttonAnimator->UpdateFromControl(true);

    // Reconnecting finds the button again; with the button's object inactive nothing is found and
    // the present control is kept.
    buttonAnimator->ConnectToAncestorControl();
    EXPECT_EQ(buttonAnimator->sourceControl, button);
    Ref<qe::GameObject> lone = qe::GameObject::New("Lone");
    // No control stands above this graphic, so init leaves the source empty. Moving it under the
    // button later changes nothing by itself; a connect, or a refresh with autoConnectToControl,
    // has to look again.
    Ref<TouchButtonSpriteAnimator> loneAnimator = AddAnimator<TouchButtonSpriteAnimator>(lone);
    EXPECT_FALSE(loneAnimator->sourceControl);
    EXPECT_FALSE(loneAnimator->FindAncestorControl());
    loneAnimator->get_transform()->SetParent(button->get_transform(), false);
    loneAnimator->RefreshSourceControl();
    EXPECT_FALSE(loneAnimator->sourceControl) << "refreshing only reconnects with autoConnectToControl";
    loneAnimator->autoConnectToControl = true;
    loneAnimator->RefreshSourceControl();
    EXPECT_EQ(loneAnimator->sourceControl, button);
    button->get_gameObject()->SetActive(false);
    EXPECT_FALSE(buttonAnimator->FindAncestorControl());
    buttonAnimator->ConnectToAncestorControl();
    EXPECT_EQ(buttonAnimator->sourceControl, button);
}

TEST_F(SpriteAnimatorScene, AControlSetInDataDrivesTheAnimatorThatFollowsIt)
{
    Ref<TouchButton> near = Add<TouchButton>("Near", 100, 100, 100, 100);
    Ref<TouchButton> far = Add<TouchButton>("Far", 300, 100, 100, 100);
    struct Case
    {
        // With autoConnect set, the search on init replaces the control from the data with the
        // nearest ancestor: far is given both times, but near, the parent, wins in the second
        // case. The x is where the control that should be followed gets touched.
        bool autoConnect;
        TouchButton* expected;
        float x;
    } cases[] = {{false, far.Get(), 300.0f}, {true, near.Get(), 100.0f}};
    int32_t id = 0;
    for (const Case& c : cases)
    {
        // An inactive object initialises the animator only when it becomes active.
        Ref<qe::GameObject> object = qe::GameObject::New("Graphic");
        object->AddComponent<qe::RectTransform>();
        object->get_transform()->SetParent(near->get_transform(), false);
        object->SetActive(false);
        Ref<TouchButtonSpriteAnimator> animator = object->AddComponent<TouchButtonSpriteAnimator>();
        ASSERT_TRUE(animator);
        animator->sourceControl = far;
        animator->autoConnectToControl = c.autoConnect;
        object->SetActive(true);
        ASSERT_TRUE(animator->IsInitialized());
        EXPECT_EQ(animator->sourceControl.Get(), c.expected) << "auto connect " << c.autoConnect;
        EXPECT_TRUE(c.expected->GetAnimators()->Contains(animator)) << "auto connect " << c.autoConnect;

        // The control it follows drives it.
        Down(id, c.x, 100.0f);
        Frames(1);
        EXPECT_EQ(Shown(animator), static_cast<int32_t>(ButtonState::Pressed)) << "auto connect " << c.autoConnect;
        // A new pointer id for the next case keeps its press from being taken for a continuation
        // of this one.
        Up(id++, c.x, 100.0f);
        Frames(1);
        qe::Object::DestroyImmediate(object);
    }
}

// ---------------------------------------------------------------------------------------------------
// The state engine

TEST_F(SpriteAnimatorScene, TheStateAlphaFadesTheCanvasGroupOrTheImageAndNearZeroHidesTheImage)
{
    Ref<DimmedButton> button = Add<DimmedButton>("Button", 200, 150, 100, 100);
    button->displayAlpha = 0.5f;
    const Color red(1.0f, 0.0f, 0.0f, 0.5f);
    // With a group, the image keeps the plain colour at alpha 1 and the group carries 0.5 * 0.5 =
    // 0.25. Without one, the image carries the 0.25 itself. If both took it, the graphic would
    // show at 0.25 * 0.25 = 0.0625.
    for (bool group : {true, false})
    {
        Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject(), group);
        ASSERT_TRUE(animator->targetImage) << "an image is added when the object has none";
        EXPECT_EQ(static_cast<bool>(animator->canvasGroup), group);
        animator->SetStateColor(ButtonState::Neutral, red);
        // True applies the look at once with no blend, so the result can be read without running a
        // frame.
        animator->UpdateFromControl(true);
        if (group)
        {
            EXPECT_TRUE(ColorNear(animator->targetImage->GetColor(), Color(1.0f, 0.0f, 0.0f, 1.0f)));
            EXPECT_NEAR(animator->canvasGroup->get_alpha(), 0.25f, kNear) << "state alpha times the control's alpha";
        }
        else
            EXPECT_TRUE(ColorNear(animator->targetImage->GetColor(), Color(1.0f, 0.0f, 0.0f, 0.25f)));

        struct Case
        {
            // The limit itself is hidden: 0.00001 switches the image off and 0.000011 leaves it
            // on. Zero and a negative alpha are hidden as well. The control's alpha is 1 for these
            // cases, so the state's alpha is the whole product.
            float alpha;
            bool visible;
        } cases[] = {{0.00001f, false}, {0.000011f, true}, {0.0f, false}, {-1.0f, false}, {1.0f, true}};
        button->displayAlpha = 1.0f;
        for (const Case& c : cases)
        {
            animator->SetStateColor(ButtonState::Neutral, Color(1.0f, 1.0f, 1.0f, c.alpha));
            animator->UpdateFromControl(true);
            EXPECT_EQ(animator->targetImage->get_enabled(), c.visible) << c.alpha << (group ? " with" : " without") << " a group";
        }
        // Put back for the second round, whose first checks count on 0.5 again.
        button->displayAlpha = 0.5f;
        qe::Object::DestroyImmediate(animator->get_gameObject());
    }
}

TEST_F(SpriteAnimatorScene, TheGraphicMovesTurnsAndScalesFromItsRecordedPoseInHalfSizesOfTheControl)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 200, 100);
    Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject());
    animator->get_transform()->set_localPosition(Vector3(10.0f, 5.0f, 2.0f));
    animator->get_transform()->set_localScale(Vector3(1.0f, 2.0f, 3.0f));
    // The pose was changed after init had run, so init is forced to record it anew; the offsets
    // and scales below count from this pose.
    animator->ForceInit();

    animator->neutralState->offset = Vector2(1.0f, 0.0f);
    animator->UpdateFromControl(true);
    EXPECT_TRUE(VectorNear(TransformOf(animator)->get_localPosition(), Vector3(110.0f, 5.0f, 2.0f))) << "half the 200 width to the right";

    // The control measures 200 by 100, so an offset of 1 is 100 units across and 50 up. From (10,
    // 5) this offset leads to 10 - 50 = -40 and 5 + 50 = 55, and the z of 2 stays. Scale 2 on the
    // recorded (1, 2, 3) gives (2, 4, 3).
    animator->neutralState->offset = Vector2(-0.5f, 1.0f);
    animator->neutralState->rotation = 30.0f;
    animator->neutralState->scale = 2.0f;
    animator->UpdateFromControl(true);
    EXPECT_TRUE(VectorNear(TransformOf(animator)->get_localPosition(), Vector3(-40.0f, 55.0f, 2.0f)));
    EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), -30.0f, 1e-3f) << "a positive rotation turns clockwise";
    // Depth keeps its recorded scale: a flat z would leave the graphic without a world-to-local matrix.
    EXPECT_TRUE(VectorNear(TransformOf(animator)->get_localScale(), Vector3(2.0f, 4.0f, 3.0f)));

    // The recorded pose comes back although the state still asks for an offset, a turn and a
    // scale.
    animator->RestoreInitialTransform();
    EXPECT_TRUE(VectorNear(TransformOf(animator)->get_localPosition(), Vector3(10.0f, 5.0f, 2.0f)));
    EXPECT_TRUE(VectorNear(TransformOf(animator)->get_localScale(), Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), 0.0f, 1e-3f);
}

TEST_F(SpriteAnimatorScene, AnAnimatorOnTheControlsOwnObjectChangesOnlyItsLook)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 200, 100);
    Ref<TouchButtonSpriteAnimator> animator = button->get_gameObject()->AddComponent<TouchButtonSpriteAnimator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->IsOnControlObject());
    const Ref<qe::Transform> transform = button->get_transform();
    const Vector3 position = transform->get_localPosition();
    const Vector3 scale = transform->get_localScale();

    // Both states ask for a move, a turn and a scale large enough to notice. On the control's own
    // object these must be ignored, because they would shift the very area that takes the touches.
    for (const Ref<SpriteAnimatorState>& state : {animator->neutralState, animator->pressedState})
    {
        state->offset = Vector2(1.0f, 1.0f);
        state->rotation = 45.0f;
        state->scale = 3.0f;
    }
    animator->pressedState->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    animator->UpdateFromControl(true);
    Down(1, 200.0f, 150.0f);
    // Four frames are 0.25 s, longer than the default transition of 0.1 s, so the pressed colour
    // has fully arrived.
    Frames(4);
    ASSERT_TRUE(button->IsPressed());
    EXPECT_EQ(Shown(animator), static_cast<int32_t>(ButtonState::Pressed));
    EXPECT_TRUE(ColorNear(animator->targetImage->GetColor(), Color(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(VectorNear(transform->get_localPosition(), position));
    EXPECT_TRUE(VectorNear(transform->get_localScale(), scale));
    EXPECT_NEAR(TurnOf(transform->get_localRotation()), 0.0f, 1e-4f);
    EXPECT_TRUE(button->IsLocalPointInside(Vector2(99.0f, 49.0f))) << "the control's shape is where it was";
}

TEST_F(SpriteAnimatorScene, ChannelsBlendOverTheirOwnShareOfTheTransitionOnRealFrameTime)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 200, 100);
    Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject());
    const Ref<SpriteAnimatorState> pressed = animator->pressedState;
    pressed->offset = Vector2(1.0f, 0.0f);
    pressed->rotation = 90.0f;
    pressed->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    pressed->scale = 3.0f;
    // Each channel takes the duration times its factor: offset 0.5 s with the default factor,
    // colour 0 s, rotation 1 s, scale 0.25 s. After 0.25 s the offset is therefore half way at
    // 0.5, the rotation at 90 / 4 = 22.5 and the scale at its full 3.
    pressed->transitionDuration = 0.5f;
    pressed->colorDurationFactor = 0.0f;
    pressed->rotationDurationFactor = 2.0f;
    pressed->scaleDurationFactor = 0.5f;
    animator->neutralState->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    animator->UpdateFromControl(true);

    // Pressed in the first frame; each frame is 1/16 s, so four frames are a quarter second.
    Down(1, 200.0f, 150.0f);
    Frames(4);
    ASSERT_EQ(Shown(animator), static_cast<int32_t>(ButtonState::Pressed));
    EXPECT_NEAR(animator->stateTime, 0.25f, 1e-5f);
    EXPECT_TRUE(ColorNear(animator->currentColor, Color(0.0f, 0.0f, 0.0f, 1.0f))) << "a factor of 0 switches at once";
    EXPECT_NEAR(animator->currentOffset.x, 0.5f, kNear);
    EXPECT_NEAR(TransformOf(animator)->get_localPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(animator->currentRotation, 22.5f, 1e-3f) << "a quarter of the way over twice the time";
    EXPECT_NEAR(animator->currentScale.x, 3.0f, kNear) << "done after half the time";
    // The argument is a duration in seconds: 0.25 s into the state is a quarter of 1 s. Once the
    // duration is exceeded the progress stays at 1, and a duration of 0 counts as finished.
    EXPECT_NEAR(animator->GetStateProgress(1.0f), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->GetStateProgress(0.1f), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetStateProgress(0.0f), 1.0f);

    // Asking for the shown state again does not restart its blend.
    Frames(2);
    // Six frames are 0.375 s of the 0.5 s, which gives 0.75; a restarted blend would stand lower.
    EXPECT_NEAR(animator->currentOffset.x, 0.75f, kNear);

    // Releasing blends back from where the blend stood, not from the pressed target.
    Up(1, 200.0f, 150.0f);
    // One frame of 1/16 s covers 0.625 of the neutral state's 0.1 s, so the offset is still
    // between the two ends. Its starting point is recorded at the change of state, which avoids a
    // jump when a blend is cut short.
    Frames(1);
    EXPECT_EQ(Shown(animator), static_cast<int32_t>(ButtonState::Neutral));
    EXPECT_LT(animator->currentOffset.x, 0.75f);
    EXPECT_GT(animator->currentOffset.x, 0.0f);
    EXPECT_NEAR(animator->startOffset.x, 0.75f, kNear);
}

TEST_F(SpriteAnimatorScene, AOneShotStatePlaysOutAndThenShowsTheLastRequest)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 200, 100);
    Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject());
    const Ref<SpriteAnimatorState> shot = scripting::MakeRef<SpriteAnimatorState>(true, true, 2.0f);
    // At 1/16 s per update, 0.25 s is used up by the fourth update. The updates are called by hand
    // and no frame runs in this test, so the button's own choice of state cannot get in between
    // the requests.
    shot->oneShotDuration = 0.25f;
    shot->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    const Ref<SpriteAnimatorState> first = scripting::MakeRef<SpriteAnimatorState>();
    const Ref<SpriteAnimatorState> last = scripting::MakeRef<SpriteAnimatorState>();
    last->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    // With no transition time the blue is complete in the same update that switches to this state.
    last->transitionDuration = 0.0f;

    animator->SetState(shot, false, false);
    animator->UpdateTransition(false);
    EXPECT_EQ(animator->currentState, shot);
    animator->SetState(first, false, false);
    animator->SetState(last, false, false);
    EXPECT_EQ(animator->currentState, shot) << "an ordinary request waits";
    EXPECT_EQ(animator->pendingState, last) << "the latest request wins";
    for (int frame = 2; frame <= 3; ++frame)
    {
        animator->UpdateTransition(false);
        EXPECT_EQ(animator->currentState, shot) << "frame " << frame;
        EXPECT_TRUE(ColorNear(animator->targetImage->GetColor(), Color(1.0f, 0.0f, 0.0f, 1.0f))) << "frame " << frame;
    }
    animator->UpdateTransition(false);
    EXPECT_EQ(animator->currentState, last) << "after 0.25 s the waiting request is shown";
    EXPECT_TRUE(ColorNear(animator->targetImage->GetColor(), Color(0.0f, 0.0f, 1.0f, 1.0f)));

    // Asked for again while it plays, a one-shot state plays once more when its time is up.
    animator->SetState(shot, false, false);
    animator->UpdateTransition(false);
    animator->SetState(shot, false, false);
    // Three more updates complete the 0.25 s. The state shown is the same object as before, so it
    // is the time of 0 that proves the second run has begun.
    for (int frame = 2; frame <= 4; ++frame)
        animator->UpdateTransition(false);
    EXPECT_EQ(animator->currentState, shot);
    EXPECT_FLOAT_EQ(animator->stateTime, 0.0f);

    // Nothing waiting: the neutral state follows. Force and instant requests cut a one-shot short.
    animator->pendingState = nullptr;
    for (int frame = 1; frame <= 4; ++frame)
        animator->UpdateTransition(false);
    EXPECT_EQ(animator->currentState, animator->neutralState);
    animator->SetState(shot, false, false);
    // Either flag alone is enough to replace a running one-shot; without them the request would
    // wait as above.
    animator->SetState(first, false, true);
    EXPECT_EQ(animator->currentState, first);
    animator->SetState(shot, false, false);
    animator->SetState(last, true, false);
    EXPECT_EQ(animator->currentState, last);

    // A null state is refused with an exception and is not taken as a wish for neutral.
    EXPECT_THROW(animator->SetState(nullptr, false, false), System::ArgumentNullException);
}

TEST_F(SpriteAnimatorScene, AStateWithoutASpriteShowsTheNeutralSpriteOrNone)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 100, 100);
    const Ref<qe::Sprite> own = MakeSprite();
    const Ref<qe::Sprite> neutral = MakeSprite();
    const Ref<qe::Sprite> pressed = MakeSprite();
    Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject(), false, own);
    EXPECT_FALSE(animator->targetImage->GetSprite()) << "the neutral look replaces the image's own sprite";
    struct Case
    {
        Ref<qe::Sprite> neutral;
        Ref<qe::Sprite> pressed;
        Ref<qe::Sprite> shown;
    } cases[] = {{neutral, pressed, pressed}, {neutral, nullptr, neutral}, {nullptr, nullptr, nullptr}, {nullptr, pressed, pressed}};
    // The finger stays down through the cases, so Pressed is shown throughout while the sprites
    // change under it. Each change must reach the image in the next frame without a change of
    // state.
    Down(1, 200.0f, 150.0f);
    Frames(1);
    for (const Case& c : cases)
    {
        animator->SetStateSprite(ButtonState::Neutral, c.neutral);
        animator->SetStateSprite(ButtonState::Pressed, c.pressed);
        Frames(1);
        EXPECT_EQ(animator->targetImage->GetSprite(), c.shown);
    }
}

// ---------------------------------------------------------------------------------------------------
// State tables and setters

TEST_F(SpriteAnimatorScene, EveryAnimatorStartsWithItsStateTableAndAnOutOfRangeNumberAddressesAllStates)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 100, 100);
    // The order here is the order of the tables below, and the casts further down rely on places 1
    // and 2. The five graphics hang under a plain button, since the state tables do not depend on
    // finding a matching control.
    const std::vector<Ref<SpriteStateAnimatorBase>> animators = {
        AddAnimator<Ruskel2::SuperTouchZoneSpriteAnimator>(button->get_gameObject()),
        AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject()),
        AddAnimator<TouchJoystickSpriteAnimator>(button->get_gameObject()),
        AddAnimator<TouchSteeringWheelSpriteAnimator>(button->get_gameObject()),
        AddAnimator<TouchTrackPadSpriteAnimator>(button->get_gameObject()),
    };
    struct Table
    {
        int32_t count;
        std::vector<float> scales;
        // The states enabled, and those that play as one-shots with their resets, by number.
        std::vector<int32_t> enabled;
        // The number of the first state that plays as a one-shot; the ones after it do too. 99
        // lies beyond the largest table and means none.
        int32_t firstOneShot;
    } tables[] = {
        {15, {1.0f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f}, {0, 1}, 4},
        {4, {1.0f, 1.25f, 1.1f, 1.3f}, {0, 1}, 99},
        {10, {1.0f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f}, {0, 1}, 99},
        {2, {1.0f, 1.2f}, {0, 1}, 99},
        {2, {1.0f, 1.2f}, {0, 1}, 99},
    };
    const Ref<qe::Sprite> one = MakeSprite();
    const Ref<qe::Sprite> all = MakeSprite();
    for (size_t a = 0; a < animators.size(); ++a)
    {
        const Ref<SpriteStateAnimatorBase>& animator = animators[a];
        const Table& table = tables[a];
        const std::string name = animator->GetClass()->GetName();
        ASSERT_EQ(animator->GetStateCount(), table.count) << name;
        EXPECT_FALSE(animator->GetState(table.count)) << name;
        EXPECT_FALSE(animator->GetState(-1)) << name;
        EXPECT_TRUE(ColorNear(animator->neutralState->color, Color(1.0f, 1.0f, 1.0f, 0.33f))) << name;
        for (int32_t i = 0; i < table.count; ++i)
        {
            const Ref<SpriteAnimatorState> state = animator->GetState(i);
            ASSERT_TRUE(state) << name << " state " << i;
            EXPECT_FLOAT_EQ(state->scale, table.scales[i]) << name << " state " << i;
            const bool enabled = i <= 1;
            EXPECT_EQ(state->enabled, enabled) << name << " state " << i;
            const bool shot = i >= table.firstOneShot;
            // The two checks belong together: the first requires all four flags in a one-shot
            // state, the second forbids even one of them in the others.
            EXPECT_EQ(state->oneShot && state->resetOffset && state->resetRotation && state->resetScale, shot) << name << " state " << i;
            EXPECT_EQ(state->oneShot || state->resetOffset || state->resetRotation || state->resetScale, shot) << name << " state " << i;
            EXPECT_FLOAT_EQ(state->transitionDuration, 0.1f);
            EXPECT_FLOAT_EQ(state->oneShotDuration, 0.1f);
        }

        // One state, then every state through a number outside the range.
        animator->SetStateSprite(1, one);
        animator->SetStateColor(1, Color(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(animator->GetState(1)->sprite, one) << name;
        EXPECT_FALSE(animator->GetState(0)->sprite) << name;
        // Numbers outside the table on either side address the whole table, 99 above it and -3
        // below. The earlier write to state 1 must be replaced as well.
        animator->SetStateSprite(99, all);
        animator->SetStateColor(-3, Color(0.0f, 0.0f, 1.0f, 1.0f));
        for (int32_t i = 0; i < table.count; ++i)
        {
            EXPECT_EQ(animator->GetState(i)->sprite, all) << name << " state " << i;
            EXPECT_TRUE(ColorNear(animator->GetState(i)->color, Color(0.0f, 0.0f, 1.0f, 1.0f))) << name << " state " << i;
        }
    }

    // The enumerations' last member addresses every state; a missing state object does too.
    Ref<TouchButtonSpriteAnimator> buttonAnimator = scripting::RefCast<TouchButtonSpriteAnimator>(animators[1]);
    buttonAnimator->SetStateSprite(ButtonState::All, one);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(buttonAnimator->GetState(i)->sprite, one) << i;
    buttonAnimator->toggledState = nullptr;
    buttonAnimator->SetStateSprite(ButtonState::Toggled, all);
    // Toggled is left out because its object is gone. Its number found no state, so the write went
    // to the three that remain.
    for (ButtonState s : {ButtonState::Neutral, ButtonState::Pressed, ButtonState::ToggledPressed})
        EXPECT_EQ(buttonAnimator->GetState(s)->sprite, all);
    Ref<TouchJoystickSpriteAnimator> stickAnimator = scripting::RefCast<TouchJoystickSpriteAnimator>(animators[2]);
    stickAnimator->SetStateColor(JoystickState::All, Color(1.0f, 0.0f, 0.0f, 1.0f));
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_TRUE(ColorNear(stickAnimator->GetState(i)->color, Color(1.0f, 0.0f, 0.0f, 1.0f))) << i;
}

TEST_F(SpriteAnimatorScene, ARegistryCollectsAndReplacesEverySpriteInStateOrder)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 100, 100);
    Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject());
    const Ref<qe::Sprite> a = MakeSprite();
    const Ref<qe::Sprite> b = MakeSprite();
    animator->SetStateSprite(ButtonState::Pressed, a);
    animator->SetStateSprite(ButtonState::ToggledPressed, b);

    Ref<SpriteAnimatorTests::RecordingRegistry> registry = scripting::MakeRef<SpriteAnimatorTests::RecordingRegistry>();
    animator->CollectSprites(registry.Get());
    EXPECT_EQ(registry->seen, (std::vector<Ref<qe::Sprite>>{nullptr, a, nullptr, b})) << "empty sprites included";

    registry->seen.clear();
    registry->replacements = {b, a};
    animator->ReplaceSprites(registry.Get());
    EXPECT_EQ(registry->seen, (std::vector<Ref<qe::Sprite>>{nullptr, a, nullptr, b}));
    // Replacement goes by position and not by what was there: the neutral and toggled states had
    // no sprite and still receive one.
    EXPECT_EQ(animator->neutralState->sprite, b);
    EXPECT_EQ(animator->pressedState->sprite, a);
    EXPECT_EQ(animator->toggledState->sprite, b);
    EXPECT_EQ(animator->toggledPressedState->sprite, a);

    EXPECT_THROW(animator->CollectSprites(nullptr), System::ArgumentNullException);
    EXPECT_THROW(animator->ReplaceSprites(nullptr), System::ArgumentNullException);
}

// ---------------------------------------------------------------------------------------------------
// Selection rules

TEST_F(SpriteAnimatorScene, AButtonShowsTheFirstEnabledStateOfToggledPressedToggledPressed)
{
    Ref<TouchButton> button = Add<TouchButton>("Button", 200, 150, 100, 100);
    // A toggle that only the test switches.
    button->toggleEnabled = true;
    button->toggleOnAction = 2;
    button->toggleOffAction = 2;
    Ref<TouchButtonSpriteAnimator> animator = AddAnimator<TouchButtonSpriteAnimator>(button->get_gameObject());
    // The states are tried in the order ToggledPressed, Toggled, Pressed, and one is passed over
    // when it is disabled or its condition does not hold. With pressed and toggled both true and
    // ToggledPressed disabled, Toggled wins over Pressed; with Toggled disabled too, Pressed
    // shows. Toggled but not pressed, with Toggled disabled, falls to Neutral, since the enabled
    // ToggledPressed also needs the press.
    struct Case
    {
        bool pressed;
        bool toggled;
        bool pressedEnabled;
        bool toggledEnabled;
        bool toggledPressedEnabled;
        ButtonState shown;
    } cases[] = {
        {true, true, true, true, false, ButtonState::Toggled},
        {true, true, true, false, false, ButtonState::Pressed},
        {true, true, true, true, true, ButtonState::ToggledPressed},
        {true, true, false, false, false, ButtonState::Neutral},
        {false, true, true, false, true, ButtonState::Neutral},
        {false, true, true, true, true, ButtonState::Toggled},
        {true, false, true, true, true, ButtonState::Pressed},
        {false, false, true, true, true, ButtonState::Neutral},
    };
    int32_t id = 0;
    for (const Case& c : cases)
    {
        animator->pressedState->enabled = c.pressedEnabled;
        animator->toggledState->enabled = c.toggledEnabled;
        animator->toggledPressedState->enabled = c.toggledPressedEnabled;
        button->SetToggled(c.toggled, false);
        if (c.pressed)
            Down(id, 200.0f, 150.0f);
        Frames(1);
        ASSERT_EQ(button->IsPressed(), c.pressed);
        EXPECT_EQ(Shown(animator), static_cast<int32_t>(c.shown))
            << "pressed " << c.pressed << ", toggled " << c.toggled << ", enabled " << c.pressedEnabled << c.toggledEnabled
            << c.toggledPressedEnabled;
        if (c.pressed)
            Up(id++, 200.0f, 150.0f);
        // The frame after the release lets the button take the lifted finger, so the next case
        // starts unpressed.
        Frames(1);
    }
}

TEST_F(SpriteAnimatorScene, ATrackPadShowsPressedWhileTouched)
{
    Ref<TouchTrackPad> pad = Add<TouchTrackPad>("Pad", 200, 150, 200, 100);
    Ref<TouchTrackPadSpriteAnimator> animator = AddAnimator<TouchTrackPadSpriteAnimator>(pad->get_gameObject());
    EXPECT_EQ(animator->sourceControl, pad);
    Down(1, 200.0f, 150.0f);
    Frames(1);
    EXPECT_EQ(Shown(animator), 1);
    // The choice is made again while the finger rests, so disabling the state falls back to
    // Neutral in the next frame. It is enabled again before the finger lifts, so the last check
    // sees the effect of the release alone.
    animator->pressedState->enabled = false;
    Frames(1);
    EXPECT_EQ(Shown(animator), 0);
    animator->pressedState->enabled = true;
    Up(1, 200.0f, 150.0f);
    Frames(1);
    EXPECT_EQ(Shown(animator), 0);
}

TEST_F(SpriteAnimatorScene, AWheelTurnsTheGraphicWithItsValueAndItsOwnImageDrawsBothStates)
{
    Ref<TouchSteeringWheel> wheel = Add<TouchSteeringWheel>("Wheel", 200, 150, 200, 100);
    // Without smoothing or a dead zone the wheel's value follows the finger directly, and full
    // lock can be expected after a single frame.
    wheel->SetTouchSmoothing(0.0f);
    wheel->analogConfig->deadZone = 0.0f;
    const Ref<qe::Sprite> drawing = MakeSprite();
    Ref<TouchSteeringWheelSpriteAnimator> animator =
        AddAnimator<TouchSteeringWheelSpriteAnimator>(wheel->get_gameObject(), false, drawing);
    EXPECT_EQ(animator->neutralState->sprite, drawing);
    EXPECT_EQ(animator->pressedState->sprite, drawing);
    EXPECT_EQ(animator->targetImage->GetSprite(), drawing);

    // Full lock to the right: 100 pixels of travel on a wheel 200 wide.
    Down(1, 200.0f, 150.0f);
    Frames(1);
    // The finger goes 120 units, 20 more than full lock needs, and the value stops at 1.
    Move(1, 320.0f, 150.0f);
    Frames(1);
    ASSERT_NEAR(wheel->GetValue(), 1.0f, 1e-5f);
    EXPECT_EQ(Shown(animator), 1);
    EXPECT_GT(animator->extraRotation, -45.0f) << "smoothed, not at once";
    // Thirty frames are 1.875 s. That lets the graphic settle at -45 degrees for a value of 1,
    // while the finger, still for 31 frames by then, remains under the 2 s after which a resting
    // finger counts as stuck.
    Frames(30);
    EXPECT_NEAR(animator->extraRotation, -45.0f, 1e-3f);
    EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), -45.0f, 1e-2f);

    Up(1, 320.0f, 150.0f);
    Frames(30);
    EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), 0.0f, 1e-2f);

    // With a sprite configured for either state, the image's sprite is not taken.
    Ref<qe::GameObject> object = qe::GameObject::New("Configured");
    object->AddComponent<qe::RectTransform>();
    object->get_transform()->SetParent(wheel->get_transform(), false);
    object->AddComponent<qe::UI::Image>()->SetSprite(drawing);
    object->SetActive(false);
    Ref<TouchSteeringWheelSpriteAnimator> configured = object->AddComponent<TouchSteeringWheelSpriteAnimator>();
    const Ref<qe::Sprite> pressed = MakeSprite();
    // One configured state is enough: only the pressed sprite is set before init, and the neutral
    // state is still left empty instead of taking the image's drawing.
    configured->pressedState->sprite = pressed;
    object->SetActive(true);
    EXPECT_FALSE(configured->neutralState->sprite);
    EXPECT_EQ(configured->pressedState->sprite, pressed);
}

TEST_F(SpriteAnimatorScene, AJoystickAnimatorTakesTheImagesSpriteOnlyWhenItsNeutralStateHasNone)
{
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 200, 150, 80, 80);
    const Ref<qe::Sprite> drawing = MakeSprite();
    Ref<TouchJoystickSpriteAnimator> animator = AddAnimator<TouchJoystickSpriteAnimator>(stick->get_gameObject(), false, drawing);
    // The drawing goes to the ten states, the disabled ones included, so a direction state that is
    // enabled later has a picture.
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(animator->GetState(i)->sprite, drawing) << "state " << i;
    EXPECT_EQ(animator->targetImage->GetSprite(), drawing);

    // Configured before init (an inactive object): a neutral sprite of its own is kept and the other
    // states stay empty.
    const Ref<qe::Sprite> neutral = MakeSprite();
    Ref<qe::GameObject> object = qe::GameObject::New("Configured");
    object->AddComponent<qe::RectTransform>();
    object->get_transform()->SetParent(stick->get_transform(), false);
    object->AddComponent<qe::UI::Image>()->SetSprite(drawing);
    object->SetActive(false);
    Ref<TouchJoystickSpriteAnimator> configured = object->AddComponent<TouchJoystickSpriteAnimator>();
    // Unlike the wheel, where a sprite in either state counts, the neutral sprite decides alone
    // here. It then replaces the drawing on the image.
    configured->neutralState->sprite = neutral;
    object->SetActive(true);
    EXPECT_EQ(configured->targetImage->GetSprite(), neutral);
    for (int32_t i = 1; i < 10; ++i)
        EXPECT_FALSE(configured->GetState(i)->sprite) << "state " << i;
}

TEST_F(SpriteAnimatorScene, AJoystickPicksItsDirectionStateAndMovesAndTurnsWithTheStick)
{
    Ref<TouchJoystick> stick = Add<TouchJoystick>("Stick", 200, 150, 80, 80);
    stick->SetTouchSmoothing(0.0f);
    stick->config->deadZone = 0.0f;
    Ref<TouchJoystickSpriteAnimator> animator = AddAnimator<TouchJoystickSpriteAnimator>(stick->get_gameObject());
    animator->directionMode = TouchJoystickSpriteAnimator::DirectionMode::EightWay;
    // Right is the one direction state enabled, which lets the same test show a picked direction
    // and, pointing up, the fallback.
    animator->rightState->enabled = true;
    animator->moveWithStick = true;
    animator->rotationMode = TouchJoystickSpriteAnimator::RotationMode::FollowStickAngle;

    // A finger held still for 2 s counts as stuck, so each hold here is shorter.
    // Full deflection to the right: the stick is 80 wide, so half a half-size is 20 units.
    Down(1, 200.0f, 150.0f);
    Frames(1);
    // Angles count clockwise from up, so right is 90 and appears as -90 in TurnOf, which counts
    // the other way. The 20 frames are 1.25 s, enough to settle and short of the 2 s.
    Move(1, 240.0f, 150.0f);
    Frames(20);
    ASSERT_TRUE(stick->IsPressed());
    EXPECT_EQ(Shown(animator), static_cast<int32_t>(JoystickState::Right));
    EXPECT_NEAR(animator->extraOffset.x, 0.5f, 1e-3f);
    EXPECT_NEAR(TransformOf(animator)->get_localPosition().x, 20.0f, 0.05f);
    EXPECT_NEAR(animator->lastStickAngle, 90.0f, 1e-3f);
    EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), -90.0f, 1e-2f);

    // Pointing up, a disabled direction state falls back to Pressed; a stick barely off centre keeps
    // the last angle.
    Move(1, 200.0f, 190.0f);
    Frames(20);
    EXPECT_EQ(Shown(animator), static_cast<int32_t>(JoystickState::Pressed));
    EXPECT_NEAR(animator->lastStickAngle, 0.0f, 1e-3f);
    Move(1, 240.0f, 150.0f);
    Frames(2);
    // 0.2 units of a 40 unit radius are a deflection of 0.005, below the 0.01 limit. The two
    // frames before it brought the angle from 0 back to 90, so a reset to 0 would show.
    Move(1, 200.2f, 150.0f);
    Frames(20);
    EXPECT_NEAR(animator->lastStickAngle, 90.0f, 1e-3f) << "a stick shorter than 0.01 keeps the angle";

    // Released: back to the centre and upright.
    Up(1, 200.2f, 150.0f);
    // A release does reset the angle to 0, unlike the short stick above. With no finger down, the
    // long wait has no 2 s limit to respect.
    Frames(60);
    EXPECT_EQ(Shown(animator), static_cast<int32_t>(JoystickState::Neutral));
    EXPECT_FLOAT_EQ(animator->lastStickAngle, 0.0f);
    EXPECT_NEAR(TransformOf(animator)->get_localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), 0.0f, 1e-2f);

    // Tilting: by x or by y, at maxTiltAngle for full deflection.
    struct Case
    {
        // A full deflection turns by the default 45 degrees, clockwise for right or up. The finger
        // at 180 is 20 units left of the centre, half the radius, so it turns 22.5 the other way.
        // The last case moves along x alone, which TiltByY ignores.
        TouchJoystickSpriteAnimator::RotationMode mode;
        Vector2 finger;
        float turn;
    } cases[] = {
        {TouchJoystickSpriteAnimator::RotationMode::TiltByX, Vector2(240.0f, 150.0f), -45.0f},
        {TouchJoystickSpriteAnimator::RotationMode::TiltByX, Vector2(180.0f, 150.0f), 22.5f},
        {TouchJoystickSpriteAnimator::RotationMode::TiltByY, Vector2(200.0f, 190.0f), -45.0f},
        {TouchJoystickSpriteAnimator::RotationMode::TiltByY, Vector2(240.0f, 150.0f), 0.0f},
    };
    // Off for these cases: extraOffset must then be 0 although the stick is deflected.
    animator->moveWithStick = false;
    int32_t id = 2;
    for (const Case& c : cases)
    {
        animator->rotationMode = c.mode;
        Down(id, 200.0f, 150.0f);
        Frames(1);
        Move(id, c.finger.x, c.finger.y);
        Frames(20);
        EXPECT_NEAR(TurnOf(TransformOf(animator)->get_localRotation()), c.turn, 1e-2f) << c.finger.x << ", " << c.finger.y;
        EXPECT_FLOAT_EQ(animator->extraOffset.x, 0.0f);
        Up(id++, c.finger.x, c.finger.y);
        Frames(20);
    }
}

TEST_F(SpriteAnimatorScene, AZoneShowsOnlyNeutralAndPressedUntilGestureStatesAreEnabledAndATapPlaysOut)
{
    using ZoneState = Ruskel2::SuperTouchZoneSpriteAnimator::SuperTouchZoneAnimatorState;
    Ref<Ruskel2::SuperTouchZone> zone = Add<Ruskel2::SuperTouchZone>("Zone", 200, 150, 400, 300);
    zone->SetTouchSmoothing(0.0f);
    Ref<Ruskel2::SuperTouchZoneSpriteAnimator> animator = AddAnimator<Ruskel2::SuperTouchZoneSpriteAnimator>(zone->get_gameObject());
    EXPECT_EQ(animator->sourceControl, zone);
    auto anyPressed = [&] { return zone->IsPressed(1) || zone->IsPressed(2) || zone->IsPressed(3); };

    // Defaults: a long hold, a tap and a double tap show nothing but Neutral and Pressed.
    std::vector<int32_t> shown;
    // Looks after each single frame, so a gesture state that appeared for one frame would be
    // caught too.
    auto watch = [&](int frames) {
        for (int f = 0; f < frames; ++f)
        {
            Frames(1);
            shown.push_back(Shown(animator));
        }
    };
    Down(0, 200.0f, 150.0f);
    // 28 frames are 1.75 s, a long hold that still ends before the finger counts as stuck.
    watch(28);
    Up(0, 200.0f, 150.0f);
    watch(4);
    // Two touches of one frame each, one frame apart, make the double tap; the 16 frames after
    // them give a late tap a full second to appear.
    for (int32_t id = 1; id <= 2; ++id)
    {
        Down(id, 200.0f, 150.0f);
        watch(1);
        Up(id, 200.0f, 150.0f);
        watch(1);
    }
    watch(16);
    for (int32_t s : shown)
        EXPECT_TRUE(s == static_cast<int32_t>(ZoneState::Neutral) || s == static_cast<int32_t>(ZoneState::Pressed)) << "state " << s;
    // Without this check a zone that stayed in Neutral would pass the loop above.
    EXPECT_NE(std::find(shown.begin(), shown.end(), static_cast<int32_t>(ZoneState::Pressed)), shown.end());

    // An enabled Tap outlasts the finger. Its time counts from the frame it is entered in, so it is
    // left in the frame its time reaches the duration: after the second frame for 0.1 s, the fourth
    // for 0.25 s.
    animator->tapState->enabled = true;
    for (const float duration : {0.1f, 0.25f})
    {
        animator->tapState->oneShotDuration = duration;
        Down(10, 200.0f, 150.0f);
        Frames(1);
        Up(10, 200.0f, 150.0f);
        int frames = 0;
        // The tap may be shown some frames after the release, so the loop waits for it, with a
        // limit of 20 frames that keeps a missing tap from hanging the test.
        while (Shown(animator) != static_cast<int32_t>(ZoneState::Tap) && frames++ < 20)
            Frames(1);
        ASSERT_EQ(Shown(animator), static_cast<int32_t>(ZoneState::Tap)) << duration;
        EXPECT_FALSE(anyPressed()) << "the finger is already up";
        // Starts at 1 for the frame in which Tap was first seen. With 0.1 s the next frame brings
        // the time to 0.125 s and ends it: 1. With 0.25 s the times 0.0625, 0.125 and 0.1875 are
        // seen and the fourth frame ends it: 3.
        int tapFrames = 1;
        for (Frames(1); Shown(animator) == static_cast<int32_t>(ZoneState::Tap) && tapFrames < 20; Frames(1))
            ++tapFrames;
        EXPECT_EQ(tapFrames, duration > 0.2f ? 3 : 1) << duration;
        EXPECT_EQ(Shown(animator), static_cast<int32_t>(ZoneState::Neutral)) << duration;
        // One second between the taps keeps the next one from joining this one as a double tap.
        Frames(16);
    }

    // A still finger held long enough shows the hold state once it is enabled.
    animator->holdPressState->enabled = true;
    Down(20, 200.0f, 150.0f);
    bool held = false;
    for (int f = 0; f < 28 && !held; ++f)
    {
        Frames(1);
        held = Shown(animator) == static_cast<int32_t>(ZoneState::HoldPress);
        // Compared in each frame up to the first hold, so the state may come neither before nor
        // after the zone reports it. A press that has become a long press no longer counts as the
        // plain hold.
        EXPECT_EQ(held, zone->IsHoldPressed(1) && !zone->IsLongPressed(1)) << "frame " << f;
    }
    EXPECT_TRUE(held);
    // A scroll step to the right in that frame picks the right-hand hold; while that is disabled the
    // plain hold is not tried again and the press shows.
    for (const bool rightEnabled : {false, true})
    {
        animator->holdPressRightState->enabled = rightEnabled;
        // Each round moves 60 units further right, from 200 to 260 and then to 320, because the
        // scroll has to happen in the frame that is checked; a resting finger would give none.
        Move(20, rightEnabled ? 320.0f : 260.0f, 150.0f);
        Frames(1);
        // Asserted first, because without a scroll to the right and a hold the state check would
        // say nothing about the choice between the two holds.
        ASSERT_GT(zone->GetScrollDelta(1).x, 0.0f);
        ASSERT_TRUE(zone->IsHoldPressed(1));
        EXPECT_EQ(Shown(animator), static_cast<int32_t>(rightEnabled ? ZoneState::HoldPressRight : ZoneState::Pressed));
    }
    Up(20, 320.0f, 150.0f);
    Frames(1);
}
