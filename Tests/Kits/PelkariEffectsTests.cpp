// Sprite effects through the tweening library on the headless player, over frames of a quarter
// second: the sprite's events tween it relative to the state captured at the first of them.
#include <string>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/Kits/Pelkari/PelSpriteEffects.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Each test raises the sprite's events directly instead of simulating a pointer, then steps six
// frames of 0.25, which is 1.5 seconds and enough for the tweens to reach their targets.
class PelkariEffects : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
        harness.StepFrames(2);
        harness.SetFrameTime(0.25);
        sprite = MakeSprite("Icon", MakeTexture(4, 4, Color(1, 1, 1, 1)), Vector2(40, 40));
        sprite->get_transform()->set_localPosition(Vector3(30, 20, 0));
        // A scale other than one tells a factor on the captured scale from an absolute scale, and
        // shows whether an offset gets scaled too.
        sprite->get_transform()->set_localScale(Vector3(2, 2, 1));
        effects = sprite->get_gameObject()->AddComponent<PelSpriteEffects>();
        // Gives the new component a frame to start before a test raises the first event.
        harness.StepFrame();
    }
    void TearDown() override
    {
        // The references are dropped first, so the fixture holds nothing of the scene while the
        // base class takes it down.
        sprite = nullptr;
        effects = nullptr;
        PelkariSceneTest::TearDown();
    }
    static ::testing::AssertionResult Near3(Vector3 a, Vector3 b)
    {
        // The limit applies to each component alone. A NaN fails, as its comparisons are false.
        if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", " << b.y << ", " << b.z << ")";
    }
    Vector3 Position() { return sprite->get_transform()->get_localPosition(); }
    Vector3 Scale() { return sprite->get_transform()->get_localScale(); }

    Ref<PelSprite> sprite;
    Ref<PelSpriteEffects> effects;
};

TEST_F(PelkariEffects, HoverEffectsMoveTheSpriteFromAndBackToTheCapturedState)
{
    effects->hoverEnterEffect->enabled = true;
    effects->hoverEnterEffect->positionOffset = Vector3(0, 10, 0);
    effects->hoverEnterEffect->scaleFactor = Vector3(1.2f, 1.2f, 1);
    effects->hoverExitEffect->enabled = true;
    PelSprite::Raise(sprite->get_onHoverEnter(), sprite);
    EXPECT_TRUE(effects->IsStateCaptured());
    harness.StepFrames(6);
    // 20 + 10 = 30: the offset is not multiplied by the sprite's scale of 2, which would have
    // given 40.
    EXPECT_TRUE(Near3(Position(), Vector3(30, 30, 0))) << "up by the offset in its local space";
    EXPECT_TRUE(Near3(Scale(), Vector3(2.4f, 2.4f, 1))) << "the captured scale times the factor";
    // The state of the first event stays the reference.
    sprite->get_transform()->set_localPosition(Vector3(35, 30, 0));
    // The exit record has no offset or factor, so its target is the captured state itself. Had
    // this event captured anew, the sprite would stay at (35, 30, 0).
    PelSprite::Raise(sprite->get_onHoverExit(), sprite);
    harness.StepFrames(6);
    EXPECT_TRUE(Near3(Position(), Vector3(30, 20, 0)));
    EXPECT_TRUE(Near3(Scale(), Vector3(2, 2, 1)));
}

TEST_F(PelkariEffects, TintEffectsTweenToAColourOrBackToTheCapturedTint)
{
    // Set before the first event, since that event captures it. The grey differs from both the
    // white texture and the red target, so the way there and the way back are both visible.
    sprite->tint = Color(0.5f, 0.5f, 0.5f, 1);
    effects->focusEffect->enabled = true;
    effects->focusEffect->changeTint = true;
    effects->focusEffect->tint->color = Color(1, 0, 0, 1);
    effects->focusLostEffect->enabled = true;
    effects->focusLostEffect->changeTint = true;
    // The record's own colour is left unset here; the captured tint is the target instead.
    effects->focusLostEffect->tint->useCaptured = true;
    PelSprite::Raise(sprite->get_onFocus(), sprite);
    harness.StepFrames(6);
    EXPECT_NEAR(sprite->tint.r, 1.0f, 1e-3f);
    EXPECT_NEAR(sprite->tint.g, 0.0f, 1e-3f);
    PelSprite::Raise(sprite->get_onFocusLost(), sprite);
    harness.StepFrames(6);
    EXPECT_NEAR(sprite->tint.r, 0.5f, 1e-3f);
    EXPECT_NEAR(sprite->tint.g, 0.5f, 1e-3f) << "the tint of the first event";
}

TEST_F(PelkariEffects, ADisabledRecordCapturesTheStateButStartsNothing)
{
    PelSprite::Raise(sprite->get_onTouchEnter(), sprite);
    EXPECT_TRUE(effects->IsStateCaptured());
    // Capturing comes before the check whether the record is enabled, so the state is there
    // although no tween runs.
    EXPECT_EQ(GlidraKit::Glidra::Count(sprite->get_gameObject(), "", false), 0);
    // A later enabled record with no offsets, tint or sound only takes the sprite back to that state.
    sprite->get_transform()->set_localPosition(Vector3(0, 0, 0));
    effects->touchExitEffect->enabled = true;
    PelSprite::Raise(sprite->get_onTouchExit(), sprite);
    // Read before any frame is stepped: the tweens are already counted when Raise returns.
    EXPECT_GT(GlidraKit::Glidra::Count(sprite->get_gameObject(), "", false), 0);
    harness.StepFrames(6);
    // The target is where the sprite stood at the disabled touch-enter event, not the origin it
    // was moved to since.
    EXPECT_TRUE(Near3(Position(), Vector3(30, 20, 0)));
    EXPECT_TRUE(Near3(Scale(), Vector3(2, 2, 1)));
}
} // namespace
} // namespace pelkaritest
