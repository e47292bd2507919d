#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"

namespace QuarnEngine
{
class Object;
}

namespace Ruskel2::Internal
{
class BindingSummaryList;

// The common base of everything that writes into a rig on an owner's behalf. A binding acts only when
// enabled; enabling one enables its whole chain of containing bindings.
class InputBindingBase : public scripting::ScriptObject
{
public:
    explicit InputBindingBase(InputBindingBase* parentBinding = nullptr) : parent(parentBinding) {}

    InputBindingBase* GetParent() const { return parent; }
    void Enable();
    bool IsEnabledInHierarchy() const;

    // The container queries: each forwards to its overridable counterpart.
    void CollectBindingSummaries(BindingSummaryList& list, const scripting::Ref<QuarnEngine::Object>& undoObject,
                                 const std::string& parentPath);
    bool UsesAxis(const std::string& axisName, InputRig* rig);
    bool UsesKey(int32_t key, InputRig* rig);
    bool EmulatesTouches();
    bool EmulatesPointerPosition();

    bool enabled = false;
    // The containing binding; not owned (the owner holds both).
    InputBindingBase* parent = nullptr;

protected:
    virtual void OnCollectBindingSummaries(BindingSummaryList&, const scripting::Ref<QuarnEngine::Object>&, const std::string&) {}
    virtual bool OnIsBoundToAxis(const std::string&, InputRig*) { return false; }
    virtual bool OnIsBoundToKey(int32_t, InputRig*) { return false; }
    virtual bool OnIsEmulatingTouches() { return false; }
    virtual bool OnIsEmulatingMousePosition() { return false; }
};

// One rig axis side that an on/off binding presses.
class OnOffAxisTarget : public scripting::ScriptObject
{
public:
    void Set(const std::string& name, bool positive);
    void CopyFrom(const OnOffAxisTarget& other);
    bool UsesAxis(const std::string& name) const { return axisName == name; }
    void Press(InputRig& rig, bool respectAxisBlock);

    std::string axisName;
    bool positiveSide = true;
    int32_t cachedAxisId = 0;
};

// One boolean state: while pressed, its keys are pressed in the rig and its axis sides are set.
class OnOffBinding : public InputBindingBase
{
public:
    explicit OnOffBinding(InputBindingBase* parentBinding = nullptr);
    OnOffBinding(int32_t key, bool enable, InputBindingBase* parentBinding);
    OnOffBinding(int32_t key, const std::string& axisName, bool enable, InputBindingBase* parentBinding);
    OnOffBinding(int32_t key, const std::string& axisName, bool negativeSide, bool enable, InputBindingBase* parentBinding);

    // A null source is ignored; a disabled one copies only the enabled flag.
    void CopyFrom(const OnOffBinding* other);
    // Releasing does nothing: the rig clears its keys and axes every frame.
    void Press(bool pressed, InputRig* rig, bool respectAxisBlock);
    void Clear();
    void AddKey(int32_t key) { keys->Add(key); }
    void SetKey(int32_t index, int32_t key);
    void RemoveLastKey();
    scripting::Ref<OnOffAxisTarget> AddAxisTarget();
    scripting::Ref<OnOffAxisTarget> GetAxisTarget(int32_t index) const;
    void RemoveLastAxisTarget();

    scripting::Ref<scripting::List<scripting::Ref<OnOffAxisTarget>>> axisTargets;
    scripting::Ref<scripting::List<int32_t>> keys;

protected:
    bool OnIsBoundToAxis(const std::string& name, InputRig* rig) override;
    bool OnIsBoundToKey(int32_t key, InputRig* rig) override;

private:
    void Construct(int32_t key, const std::string& axisName, bool positive, bool enable);
};

// Where an analog value goes: one axis receives the signed value, or a positive and a negative axis
// receive its two halves.
class AnalogValueTarget : public scripting::ScriptObject
{
public:
    void SetSingleAxis(const std::string& name, bool inverted);
    void SetSeparateAxis(const std::string& name, bool forPositiveSide, bool positive);
    void SetAnalog(AxisSource source, InputRig& rig, float value);
    void SetScrollDelta(int32_t delta, InputRig& rig);
    float GetAnalog(InputRig& rig);
    bool UsesAxis(const std::string& name) const;
    // The configuration, not the cached ids.
    void CopyFrom(const AnalogValueTarget& other);

