// Input and location-service bindings called through the binding table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/Shell/LocationService.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"

namespace
{
namespace ib = input_bindings;
using AE = System::ArgumentException;

// Calls the input and location bindings through functions looked up by their script signatures and
// compares what they return with state set directly on the native side. Input tests share a
// fixture that puts a new InputManager in the global manager slot, where the bindings find it, so
// a test changes that manager and reads the change back through a binding. Location tests have no
// object of their own and work on process-wide service state, which is reset before and after each
// test. Bad key codes, button indices, key names and touch indices must raise an ArgumentException
// with a fixed message, while unknown axis and button names just read as nothing.
class InputBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        m_Input = static_cast<InputManager*>(ProduceObject(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The bindings take no manager argument, so the slot has to be filled before a test calls
        // one.
        SetGlobalManager(kInputManagerSlot, m_Input);
    }
    void TearDown() override
    {
        // The slot is emptied first, so it never points at a destroyed manager.
        SetGlobalManager(kInputManagerSlot, nullptr);
        DestroyObjectNow(m_Input);
    }

    InputManager* m_Input = nullptr;
};

TEST_F(InputBindings, KeyCodesAndMouseButtonsAreCheckedBeforeTheyAreRead)
{
    // The enum parameter is a plain integer on the native side, which lets the test pass codes
    // that lie outside the enum.
    auto getKey = ResolvedBinding<ib::InputKeyByCode>("QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)");
    auto getKeyDown = ResolvedBinding<ib::InputKeyByCode>("QuarnEngine.Input::GetKeyDownInt(QuarnEngine.KeyCode)");
    auto getKeyUp = ResolvedBinding<ib::InputKeyByCode>("QuarnEngine.Input::GetKeyUpInt(QuarnEngine.KeyCode)");
    auto getKeyByName = ResolvedBinding<ib::InputKeyByName>("QuarnEngine.Input::GetKeyString(System.String)");
    auto mouse = ResolvedBinding<ib::InputMouseButton>("QuarnEngine.Input::GetMouseButton(System.Int32)");
    auto mouseDown = ResolvedBinding<ib::InputMouseButton>("QuarnEngine.Input::GetMouseButtonDown(System.Int32)");
    auto anyKey = ResolvedBinding<ib::InputGetBool>("QuarnEngine.Input::get_anyKey()");

    EXPECT_FALSE(anyKey());
    // One recorded press shows up both as held and as pressed; no release is recorded, so
    // GetKeyUpInt stays false.
    m_Input->SetKeyState(97, true); // "a"
    // Mouse buttons share the key state: code 329 reads back as button 6, the highest index
    // accepted here, since 7 raises below.
    m_Input->SetKeyState(329, true); // mouse button 6
    EXPECT_TRUE(getKey(97));
    EXPECT_TRUE(getKeyDown(97));
    EXPECT_FALSE(getKeyUp(97));
    EXPECT_TRUE(getKeyByName("a"));
    EXPECT_TRUE(mouse(6));
    EXPECT_TRUE(mouseDown(6));
    EXPECT_FALSE(mouse(0));
    EXPECT_TRUE(anyKey());
    EXPECT_FALSE(getKey(0)) << "code 0 is no key, not an error";

    // Codes below and above the accepted range raise. The number is passed along as text so that a
    // failure names the code that caused it.
    for (int32_t code : {570, -1, 100000})
        ExpectThrowsWithMessage<AE>([&] { getKey(code); }, "Invalid KeyCode enum.", std::to_string(code).c_str());
    for (int32_t button : {7, -1})
        ExpectThrowsWithMessage<AE>([&] { mouse(button); }, "Invalid mouse button index.", std::to_string(button).c_str());
    // An unknown key name raises, unlike an unknown axis or button name, which reads as zero or
    // false.
    ExpectThrowsWithMessage<AE>([&] { getKeyByName("no such key"); }, "Input Key named: no such key is unknown", "unknown name");
}

TEST_F(InputBindings, AxesOfOneNameGiveTheLargestMagnitudeAndUnknownNamesReadNothing)
{
    auto getAxis = ResolvedBinding<ib::InputAxisByName>("QuarnEngine.Input::GetAxis(System.String)");
    auto getButton = ResolvedBinding<ib::InputButtonByName>("QuarnEngine.Input::GetButton(System.String)");
    // Both axes carry the same name, and adding the second does not replace the first. GetAxis
    // compares 0.3 with 0.8 by magnitude but returns the winning value with its sign, so the
    // answer is -0.8.
    InputAxis first("Steer");
    first.value = 0.3f;
    InputAxis second("Steer");
    second.value = -0.8f;
    // Only the second axis has a key set here, so GetButton has to look past the first axis of
    // that name to see key 98.
    second.positiveKey = 98;
    m_Input->AddAxis(first);
    m_Input->AddAxis(second);

    EXPECT_EQ(getAxis("Steer"), -0.8f);
    EXPECT_EQ(getAxis("Nothing"), 0.0f);
    // The axis value of -0.8 does not count as a press; the button follows the key state alone.
    EXPECT_FALSE(getButton("Steer"));
    m_Input->SetKeyState(98, true);
    EXPECT_TRUE(getButton("Steer"));
    EXPECT_FALSE(getButton("Nothing"));
}

TEST_F(InputBindings, TouchIndexOutsideTheFrameRaisesAndMouseStateCrossesAsVectors)
{
    auto getTouch = ResolvedBinding<ib::InputGetTouch>("QuarnEngine.Input::GetTouch(System.Int32)");
    auto touchCount = ResolvedBinding<ib::InputGetInt>("QuarnEngine.Input::get_touchCount()");
    auto mousePosition = ResolvedBinding<ib::InputGetVector3>("QuarnEngine.Input::INTERNAL_get_mousePosition(QuarnEngine.Vector3&)");
    // The index equal to the count is the first one past the end. Reading the count instead of
    // assuming it keeps the check right for whatever number of touches the manager reports.
    const int32_t count = touchCount();
    for (int32_t index : {count, -1})
        ExpectThrowsWithMessage<AE>([&] { getTouch(index); }, "Index out of bounds.", std::to_string(index).c_str());

    m_Input->SetMousePosition(Vector2f(12.0f, 34.0f));
    // Starts at nines so that the zero in z can only come from the binding, which fills it in
    // because the mouse position has two components.
    Vector3f position(9.0f, 9.0f, 9.0f);
    mousePosition(&position);
    EXPECT_EQ(position.x, 12.0f);
    EXPECT_EQ(position.y, 34.0f);
    EXPECT_EQ(position.z, 0.0f);
}

// The service state is global, so it is reset on both sides of a test: before, to start from a
// known status, and after, to leave nothing behind for other tests.
class LocationBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureBindingsTestEnvironment();
        ResetLocationService();
    }
    void TearDown() override { ResetLocationService(); }
};

