#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/NamedConfigCollection.h"

namespace Ruskel2::Internal
{
enum class AxisKind : int32_t
{
    AnalogOneWay = 0,
    Analog = 1,
    Digital = 2,
    Scroll = 3,
    Delta = 4,
};

enum class DeltaMode : int32_t
{
    Normalized = 0,
    MouseUnits = 1,
    Pixels = 2,
};

enum class AxisSource : int32_t
{
    Digital = 0,
    Analog = 1,
    MouseDelta = 2,
    TouchDelta = 3,
    NormalizedDelta = 4,
    ScrollSteps = 5,
};

// One named axis of a rig. During a frame bindings and sources write contributions into it; once per
// frame Update folds them into a value, a raw value and a button state by the axis's kind, presses
// its emulated keys in the rig while active and clears the contributions.
class RigAxis : public scripting::ScriptObject
{
public:
    RigAxis();

    static scripting::Ref<RigAxis> CreateDigital(const std::string& name, int32_t key);
    static scripting::Ref<RigAxis> CreateAnalogOneWay(const std::string& name, int32_t key);
    static scripting::Ref<RigAxis> CreateAnalog(const std::string& name, int32_t positiveKey, int32_t negativeKey);
    static scripting::Ref<RigAxis> CreateScroll(const std::string& name, int32_t positiveKey, int32_t negativeKey);
    static scripting::Ref<RigAxis> CreateDelta(const std::string& name, int32_t positiveKey, int32_t negativeKey);

    // Writers. Undefined sources are ignored.
    void SetAnalog(AxisSource source, float value);
    void SetAnalogValue(float value);
    void AddMouseDelta(float value);
    void AddTouchDelta(float value);
    void AddNormalizedDelta(float value);
    // Merged with the frame's steps (same signs keep the larger, opposite signs add).
    void AddScrollSteps(int32_t steps);
    void SetDigital(bool positive);
    void PressPositive() { positivePressed = true; }
    void IgnoreUntilReleased() { ignoreUntilReleased = true; }
    bool IsIgnoredUntilReleased() const { return ignoreUntilReleased; }

    // Readers. Scroll axes are not scaled.
    float GetValue() const;
    float GetRawValue() const;
    bool GetButton() const { return button; }
    bool GetButtonDown() const { return button && !prevButton; }
    bool GetButtonUp() const { return !button && prevButton; }
    bool IsDriven() const;
    bool IsBipolar() const;
    bool EmitsKey(int32_t key) const;
    int32_t GetSupportedSourceMask() const;
    bool SupportsSource(AxisSource source) const;

    // Per frame: the keys of every axis first, then Update of every axis.
    void ReadKeys();
    void Update(InputRig* rig);
    void Reset() { ResetState(); }
    void ResetState();

    std::string name;
    AxisKind kind = AxisKind::Digital;
    DeltaMode deltaMode = DeltaMode::MouseUnits;
    bool snapOnReverse = false;
    float scale = 1.0f;
    bool emitKeysFromKeyLists = true;
    int32_t positiveEmulatedKey = 0;
    int32_t negativeEmulatedKey = 0;
    scripting::Ref<scripting::Array<int32_t>> positiveKeys;
    scripting::Ref<scripting::Array<int32_t>> negativeKeys;
    float analogToDigitalThreshold = 0.125f;
    float rawSmoothingTime = 0.0f;
    float smoothingTime = 0.0f;
    float digitalPressTime = 0.25f;
    float digitalReleaseTime = 0.25f;
    bool scrollRepeat = true;
    float scrollRepeatInterval = 0.5f;
    float scrollRepeatDelay = 1.0f;
    float scrollSmoothingTime = 0.05f;
    float scrollStepToAnalog = 0.1f;
    // Stored with the axis; the update does not read it.
    float spareTuning = 0.1f;

private:
    void UpdateAnalog(float combined, float ut, float dt);
    void UpdateDigital();
    void UpdateScroll(float dt);
    void UpdateDelta(InputRig& rig, float combined, float ut);
    void EmitKeys(InputRig* rig);
    void ClearContributions();
    int32_t FirstKey(const scripting::Ref<scripting::Array<int32_t>>& keys) const;

    // Outputs
    float value = 0.0f;
    float rawValue = 0.0f;
    float valueVelocity = 0.0f;
    float rawVelocity = 0.0f;
    bool button = false;
    bool prevButton = false;
    bool ignoreUntilReleased = false;
    float digitalValue = 0.0f;
    bool analogNegative = false;
    bool analogPositive = false;
    // Analog kinds
    float scrollAccumulator = 0.0f;
    float scrollSmoothed = 0.0f;
    // Digital kind
    int32_t pendingPulses = 0;
    bool pulseOn = false;
    // Scroll kind
    int32_t stepTotal = 0;
    int32_t prevStepTotal = 0;
    float repeatTimer = 0.0f;
    bool heldPositive = false;
    bool heldNegative = false;
    bool firstRepeatPending = true;
    // Delta kind
    float deltaPosition = 0.0f;
    float deltaSmoothed = 0.0f;
    float deltaRawSmoothed = 0.0f;
    float prevDeltaSmoothed = 0.0f;
    float prevDeltaRawSmoothed = 0.0f;
    // The frame's contributions
    bool positivePressed = false;
    bool negativePressed = false;
    float sourceMax[4] = {};
    float sourceMin[4] = {};
    int32_t scrollSteps = 0;
};

class RigAxisCollection : public scripting::ScriptObject, public NamedConfigCollection<RigAxis>
{
public:
    explicit RigAxisCollection(InputRig* owner = nullptr, int32_t capacity = 16) : NamedConfigCollection<RigAxis>(owner, capacity) {}

    // The axis of that name, or a new one with that name and kind appended.
    scripting::Ref<RigAxis> Add(const std::string& name, AxisKind kind);
    void Append(const scripting::Ref<RigAxis>& axis) { list->Add(axis); }
    void ReadKeysAll();
    void IgnoreAllUntilReleased();
};
} // namespace Ruskel2::Internal
