/*
 * Checks the input manager from raw key, mouse and joystick state through to the values that
 * scripts read, then its stored form. The axis tests feed state in, call Update to turn it into
 * axis values, read them, and call ClearFrameInput to end what lasts one frame. Key and button
 * queries answer straight from the key state, so those tests need no Update. The fixture gives a
 * test a new manager with the default axis list, and tests that need other axes replace that list.
 * Keys are mostly given by name, so a broken name table makes many of these tests fail at once.
 */
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputScriptChecks.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
TEST(KeyNames, EveryNamedCodeMapsBothWays)
{
    struct Row
    {
        int32_t code;
        const char* name;
    };
    // The rows sit mostly at the edges of runs of names, where an off-by-one shows: 122 is "z" but
    // 123 has no name, and 569 is the last joystick button while 570 and -1 must give an empty
    // name rather than read outside the table.
    const Row rows[] = {
        {0, ""},           {8, "backspace"},   {13, "return"},     {32, "space"},         {33, "!"},
        {34, "\""},        {37, ""},           {38, "&"},          {48, "0"},             {64, "@"},
        {65, ""},          {90, ""},           {91, "["},          {92, "\\"},            {97, "a"},
        {122, "z"},        {123, ""},          {127, "delete"},    {159, ""},             {160, "world 0"},
        {255, "world 95"}, {256, "[0]"},       {266, "[.]"},       {270, "[+]"},          {271, "enter"},
        {272, "equals"},   {273, "up"},        {276, "left"},      {281, "page down"},    {282, "f1"},
        {296, "f15"},      {297, ""},          {299, ""},          {300, "numlock"},      {304, "left shift"},
        {313, "alt gr"},   {322, "undo"},      {323, "mouse 0"},   {329, "mouse 6"},      {330, "joystick button 0"},
        {349, "joystick button 19"},           {350, "joystick 1 button 0"},              {369, "joystick 1 button 19"},
        {370, "joystick 2 button 0"},          {569, "joystick 11 button 19"},            {570, ""},
        {-1, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(KeyNameFromCode(row.code), row.name);
        // Many codes share the empty name, so it cannot lead back to one code and the reverse
        // check is left out.
        if (*row.name != '\0')
        {
            EXPECT_EQ(KeyCodeFromName(row.name), row.code);
        }
    }

    // The whole table: every name leads back to its code, and no two codes share a name.
    std::set<std::string> names;
    int named = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string& name = KeyNameFromCode(code);
        if (name.empty())
            continue;
        ++named;
        EXPECT_EQ(KeyCodeFromName(name), code) << name;
        // insert reports false in second when the name is already in the set, which catches two
        // codes with one name.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // The terms count runs of neighbouring named codes and add up to 478. The last one is 11
    // joysticks with 20 buttons, codes 350 to 569, and the 20 before it is "joystick button 0" to
    // "joystick button 19". A key added to the table must be added here too.
    EXPECT_EQ(named, 7 + 31 + 32 + 1 + 96 + 10 + 7 + 9 + 15 + 23 + 7 + 20 + 220);

    // Near misses must not match: lookup is case sensitive ("A", "Space"), and numbers just past
    // the last mouse button, joystick or joystick button are unknown. Code 0 is the answer for no
    // such key.
    for (const char* unknown : {"", "%", "A", "mouse 7", "joystick 12 button 0", "joystick button 20", "Space"})
        EXPECT_EQ(KeyCodeFromName(unknown), 0) << unknown;
}

// Adds key presses by name and a frame step that keeps the "Horizontal" values, for tests that
// follow an axis over several frames.
class InputManagerTest : public ManagersTest
{
protected:
    // SetKeyState takes effect at once, unlike KeyChanged, which may hold a change back for a
    // later frame. A misspelt name gives code 0, which never reads as pressed, so a typo here
    // shows up only as a key that does nothing.
    void Press(const char* key) { m_Input->SetKeyState(KeyCodeFromName(key), true); }
    void Release(const char* key) { m_Input->SetKeyState(KeyCodeFromName(key), false); }
    // One frame: axes move by dt, then what lasts a frame ends.
    void Frame(float dt)
    {
        m_Input->Update(dt);
        // Both values are taken after Update and before ClearFrameInput, the point in a frame at
        // which a script would read them.
        lastAxis = m_Input->GetAxis("Horizontal");
        lastRaw = m_Input->GetAxisRaw("Horizontal");
        m_Input->ClearFrameInput();
    }
    float lastAxis = 0.0f;
    float lastRaw = 0.0f;
};

// Compares the defaults by position, because names repeat: "Horizontal" is both a key axis at
// index 0 and a joystick axis at index 9.
TEST_F(InputManagerTest, DefaultAxesInListOrder)
{
    struct Row
    {
        const char* name;
        // 0 is moved by keys, 1 by the mouse and 2 by a joystick.
        int32_t type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        float gravity, dead, sensitivity;
        bool snap, invert;
        // Picks the component for mouse and joystick axes: for the mouse 0 is X, 1 is Y and 2 is
        // the scroll wheel. Key axes leave it at 0.
        int32_t axis;
    };
    const Row rows[] = {
        {"Horizontal", 0, "right", "left", "d", 3, 0.001f, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", 3, 0.001f, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "left shift", "", "mouse 2", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", 0, 0, 0.1f, false, false, 0},
        {"Mouse Y", 1, "", "", "", 0, 0, 0.1f, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", 0, 0, 0.1f, false, false, 2},
        {"Horizontal", 2, "", "", "", 0, 0.19f, 1, false, false, 0},
        {"Vertical", 2, "", "", "", 0, 0.19f, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", 1000, 0.001f, 1000, false, false, 0},
        {"Submit", 0, "return", "", "joystick button 0", 1000, 0.001f, 1000, false, false, 0},
        {"Submit", 0, "enter", "", "space", 1000, 0.001f, 1000, false, false, 0},
        {"Cancel", 0, "escape", "", "joystick button 1", 1000, 0.001f, 1000, false, false, 0},
    };
    const std::vector<InputAxis>& axes = m_Input->GetAxes();
    // Must stop the test on a mismatch, since the loop below uses the index of an axis to read
    // rows.
    ASSERT_EQ(axes.size(), std::size(rows));
    for (size_t i = 0; i < axes.size(); ++i)
    {
        SCOPED_TRACE(i);
        const InputAxis& a = axes[i];
        EXPECT_EQ(a.GetName(), rows[i].name);
        EXPECT_EQ(a.type, rows[i].type);
        EXPECT_EQ(a.positiveKey, KeyCodeFromName(rows[i].positive));
        EXPECT_EQ(a.negativeKey, KeyCodeFromName(rows[i].negative));
        EXPECT_EQ(a.altPositiveKey, KeyCodeFromName(rows[i].altPositive));
        // Just the first two axes have an alternative negative key, "a" for "Horizontal" and "s"
        // for "Vertical", so it is worked out here instead of taking a column.
        EXPECT_EQ(a.altNegativeKey, i < 2 ? KeyCodeFromName(i == 0 ? "a" : "s") : 0);
        EXPECT_EQ(a.gravity, rows[i].gravity);
        EXPECT_EQ(a.dead, rows[i].dead);
        EXPECT_EQ(a.sensitivity, rows[i].sensitivity);
        EXPECT_EQ(a.snap, rows[i].snap);
        EXPECT_EQ(a.invert, rows[i].invert);
        EXPECT_EQ(a.axis, rows[i].axis);
        // Joystick number 0 means any joystick: the axis reads row 0, which Update merges from the
        // others.
        EXPECT_EQ(a.joyNum, 0);
    }
}

TEST_F(InputManagerTest, JoystickAxesGoThroughTheDeadZone)
{
    struct Case
    {
        float joystick;
        float horizontal;
    };
    // Inside the dead zone of 0.19 the result is 0, the edge included. Outside it the rest is
    // stretched to the full range and keeps its sign: 0.595 gives (0.595 - 0.19) / 0.81 = 0.5.
    // Input beyond 1 in either direction is clamped, so -7 gives -1. The expected values are
    // written as the same float arithmetic, so they can be compared exactly.
    const Case cases[] = {
        {0.1f, 0.0f},   {-0.1f, 0.0f},  {0.595f, (0.595f - 0.19f) / (1.0f - 0.19f)}, {-0.595f, -((0.595f - 0.19f) / (1.0f - 0.19f))},
        {1.5f, 1.0f},   {-7.0f, -1.0f}, {0.19f, 0.0f},  {1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.joystick);
        m_Input->ResetInputAxes();
        m_Input->SetJoystickAxis(3, 0, c.joystick);
        m_Input->SetJoystickAxis(3, 1, c.joystick);
        m_Input->Update(0.02f);
        // One Update is enough: a joystick axis takes its value directly and does not climb over
        // time as a key axis does.
        EXPECT_EQ(m_Input->GetAxis("Horizontal"), c.horizontal);
        // The default joystick "Vertical" is inverted.
        EXPECT_EQ(m_Input->GetAxis("Vertical"), -c.horizontal);
        EXPECT_EQ(m_Input->GetAxisRaw("Vertical"), -c.horizontal);
    }
    // Needed because the last case left joystick 3 at 1.0. The merge takes the larger magnitude,
    // so that value would hide the 0.595 of joystick 1.
    m_Input->ResetInputAxes();
    m_Input->SetJoystickAxis(1, 0, 0.595f);
    m_Input->Update(0.02f);
    // The plain literal 0.5 may differ from the computed float in the last bits, hence the
    // tolerance.
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.5f, 1e-7f);
}

TEST_F(InputManagerTest, JoystickRowsMergeIntoAnyJoystickByMagnitude)
{
    // Joysticks 2 and 4 tie in magnitude on axis 5, and the lower numbered one must win, giving
    // -0.5. On axis 6 the -0.75 beats 0.25 and keeps its sign.
    m_Input->SetJoystickAxis(2, 5, -0.5f);
    m_Input->SetJoystickAxis(4, 5, 0.5f);
    m_Input->SetJoystickAxis(3, 6, 0.25f);
    m_Input->SetJoystickAxis(11, 6, -0.75f);
    m_Input->SetJoystickAxis(0, 7, 9.0f); // row 0 is rebuilt every frame
    m_Input->Update(0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 5), -0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 6), -0.75f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 7), 0.0f);

    // Out of range sets are ignored and read 0.
    for (auto [joystick, axis] : {std::pair{12, 0}, std::pair{-1, 0}, std::pair{1, 20}, std::pair{1, -1}})
    {
        m_Input->SetJoystickAxis(joystick, axis, 1.0f);
        EXPECT_EQ(m_Input->GetJoystickAxis(joystick, axis), 0.0f);
    }
}

