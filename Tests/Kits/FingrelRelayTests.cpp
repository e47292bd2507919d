// The raw touch and mouse relay and the debug text overlay on the headless player, over real frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Fingrel/DebugTextOverlay.h"
#include "Scripts/Kits/Fingrel/TouchRelay.h"
#include "Tests/Harness/SceneHarness.h"
#include "FingrelTestSupport.h"

namespace fingreltest
{
namespace
{
using Fingrel::DebugTextOverlay;
using QuarnEngine::Vector2;

// Names() is given this list as its filter, so other events in the journal, such as
// TouchDownDetail, never show up in what Frame() returns and have to be asked for by name.
const std::vector<std::string> kRawEvents = {"TouchDown", "TouchUp", "TouchHeld", "MouseLeftDown", "MouseLeftUp", "MouseLeftHeld",
                                             "MouseRightDown", "MouseRightUp", "MouseRightHeld"};

class RelayTest : public GestureSceneTest
{
protected:
    // The base scene has to exist before the relay is added to it. The extra frame runs with the
    // relay in place before a test scripts its first input.
    void SetUp() override
    {
        GestureSceneTest::SetUp();
        Add<Fingrel::TouchRelay>("Relay");
        harness.StepFrame();
    }
    // The raw events of one stepped frame.
    std::vector<std::string> Frame()
    {
        // Clearing before the step limits the journal to this one frame, so after Frame() returns,
        // Notes()[0] is that frame's first note and its position can be checked.
        journal.Clear();
        harness.StepFrame();
        return journal.Names(kRawEvents);
    }
    GestureJournal journal{harness};
};

TEST_F(RelayTest, TouchesAreRelayedByPhaseAndACanceledTouchIsHeld)
{
    Down(1, 100.0f, 50.0f);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"TouchDown"}));
    EXPECT_EQ(journal.Notes()[0].position, Vector2(100.0f, 50.0f));
    EXPECT_EQ(journal.Of("TouchDownDetail").size(), 1u);
    // No input was scripted since the last frame: a resting finger is still reported as held.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"TouchHeld"}));
    Move(1, 120.0f, 50.0f);
    Down(2, 300.0f, 60.0f);
    // A moved finger counts as held too; there is no separate event for movement. Finger 1 is
    // reported before finger 2.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"TouchHeld", "TouchDown"}));
    harness.TouchCancel(2);
    Up(1, 120.0f, 50.0f);
    const std::vector<std::string> last = Frame();
    // The order follows the fingers, not the script: finger 2 was canceled first, yet finger 1's
    // TouchUp comes first.
    EXPECT_EQ(last, (std::vector<std::string>{"TouchUp", "TouchHeld"}));
    // A frame with touches relays no mouse report, even when a button changes in it.
    EXPECT_EQ(journal.Names({"MouseLeftDown", "MouseLeftUp", "MouseLeftHeld"}).size(), 0u);
}

TEST_F(RelayTest, TheLeftAndRightButtonsAreRelayedOnceAFrameWithoutTouches)
{
    EXPECT_EQ(Frame(), std::vector<std::string>{});
    MouseAt(10.0f, 20.0f);
    MouseButton(0, true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"MouseLeftDown"}));
    EXPECT_EQ(journal.Notes()[0].position, Vector2(10.0f, 20.0f));
    MouseAt(30.0f, 40.0f);
    MouseButton(1, true);
    // Button 2 is pressed, held and released alongside the others, and the exact lists below show
    // that it raises nothing. MouseRightDown comes from button 1.
    MouseButton(2, true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"MouseLeftHeld", "MouseRightDown"}));
    EXPECT_EQ(journal.Notes()[0].position, Vector2(30.0f, 40.0f));
    MouseButton(0, false);
    MouseButton(2, false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"MouseLeftUp", "MouseRightHeld"}));
    MouseButton(1, false);
    // The left button, released a frame earlier, adds nothing here: a release is reported in one
    // frame only.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"MouseRightUp"}));
    EXPECT_EQ(Frame(), std::vector<std::string>{});
}

