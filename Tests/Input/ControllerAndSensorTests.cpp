#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ScriptedGameControllerSystem.h"
#include "Platform/Shell/StandInMotionDevice.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MotionSensors.h"
#include "Runtime/Input/TouchTracking.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// A function-local static is built on first use and keeps its address until the program ends, so
// the pointer registered in SetUp stays valid from one test to the next. Its contents survive as
// well, which is why the fixture clears it.
ScriptedGameControllerSystem& Controllers()
{
    static ScriptedGameControllerSystem system;
    return system;
}

// Adds the scripted controllers to the managers of the base fixture. The base is set up first and
// torn down last, so the managers are there for as long as the controllers are in use.
class ControllerTest : public ManagersTest
{
protected:
    void SetUp() override
    {
        ManagersTest::SetUp();
        // Registered before InitGameControllers, so initialisation already finds the scripted
        // system in place.
        SetGameControllerSystem(&Controllers());
        InitGameControllers();
        Controllers().Clear();
    }
    void TearDown() override
    {
        Controllers().Clear();
        ManagersTest::TearDown();
    }

    static GameControllerState Pad(GameControllerProfile profile, const char* vendor = "Pads Inc", bool wired = true)
    {
        GameControllerState state;
        state.profile = profile;
        state.vendorName = vendor;
        state.attachedToDevice = wired;
        return state;
    }
    // Tells whether the key is held now. A name with a number reads one joystick; a name without a
    // number reads the shared any-joystick key.
    bool Key(const char* name) const { return m_Input->GetKey(KeyCodeFromName(name)); }
    void Poll()
    {
        // Clears the previous frame's input first, so a key-up read after Poll belongs to this
        // poll. Clearing afterwards would wipe the changes before a test could see them.
        m_Input->ClearFrameInput();
        PollGameControllers();
    }
};

TEST_F(ControllerTest, BasicPadDirectionUpIsNegativeAxisOne)
{
    GameControllerState pad = Pad(kGameControllerBasic);
    pad.padY = 1.0f;
    pad.buttons[kPadUp] = {true, 1.0f};
    // A basic pad has no triggers: what it says about them is not read.
    pad.buttons[kPadLeftTrigger] = {true, 1.0f};
    Controllers().AddController(pad);
    Poll();
    // The pad counts up as positive while the joystick axis counts it as negative, so the sign is
    // flipped.
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), 0.0f);
    EXPECT_TRUE(Key("joystick 1 button 4"));
    EXPECT_TRUE(Key("joystick button 4"));
    // A button also shows up as an axis with the same number, 1 while pressed and 0 when released.
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 4), 1.0f);
    EXPECT_FALSE(Key("joystick 1 button 10"));
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 10), 0.0f);

    // Through the default axes: joystick "Vertical" is inverted, so up reads positive.
    m_Input->Update(0.02f);
    EXPECT_EQ(m_Input->GetAxis("Vertical"), 1.0f);

    // Edits the registered controller in place; the change becomes visible with the next poll.
    Controllers().Controller(0)->buttons[kPadUp] = {false, 0.0f};
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 4"));
    EXPECT_TRUE(m_Input->GetKeyUp(KeyCodeFromName("joystick button 4")));
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 4), 0.0f);
}

TEST_F(ControllerTest, ExtendedPadSticksAndButtons)
{
    GameControllerState pad = Pad(kGameControllerExtended);
    pad.leftStickX = 0.25f;
    pad.leftStickY = 0.5f;
    pad.rightStickX = -0.75f;
    pad.rightStickY = -1.0f;
    pad.padY = 1.0f; // the pad does not drive the axes of an extended profile
    pad.buttons[kPadRightTrigger] = {true, 0.4f};
    pad.buttons[kPadButtonA] = {true, 1.0f};
    pad.buttons[kPadButtonX] = {false, 0.0f};
    Controllers().AddController(pad);
    Poll();
    // The horizontal values pass through and the vertical ones change sign: 0.5 becomes -0.5 and
    // -1 becomes 1.
    const float axes[4] = {0.25f, -0.5f, -0.75f, 1.0f};
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(m_Input->GetJoystickAxis(1, a), axes[a]) << a;
    EXPECT_TRUE(Key("joystick 1 button 11"));
    // The trigger was given as 0.4 but reads 1, because the axis follows the pressed flag and not
    // the analogue value.
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 11), 1.0f);
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_FALSE(Key("joystick 1 button 15"));
}