TEST_F(InputManagerTest, TwoDirectionKeysRiseFallAndSnap)
{
    // With the default sensitivity and gravity of 3, a frame of 0.05 moves the axis by 0.15.
    const float dt = 0.05f;
    Press("right");
    float expected = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        Frame(dt);
        // The value climbs 0.15, 0.30, 0.45, 0.60, while the raw value is 1 from the first frame
        // on.
        expected = std::min(expected + dt * 3.0f, 1.0f);
        EXPECT_FLOAT_EQ(lastAxis, expected);
        EXPECT_EQ(lastRaw, 1.0f);
    }
    // Four more frames pass 0.75 and 0.90 and would then overshoot, so this checks that the value
    // stops at exactly 1.
    for (int i = 0; i < 4; ++i)
        Frame(dt);
    EXPECT_EQ(lastAxis, 1.0f);

    Release("right");
    Frame(dt);
    // With no key held, gravity pulls the value back towards 0 by 0.15, to 0.85. The raw value
    // drops to 0 at once.
    EXPECT_FLOAT_EQ(lastAxis, 1.0f - dt * 3.0f);
    EXPECT_EQ(lastRaw, 0.0f);

    // Both directions freeze the value with a raw value of 0.
    Press("d");
    // "d" is the alternative positive key and "left" the negative one, so the two directions are
    // held through different key slots of the axis.
    Press("left");
    // Read before the frame runs, to have the value the axis must keep. Key changes alone do not
    // move it, since only Update does.
    const float frozen = m_Input->GetAxis("Horizontal");
    Frame(dt);
    EXPECT_EQ(lastAxis, frozen);
    EXPECT_EQ(lastRaw, 0.0f);

    // Left alone while the value is positive snaps to 0 first.
    Release("d");
    Frame(dt);
    // The snap takes the whole frame: the value goes from 0.85 to 0 and the move to -0.15 comes in
    // the next one. The raw value does not wait and is already -1.
    EXPECT_EQ(lastAxis, 0.0f);
    EXPECT_EQ(lastRaw, -1.0f);
    Frame(dt);
    EXPECT_FLOAT_EQ(lastAxis, -dt * 3.0f);
}

