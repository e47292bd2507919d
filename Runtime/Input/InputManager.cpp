/*
 * Holds the key, mouse and joystick state of a frame and answers queries about named axes and
 * buttons from it. Input arrives through KeyChanged, SetKeyState and SetJoystickAxis; Update then
 * merges the joysticks and advances the axes, which read that state back through the const
 * getters. ClearFrameInput ends the frame by dropping the down and up marks and the movement, then
 * applies key changes that had to wait. The axis list starts with built-in defaults and is
 * replaced when stored records are read. Several axes may share a name, and queries combine them.
 */
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_OBJECT_CLASS(InputManager, kConcreteClass);

namespace
{
// Fields that carry this flag in the type tree.
constexpr uint32_t kAxisFieldFlag = 2048;

// Selects the tuning MakeAxis applies; fields a preset does not set keep the defaults of
// InputAxis.
enum AxisPreset
{
    kTwoDirectionKeys,
    kButton,
    kMouse,
    kJoystick,
};

InputAxis MakeAxis(const char* name, AxisPreset preset, const char* positive = "", const char* negative = "",
                   const char* altPositive = "", const char* altNegative = "")
{
    InputAxis axis(name);
    axis.positiveKey = KeyCodeFromName(positive);
    axis.negativeKey = KeyCodeFromName(negative);
    axis.altPositiveKey = KeyCodeFromName(altPositive);
    axis.altNegativeKey = KeyCodeFromName(altNegative);
    switch (preset)
    {
        case kTwoDirectionKeys:
            axis.gravity = 3.0f;
            axis.sensitivity = 3.0f;
            axis.snap = true;
            break;
        case kButton:
            // Large enough to make a button axis act like a switch: at 0.02 s a frame the step is
            // 20, which the limit cuts to 1.
            axis.gravity = 1000.0f;
            axis.sensitivity = 1000.0f;
            break;
        case kMouse:
            axis.type = InputAxis::kMouseMovement;
            axis.dead = 0.0f;
            axis.sensitivity = 0.1f;
            break;
        case kJoystick:
            axis.type = InputAxis::kJoystickAxis;
            axis.gravity = 0.0f;
            axis.dead = 0.19f;
            axis.sensitivity = 1.0f;
            break;
    }
    return axis;
}

// The number is the component read by GetMouseMovementComponent: 0 and 1 are the pointer movement,
// 2 the vertical scroll.
InputAxis MakeMouseAxis(const char* name, int32_t which)
{
    InputAxis axis = MakeAxis(name, kMouse);
    axis.axis = which;
    return axis;
}

// joyNum stays 0, so the axis reads the merged row and responds to whichever joystick is pushed
// furthest.
InputAxis MakeJoystickAxis(const char* name, int32_t which, bool invert)
{
    InputAxis axis = MakeAxis(name, kJoystick);
    axis.axis = which;
    axis.invert = invert;
    return axis;
}

// Accepts 0, which SetKeyState refuses to set, so a key field left at 0 reads as not pressed.
bool IsValidKeyCode(int32_t code)
{
    return code >= 0 && code < kKeyCodeCount;
}
}

// The calls fix the order in which the fields pass through the transfer, for reading and writing
// alike. Reordering them changes the stored layout.
template<class TransferFunction>
void InputAxisRecord::Transfer(TransferFunction& transfer)
{
    // Every text is padded to 4 bytes so that the numbers after it stay aligned.
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Align();
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    transfer.Align();
    transfer.Transfer(negativeButton, "negativeButton", kAxisFieldFlag);
    transfer.Align();
    transfer.Transfer(positiveButton, "positiveButton", kAxisFieldFlag);
    transfer.Align();
    transfer.Transfer(altNegativeButton, "altNegativeButton", kAxisFieldFlag);
    transfer.Align();
    transfer.Transfer(altPositiveButton, "altPositiveButton", kAxisFieldFlag);
    transfer.Align();
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kAxisFieldFlag);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    // The padding after the two flags brings the numbers that follow back to a 4-byte boundary.
    transfer.Align();
    transfer.Transfer(type, "type", kAxisFieldFlag);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