    bool separateAxes = false;
    std::string singleAxis;
    bool singleAxisInverted = false;
    std::string positiveAxis;
    std::string negativeAxis;
    bool positiveAxisPositive = true;
    bool negativeAxisPositive = true;
    int32_t singleAxisId = 0;
    int32_t positiveAxisId = 0;
    int32_t negativeAxisId = 0;
};

// One signed analog value written into rig axes.
class AnalogValueBinding : public InputBindingBase
{
public:
    explicit AnalogValueBinding(InputBindingBase* parentBinding = nullptr);
    AnalogValueBinding(const std::string& axisName, bool enable, InputBindingBase* parentBinding);

    // A null source raises System.NullReferenceException; a disabled one copies only the enabled flag.
    void CopyFrom(const AnalogValueBinding* other);
    void Clear() { targets->Clear(); }
    scripting::Ref<AnalogValueTarget> AddTarget();
    scripting::Ref<AnalogValueTarget> GetTarget(int32_t index) const;
    void RemoveLastTarget();
    void SetAnalog(AxisSource source, InputRig* rig, float value);
    void SetScrollDelta(int32_t delta, InputRig* rig);
    // The first target's reading; a null rig means the active one.
    float GetAnalog(InputRig* rig);

    scripting::Ref<scripting::List<scripting::Ref<AnalogValueTarget>>> targets;

protected:
    bool OnIsBoundToAxis(const std::string& name, InputRig* rig) override;
};

enum class BindingKind : int32_t
{
    None = 0,
    Digital = 1,
    Axis = 2,
    Direction = 4,
    StickState = 8,
    MultiTouch = 16,
    TouchEmulation = 32,
    MousePosition = 64,
};

struct BindingDescription
{
    BindingKind kind = BindingKind::None;
    std::string label;
    std::string displayName;
    std::string parentPath;
    scripting::Ref<InputBindingBase> binding;
    int32_t axisSource = 0;
    scripting::Ref<QuarnEngine::Object> undoObject;
};

using BindingNameFormatter = scripting::Delegate<std::string(scripting::Ref<InputBindingBase>, std::string)>;

// Lists the bindings an owner contains, filtered by kind and, for axis entries, by source.
class BindingSummaryList : public scripting::ScriptObject
{
public:
    BindingSummaryList(BindingKind kindMask, bool listAllSubBindings, int32_t axisSourceMask,
                       const scripting::Ref<BindingNameFormatter>& formatter);
    // Stores the settings again; the entries stay.
    void Reset(BindingKind kindMask, bool listAllSubBindings, int32_t axisSourceMask, const scripting::Ref<BindingNameFormatter>& formatter);

    void AddBinding(InputBindingBase* binding, const std::string& label, const std::string& parentPath,
                    const scripting::Ref<QuarnEngine::Object>& undoObject);
    void AddAxisBinding(AnalogValueBinding* binding, AxisSource source, const std::string& label, const std::string& parentPath,
                        const scripting::Ref<QuarnEngine::Object>& undoObject);

    int32_t Count() const { return static_cast<int32_t>(entries.size()); }
    const BindingDescription& operator[](int32_t index) const { return entries.at(static_cast<size_t>(index)); }

    BindingKind kindMask = BindingKind::None;
    bool listAllSubBindings = false;
    int32_t axisSourceMask = 0;
    scripting::Ref<BindingNameFormatter> nameFormatter;

private:
    std::string DisplayName(InputBindingBase* binding, const std::string& label) const;

    std::vector<BindingDescription> entries;
};
} // namespace Ruskel2::Internal