TEST_F(InputManagerTest, KeyStatesAndButtonsFollowTheFrame)
{
    const int32_t space = KeyCodeFromName("space");
    m_Input->SetKeyState(space, true);
    // A repeated press, such as a key repeat, must leave the key down and held.
    m_Input->SetKeyState(space, true);
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_TRUE(m_Input->AnyKeyDown());
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    // "Submit" is the name of two axes, and space is the alternative key of the second. One
    // matching axis is enough for the button to count.
    EXPECT_TRUE(m_Input->GetButton("Submit"));
    m_Input->ClearFrameInput();
    EXPECT_FALSE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKey(space));
    EXPECT_TRUE(m_Input->AnyKey());
    EXPECT_FALSE(m_Input->AnyKeyDown());

    m_Input->SetKeyState(space, false);
    // A release shows as up until the frame ends, while GetKey turns false right away.
    EXPECT_TRUE(m_Input->GetKeyUp(space));
    EXPECT_TRUE(m_Input->GetButtonUp("Jump"));
    EXPECT_FALSE(m_Input->GetKey(space));
    m_Input->ClearFrameInput();
    EXPECT_FALSE(m_Input->GetKeyUp(space));
    EXPECT_FALSE(m_Input->AnyKey());

    // A key pressed and released within one frame still moves the button axis for that frame.
    m_Input->SetKeyState(space, true);
    m_Input->SetKeyState(space, false);
    m_Input->Update(0.01f);
    // The key counts as pressed for the frame although it is already up again. The "Jump"
    // sensitivity of 1000 times 0.01 is 10, clamped to 1, so one short frame takes the axis all
    // the way.
    EXPECT_EQ(m_Input->GetAxis("Jump"), 1.0f);
    EXPECT_TRUE(m_Input->GetButton("Jump"));

    // Names no axis has are not errors.
    EXPECT_EQ(m_Input->GetAxis("Nothing"), 0.0f);
    EXPECT_FALSE(m_Input->GetButton("Nothing"));
    // Key 0 and codes out of range never count.
    for (int32_t code : {0, -5, 570, 100000})
    {
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code));
    }
}

