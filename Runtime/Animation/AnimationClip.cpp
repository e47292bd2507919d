/*
 * Keeps an animation clip's editable curves and events together with the data derived from them:
 * the compiled muscle clip, its bindings and a cached time range. Edits enter through SetCurve,
 * ClearCurves and SetEvents and reach DiscardCompiledData, which resets the range, notifies users
 * of the motion and calls the state hook; SetCurve does so only when asked to update. GetRange
 * then rebuilds the range on demand from the curves and events. Duration and speed queries read
 * only the compiled clip and give zero without one. Event firing and the range both rely on events
 * and keys being in ascending time order.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/Animation/CurveComponentMerge.h"
#include "Runtime/Animation/HumanTraitNames.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AnimationClip, kConcreteClass, .initialize = &AnimationClip::InitializeClass);

namespace
{
// One hook shared by all clips. It stays null until SetStateHook is called, so CallStateHook tests
// it first.
ClipStateHook g_ClipStateHook = nullptr;

// The pair {+infinity, -infinity} marks an unset range. It also suits as the starting value for
// min and max, since the first real time replaces both ends.
constexpr float kClipRangeUnset = std::numeric_limits<float>::infinity();

bool ClipStartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Which of the three transform lists an attribute of the ClassID selects; 3 is the float list.
enum ClipCurveList
{
    kClipRotationList = 0,
    kClipPositionList = 1,
    kClipScaleList = 2,
    kClipFloatList = 3,
};

// Matches by prefix, so both the whole name and its components land in the same list: for a
// Transform, "m_LocalScale" and "localScale.y" both give kClipScaleList. Whatever matches no case,
// including attributes of other classes, becomes a float curve.
ClipCurveList ClipListOf(int32_t classID, const std::string& attribute)
{
    if (IsTransformClassID(classID) && (ClipStartsWith(attribute, "m_LocalRotation") || ClipStartsWith(attribute, "localRotation")))
        return kClipRotationList;
    // A RectTransform's position is no plain local position: it goes to the float list.
    if (classID == ClassIDs::Transform && (ClipStartsWith(attribute, "m_LocalPosition") || ClipStartsWith(attribute, "localPosition")))
        return kClipPositionList;
    if (IsTransformClassID(classID) && (ClipStartsWith(attribute, "m_LocalScale") || ClipStartsWith(attribute, "localScale")))
        return kClipScaleList;
    return kClipFloatList;
}

// An attribute must equal one of the two names for the whole curve to be removed; otherwise the
// two removal texts are joined around it to form the error.
struct ClipListNames
{
    const char* storedName;
    const char* scriptName;
    const char* removalBefore;
    const char* removalAfter;
};

// Rows follow the values 0 to 2 of ClipCurveList. SetCurve picks them by literal index, so
// reordering either one breaks the match.
const ClipListNames kClipListNames[3] = {
    {"m_LocalRotation", "localRotation", "Can't remove individual animation rotation curve ",
     " you must remove the entire animation curve with m_LocalRotation."},
    {"m_LocalPosition", "localPosition", "Can't remove individual position animation curve ",
     " you must remove the entire animation curve with m_LocalPosition."},
    {"m_LocalScale", "localScale", "Can't remove individual scale animation curve ",
     " you must remove the entire animation curve with m_LocalScale."},
};

// The component a transform attribute names by its last letter; -1 for none.
int ClipComponentOf(const std::string& attribute, bool rotation)
{
    // back() on an empty string is undefined, hence the early exit.
    if (attribute.empty())
        return -1;
    // Looks at the last letter only: "localPosition.y" gives 1 and "m_LocalRotation.w" gives 3. A
    // 'w' outside a rotation gives -1, and so does the bare "m_LocalRotation", which ends in 'n'.
    switch (attribute.back())
    {
        case 'x': return 0;
        case 'y': return 1;
        case 'z': return 2;
        case 'w': return rotation ? 3 : -1;
        default: return -1;
    }
}

// Assigns or removes one component curve of a transform list. False when the operation stopped before
// the clip's derived data needs updating.
template<class Record>
bool ClipSetTransformCurve(std::vector<Record>& records, const ClipListNames& names, bool rotation, const std::string& path,
                           const std::string& attribute, const AnimationCurve* curve)
{
    // A transform list is searched by path alone, so setting ".x" and then ".y" for one path works
    // on the same record.
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& record) { return record.path == path; });
    if (curve == nullptr)
    {
        // A null curve means removal, and only the whole curve can go: "m_LocalRotation" is
        // accepted, while "m_LocalRotation.x" logs the error and leaves the record alone.
        if (attribute != names.storedName && attribute != names.scriptName)
        {
            ErrorString(std::string(names.removalBefore) + attribute + names.removalAfter);
            return false;
        }
        // Nothing was removed, so the caller keeps its compiled data.
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    if (found == records.end())
    {
        // Growing the vector may move its storage, so the iterator is taken again afterwards.
        records.emplace_back();
        records.back().path = path;
        found = records.end() - 1;
    }
    const int component = ClipComponentOf(attribute, rotation);
    if (component < 0)
    {
        ErrorString("Can't assign curve because " + attribute + " is not a valid Transform property.");
        return true;
    }
    MergeComponentCurve(*curve, component, found->curve);
    return true;
}
} // namespace

// ---- the state list ----

void ClipStateLink::Unlink()
{
    // Relies on both pointers being set, which holds because a free link points to itself.
    // Relinking to itself at the end also makes a second Unlink harmless.
    previous->next = next;
    next->previous = previous;
    previous = next = this;
}

void ClipStateLink::InsertBefore(ClipStateLink& head)
{
    // Leaves its present ring first, so a link can be moved from one list to another without
    // breaking the old one.
    Unlink();
    // The list is circular, so the link before the head is the last one, and inserting there
    // appends. The link's own pointers are set first because head.previous is overwritten at the
    // end.
    previous = head.previous;
    next = &head;
    head.previous->next = this;
    head.previous = this;
}

// ---- helpers ----

bool IsTransformClassID(int32_t classID) { return classID == ClassIDs::Transform || classID == ClassIDs::RectTransform; }

// Only 2 and 4 survive the trip to a curve code and back. Any other script mode becomes clamp,
// which the reverse function reports as 8; a mode of 1 therefore returns as 8.
int32_t CurveWrapCodeFromScriptWrapMode(int32_t scriptMode)
{
    if (scriptMode == 2)
        return kCurveWrapRepeat;
    if (scriptMode == 4)
        return kCurveWrapPingPong;
    return kCurveWrapClamp;
}

int32_t ScriptWrapModeFromCurveWrapCode(int32_t code)
{
    if (code == kCurveWrapRepeat)
        return 2;
    if (code == kCurveWrapPingPong)
        return 4;
    return 8;
}

// ---- the object ----

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Motion(label, mode) {}

AnimationClip::~AnimationClip()
{
    ReleaseCompiledData();
    // Takes the head out of the ring so that no remaining link points into the destroyed clip.
    // After ReleaseBeforeDestroy the list is already empty and this changes nothing.
    m_StateList.Unlink();
}

void AnimationClip::InitializeClass()
{
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::ReleaseBeforeDestroy()
{
    // The states forget the clip while they are still linked; then the list is emptied.
    CallStateHook(true);
    // Each Unlink moves m_StateList.next on to the following state, so the loop ends once the head
    // points to itself.
    while (m_StateList.next != &m_StateList)
        m_StateList.next->Unlink();
    NotifyUsers(EngineMessages::OnDidModifyMotion);
    Super::ReleaseBeforeDestroy();
}

void AnimationClip::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    NotifyUsers(EngineMessages::OnDidModifyMotion);
    // Loading may have replaced curves and events, so the next GetRange must compute afresh.
    m_CachedRange = {kClipRangeUnset, -kClipRangeUnset};
    CallStateHook(false);
}

void AnimationClip::SetName(const char* name)
{
    // The comparison has to come before the base call, which replaces the old name. A null name
    // counts as empty here.
    const bool differs = std::string(GetName()) != (name != nullptr ? name : "");
    Super::SetName(name);
    if (differs)
        NotifyUsers(EngineMessages::OnDidModifyMotion);
}

void AnimationClip::SetStateHook(ClipStateHook hook) { g_ClipStateHook = hook; }
ClipStateHook AnimationClip::GetStateHook() { return g_ClipStateHook; }

// On release the hook receives a null clip along with the list, which lets it tell a clip going
// away from one that has changed.
void AnimationClip::CallStateHook(bool released)
{
    if (g_ClipStateHook != nullptr)
        g_ClipStateHook(released ? nullptr : this, m_StateList);
}

void AnimationClip::ReleaseCompiledData()
{
    // The clip was built by placement new in the allocator's memory, so it is not deleted here.
    // The pointer is cleared before Reset takes that memory back.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
}

void AnimationClip::EnsureMuscleClip()
{
    // An existing clip is kept, so repeated calls do not allocate again.
    if (m_MuscleClip != nullptr)
        return;
    m_ClipAllocator.ReserveStored(m_MuscleClipSize);
    void* memory = m_ClipAllocator.Allocate(sizeof(ClipMuscleConstant), 16);
    // If allocation fails the pointer stays null, and the duration and speed queries go on
    // returning zero.
    if (memory != nullptr)
        m_MuscleClip = new (memory) ClipMuscleConstant();
}

// ---- Motion ----

float AnimationClip::GetDuration() { return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f; }

float AnimationClip::GetAverageAngularSpeed() { return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f; }

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(m_MuscleClip->m_AverageSpeed.x, m_MuscleClip->m_AverageSpeed.y, m_MuscleClip->m_AverageSpeed.z);
}

// Scales the length of the average velocity by 1 + (w / 2)^2, where w is the average angular
// speed. A velocity of (3, 0, 4) with w = 1 gives 5 * 1.25 = 6.25. Turning in either direction
// counts the same because the half speed is squared.
float AnimationClip::GetTurnAdjustedSpeed()
{
    const Vector3f speed = GetAverageSpeed();
    const float h = GetAverageAngularSpeed() * 0.5f;
    return std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z) * (1.0f + h * h);
}

bool AnimationClip::IsLoopTime() { return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime; }

// Attributes are compared through the CRC-32 of their names, and only float curves bound to the
// Animator class are considered. One match is enough.
bool AnimationClip::HasMuscleCurves()
{
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != ClassIDs::Animator)
            continue;
        const int32_t index = GenericCurveIndexFromId(ComputeCrc32(curve.attribute.data(), curve.attribute.size()));
        // The motion and root curves (0 to 13) are no muscles.
        if (index > 13)
            return true;
    }
    return false;
}

// A clip is a motion made of a single clip, so the list holds just its own instance ID.
dynamic_array<int32_t> AnimationClip::CollectClips() const
{
    dynamic_array<int32_t> clips(kMemDynamicArray);
    clips.push_back(GetInstanceID());
    return clips;
}

// ---- curves ----

void AnimationClip::SetCurve(const std::string& path, int32_t classID, int32_t scriptInstanceID, const std::string& attribute,
                             const AnimationCurve* curve, bool update)
{
    // Both checks come before any list is touched, so a rejected call leaves the curves and the
    // compiled data as they were.
    if (!IsLegacy())
    {
        ErrorString("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    bool changed = false;
    switch (ClipListOf(classID, attribute))
    {
        case kClipRotationList:
            changed = ClipSetTransformCurve(m_RotationCurves, kClipListNames[0], true, path, attribute, curve);
            break;
        case kClipPositionList:
            changed = ClipSetTransformCurve(m_PositionCurves, kClipListNames[1], false, path, attribute, curve);
            break;
        case kClipScaleList:
            changed = ClipSetTransformCurve(m_ScaleCurves, kClipListNames[2], false, path, attribute, curve);
            break;
        case kClipFloatList:
        {
            // A float curve is identified by class, path, attribute and script instance together.
            // Two scripts on the same path can therefore animate attributes of the same name
            // without sharing a record. The transform lists ignore the script ID.
            auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& record) {
                return record.classID == classID && record.path == path && record.attribute == attribute &&
                       record.script.GetInstanceID() == scriptInstanceID;
            });
            if (curve == nullptr)
            {
                // Returns before changed is set: removing an absent curve must not throw away
                // compiled data.
                if (found == m_FloatCurves.end())
                    return;
                m_FloatCurves.erase(found);
            }
            else if (found != m_FloatCurves.end())
            {
                found->curve = *curve;
                // The cache is invalidated on the stored copy; the caller's curve is const and
                // stays as it is.
                found->curve.InvalidateCache();
            }
            else
            {
                FloatCurve record;
                record.path = path;
                record.attribute = attribute;
                record.classID = classID;
                record.script.SetInstanceID(scriptInstanceID);
                record.curve = *curve;
                record.curve.InvalidateCache();
                m_FloatCurves.push_back(std::move(record));
            }
            changed = true;
            break;
        }
    }
    // With update false a caller can make several edits without a rebuild after each one. The
    // compiled data and cached range then stay out of date until DiscardCompiledData runs, for
    // example through a last call with update true.
    if (changed && update)
    {
        DiscardCompiledData(true);
        GetRange();
    }
}

// Events are kept, so they alone determine the range afterwards.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    DiscardCompiledData(true);
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events)
{
    m_Events = std::move(events);
    // Events are no part of what is dropped here, so the compiled clip stays. They do affect the
    // range, which is reset in either case.
    DiscardCompiledData(false);
}

void AnimationClip::DiscardCompiledData(bool dropCompiled)
{
    if (dropCompiled)
    {
        ReleaseCompiledData();
        // The bindings belong to the compiled clip and go with it. clear() alone would keep the
        // capacity, so shrink_to_fit asks for the memory back as well.
        m_ClipBindingConstant.genericBindings.clear();
        m_ClipBindingConstant.genericBindings.shrink_to_fit();
        m_ClipBindingConstant.pptrCurveMapping.clear();
        m_ClipBindingConstant.pptrCurveMapping.shrink_to_fit();
    }
    NotifyUsers(EngineMessages::OnDidModifyMotion);
    m_CachedRange = {kClipRangeUnset, -kClipRangeUnset};
    CallStateHook(false);
}

// Works from the editable curves and the events, not from the compiled clip, so its result can
// differ from GetDuration. Rotation keys from 0.5 to 2 plus one event at 3 give {0.5, 3}. Only the
// first and last entry of each list are read, which is why they must be in time order.
std::pair<float, float> AnimationClip::GetRange()
{
    // Infinities compare exactly, so this test for the unset pair is reliable.
    if (!(m_CachedRange.first == kClipRangeUnset && m_CachedRange.second == -kClipRangeUnset))
        return m_CachedRange;
    float start = kClipRangeUnset;
    float stop = -kClipRangeUnset;
    auto take = [&](float first, float last) {
        start = std::min(start, first);
        stop = std::max(stop, last);
    };
    for (const QuaternionCurve& record : m_RotationCurves)
        if (record.curve.GetKeyCount() > 0)
            take(record.curve.GetKeys().front().time, record.curve.GetKeys().back().time);
    for (const Vector3Curve& record : m_PositionCurves)
        if (record.curve.GetKeyCount() > 0)
            take(record.curve.GetKeys().front().time, record.curve.GetKeys().back().time);
    for (const Vector3Curve& record : m_ScaleCurves)
        if (record.curve.GetKeyCount() > 0)
            take(record.curve.GetKeys().front().time, record.curve.GetKeys().back().time);
    for (const FloatCurve& record : m_FloatCurves)
        if (record.curve.GetKeyCount() > 0)
            take(record.curve.GetKeys().front().time, record.curve.GetKeys().back().time);
    // An object-reference key lasts one frame.
    for (const PPtrCurve& record : m_PPtrCurves)
        if (!record.keys.empty())
            take(record.keys.front().time, record.keys.back().time + 1.0f / m_SampleRate);
    // Events widen the range too: one placed after the last key extends the stop time.
    if (!m_Events.empty())
        take(m_Events.front().time, m_Events.back().time);
    // A clip with no keys and no events gets the range 0 to 1 instead of infinities. The fallback
    // is cached like any other result.
    if (start == kClipRangeUnset && stop == -kClipRangeUnset)
        start = 0.0f, stop = 1.0f;
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

// A clip just made by EnsureMuscleClip can still have size 0; it is not reported as compiled until
// a size is set.
ClipMuscleConstant* AnimationClip::GetCompiledClip() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }

// ---- events ----

void AnimationClip::FireAnimationEvents(Component& target, const void* stateInfo, const void* clipInfo, bool includeStart, bool reversed,
                                        float from, float to)
{
    // No time has passed, so nothing fires, even when includeStart is set.
    if (from == to)
        return;
    // Sending may change the list (a script replaces the clip's events): the index is checked each time.
    auto send = [&](size_t index) {
        if (index < m_Events.size())
            SendAnimationEventToScripts(m_Events[index], target, nullptr, stateInfo, clipInfo);
    };
    // The count is fixed before anything is sent, so events appended by a receiver are not visited
    // in the same pass.
    const size_t count = m_Events.size();
    if (!reversed && from < to)
    {
        // Plain forward step over (from, to], or [from, to] with includeStart. With events at 0,
        // 0.5 and 1, a step from 0 to 0.5 fires the one at 0.5, and the one at 0 only with
        // includeStart.
        for (size_t i = 0; i < count && i < m_Events.size(); ++i)
        {
            const float t = m_Events[i].time;
            if ((from < t || (includeStart && from <= t)) && t <= to)
                send(i);
            // The bound is tested again because send may have shortened the list. Later events lie
            // beyond the step, so the walk can stop.
            if (i < m_Events.size() && m_Events[i].time > to)
                break;
        }
    }
    else if (!reversed)
    {
        // Forward with to below from means that playback wrapped. The tail of the clip fires
        // first, then its beginning: a step from 0.9 to 0.1 sends an event at 0.95 before one at
        // 0.05.
        for (size_t i = 0; i < count && i < m_Events.size(); ++i)
            if (m_Events[i].time > from)
                send(i);
        for (size_t i = 0; i < count && i < m_Events.size(); ++i)
            if (m_Events[i].time < to)
                send(i);
    }
    else if (to < from)
    {
        // Reverse playback walks down from the last event, so events fire in descending time.
        // Testing i-- > 0 visits index 0 and still ends properly with an unsigned counter.
        for (size_t i = count; i-- > 0;)
        {
            // Continues instead of stopping: if the list became shorter, lower indices may still
            // be valid.
            if (i >= m_Events.size())
                continue;
            const float t = m_Events[i].time;
            if (to <= t && (t < from || (includeStart && t <= from)))
                send(i);
            if (i < m_Events.size() && m_Events[i].time <= to)
                break;
        }
    }
    else
    {
        // Reverse playback that wrapped past the start: events before from fire first, going down,
        // then those after to, from the end of the clip. A step from 0.1 to 0.9 sends 0.05 and
        // then 0.95.
        for (size_t i = count; i-- > 0;)
            if (i < m_Events.size() && m_Events[i].time < from)
                send(i);
        for (size_t i = count; i-- > 0;)
            if (i < m_Events.size() && m_Events[i].time > to)
                send(i);
    }
}

// ---- compression ----

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& out)
{
    // Earlier contents are dropped, so entry i of the output always matches rotation curve i.
    out.clear();
    out.resize(m_RotationCurves.size());
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
        out[i].PackFrom(m_RotationCurves[i].curve, m_RotationCurves[i].path);
    // Packed times count from the lowest time and unpack from 0, so negative times come back shifted.
    for (const QuaternionCurve& record : m_RotationCurves)
    {
        // The first key is the earliest, so it alone is tested. The small tolerance ignores times
        // that are negative only through rounding. Keys from -0.5 to 1, for example, would unpack
        // as 0 to 1.5.
        if (record.curve.GetKeyCount() > 0 && record.curve.GetKeys().front().time < -1e-5f)
        {
            const std::string message = std::string("Animation Clip ") + GetName() +
                                        " contains negative time keys. This may cause your animation to look wrong, as negative time "
                                        "keys are not supported in compressed animation clips!";
            ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeInfo, GetInstanceID());
            // One message per clip is enough, however many curves are affected.
            break;
        }
    }
}

void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& curves)
{
    // Existing records are overwritten in place and surplus ones dropped, so the list ends up with
    // one record per packed curve.
    m_RotationCurves.resize(curves.size());
    for (size_t i = 0; i < curves.size(); ++i)
    {
        QuaternionCurve& record = m_RotationCurves[i];
        curves[i].UnpackTo(record.curve, record.path);
        // The keys have just been replaced, so anything cached from the earlier ones no longer
        // applies.
        record.curve.InvalidateCache();
    }
}