// Axes travel as records that hold key names instead of key codes. Writing converts the live axes
// with GetAxisRecords, and reading converts back with ApplyAxisRecords.
template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    // Names and numbers only: there are no references to remap.
    if constexpr (std::is_base_of_v<PPtrRemapper, TransferFunction>)
        return;
    else
    {
        // Starting from the live axes keeps them when a record lacks the list altogether.
        std::vector<InputAxisRecord> records = GetAxisRecords();
        transfer.Transfer(records, "m_Axes", kAxisFieldFlag);
        // When writing, the records are a throwaway copy. When reading, data of version 1 or older
        // is passed on as 1, which makes ApplyAxisRecords append the submit and cancel axes.
        if (transfer.IsReading())
            ApplyAxisRecords(records, transfer.VersionAtMost(1) ? 1 : kSerializedVersion);
    }
}
IMPLEMENT_TRANSFER_PASSES(InputManager)

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetGlobalManager(kInputManagerSlot));
}

// Without a time manager the elapsed time is 0: key axes then stop ramping, while joystick and
// mouse axes still follow their input.
void UpdateInput()
{
    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    input->Update(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void ClearFrameInput()
{
    if (InputManager* input = GetInputManager())
        input->ClearFrameInput();
}

// The defaults are in place from construction, so named queries work before any stored axes are
// read.
InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    MakeDefaultAxes();
}

// Repeated names are intended. "Horizontal" has a key entry and a joystick entry, and GetAxis
// reports whichever is further from 0.
void InputManager::MakeDefaultAxes()
{
    m_Axes.clear();
    m_Axes.push_back(MakeAxis("Horizontal", kTwoDirectionKeys, "right", "left", "d", "a"));
    m_Axes.push_back(MakeAxis("Vertical", kTwoDirectionKeys, "up", "down", "w", "s"));
    m_Axes.push_back(MakeAxis("Fire1", kButton, "left ctrl", "", "mouse 0"));
    m_Axes.push_back(MakeAxis("Fire2", kButton, "left alt", "", "mouse 1"));
    m_Axes.push_back(MakeAxis("Fire3", kButton, "left shift", "", "mouse 2"));
    m_Axes.push_back(MakeAxis("Jump", kButton, "space"));
    m_Axes.push_back(MakeMouseAxis("Mouse X", 0));
    m_Axes.push_back(MakeMouseAxis("Mouse Y", 1));
    m_Axes.push_back(MakeMouseAxis("Mouse ScrollWheel", 2));
    m_Axes.push_back(MakeJoystickAxis("Horizontal", 0, false));
    // Inverted because PollGameControllers stores the stick's Y with its sign flipped.
    m_Axes.push_back(MakeJoystickAxis("Vertical", 1, true));
    m_Axes.push_back(MakeAxis("Fire1", kButton, "joystick button 0"));
    m_Axes.push_back(MakeAxis("Fire2", kButton, "joystick button 1"));
    m_Axes.push_back(MakeAxis("Fire3", kButton, "joystick button 2"));
    m_Axes.push_back(MakeAxis("Jump", kButton, "joystick button 3"));
    AddSubmitAndCancelAxes();
}

// Kept apart from the other defaults because ApplyAxisRecords also appends these to old lists.
void InputManager::AddSubmitAndCancelAxes()
{
    m_Axes.push_back(MakeAxis("Submit", kButton, "return", "", "joystick button 0"));
    m_Axes.push_back(MakeAxis("Submit", kButton, "enter", "", "space"));
    m_Axes.push_back(MakeAxis("Cancel", kButton, "escape", "", "joystick button 1"));
}

// Input state does not survive this call: held keys, joystick rows and waiting changes are all
// dropped along with the axis values.
void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

void InputManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

// The current value and rawValue are left out, as they are frame state and not settings.
std::vector<InputAxisRecord> InputManager::GetAxisRecords() const
{
    std::vector<InputAxisRecord> records;
    records.reserve(m_Axes.size());
    for (const InputAxis& axis : m_Axes)
    {
        InputAxisRecord record;
        record.name = axis.GetName();
        record.descriptiveName = axis.descriptiveName;
        record.descriptiveNegativeName = axis.descriptiveNegativeName;
        record.negativeButton = KeyNameFromCode(axis.negativeKey);
        record.positiveButton = KeyNameFromCode(axis.positiveKey);
        record.altNegativeButton = KeyNameFromCode(axis.altNegativeKey);
        record.altPositiveButton = KeyNameFromCode(axis.altPositiveKey);
        record.gravity = axis.gravity;
        record.dead = axis.dead;
        record.sensitivity = axis.sensitivity;
        record.snap = axis.snap;
        record.invert = axis.invert;
        record.type = axis.type;
        record.axis = axis.axis;
        record.joyNum = axis.joyNum;
        records.push_back(std::move(record));
    }
    return records;
}

void InputManager::ApplyAxisRecords(const std::vector<InputAxisRecord>& records, int32_t storedVersion)
{
    // Axes already in the list are reused, so every setting is overwritten below. Value and
    // rawValue go back to 0 because they may belong to a different axis that held this position.
    m_Axes.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        const InputAxisRecord& record = records[i];
        InputAxis& axis = m_Axes[i];
        axis.SetName(record.name);
        axis.descriptiveName = record.descriptiveName;
        axis.descriptiveNegativeName = record.descriptiveNegativeName;
        axis.negativeKey = KeyCodeFromName(record.negativeButton);
        axis.positiveKey = KeyCodeFromName(record.positiveButton);
        axis.altNegativeKey = KeyCodeFromName(record.altNegativeButton);
        axis.altPositiveKey = KeyCodeFromName(record.altPositiveButton);
        axis.gravity = record.gravity;
        axis.dead = record.dead;
        axis.sensitivity = record.sensitivity;
        axis.snap = record.snap;
        axis.invert = record.invert;
        axis.type = record.type;
        axis.axis = record.axis;
        axis.joyNum = record.joyNum;
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    // Appended after the stored axes, so the stored ones come first in lookups.
    if (storedVersion <= 1)
        AddSubmitAndCancelAxes();
}

void InputManager::Update(float deltaTime)
{
    // Row 0 stands for any joystick and is rebuilt on each update, so values written to it
    // directly are lost here. The entry furthest from 0 wins with its sign: 0.3 on joystick 1 and
    // -0.8 on joystick 2 give -0.8. On a tie the lower row stays.
    float* merged = m_Joysticks[0];
    for (int32_t a = 0; a < kJoystickAxes; ++a)
        merged[a] = 0.0f;
    for (int32_t row = 1; row < kJoystickRows; ++row)
        for (int32_t a = 0; a < kJoystickAxes; ++a)
            if (std::fabs(m_Joysticks[row][a]) > std::fabs(merged[a]))
                merged[a] = m_Joysticks[row][a];

    // Must follow the merge, since axes with joyNum 0 read row 0.
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Belongs after the frame's queries, because it erases the down and up marks they read. Held keys
// stay held.
void InputManager::ClearFrameInput()
{
    m_KeysDown.reset();
    m_KeysUp.reset();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
    // The changes that waited go in now, for the next frame; a key pressed again within them waits
    // once more.
    std::vector<std::pair<int32_t, bool>> waiting;
    // The list is emptied before the replay because KeyChanged searches it and may append to it.
    // Replaying from the list itself would make every change find its own key waiting and would
    // append to the vector being walked.
    waiting.swap(m_WaitingKeys);
    for (const auto& [code, pressed] : waiting)
        KeyChanged(code, pressed);
}

// Returns all input to rest but keeps the axis settings. Changes still waiting are discarded, so
// none of them can appear in the next frame.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_KeysHeld.reset();
    m_KeysDown.reset();
    m_KeysUp.reset();
    for (auto& row : m_Joysticks)
        for (float& value : row)
            value = 0.0f;
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
    m_WaitingKeys.clear();
}

// Delays a second press of a key within one frame, so that both presses can be seen. For press,
// release, press, release, the first two apply at once and the last two wait for ClearFrameInput.
void InputManager::KeyChanged(int32_t code, bool pressed)
{
    if (code <= 0 || code >= kKeyCodeCount)
        return;
    const bool keyWaits = std::any_of(m_WaitingKeys.begin(), m_WaitingKeys.end(), [code](const auto& change) { return change.first == code; });
    // Once a change of a key waits, its later changes wait too; otherwise a release could overtake
    // the press before it.
    if (keyWaits || (pressed && m_KeysDown[static_cast<size_t>(code)]))
    {
        m_WaitingKeys.emplace_back(code, pressed);
        return;
    }
    SetKeyState(code, pressed);
}

// Applies a change at once, without the waiting list. Marks are set only when the held state
// really changes, so controllers can report the same state on every poll without repeated down
// marks.
void InputManager::SetKeyState(int32_t code, bool pressed)
{
    if (code <= 0 || code >= kKeyCodeCount)
        return;
    const size_t bit = static_cast<size_t>(code);
    if (pressed)
    {
        if (!m_KeysHeld[bit])
            m_KeysDown.set(bit);
        m_KeysHeld.set(bit);
    }
    else
    {
        if (m_KeysHeld[bit])
            m_KeysUp.set(bit);
        m_KeysHeld.reset(bit);
    }
}

// A key pressed and released within one frame is no longer held but still has its down mark, so a
// short tap counts for that frame.
bool InputManager::IsKeyHeldOrDown(int32_t code) const
{
    if (!IsValidKeyCode(code))
        return false;
    return m_KeysHeld[static_cast<size_t>(code)] || m_KeysDown[static_cast<size_t>(code)];
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return IsValidKeyCode(code) && m_KeysDown[static_cast<size_t>(code)];
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return IsValidKeyCode(code) && m_KeysUp[static_cast<size_t>(code)];
}

// Numbers outside the table are ignored, so a controller beyond the last row cannot write past it.
void InputManager::SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return;
    m_Joysticks[joystick][axis] = value;
}