// Keys as the keyboard sends them between frames: each press is down in a frame of its own, however
// close together the presses come, and a key's changes keep their order.
TEST_F(InputManagerTest, EveryKeyboardPressIsDownInAFrameOfItsOwn)
{
    const int32_t right = KeyCodeFromName("right"), left = KeyCodeFromName("left");
    struct Change
    {
        int32_t code;
        bool pressed;
    };
    // Walks through how waiting changes are let in. In the second case the first press and release
    // fill frame 0, the second pair waits and fills frame 1, and frame 2 is empty. Waiting is per
    // key, so "left" goes through in frame 0 while a press of "right" still waits. A held key that
    // is released and pressed again needs no wait, as it had no press in this frame yet.
    const struct
    {
        const char* what;
        bool heldBefore; // right held since an earlier frame
        std::vector<Change> changes;
        // Per frame: right down, right held or down (GetKey), left down.
        std::vector<std::vector<bool>> frames;
    } cases[] = {
        {"one press", false, {{right, true}, {right, false}}, {{true, true, false}, {false, false, false}}},
        {"two presses before one frame", false, {{right, true}, {right, false}, {right, true}, {right, false}},
         {{true, true, false}, {true, true, false}, {false, false, false}}},
        {"three presses, the last one held", false, {{right, true}, {right, false}, {right, true}, {right, false}, {right, true}},
         {{true, true, false}, {true, true, false}, {true, true, false}, {false, true, false}}},
        {"another key is not held back", false, {{right, true}, {right, false}, {right, true}, {left, true}, {left, false}},
         {{true, true, true}, {true, true, false}, {false, true, false}}},
        {"a held key released and pressed again", true, {{right, false}, {right, true}}, {{true, true, false}, {false, true, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Some cases end with "right" still held, which would spoil the next one.
        m_Input->ResetInputAxes();
        if (c.heldBefore)
        {
            m_Input->KeyChanged(right, true);
            // Ends the down state but not the hold, so the case starts with a key that is held and
            // was not pressed in this frame.
            m_Input->ClearFrameInput();
        }
        for (const Change& change : c.changes)
            m_Input->KeyChanged(change.code, change.pressed);
        for (size_t frame = 0; frame < c.frames.size(); ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(m_Input->GetKeyDown(right), c.frames[frame][0]);
            EXPECT_EQ(m_Input->GetKey(right), c.frames[frame][1]);
            EXPECT_EQ(m_Input->GetKeyDown(left), c.frames[frame][2]);
            // Ending the frame also lets in the changes that waited, so it must come after the
            // checks for this frame.
            m_Input->ClearFrameInput();
        }
    }

    // A reset drops what still waits.
    m_Input->ResetInputAxes();
    for (bool pressed : {true, false, true})
        m_Input->KeyChanged(right, pressed);
    m_Input->ResetInputAxes();
    // The third change, a press, was waiting for the next frame. Had the reset kept it, this call
    // would apply it and the key would read as held.
    m_Input->ClearFrameInput();
    EXPECT_FALSE(m_Input->GetKey(right));
    // Codes out of range are ignored, as by SetKeyState.
    m_Input->KeyChanged(0, true);
    m_Input->KeyChanged(570, true);
    EXPECT_FALSE(m_Input->AnyKey());
}

TEST_F(InputManagerTest, SameNamedAxesAnswerWithTheLargerMagnitude)
{
    // A reference to the manager's own list, so the changes below take effect in the manager
    // directly.
    std::vector<InputAxis>& axes = m_Input->GetAxes();
    axes.clear();
    for (float value : {0.25f, -0.5f, 0.5f})
    {
        InputAxis axis("Twin");
        axis.type = 7; // a type that never moves
        axis.value = value;
        axes.push_back(axis);
    }
    // 0.25 loses on magnitude. -0.5 and 0.5 tie, and the earlier axis in the list wins.
    EXPECT_EQ(m_Input->GetAxis("Twin"), -0.5f);
    EXPECT_EQ(m_Input->GetAxisRaw("Twin"), -0.5f);
    EXPECT_TRUE(m_Input->HasAxis("Twin"));
    // Axis names are case sensitive, like key names.
    EXPECT_FALSE(m_Input->HasAxis("twin"));
}

TEST_F(InputManagerTest, MouseAxesReadTheMovement)
{
    m_Input->SetMouseDelta(Vector2f(10.0f, -4.0f));
    m_Input->SetScrollDelta(Vector2f(2.0f, 3.0f));
    m_Input->Update(0.02f);
    // Movement is scaled by the sensitivity of 0.1 and not by the frame time: 10 becomes 1, and -4
    // becomes -0.4. The scroll wheel axis uses the vertical scroll, so 3 becomes 0.3.
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse ScrollWheel"), 0.3f);
    // Component 3 is the horizontal scroll, which none of the default axes reads.
    EXPECT_EQ(m_Input->GetMouseMovementComponent(3), 2.0f);
    // Clears the movement, but the axis keeps its value until the next Update, hence the second
    // call before the check.
    m_Input->ClearFrameInput();
    m_Input->Update(0.02f);
    EXPECT_EQ(m_Input->GetAxis("Mouse X"), 0.0f);
}

// The script functions take no manager and work on the one in the global slot, where the fixture
// put m_Input.
TEST_F(InputManagerTest, ScriptKeyChecksRaiseArgumentErrors)
{
    m_Input->SetKeyState(KeyCodeFromName("a"), true);
    // Mouse buttons are key codes counted from kKeyMouse0, so this is the button that
    // ScriptGetMouseButton knows as 2.
    m_Input->SetKeyState(kKeyMouse0 + 2, true);
    // Code 0 is a valid question with the answer false, unlike -1 and 570 below, which raise an
    // error.
    EXPECT_FALSE(ScriptGetKey(0, kKeyQueryHeldOrDown));
    EXPECT_TRUE(ScriptGetKey(KeyCodeFromName("a"), kKeyQueryHeldOrDown));
    EXPECT_TRUE(ScriptGetKey(std::string("a"), kKeyQueryDown));
    EXPECT_FALSE(ScriptGetKey(std::string("a"), kKeyQueryUp));
    EXPECT_TRUE(ScriptGetMouseButton(2, kKeyQueryHeldOrDown));
    // 6 is the last valid button index; 7 raises an error below.
    EXPECT_FALSE(ScriptGetMouseButton(6, kKeyQueryHeldOrDown));

    struct Case
    {
        std::function<void()> call;
        std::string message;
    };
    // No touch was fed in, so even index 0 is out of bounds for ScriptGetTouch.
    const Case cases[] = {
        {[] { ScriptGetKey(570, kKeyQueryHeldOrDown); }, "Invalid KeyCode enum."},
        {[] { ScriptGetKey(-1, kKeyQueryDown); }, "Invalid KeyCode enum."},
        {[] { ScriptGetKey(std::string("hyper"), kKeyQueryUp); }, "Input Key named: hyper is unknown"},
        {[] { ScriptGetMouseButton(7, kKeyQueryHeldOrDown); }, "Invalid mouse button index."},
        {[] { ScriptGetMouseButton(-1, kKeyQueryHeldOrDown); }, "Invalid mouse button index."},
        {[] { ScriptGetTouch(0); }, "Index out of bounds."},
        {[] { ScriptGetTouch(-1); }, "Index out of bounds."},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            // Without this, a call that returns normally would let the case pass unnoticed.
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const System::ArgumentException& e)
        {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
}

// A stored axis list: a few axes with known and unknown key names.
std::vector<InputAxisRecord> StoredAxes()
{
    InputAxisRecord horizontal;
    horizontal.name = "Steer";
    horizontal.descriptiveName = "Steering";
    horizontal.positiveButton = "right";
    horizontal.negativeButton = "left";
    horizontal.altPositiveButton = "joystick 2 button 7";
    // Deliberately unknown, to show what becomes of a key name that has no code.
    horizontal.altNegativeButton = "no such key";
    horizontal.gravity = 2.0f;
    horizontal.dead = 0.25f;
    horizontal.sensitivity = 4.0f;
    horizontal.snap = true;
    horizontal.type = 0;
    InputAxisRecord stick;
    stick.name = "Look";
    stick.type = 2;
    stick.axis = 3;
    // Ties the axis to joystick 2 alone, in contrast to the defaults, which listen to any
    // joystick.
    stick.joyNum = 2;
    stick.sensitivity = 1.0f;
    stick.dead = 0.0f;
    stick.invert = true;
    return {horizontal, stick};
}

// Sends a list from records to axes to bytes, reads the bytes into a second manager, and writes
// that one again to compare.
TEST_F(InputManagerTest, StoredRecordReplacesTheAxisList)
{
    m_Input->ApplyAxisRecords(StoredAxes(), InputManager::kSerializedVersion);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*m_Input, data));

    InputManager* copy = static_cast<InputManager*>(ProduceObject(ClassIDs::InputManager, 0, kMemBaseObject, kCreateObjectDefault));
    // A new manager starts with the 18 default axes, so finding 2 after the read proves that the
    // list was replaced and not added to.
    ASSERT_EQ(copy->GetAxes().size(), 18u);
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    const std::vector<InputAxis>& axes = copy->GetAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].GetName(), "Steer");
    EXPECT_EQ(axes[0].descriptiveName, "Steering");
    EXPECT_EQ(axes[0].positiveKey, KeyCodeFromName("right"));
    EXPECT_EQ(axes[0].negativeKey, KeyCodeFromName("left"));
    // Joystick 2 starts at code 370, so its button 7 is 377.
    EXPECT_EQ(axes[0].altPositiveKey, JoystickButtonKeyCode(2, 7));
    EXPECT_EQ(axes[0].altNegativeKey, 0); // a name not in the table reads as key 0
    EXPECT_EQ(axes[0].gravity, 2.0f);
    EXPECT_EQ(axes[0].dead, 0.25f);
    EXPECT_EQ(axes[0].sensitivity, 4.0f);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[1].GetName(), "Look");
    EXPECT_EQ(axes[1].type, 2);
    EXPECT_EQ(axes[1].axis, 3);
    EXPECT_EQ(axes[1].joyNum, 2);
    EXPECT_TRUE(axes[1].invert);
    // The name hash follows the stored name, so lookups find it.
    copy->SetJoystickAxis(2, 3, 1.0f);
    copy->Update(0.0f);
    // Joystick 2 is fed 1.0 on axis 3. With no dead zone and a sensitivity of 1 that stays 1.0,
    // and the stored invert flag turns it into -1.0.
    EXPECT_EQ(copy->GetAxis("Look"), -1.0f);

    // Writing the copy gives the same bytes: the unknown key is written as an empty name.
    std::vector<uint8_t> again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again));
    std::vector<InputAxisRecord> expected = StoredAxes();
    expected[0].altNegativeButton.clear();
    // The first manager now writes the list with the unknown name already emptied, and data is
    // refilled with those bytes for the comparison.
    m_Input->ApplyAxisRecords(expected, InputManager::kSerializedVersion);
    ASSERT_TRUE(WriteObjectToVector(*m_Input, data));
    EXPECT_EQ(again, data);

    // A damaged record reports an error and loses nothing it cannot read.
    std::vector<uint8_t> truncated(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    LogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(*copy, truncated));
    // The fixture destroys only its own two managers, so the test has to destroy this one itself.
    DestroyObjectNow(copy);
}