TEST_F(ControllerTest, PauseButtonTogglesUntilThePoll)
{
    Controllers().AddController(Pad(kGameControllerBasic));
    Poll(); // installs the pause handler
    struct Case
    {
        int presses;
        bool reported;
    };
    // Two presses between polls cancel out, and three leave one. The last case has no press and
    // must read false, which shows that the poll before it used up the flag.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{0, false}})
    {
        SCOPED_TRACE(c.presses);
        for (int i = 0; i < c.presses; ++i)
            Controllers().PressPause(0);
        Poll();
        EXPECT_EQ(Key("joystick 1 button 0"), c.reported);
        EXPECT_EQ(Key("joystick button 0"), c.reported);
    }

    // A fifth controller has no flag: its pause is never reported.
    for (int i = 0; i < 4; ++i)
        Controllers().AddController(Pad(kGameControllerBasic));
    // The handler is installed by a poll, so the added pads need one before a pause press can
    // count. Index 4 is joystick 5, as the names start at 1.
    Poll();
    Controllers().PressPause(4);
    Poll();
    EXPECT_FALSE(Key("joystick 5 button 0"));
}

TEST_F(ControllerTest, TwoControllersShareTheAnyJoystickKeys)
{
    GameControllerState first = Pad(kGameControllerExtended);
    first.buttons[kPadButtonA] = {true, 1.0f};
    GameControllerState second = Pad(kGameControllerExtended);
    Controllers().AddController(first);
    Controllers().AddController(second);
    Poll();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_FALSE(Key("joystick 2 button 14"));
    // The later controller in the list writes the any-joystick key last: it ends released (the
    // first one's press still shows as gone down within the frame).
    const int32_t any = KeyCodeFromName("joystick button 14");
    EXPECT_TRUE(m_Input->GetKeyUp(any));
    EXPECT_FALSE(m_Input->GetKeyUp(KeyCodeFromName("joystick 1 button 14")));
    Controllers().Controller(0)->buttons[kPadButtonA] = {false, 0.0f};
    Controllers().Controller(1)->buttons[kPadButtonA] = {true, 1.0f};
    Poll();
    EXPECT_TRUE(Key("joystick button 14"));
    // No key-up this time: the shared key was already released when the first pad's release
    // arrived, and the second pad then pressed it.
    EXPECT_FALSE(m_Input->GetKeyUp(any));
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick 2 button 14"));
}

TEST_F(ControllerTest, ControllerNames)
{
    Controllers().AddController(Pad(kGameControllerExtended, "Pads Inc", true));
    Controllers().AddController(Pad(kGameControllerBasic, "Remote", false));
    Controllers().AddController(Pad(kGameControllerExtended, "Forwarded Pad", true));
    EXPECT_EQ(GameControllerCount(), 3);
    std::vector<std::string> names;
    GetJoystickNames(names);
    // The third pad has the same profile and wired flag as the first but reads as unknown; it
    // differs just in its vendor name and its place in the list.
    EXPECT_EQ(names, (std::vector<std::string>{"[extended,wired] joystick 1 by Pads Inc", "[basic,wireless] joystick 2 by Remote",
                                               "[extended,unknown] joystick 3 by Forwarded Pad"}));
    char buffer[12];
    GameControllerName(0, buffer, sizeof(buffer));
    // A name that is too long is cut to 11 characters plus the terminator to fit the 12-byte
    // buffer.
    EXPECT_STREQ(buffer, "[extended,w");
    // An index past the last controller yields a fixed word, not an empty buffer.
    GameControllerName(7, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "unknown");
}

TEST_F(ControllerTest, TheTouchStepEndsWithTheControllerPoll)
{
    GameControllerState pad = Pad(kGameControllerBasic);
    pad.buttons[kPadButtonB] = {true, 1.0f};
    Controllers().AddController(pad);
    InitTouches();
    // There is no Poll call here, so the button can be seen only if advancing the touch frame
    // polls the controllers itself.
    AdvanceTouchFrame();
    EXPECT_TRUE(Key("joystick 1 button 13"));
    ShutdownTouches();
}

