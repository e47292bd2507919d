/*
 * Starts, steers and counts tweens on game objects, and offers one-frame follow steps and a path
 * curve. A tween operation adds a GlidraTween component to the target and hands it the operation
 * with a copy of the arguments; from then on the component does the work. Stop, Pause, Resume and
 * Count find tweens again by filtering the list of live ones, so no handle is kept here. The
 * Update operations create no component: they move the transform one step per call and must be
 * called every frame.
 */
#include "Scripts/Kits/Glidra/Glidra.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <strings.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Glidra/GlidraLibrary.h"
#include "Scripts/Kits/Glidra/Internal/GlidraValues.h"

namespace GlidraKit
{
namespace
{
using QuarnEngine::GameObject;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;
using namespace GlidraKit::detail;

// Checked before the target is used, so that a bad target fails with a clear exception and not
// somewhere inside the operation.
void RequireTarget(const Ref<GameObject>& target)
{
    if (!QuarnEngine::Object::OperatorBool(target))
        throw System::ArgumentNullException("target", "A tween needs a live game object to work on");
}

// A copy of the caller's table, so that later changes to it do not reach the running tween.
Ref<GlidraArgs> CopyOfArgs(const Ref<GlidraArgs>& args)
{
    Ref<GlidraArgs> copy = scripting::MakeRef<GlidraArgs>();
    // Missing arguments become an empty table, so the tween is always given one to read.
    if (!args)
        return copy;
    const auto keys = args->GetKeys();
    for (const std::string& key : *keys)
        copy->Set(key, args->Get(key));
    return copy;
}

// Each call adds a component of its own and leaves earlier tweens on the object alone, so several
// can run side by side. A bad target throws; a component that cannot be added is only logged, and
// the caller gets no sign of it.
void StartTween(const Ref<GameObject>& target, GlidraOperation operation, const Ref<GlidraArgs>& args)
{
    RequireTarget(target);
    Ref<GlidraTween> tween = target->AddComponent<GlidraTween>();
    if (!tween)
    {
        QuarnEngine::Debug::Internal_Log(2, "A tween could not be added to " + target->get_name(), Ref<QuarnEngine::Object>(target));
        return;
    }
    tween->Configure(operation, CopyOfArgs(args));
}

// Compares without regard to case. The length test comes first because strncasecmp looks at no
// more than the length of a: without it "mov" would match "move".
bool GlidraSameText(const std::string& a, const char* b)
{
    return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// The tweens a selection names: every one (no kind given), of the kind, and with a target only those on
// it (or below it with includeChildren).
void ForEachSelected(const Ref<GameObject>* target, const std::string* kind, bool includeChildren, const std::function<void(GlidraTween&)>& action)
{
    // A null kind means every kind, but a kind that is given and empty selects nothing. Count
    // relies on the difference and turns an empty kind into null.
    if (kind != nullptr && kind->empty())
        return;
    Ref<Transform> root;
    if (target != nullptr)
    {
        // A null pointer means no target filter, while a pointer to a dead or null object selects
        // nothing. Treating the two alike would make stopping the tweens of a destroyed object
        // stop all tweens in the scene.
        if (!QuarnEngine::Object::OperatorBool(*target))
            return;
        root = (*target)->get_transform();
    }
    for (GlidraTween* tween : GlidraTween::LiveTweens())
    {
        if (kind != nullptr && !GlidraSameText(*kind, tween->GetKind()))
            continue;
        if (root)
        {
            Ref<Transform> own = tween->get_transform();
            // Two different wrapper objects can stand for the same native transform, so comparing
            // the pointers alone is not enough.
            const bool onTarget = own.Get() == root.Get() || QuarnEngine::Object::SameNativeObject(own.Get(), root.Get());
            if (!onTarget && !(includeChildren && own->IsChildOf(root)))
                continue;
        }
        action(*tween);
    }
}

float FollowFraction(const GlidraArgs& args)
{
    const float duration = ReadFloat(args, GlidraKeys::kDuration, 1.0f);
    // A duration of zero or less jumps straight to the goal and avoids the division.
    return duration <= 0.0f ? 1.0f : QuarnEngine::Mathf::ClampUnit(QuarnEngine::Time::get_deltaTime() / duration);
}

// Turns the transform a step towards facing the point.
void TurnTowards(Transform& transform, const Vector3& point, const std::string& axis, float fraction)
{
    // When LookAngles yields no direction, the rotation is left as it is.
    Vector3 facing;
    if (!LookAngles(transform, point, axis, facing))
        return;
    transform.set_rotation(QuarnEngine::Quaternion::Slerp(transform.get_rotation(), QuarnEngine::Quaternion::Euler(facing), fraction));
}
} // namespace

// Takes a flat array of alternating keys and values. A null array throws, unlike null arguments to
// a tween operation, which count as empty.
Ref<GlidraArgs> Glidra::MakeArgs(const Ref<scripting::Array<scripting::Value>>& keysAndValues)
{
    if (!keysAndValues)
        throw System::ArgumentNullException("keysAndValues");
    return GlidraArgs::FromPairs(keysAndValues->Data(), keysAndValues->Length());
}

Ref<GlidraArgs> Glidra::MakeArgs(std::initializer_list<scripting::Value> keysAndValues)
{
    return GlidraArgs::FromPairs(keysAndValues.begin(), static_cast<int32_t>(keysAndValues.size()));
}

// Name serves both as the method and as the GlidraOperation enumerator, so the two must be spelled
// alike. ValueTo is written out separately because its enumerator is called Value.
#define GLIDRA_TWEEN_OPERATION(Name)                                               \
    void Glidra::Name(const Ref<GameObject>& target, const Ref<GlidraArgs>& args) \
    {                                                                              \
        StartTween(target, GlidraOperation::Name, args);                          \
    }
GLIDRA_TWEEN_OPERATION(MoveTo)
GLIDRA_TWEEN_OPERATION(MoveFrom)
GLIDRA_TWEEN_OPERATION(MoveAdd)
GLIDRA_TWEEN_OPERATION(MoveBy)
GLIDRA_TWEEN_OPERATION(LookTo)
GLIDRA_TWEEN_OPERATION(LookFrom)
GLIDRA_TWEEN_OPERATION(RotateTo)
GLIDRA_TWEEN_OPERATION(RotateFrom)
GLIDRA_TWEEN_OPERATION(RotateAdd)
GLIDRA_TWEEN_OPERATION(RotateBy)
GLIDRA_TWEEN_OPERATION(ScaleTo)
GLIDRA_TWEEN_OPERATION(ScaleFrom)
GLIDRA_TWEEN_OPERATION(ScaleAdd)
GLIDRA_TWEEN_OPERATION(ScaleBy)
GLIDRA_TWEEN_OPERATION(PunchPosition)
GLIDRA_TWEEN_OPERATION(PunchRotation)
GLIDRA_TWEEN_OPERATION(PunchScale)
GLIDRA_TWEEN_OPERATION(ShakePosition)
GLIDRA_TWEEN_OPERATION(ShakeRotation)
GLIDRA_TWEEN_OPERATION(ShakeScale)
#undef GLIDRA_TWEEN_OPERATION

void Glidra::ValueTo(const Ref<GameObject>& target, const Ref<GlidraArgs>& args) { StartTween(target, GlidraOperation::Value, args); }

// Moves the target one step towards the position and then turns it. Without a readable position it
// returns at once, so no turn happens either.
void Glidra::MoveUpdate(const Ref<GameObject>& target, const Ref<GlidraArgs>& args)
{
    RequireTarget(target);
    const Ref<GlidraArgs> table = args ? args : scripting::MakeRef<GlidraArgs>();
    Ref<Transform> transform = target->get_transform();
    const bool local = ReadBool(*table, GlidraKeys::kLocal, false);
    Vector3 goal;
    if (!ReadVector(*table, GlidraKeys::kPosition, GlidraVectorSource::Position, local, transform.Get(), goal))
        return;
    const float fraction = FollowFraction(*table);
    // World position before the step, kept even for a local move, because the direction of travel
    // below is measured in world space.
    const Vector3 before = transform->get_position();
    if (local)
        transform->set_localPosition(Vector3::Lerp(transform->get_localPosition(), goal, fraction));
    else
        transform->set_position(Vector3::Lerp(before, goal, fraction));

    const std::string axis = ReadText(*table, GlidraKeys::kAxis);
    const float lookTime = ReadFloat(*table, GlidraKeys::kLookTime, 0.0f);
    // Turning has its own time, apart from the duration of the move. Without one the target faces
    // its point at once.
    const float turn = lookTime <= 0.0f ? 1.0f : QuarnEngine::Mathf::ClampUnit(QuarnEngine::Time::get_deltaTime() / lookTime);
    Vector3 point;
    // An explicit look target wins over facing the path, and it is read as a world position even
    // when the move is local. The path case looks at a point as far ahead as the step just made: a
    // move from (0, 0, 0) to (1, 0, 0) looks at (2, 0, 0). Both use the position after the move,
    // so the move has to come first.
    if (ReadVector(*table, GlidraKeys::kLookTarget, GlidraVectorSource::Position, false, transform.Get(), point))
        TurnTowards(*transform, point, axis, turn);
    else if (ReadBool(*table, GlidraKeys::kOrientToPath, false))
        TurnTowards(*transform, transform->get_position() + (transform->get_position() - before), axis, turn);
}

// Turns one step towards the look target. The pace comes from the duration here, not from the look
// time that MoveUpdate uses.
void Glidra::LookUpdate(const Ref<GameObject>& target, const Ref<GlidraArgs>& args)
{
    RequireTarget(target);
    const Ref<GlidraArgs> table = args ? args : scripting::MakeRef<GlidraArgs>();
    Ref<Transform> transform = target->get_transform();
    Vector3 point;
    if (ReadVector(*table, GlidraKeys::kLookTarget, GlidraVectorSource::Position, false, transform.Get(), point))
        TurnTowards(*transform, point, ReadText(*table, GlidraKeys::kAxis), FollowFraction(*table));
}

void Glidra::RotateUpdate(const Ref<GameObject>& target, const Ref<GlidraArgs>& args)
{
    RequireTarget(target);
    const Ref<GlidraArgs> table = args ? args : scripting::MakeRef<GlidraArgs>();
    Ref<Transform> transform = target->get_transform();
    const bool local = ReadBool(*table, GlidraKeys::kLocal, false);
    Vector3 goal;
    if (!ReadVector(*table, GlidraKeys::kRotation, GlidraVectorSource::EulerAngles, local, transform.Get(), goal))
        return;
    const float fraction = FollowFraction(*table);
    const Vector3 now = local ? transform->get_localEulerAngles() : transform->get_eulerAngles();
    // Each angle is blended by itself along the shorter way round: from 350 to 10 degrees it goes
    // 20 degrees up through 360, where a plain blend would go back through 180.
    const Vector3 next(QuarnEngine::Mathf::LerpAngle(now.x, goal.x, fraction), QuarnEngine::Mathf::LerpAngle(now.y, goal.y, fraction),
                       QuarnEngine::Mathf::LerpAngle(now.z, goal.z, fraction));
    if (local)
        transform->set_localEulerAngles(next);
    else
        transform->set_eulerAngles(next);
}

// Works on the local scale only, so the local flag is not read.
void Glidra::ScaleUpdate(const Ref<GameObject>& target, const Ref<GlidraArgs>& args)
{
    RequireTarget(target);
    const Ref<GlidraArgs> table = args ? args : scripting::MakeRef<GlidraArgs>();
    Ref<Transform> transform = target->get_transform();
    Vector3 goal;
    if (!ReadVector(*table, GlidraKeys::kScale, GlidraVectorSource::Scale, false, transform.Get(), goal))
        return;
    transform->set_localScale(Vector3::Lerp(transform->get_localScale(), goal, FollowFraction(*table)));
}

void Glidra::Stop() { ForEachSelected(nullptr, nullptr, false, [](GlidraTween& tween) { tween.Stop(); }); }
void Glidra::Stop(const std::string& kind) { ForEachSelected(nullptr, &kind, false, [](GlidraTween& tween) { tween.Stop(); }); }
// Takes tweens of every kind on the target itself; those on its children go on running.
void Glidra::Stop(const Ref<GameObject>& target) { ForEachSelected(&target, nullptr, false, [](GlidraTween& tween) { tween.Stop(); }); }
void Glidra::Stop(const Ref<GameObject>& target, const std::string& kind) { Stop(target, kind, false); }
// The kind is a real filter here: an empty one stops nothing. To stop every kind on a target, use
// the overload without a kind.
void Glidra::Stop(const Ref<GameObject>& target, const std::string& kind, bool includeChildren)
{
    ForEachSelected(&target, &kind, includeChildren, [](GlidraTween& tween) { tween.Stop(); });
}

// Unlike a kind, the name must match exactly, including case. The check for an empty name keeps
// the call from stopping every tween whose own name is empty.
void Glidra::StopByName(const std::string& name)
{
    if (name.empty())
        return;
    for (GlidraTween* tween : GlidraTween::LiveTweens())
        if (tween->GetTweenName() == name)
            tween->Stop();
}

void Glidra::Pause() { ForEachSelected(nullptr, nullptr, false, [](GlidraTween& tween) { tween.SetPaused(true); }); }
void Glidra::Pause(const std::string& kind) { ForEachSelected(nullptr, &kind, false, [](GlidraTween& tween) { tween.SetPaused(true); }); }
// Pausing only sets a flag on the selected tweens, so calling it twice does no more than once, and
// Resume with the same selection clears it.
void Glidra::Pause(const Ref<GameObject>& target, const std::string& kind, bool includeChildren)
{
    ForEachSelected(&target, &kind, includeChildren, [](GlidraTween& tween) { tween.SetPaused(true); });
}
void Glidra::Resume() { ForEachSelected(nullptr, nullptr, false, [](GlidraTween& tween) { tween.SetPaused(false); }); }
void Glidra::Resume(const std::string& kind) { ForEachSelected(nullptr, &kind, false, [](GlidraTween& tween) { tween.SetPaused(false); }); }
void Glidra::Resume(const Ref<GameObject>& target, const std::string& kind, bool includeChildren)
{
    ForEachSelected(&target, &kind, includeChildren, [](GlidraTween& tween) { tween.SetPaused(false); });
}

// An empty kind counts tweens of every kind, whereas the same empty kind passed to Stop, Pause or
// Resume selects none. A dead target counts 0.
int32_t Glidra::Count(const Ref<GameObject>& target, const std::string& kind, bool includeChildren)
{
    int32_t count = 0;
    ForEachSelected(&target, kind.empty() ? nullptr : &kind, includeChildren, [&count](GlidraTween&) { ++count; });
    return count;
}

// Groups the operations under the kind texts that selections use. The switch has no default, so a
// compiler that warns about unhandled enumerators will point here when an operation is added.
const char* Glidra::KindOf(GlidraOperation operation)
{
    switch (operation)
    {
    case GlidraOperation::MoveTo:
    case GlidraOperation::MoveFrom:
    case GlidraOperation::MoveAdd:
    case GlidraOperation::MoveBy: return GlidraKinds::kMove;
    // Looking is turning, so the look operations share the rotate kind.
    case GlidraOperation::LookTo:
    case GlidraOperation::LookFrom:
    case GlidraOperation::RotateTo:
    case GlidraOperation::RotateFrom:
    case GlidraOperation::RotateAdd:
    case GlidraOperation::RotateBy: return GlidraKinds::kRotate;
    case GlidraOperation::ScaleTo:
    case GlidraOperation::ScaleFrom:
    case GlidraOperation::ScaleAdd:
    case GlidraOperation::ScaleBy: return GlidraKinds::kScale;
    case GlidraOperation::PunchPosition:
    case GlidraOperation::PunchRotation:
    case GlidraOperation::PunchScale: return GlidraKinds::kPunch;
    case GlidraOperation::ShakePosition:
    case GlidraOperation::ShakeRotation:
    case GlidraOperation::ShakeScale: return GlidraKinds::kShake;
    case GlidraOperation::Value: return GlidraKinds::kValue;
    }
    return "";
}

const char* Glidra::KindText(GlidraTweenKind kind)
{
    switch (kind)
    {
    case GlidraTweenKind::All: return "";
    case GlidraTweenKind::Move: return GlidraKinds::kMove;
    case GlidraTweenKind::Rotate: return GlidraKinds::kRotate;
    case GlidraTweenKind::Scale: return GlidraKinds::kScale;
    case GlidraTweenKind::Punch: return GlidraKinds::kPunch;
    case GlidraTweenKind::Shake: return GlidraKinds::kShake;
    case GlidraTweenKind::Value: return GlidraKinds::kValue;
    }
    return "";
}

const char* Glidra::AxisText(GlidraAxisRestriction axis)
{
    switch (axis)
    {
    case GlidraAxisRestriction::None: return "";
    case GlidraAxisRestriction::X: return "x";
    case GlidraAxisRestriction::Y: return "y";
    case GlidraAxisRestriction::Z: return "z";
    case GlidraAxisRestriction::XY: return "xy";
    case GlidraAxisRestriction::XZ: return "xz";
    case GlidraAxisRestriction::YZ: return "yz";
    }
    return "";
}

// Point at t on a smooth curve through all the points, with t running from 0 at the first to 1 at
// the last. Every section gets an equal share of t whatever its length, so even steps of t move
// faster over long sections. No points give the default vector and a single point gives itself;
// the code below needs at least two.
Vector3 Glidra::PointOnPath(const std::vector<Vector3>& points, float t)
{
    const size_t count = points.size();
    if (count == 0)
        return Vector3();
    if (count == 1)
        return points[0];
    // A Catmull-Rom curve through the points, each end continued by one mirrored control point.
    const int32_t sections = static_cast<int32_t>(count - 1);
    // Gives the points just outside the path by mirroring: if the path starts (0, 0, 0), (1, 0,
    // 0), index -1 is (-1, 0, 0). The first and last sections need them, as each section is shaped
    // by four points.
    const auto control = [&](int32_t i) {
        if (i < 0)
            return points[0] + (points[0] - points[1]);
        if (i >= static_cast<int32_t>(count))
            return points[count - 1] + (points[count - 1] - points[count - 2]);
        return points[static_cast<size_t>(i)];
    };
    // The clamp matters at t = 1, where the floor gives one section too many; the last section is
    // then used with u = 1. With 4 points there are 3 sections, so t = 0.5 gives 1.5: section 1
    // with u = 0.5, between points 1 and 2.
    const int32_t section = std::clamp(static_cast<int32_t>(std::floor(t * static_cast<float>(sections))), 0, sections - 1);
    const float u = t * static_cast<float>(sections) - static_cast<float>(section);
    const Vector3 a = control(section - 1);
    const Vector3 b = control(section);
    const Vector3 c = control(section + 1);
    const Vector3 d = control(section + 2);
    // At u = 0 this reduces to b and at u = 1 to c, so the curve passes through the points
    // themselves and neighbouring sections meet. The outer two, a and d, only shape the bend
    // between them.
    return 0.5f * ((-1.0f * a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) + (c - a) * u + 2.0f * b);
}

// Draws the curve of PointOnPath as short straight lines, 20 per section, so 3 points give 40
// lines. A null list or fewer than two points draws nothing.
void Glidra::DrawPathGizmos(const Ref<scripting::List<Vector3>>& points, QuarnEngine::Color color)
{
    if (!points || points->Count() < 2)
        return;
    std::vector<Vector3> path;
    for (int32_t i = 0; i < points->Count(); ++i)
        path.push_back((*points)[i]);
    constexpr int kLinesPerSection = 20;
    const int lines = kLinesPerSection * (points->Count() - 1);
    QuarnEngine::Gizmos::set_color(color);
    Vector3 previous = PointOnPath(path, 0.0f);
    for (int i = 1; i <= lines; ++i)
    {
        // Dividing the whole-number index, and not adding up a step, makes the last t exactly 1,
        // so the drawing ends on the last point.
        const Vector3 next = PointOnPath(path, static_cast<float>(i) / static_cast<float>(lines));
        QuarnEngine::Gizmos::DrawLine(previous, next);
        previous = next;
    }
}
} // namespace GlidraKit

// Lists what scripts can reach by name. Overloaded methods need a cast to pick one signature, and
// several overloads may share one script name. The overloads of Stop that take only a target, or a
// target and a kind, are left out, as is MakeArgs with an initializer list.
SCRIPT_REGISTER_CLASS(GlidraKit::Glidra, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace, "Glidra")
{
    using GlidraKit::Glidra;
    using Target = const scripting::Ref<QuarnEngine::GameObject>&;
    c.Method<static_cast<scripting::Ref<GlidraKit::GlidraArgs> (*)(const scripting::Ref<scripting::Array<scripting::Value>>&)>(&Glidra::MakeArgs)>(
        "MakeArgs");
    c.Method<&Glidra::MoveTo>("MoveTo");
    c.Method<&Glidra::MoveFrom>("MoveFrom");
    c.Method<&Glidra::MoveAdd>("MoveAdd");
    c.Method<&Glidra::MoveBy>("MoveBy");
    c.Method<&Glidra::LookTo>("LookTo");
    c.Method<&Glidra::LookFrom>("LookFrom");
    c.Method<&Glidra::RotateTo>("RotateTo");
    c.Method<&Glidra::RotateFrom>("RotateFrom");
    c.Method<&Glidra::RotateAdd>("RotateAdd");
    c.Method<&Glidra::RotateBy>("RotateBy");
    c.Method<&Glidra::ScaleTo>("ScaleTo");
    c.Method<&Glidra::ScaleFrom>("ScaleFrom");
    c.Method<&Glidra::ScaleAdd>("ScaleAdd");
    c.Method<&Glidra::ScaleBy>("ScaleBy");
    c.Method<&Glidra::PunchPosition>("PunchPosition");
    c.Method<&Glidra::PunchRotation>("PunchRotation");
    c.Method<&Glidra::PunchScale>("PunchScale");
    c.Method<&Glidra::ShakePosition>("ShakePosition");
    c.Method<&Glidra::ShakeRotation>("ShakeRotation");
    c.Method<&Glidra::ShakeScale>("ShakeScale");
    c.Method<&Glidra::ValueTo>("ValueTo");
    c.Method<&Glidra::MoveUpdate>("MoveUpdate");
    c.Method<&Glidra::LookUpdate>("LookUpdate");
    c.Method<&Glidra::RotateUpdate>("RotateUpdate");
    c.Method<&Glidra::ScaleUpdate>("ScaleUpdate");
    c.Method<static_cast<void (*)()>(&Glidra::Stop)>("Stop");
    c.Method<static_cast<void (*)(const std::string&)>(&Glidra::Stop)>("Stop");
    c.Method<static_cast<void (*)(Target, const std::string&, bool)>(&Glidra::Stop)>("Stop");
    c.Method<&Glidra::StopByName>("StopByName");
    c.Method<static_cast<void (*)()>(&Glidra::Pause)>("Pause");
    c.Method<static_cast<void (*)(const std::string&)>(&Glidra::Pause)>("Pause");
    c.Method<static_cast<void (*)(Target, const std::string&, bool)>(&Glidra::Pause)>("Pause");
    c.Method<static_cast<void (*)()>(&Glidra::Resume)>("Resume");
    c.Method<static_cast<void (*)(const std::string&)>(&Glidra::Resume)>("Resume");
    c.Method<static_cast<void (*)(Target, const std::string&, bool)>(&Glidra::Resume)>("Resume");
    c.Method<&Glidra::Count>("Count");
    c.Method<&Glidra::Ease>("Ease");
    c.Method<&Glidra::DrawPathGizmos>("DrawPathGizmos");
}

// The item texts are lower case apart from All and so differ from the C++ enumerators; renaming an
// enumerator must not change them.
SCRIPT_REGISTER_CLASS(GlidraKit::GlidraTweenKind, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace, "GlidraTweenKind")
{
    using K = GlidraKit::GlidraTweenKind;
    c.Item("All", K::All).Item("move", K::Move).Item("rotate", K::Rotate).Item("scale", K::Scale);
    c.Item("punch", K::Punch).Item("shake", K::Shake).Item("value", K::Value);
}

SCRIPT_REGISTER_CLASS(GlidraKit::GlidraAxisRestriction, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace,
                      "GlidraAxisRestriction")
{
    using A = GlidraKit::GlidraAxisRestriction;
    c.Item("None", A::None).Item("x", A::X).Item("y", A::Y).Item("z", A::Z).Item("xy", A::XY).Item("xz", A::XZ).Item("yz", A::YZ);
}
