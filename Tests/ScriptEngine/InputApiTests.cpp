// Input, touches, location, the on-screen keyboard and the handheld members through the script API.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Input/TouchTracking.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"

using QuarnEngine::Input;
using QuarnEngine::TouchScreenKeyboard;
using QuarnEngine::TouchScreenKeyboardType;

namespace
{
// Adds nothing to EngineApiTest; it only gives these tests a suite name of their own.
class InputApi : public EngineApiTest
{
};

TEST_F(InputApi, WithoutTouchesTheTouchListIsEmptyAndIndexZeroIsOutOfBounds)
{
    ASSERT_EQ(Input::get_touchCount(), 0);
    auto touches = Input::GetAllTouches();
    // The list must be an empty array and not null, so scripts can loop over it without a check.
    ASSERT_TRUE(touches);
    EXPECT_EQ(touches->Length(), 0);
    // Caught by hand instead of with EXPECT_THROW because the message is part of the contract too.
    // ADD_FAILURE covers the case where nothing is thrown.
    try
    {
        Input::GetTouch(0);
        ADD_FAILURE() << "a touch at the count was read";
    }
    catch (const System::ArgumentException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Index out of bounds.");
    }
    EXPECT_TRUE(Input::get_touchSupported());
}

TEST_F(InputApi, TheTouchRecordCopiesTheNativeRecordFieldForField)
{
    TouchValue native;
    native.fingerId = 17;
    native.position = Vector2f(10.5f, 20.5f);
    native.rawPosition = Vector2f(5.0f, 6.0f);
    native.deltaPosition = Vector2f(-1.0f, 2.0f);
    native.deltaTime = 0.25f;
    native.tapCount = 2;
    native.phase = kTouchPhaseEnded;
    const QuarnEngine::Touch touch = QuarnEngine::Touch::FromNative(native);
    EXPECT_EQ(touch.get_fingerId(), 17);
    EXPECT_EQ(touch.get_position().x, 10.5f);
    EXPECT_EQ(touch.get_position().y, 20.5f);
    EXPECT_EQ(touch.get_rawPosition().y, 6.0f);
    EXPECT_EQ(touch.get_deltaPosition().x, -1.0f);
    EXPECT_EQ(touch.get_deltaTime(), 0.25f);
    EXPECT_EQ(touch.get_tapCount(), 2);
    EXPECT_EQ(touch.get_phase(), QuarnEngine::TouchPhase::Ended);
    // Converting back and comparing raw bytes also covers what the getters above leave out, such
    // as rawPosition.x and deltaPosition.y.
    const TouchValue back = QuarnEngine::Touch::ToNative(touch);
    EXPECT_EQ(std::memcmp(&back, &native, sizeof(TouchValue)), 0);
}

TEST_F(InputApi, KeyAndMouseButtonRanges)
{
    EXPECT_FALSE(Input::GetKey(QuarnEngine::KeyCode::None));
    // 569 is the highest key number accepted and 570 the first refused. Mouse buttons have the
    // same kind of limit between 6 and 7.
    EXPECT_FALSE(Input::GetKeyDownInt(569));
    EXPECT_THROW(Input::GetKeyInt(570), System::ArgumentException);
    EXPECT_THROW(Input::GetKeyUpInt(-1), System::ArgumentException);
    EXPECT_FALSE(Input::GetMouseButton(6));
    EXPECT_THROW(Input::GetMouseButtonDown(7), System::ArgumentException);
    try
    {
        Input::GetKey("no such key");
        ADD_FAILURE() << "an unknown key name was read";
    }
    catch (const System::ArgumentException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Input Key named: no such key is unknown");
    }
}

TEST_F(InputApi, TheLocationServiceIsOneObject)
{
    auto first = Input::get_location();
    ASSERT_TRUE(first);
    // Compares the references themselves, so a new object with equal contents on each call would
    // fail.
    EXPECT_EQ(Input::get_location(), first);
    EXPECT_EQ(first->get_status(), QuarnEngine::LocationServiceStatus::Stopped);
}

TEST_F(InputApi, KeyboardSupportFollowsThePlatform)
{
    struct Case
    {
        int32_t platform;
        bool supported;
    };
    const Case cases[] = {{8, true}, {9, false}, {11, true}, {18, false}, {21, true}, {23, true}, {24, false}, {26, true}};
    for (const Case& c : cases)
    {
        // The platform changes between queries within one test, so the answer has to be worked out
        // on each call and can't be remembered from the first.
        EngineApiRecorded().platform = c.platform;
        EXPECT_EQ(TouchScreenKeyboard::get_isSupported(), c.supported) << c.platform;
    }
}

TEST_F(InputApi, KeyboardOpenFillsTheArgumentRecord)
{
    // The short overload must fill in the rest: the two flags not passed arrive as 0 and the last
    // text as an empty string.
    TouchScreenKeyboard::Open("hello", TouchScreenKeyboardType::URL, true, false);
    TouchScreenKeyboard::Open("secret", TouchScreenKeyboardType::NumberPad, false, true, true, true, "PIN");
    // The recorder keeps calls in order, each as the keyboard type, four flags and two quoted
    // texts.
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{"Keyboard 3 1 0 0 0 'hello' ''", "Keyboard 4 0 1 1 1 'secret' 'PIN'"}));
}
} // namespace