// Axis and joystick numbers can come from stored records; those outside the table read as an idle
// axis.
float InputManager::GetJoystickAxis(int32_t joystick, int32_t axis) const
{
    if (joystick < 0 || joystick >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return 0.0f;
    return m_Joysticks[joystick][axis];
}

float InputManager::GetMouseMovementComponent(int32_t axis) const
{
    switch (axis)
    {
        case 0: return m_MouseDelta.x;
        case 1: return m_MouseDelta.y;
        case 3: return m_ScrollDelta.x;
        // Component 2 lands here, as does every number without a case of its own.
        default: return m_ScrollDelta.y;
    }
}

namespace
{
// Visits every axis of the name in list order. The hash rules out most others cheaply, and the
// text comparison is still needed because different names can share a hash.
template<class Visit>
void ForEachNamedAxis(const std::vector<InputAxis>& axes, const std::string& name, Visit visit)
{
    const uint32_t hash = HashString(name.c_str());
    for (const InputAxis& axis : axes)
        if (axis.GetNameHash() == hash && axis.GetName() == name)
            visit(axis);
}
}

// Picks the entry furthest from 0 and keeps its sign; equal magnitudes leave the earlier entry in
// place. An unknown name also gives 0, so HasAxis is needed to tell it from an axis at rest.
float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    ForEachNamedAxis(m_Axes, name, [&](const InputAxis& axis) {
        if (std::fabs(axis.value) > std::fabs(result))
            result = axis.value;
    });
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    ForEachNamedAxis(m_Axes, name, [&](const InputAxis& axis) {
        // Raw skips only the ramping of key axes. Mouse and joystick axes use value, so
        // sensitivity still applies to both and the dead zone to joysticks.
        const float value = axis.type == InputAxis::kKeyOrMouseButton ? axis.rawValue : axis.value;
        if (std::fabs(value) > std::fabs(result))
            result = value;
    });
    return result;
}