TEST_F(InputManagerTest, VersionOneRecordGainsSubmitAndCancel)
{
    // Version 1 stands for a list stored without the "Submit" and "Cancel" axes. The three of them
    // are added after the two stored ones, which keep their places, making 5.
    m_Input->ApplyAxisRecords(StoredAxes(), 1);
    const std::vector<InputAxis>& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 5u);
    EXPECT_EQ(axes[0].GetName(), "Steer");
    EXPECT_EQ(axes[1].GetName(), "Look");
    struct Row
    {
        const char* name;
        const char* positive;
        const char* altPositive;
    };
    const Row added[] = {{"Submit", "return", "joystick button 0"}, {"Submit", "enter", "space"}, {"Cancel", "escape", "joystick button 1"}};
    for (size_t i = 0; i < 3; ++i)
    {
        const InputAxis& axis = axes[2 + i];
        EXPECT_EQ(axis.GetName(), added[i].name);
        EXPECT_EQ(axis.positiveKey, KeyCodeFromName(added[i].positive));
        EXPECT_EQ(axis.altPositiveKey, KeyCodeFromName(added[i].altPositive));
        EXPECT_EQ(axis.gravity, 1000.0f);
        EXPECT_EQ(axis.sensitivity, 1000.0f);
        EXPECT_EQ(axis.type, 0);
    }
    m_Input->SetKeyState(KeyCodeFromName("escape"), true);
    // Shows that the added axes can be found by name and react to their keys, beyond having the
    // right fields.
    EXPECT_TRUE(m_Input->GetButtonDown("Cancel"));

    // The current version takes the list as it is.
    m_Input->ApplyAxisRecords(StoredAxes(), 2);
    EXPECT_EQ(m_Input->GetAxes().size(), 2u);
}

TEST_F(InputManagerTest, TypeTreeFlagsTheKeyFields)
{
    TypeTree tree;
    GenerateTypeTree(*m_Input, tree);
    std::vector<std::pair<std::string, uint32_t>> fields;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        // The mask leaves just this one bit, so a field's flag is either 2048 or 0 whatever other
        // flags it has.
        fields.emplace_back(it.NameString(), tree.GetNode(i).m_MetaFlag & 2048u);
    }
    auto flagOf = [&](const std::string& name) {
        for (const auto& [n, flag] : fields)
            if (n == name)
                return static_cast<int>(flag);
        // Differs from both 0 and 2048, so a field missing from the tree is told apart from one
        // without the flag.
        return -1;
    };
    for (const char* name : {"m_Axes", "negativeButton", "positiveButton", "altNegativeButton", "altPositiveButton", "sensitivity", "type"})
        EXPECT_EQ(flagOf(name), 2048) << name;
    // The flag reaches the fields inside the list as well; the root does not carry it.
    EXPECT_EQ(tree.GetNode(0).m_MetaFlag & 2048u, 0u);
    // Node 0 is the root, which carries the version that a stored record is written with.
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);
}
}