TEST_F(LocationBindings, StopEndsTheUpdatesOnlyOnceAFixArrived)
{
    auto start = ResolvedBinding<ib::LocationStart>("QuarnEngine.LocationService::Start(System.Single,System.Single)");
    auto stop = ResolvedBinding<ib::LocationStop>("QuarnEngine.LocationService::Stop()");
    auto status = ResolvedBinding<ib::LocationGetStatus>("QuarnEngine.LocationService::get_status()");

    // The first argument becomes the desired accuracy and the second the distance filter; the
    // status waits at initializing until a position arrives.
    start(10.0f, 5.0f);
    EXPECT_EQ(status(), kLocationServiceInitializing);
    EXPECT_EQ(GetLocationDesiredAccuracy(), 10.0f);
    EXPECT_EQ(GetLocationDistanceFilter(), 5.0f);
    stop();
    EXPECT_EQ(status(), kLocationServiceInitializing) << "a stop before the first fix does nothing";
    EXPECT_TRUE(AreLocationUpdatesRunning());

    start(10.0f, 5.0f);
    // This first position is what moves the status from initializing to running, and from then on
    // a stop takes effect.
    LocationServiceDidUpdate(1.5e9, 51.5f, -0.1f, 20.0f, 5.0f, 3.0f);
    EXPECT_EQ(status(), kLocationServiceRunning);
    start(1.0f, 1.0f); // already running: nothing changes
    // A start while running still stores the new accuracy and leaves the status alone.
    EXPECT_EQ(GetLocationDesiredAccuracy(), 1.0f);
    EXPECT_EQ(status(), kLocationServiceRunning);
    stop();
    EXPECT_EQ(status(), kLocationServiceStopped);
    EXPECT_FALSE(AreLocationUpdatesRunning());

    // A stopped service can be started again; a failure reported before any position ends in the
    // failed status.
    start(10.0f, 5.0f);
    LocationServiceDidFail();
    EXPECT_EQ(status(), kLocationServiceFailed);
}

// Kept outside the fixture because the print hook is a plain function pointer and carries no
// context to reach a test object.
std::vector<std::string> g_LocationPrinted;
int CaptureLocationPrint(int, const char* format, va_list args)
{
    // Formatted at once, since the argument list is valid only during the call.
    g_LocationPrinted.push_back(FormatToStringV(format, args));
    return 0;
}

TEST_F(LocationBindings, LastDataWhileNotRunningPrintsTheNoticeAndStillGivesTheRecord)
{
    auto lastData = ResolvedBinding<ib::LocationGetLastData>("QuarnEngine.LocationService::get_lastData()");
    // Stores a record without delivering an update, so there is data to return while the service
    // is not running.
    SetLocationData(100.0, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f);
    g_LocationPrinted.clear();
    SetPrintHook(&CaptureLocationPrint);
    const LocationRecord stopped = lastData();
    // An update alone makes the service running, even with no start before it, so the second read
    // prints nothing.
    LocationServiceDidUpdate(200.0, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f);
    const LocationRecord running = lastData();
    // The hook is removed before the checks so that later output does not land in the list.
    SetPrintHook(nullptr);

    EXPECT_EQ(stopped.timestamp, 100.0);
    EXPECT_EQ(stopped.latitude, 1.0f);
    EXPECT_EQ(stopped.verticalAccuracy, 5.0f);
    EXPECT_EQ(running.longitude, 7.0f);
    // Two reads but one line: only the read made while the service was not running prints the
    // notice.
    EXPECT_EQ(g_LocationPrinted,
              std::vector<std::string>{
                  "Location service updates are not enabled. Check LocationService.status before querying last location.\n"});
}
} // namespace