// Checks all four keys of each matching axis whatever its type, unlike the down and up queries,
// which skip mouse and joystick axes.
bool InputManager::GetButton(const std::string& name) const
{
    bool result = false;
    ForEachNamedAxis(m_Axes, name, [&](const InputAxis& axis) {
        result = result || IsKeyHeldOrDown(axis.positiveKey) || IsKeyHeldOrDown(axis.negativeKey) ||
                 IsKeyHeldOrDown(axis.altPositiveKey) || IsKeyHeldOrDown(axis.altNegativeKey);
    });
    return result;
}

// True only in the frame in which one of the keys went down, as ClearFrameInput removes the mark.
// Pressing a second key of the same button reports again while the first is held.
bool InputManager::GetButtonDown(const std::string& name) const
{
    bool result = false;
    ForEachNamedAxis(m_Axes, name, [&](const InputAxis& axis) {
        if (axis.type == InputAxis::kKeyOrMouseButton)
            result = result || GetKeyDown(axis.positiveKey) || GetKeyDown(axis.negativeKey) ||
                     GetKeyDown(axis.altPositiveKey) || GetKeyDown(axis.altNegativeKey);
    });
    return result;
}

// One released key is enough, even if another key of the same button is still held; GetButton can
// be true in the same frame.
bool InputManager::GetButtonUp(const std::string& name) const
{
    bool result = false;
    ForEachNamedAxis(m_Axes, name, [&](const InputAxis& axis) {
        if (axis.type == InputAxis::kKeyOrMouseButton)
            result = result || GetKeyUp(axis.positiveKey) || GetKeyUp(axis.negativeKey) || GetKeyUp(axis.altPositiveKey) ||
                     GetKeyUp(axis.altNegativeKey);
    });
    return result;
}

// Matches names exactly as the other queries do, so a true result means that they will find at
// least one entry.
bool InputManager::HasAxis(const std::string& name) const
{
    bool found = false;
    ForEachNamedAxis(m_Axes, name, [&](const InputAxis&) { found = true; });
    return found;
}