// One device for the whole program, like Controllers(), so settings a test leaves on it carry over
// to the next.
StandInMotionDevice& Sensors()
{
    static StandInMotionDevice device;
    return device;
}

// Needs no input manager and so builds on the plain test class. The rates, orientation and
// auto-start flag outlive a test, which is why TearDown puts them back.
class MotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMotionSensorDevice(&Sensors());
        Sensors().SetAvailability(true, true, true);
        InitTouches();
    }
    void TearDown() override
    {
        // Stops the sensors while the device is still registered; once the pointer is null, there
        // would be no device left to stop.
        StopMotionSensors();
        SetMotionSensorDevice(nullptr);
        SetMotionContentOrientation(0);
        SetAccelerometerFrequency(60);
        SetGyroscopeAutoStart(false);
        ShutdownTouches();
    }
};

TEST_F(MotionTest, AccelerationIsTurnedToTheContentOrientation)
{
    StartMotionSensors();
    ASSERT_TRUE(Sensors().IsAccelerometerRunning());
    struct Case
    {
        int orientation;
        Vector3f expected;
    };
    // Orientation 1 leaves the sample as it is, 2 negates x and y, 3 gives (-y, x) and 4 gives (y,
    // -x), with z untouched. So (0.1, -0.9) becomes (0.9, 0.1) under 3.
    const Case cases[] = {
        {1, Vector3f(0.1f, -0.9f, 0.0f)},
        {2, Vector3f(-0.1f, 0.9f, 0.0f)},
        {3, Vector3f(0.9f, 0.1f, 0.0f)},
        {4, Vector3f(-0.9f, -0.1f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        SetMotionContentOrientation(c.orientation);
        Sensors().PushAccelerometerSample(0.1, -0.9, 0.0, 3.0);
        EXPECT_EQ(GetAcceleration(), c.expected);
    }
}

TEST_F(MotionTest, AccelerometerFrequencySetsTheInterval)
{
    SetAccelerometerFrequency(60);
    StartMotionSensors();
    // The interval is divided in float and then widened. The exact comparison would fail against
    // 1.0 / 60.0 worked out in double.
    EXPECT_EQ(Sensors().GetAccelerometerInterval(), static_cast<double>(1.0f / 60.0f));
    // A second start does not start the accelerometer again.
    const int starts = Sensors().GetAccelerometerStartCount();
    StartMotionSensors();
    EXPECT_EQ(Sensors().GetAccelerometerStartCount(), starts);
    StopMotionSensors();
    EXPECT_FALSE(Sensors().IsAccelerometerRunning());

    // Frequency 0 turns the accelerometer off: the start call skips it, and a sample pushed
    // afterwards must not reach the reported acceleration.
    SetAccelerometerFrequency(0);
    StartMotionSensors();
    EXPECT_FALSE(Sensors().IsAccelerometerRunning());
    Sensors().PushAccelerometerSample(0.5, 0.5, 0.5, 4.0);
    EXPECT_EQ(GetAcceleration(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(MotionTest, LoadedPlayerSettingsChooseTheAccelerometerRate)
{
    // The class has to be registered before ProduceObject can create the settings by class id.
    EnsureInputClassesRegistered();
    auto* settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->accelerometerFrequency = 30;
    // From here on the rate is read from this object instead of the value kept for the time before
    // loading.
    SetGlobalManager(kPlayerSettingsSlot, settings);
    EXPECT_EQ(GetAccelerometerFrequency(), 30);
    StartMotionSensors();
    EXPECT_EQ(Sensors().GetAccelerometerInterval(), static_cast<double>(1.0f / 30.0f));
    // A start doesn't touch an accelerometer that is already running, so each new rate needs a
    // stop first.
    StopMotionSensors();

    // The setter writes the loaded settings.
    SetAccelerometerFrequency(0);
    EXPECT_EQ(settings->accelerometerFrequency, 0);
    StartMotionSensors();
    EXPECT_FALSE(Sensors().IsAccelerometerRunning());
    StopMotionSensors();

    // Destroying the object also empties its manager slot. The rate falls back to 60, so neither
    // the loaded 30 nor the later 0 leaked into the stored default.
    DestroyObjectNow(settings);
    EXPECT_EQ(GetGlobalManager(kPlayerSettingsSlot), nullptr);
    EXPECT_EQ(GetAccelerometerFrequency(), 60) << "without settings the rate before loading holds";
}

TEST_F(MotionTest, SteadyAccelerationArrivesEveryPoll)
{
    Sensors().SetSteadyAcceleration(0.0, -1.0, 0.0);
    SetMotionContentOrientation(1);
    StartMotionSensors();
    // No sample is pushed by hand; the poll itself has to deliver the steady value.
    PollMotionSensors();
    EXPECT_EQ(GetAcceleration(), Vector3f(0.0f, -1.0f, 0.0f));
    // The device is shared and SetUp doesn't reset this, so a leftover value would reach later
    // tests.
    Sensors().ClearSteadyAcceleration();
}

TEST_F(MotionTest, WithoutReadingsTheMotionStoreGetsRestValues)
{
    // No gyroscope start: the readings are absent.
    SetMotionContentOrientation(2);
    StartMotionSensors();
    PollMotionSensors();
    MotionRecord record = GetMotionData();
    EXPECT_EQ(record.gyroRotationRate.x, 0.0f);
    EXPECT_EQ(record.gravity.y, 0.0f);
    EXPECT_EQ(record.attitude[0], 0.0f);
    EXPECT_EQ(record.attitude[1], 0.0f);
    // Without a reading the attitude is the identity turned by orientation 2, a half turn about z:
    // the sine and cosine of 90 degrees, 1 and 0, in the last two components.
    EXPECT_EQ(record.attitude[2], 1.0f);
    EXPECT_EQ(record.attitude[3], 0.0f);
}

TEST_F(MotionTest, GyroscopeAndDeviceMotionAreAligned)
{
    // Must be set before the start, which decides there whether the gyroscope and device motion
    // run.
    SetGyroscopeAutoStart(true);
    SetGyroscopeUpdateInterval(0.05f);
    Sensors().SetGyroRotationRate(MotionReading{1.0, 2.0, 3.0});
    DeviceMotionReading motion;
    motion.gravity = MotionReading{0.0, -1.0, 0.0};
    motion.userAcceleration = MotionReading{0.5, 0.0, 0.0};
    Sensors().SetDeviceMotion(motion);
    SetMotionContentOrientation(3);
    StartMotionSensors();
    EXPECT_TRUE(Sensors().IsGyroRunning());
    EXPECT_TRUE(Sensors().IsDeviceMotionRunning());
    EXPECT_FLOAT_EQ(Sensors().GetGyroInterval(), 0.05f);
    PollMotionSensors();
    MotionRecord record = GetMotionData();
    // Orientation 3 maps (x, y, z) to (-y, x, z), so (1, 2, 3) reads (-2, 1, 3) and gravity (0,
    // -1, 0) reads (1, 0, 0).
    EXPECT_EQ(record.gyroRotationRate.x, -2.0f);
    EXPECT_EQ(record.gyroRotationRate.y, 1.0f);
    EXPECT_EQ(record.gyroRotationRate.z, 3.0f);
    EXPECT_EQ(record.gravity.x, 1.0f);
    EXPECT_EQ(record.gravity.y, 0.0f);
    EXPECT_EQ(record.userAcceleration.y, 0.5f);
    // The identity attitude turned by the landscape rotation.
    EXPECT_FLOAT_EQ(record.attitude[2], 0.70710677f);
    EXPECT_FLOAT_EQ(record.attitude[3], -0.70710677f);
}

TEST(MotionTriple, ParsesThreeNumbersOnly)
{
    MotionReading reading;
    // Signs and exponents are accepted. The results are compared exactly, so the text must parse
    // to the nearest double.
    EXPECT_TRUE(ParseMotionTriple("0.1,-1,2e-1", reading));
    EXPECT_EQ(reading.x, 0.1);
    EXPECT_EQ(reading.y, -1.0);
    EXPECT_EQ(reading.z, 0.2);
    // Rejects too few or too many numbers, an empty field, a trailing space, another separator,
    // and words, including "nan", which some number parsers accept.
    for (const char* bad : {"", "1,2", "1,2,3,4", "a,b,c", "1,,3", "1,2,3 ", "nan,0,0", "1;2;3"})
        EXPECT_FALSE(ParseMotionTriple(bad, reading)) << bad;
}
}