using OverlayTest = GestureSceneTest;

TEST_F(OverlayTest, TheFirstLogBuildsOneHolderWithTwoLines)
{
    // ShowMessage does not build the overlay and throws while there is none. Log builds it, so a
    // Log has to come first.
    EXPECT_THROW(DebugTextOverlay::ShowMessage("too early"), System::NullReferenceException);
    DebugTextOverlay::Log("one");
    ASSERT_TRUE(DebugTextOverlay::instance);
    const Ref<QuarnEngine::GameObject> holder = DebugTextOverlay::instance->holder;
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->get_name(), DebugTextOverlay::kHolderName);
    EXPECT_EQ(holder->get_transform()->get_childCount(), 2);
    EXPECT_EQ(DebugTextOverlay::instance->logText->get_text(), std::string("one") + DebugTextOverlay::kLogSeparator);
    DebugTextOverlay::Log("two");
    EXPECT_EQ(holder->get_transform()->get_childCount(), 2);
    // Counting by name over the scene's objects would reveal a second holder that the static
    // instance does not point to.
    int holders = 0;
    const auto objects = QuarnEngine::Object::FindObjectsOfType<QuarnEngine::GameObject>();
    for (const Ref<QuarnEngine::GameObject>& object : *objects)
        holders += object->get_name() == DebugTextOverlay::kHolderName ? 1 : 0;
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(holder->GetComponent<DebugTextOverlay>().Get(), DebugTextOverlay::instance.Get());
}

// Appends at 0, 1 and 2.5 s keep all three until 3 quiet seconds after the last; the message line is
// replaced and emptied 2 s after its last message.
TEST_F(OverlayTest, LinesEmptyAfterTheirQuietTime)
{
    // All times below are offsets from the clock read after this frame.
    harness.StepFrame();
    const double start = harness.GetClock();
    const std::string separator = DebugTextOverlay::kLogSeparator;
    DebugTextOverlay::Log("a");
    DebugTextOverlay::ShowMessage("first");
    RunUntil(start + 1.0);
    DebugTextOverlay::Log("b");
    RunUntil(start + 1.5);
    DebugTextOverlay::ShowMessage("second");
    RunUntil(start + 2.5);
    DebugTextOverlay::Log("c");
    const Ref<DebugTextOverlay> overlay = DebugTextOverlay::instance;
    // The first message's two seconds ran out at 2.0, so its deadline no longer counts once it is
    // replaced.
    EXPECT_EQ(overlay->messageText->get_text(), "second");
    // The second message came at 1.5 and is due to empty at 3.5; the checks at 3.4 and 3.6 bracket
    // that moment.
    RunUntil(start + 3.4);
    EXPECT_EQ(overlay->messageText->get_text(), "second");
    RunUntil(start + 3.6);
    EXPECT_EQ(overlay->messageText->get_text(), "");
    EXPECT_FALSE(overlay->messageClearing);
    // The last append at 2.5 moves the deadline to 5.5. Counted from its own append, "a" would
    // have gone at 3.0 and "b" at 4.0, but the gaps of 1 and 1.5 seconds are shorter than the
    // quiet time.
    RunUntil(start + 5.4);
    EXPECT_EQ(overlay->logText->get_text(), "a" + separator + "b" + separator + "c" + separator);
    RunUntil(start + 5.6);
    EXPECT_EQ(overlay->logText->get_text(), "");
    EXPECT_FALSE(overlay->logClearing);
    // A destroyed overlay is built again by the next log.
    QuarnEngine::Object::DestroyImmediate(overlay->holder);
    // DestroyImmediate takes effect within the call, so the static flag is already reset without
    // stepping a frame, and that lets the next Log build a new overlay.
    EXPECT_FALSE(DebugTextOverlay::initialised);
    DebugTextOverlay::Log("again");
    EXPECT_NE(DebugTextOverlay::instance.Get(), overlay.Get());
}
} // namespace
} // namespace fingreltest
