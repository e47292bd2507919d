/*
 * Supplies the script classes and the tree owner that the loading tests store and read back. Each
 * field list is a macro that takes another macro: the class expands it to declare its members, and
 * the registration in the .cpp expands it again to describe them, so both work from one list.
 * LoadTestOwner holds a TreeSource and answers the loader's questions with constants; a test gives
 * that source its data, asks it to load and reads the tasks from it.
 */
#pragma once
#include <cstdint>
#include <string>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

// Task classes with a field of every kind the stored forms carry, and a tree owner for loads.
namespace BehaviourTreeTests
{
// The columns are access, type, name and default. An empty default, as for tag, leaves the member
// to its type's own initial state.
#define LOAD_PROBE_SETTINGS_FIELDS(FIELD)   \
    FIELD(public, float, range, 0.0f)       \
    FIELD(public, std::string, tag, )

// A plain object held in a task field.
class LoadProbeSettings final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(LoadProbeSettings, LOAD_PROBE_SETTINGS_FIELDS);
};

// The defaults matter to the tests: a value that cannot be converted leaves speed at 1.0 and mode
// at NoAbort. An optional fifth column carries attributes. helper has InlineTaskNote, so its task
// is stored inside this one, while partner and links, without it, are stored as task numbers. kept
// is protected and carries SerializeField; hidden is private and has no attribute. Binary keys
// join type and field name, as in Singlepace, so renaming a field here also changes keys that the
// tests spell out.
#define LOAD_PROBE_ACTION_FIELDS(FIELD)                                                                         \
    FIELD(public, float, speed, 1.0f)                                                                           \
    FIELD(public, int32_t, count, 0)                                                                            \
    FIELD(public, std::string, label, )                                                                         \
    FIELD(public, bool, flag, false)                                                                            \
    FIELD(public, Quarn::BehaviourTree::ConditionalAbortKind, mode, Quarn::BehaviourTree::ConditionalAbortKind::NoAbort) \
    FIELD(public, double, precise, 0.0)                                                                         \
    FIELD(public, int64_t, big, 0)                                                                              \
    FIELD(public, uint32_t, bits, 0)                                                                            \
    FIELD(public, uint8_t, small, 0)                                                                            \
    FIELD(public, QuarnEngine::Vector2, offset, )                                                               \
    FIELD(public, QuarnEngine::Vector3, point, )                                                                \
    FIELD(public, QuarnEngine::Color, tint, )                                                                   \
    FIELD(public, QuarnEngine::Rect, area, )                                                                    \
    FIELD(public, QuarnEngine::Quaternion, turn, )                                                              \
    FIELD(public, QuarnEngine::Matrix4x4, frame, )                                                              \
    FIELD(public, QuarnEngine::LayerMask, layers, )                                                             \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, target, )                                            \
    FIELD(public, scripting::Ref<scripting::Array<float>>, weights, )                                           \
    FIELD(public, scripting::Ref<scripting::List<int32_t>>, steps, )                                            \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::SharedFloat>, pace, )                                    \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::SharedInt>, tally, )                                     \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::SharedColor>, shade, )                                   \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::SharedString>, note, )                                   \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::TreeTask>, partner, )                                    \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<Quarn::BehaviourTree::TreeAction>>>, links, )  \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::TreeTask>, helper, , .Attr<Quarn::BehaviourTree::InlineTaskNote>()) \
    FIELD(public, scripting::Ref<LoadProbeSettings>, settings, )                                                \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, curve, )                                         \
    FIELD(protected, float, kept, 0.0f, .Attr<QuarnEngine::SerializeField>())                                   \
    FIELD(private, float, hidden, 0.0f)

class LoadProbeAction final : public Quarn::BehaviourTree::TreeAction
{
    SCRIPT_DECLARE_FIELDS(LoadProbeAction, LOAD_PROBE_ACTION_FIELDS);
    // kept and hidden are not public, so tests outside the class set and read them through these
    // accessors.
    float GetKept() const { return kept; }
    void SetKept(float value) { kept = value; }
    float GetHidden() const { return hidden; }
    void SetHidden(float value) { hidden = value; }
};

// The fixture stores 0.25, so a load that leaves weight alone shows up as 0.5.
#define LOAD_PROBE_COMPOSITE_FIELDS(FIELD) FIELD(public, float, weight, 0.5f)

class LoadProbeComposite final : public Quarn::BehaviourTree::TreeComposite
{
    SCRIPT_DECLARE_FIELDS(LoadProbeComposite, LOAD_PROBE_COMPOSITE_FIELDS);
};
} // namespace BehaviourTreeTests

// An owner for loads: a live engine object with a fixed display name.
class LoadTestOwner final : public scripting::ScriptObject, public Quarn::BehaviourTree::ITreeOwner
{
public:
    LoadTestOwner();
    // Load errors carry this name; the tests search for it in the text "Sentry - Behavior".
    std::string OwnerDisplayName() override { return "Sentry"; }
    scripting::Ref<Quarn::BehaviourTree::TreeSource> GetSource() override { return source; }
    void SetSource(scripting::Ref<Quarn::BehaviourTree::TreeSource> value) override { source = std::move(value); }
    scripting::Ref<QuarnEngine::Object> OwnerObject() override;
    scripting::Ref<Quarn::BehaviourTree::SharedVariable> FindVariable(const std::string& name) override;
    // Assignments are dropped, so the variables a test sees are the ones the source itself loaded.
    void AssignVariable(const std::string&, const scripting::Ref<Quarn::BehaviourTree::SharedVariable>&) override {}
    void AssignVariableValue(const std::string&, const scripting::Value&) override {}
    int32_t OwnerObjectId() override { return 7; }

    // Built with a pointer back to this owner. Dropping the last reference to the owner releases
    // this one too, and the unloading test relies on the source then going away.
    scripting::Ref<Quarn::BehaviourTree::TreeSource> source;
    scripting::Ref<QuarnEngine::GameObject> object;
};
