/*
 * Runs each tween as a small state machine stepped by Update: wait out the delay, start once,
 * apply a fraction of the duration each frame, then finish the cycle. Configure fills the settings
 * from the argument table, and Capture later turns them into m_From, m_To and m_Path, which Apply
 * reads on every frame and which stay fixed through all repeats. Messages go out through Send, and
 * their handlers may stop the tween, so m_Stopped is checked again after the start and completion
 * steps. A list shared by all tweens holds the live ones; Stop, OnDestroy and the destructor each
 * take the tween out of it.
 */
#include "Scripts/Kits/Glidra/GlidraTween.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Glidra/Glidra.h"
#include "Scripts/Kits/Glidra/GlidraLibrary.h"
#include "Scripts/Kits/Glidra/Internal/GlidraValues.h"

namespace GlidraKit
{
namespace
{
using QuarnEngine::Vector3;
using namespace GlidraKit::detail;

// The tweens alive, in the order they were configured. Plain pointers: each leaves the list when its
// component is destroyed (or its script object goes).
std::vector<GlidraTween*>& GlidraLiveList()
{
    static std::vector<GlidraTween*> s_Live;
    return s_Live;
}

// Does nothing for a tween that isn't listed, so the several ways a tween can end may each call
// it.
void GlidraForget(GlidraTween* tween)
{
    auto& live = GlidraLiveList();
    live.erase(std::remove(live.begin(), live.end(), tween), live.end());
}

// For these m_To holds an amount to add, not an end value, so Start_ takes the length of m_To as
// the distance when a speed is given.
bool IsIncremental(GlidraOperation operation)
{
    switch (operation)
    {
    case GlidraOperation::MoveBy:
    case GlidraOperation::RotateAdd:
    case GlidraOperation::RotateBy:
    case GlidraOperation::PunchPosition:
    case GlidraOperation::PunchRotation:
    case GlidraOperation::ShakePosition:
    case GlidraOperation::ShakeRotation: return true;
    default: return false;
    }
}

// Punches and shakes bring their own shape over time, so they take no easing curve and no speed.
// The test is a range: these operations must stay next to each other in the enum, with
// PunchPosition first and ShakeScale last.
bool IsUneased(GlidraOperation operation)
{
    return operation >= GlidraOperation::PunchPosition && operation <= GlidraOperation::ShakeScale;
}

// Lets t go past 0 and 1, which the overshooting curves need: from 0 to 10 at 1.1 gives 11.
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// Adds up straight chords between samples of the curve, 16 for each section: 3 points make 2
// sections and 32 chords. Needs at least two points, which Start_ checks before calling.
float PathLength(const std::vector<Vector3>& points)
{
    constexpr int kSamplesPerSection = 16;
    const int samples = kSamplesPerSection * static_cast<int>(points.size() - 1);
    float length = 0.0f;
    Vector3 previous = Glidra::PointOnPath(points, 0.0f);
    for (int i = 1; i <= samples; ++i)
    {
        const Vector3 next = Glidra::PointOnPath(points, static_cast<float>(i) / static_cast<float>(samples));
        length += Vector3::Distance(previous, next);
        previous = next;
    }
    return length;
}
} // namespace

GlidraTween::GlidraTween() = default;

// The list holds plain pointers, so one left behind here would dangle.
GlidraTween::~GlidraTween() { GlidraForget(this); }

// Builds a separate vector, so a caller can stop tweens while walking the result even though Stop
// edits the shared list.
std::vector<GlidraTween*> GlidraTween::LiveTweens()
{
    std::vector<GlidraTween*> live;
    for (GlidraTween* tween : GlidraLiveList())
        if (!tween->m_Stopped && QuarnEngine::Object::HasNativeObject(scripting::Ref<QuarnEngine::Object>(tween)))
            live.push_back(tween);
    return live;
}

const char* GlidraTween::GetKind() const { return Glidra::KindOf(m_Operation); }

void GlidraTween::Configure(GlidraOperation operation, const scripting::Ref<GlidraArgs>& args)
{
    m_Operation = operation;
    m_Args = args;
    m_Name = ReadText(*args, GlidraKeys::kName);
    // A negative duration becomes 0, which completes the first cycle in the frame the tween
    // starts; a missing one is 1.
    m_Duration = std::max(0.0f, ReadFloat(*args, GlidraKeys::kDuration, 1.0f));
    m_Delay = ReadFloat(*args, GlidraKeys::kDelay, 0.0f);
    m_Ease = IsUneased(operation) ? static_cast<int32_t>(GlidraEaseType::Linear) : ReadInt(*args, GlidraKeys::kEaseType, 21);
    const int32_t loop = ReadInt(*args, GlidraKeys::kLoopType, 0);
    // Only 0 means no repeat and only 2 means ping-pong; every other number, such as 1 or 7,
    // loops.
    m_Loop = loop == 0 ? GlidraLoopType::None : (loop == static_cast<int32_t>(GlidraLoopType::PingPong) ? GlidraLoopType::PingPong : GlidraLoopType::Loop);
    m_IgnoreTimeScale = ReadBool(*args, GlidraKeys::kIgnoreTimeScale, false);
    m_Local = ReadBool(*args, GlidraKeys::kLocal, false);
    m_SelfSpace = ReadSelfSpace(*args);
    // Removing before adding keeps the tween listed once if it is configured again; it then moves
    // to the end of the order.
    GlidraForget(this);
    GlidraLiveList().push_back(this);
}

void GlidraTween::OnDestroy()
{
    m_Stopped = true;
    GlidraForget(this);
}

// The flag is set at once while the component is only queued for destruction, so Update does
// nothing if it still runs this frame. A second call returns early.
void GlidraTween::Stop()
{
    if (m_Stopped)
        return;
    m_Stopped = true;
    GlidraForget(this);
    QuarnEngine::Object::Destroy(scripting::Ref<QuarnEngine::Object>(this));
}

void GlidraTween::Update()
{
    if (m_Stopped || m_Paused || !m_Args)
        return;
    // The delay and the running time count on the same clock, and neither advances while the tween
    // is paused.
    const float delta = m_IgnoreTimeScale ? QuarnEngine::Time::get_unscaledDeltaTime() : QuarnEngine::Time::get_deltaTime();
    if (!m_Started)
    {
        if (m_Delay > 0.0f)
        {
            // With a delay of 0.1 and frames of 0.04, 0.06 and then 0.02 remain, and the third
            // frame starts the tween. The 0.02 left over from that frame isn't added to the
            // running time, which begins at 0.
            m_Delay -= delta;
            if (m_Delay > 0.0f)
                return;
        }
        // Starting can end the tween at once, either through unusable value arguments or through a
        // start handler that calls Stop.
        Start_();
        if (m_Stopped)
            return;
        if (m_Duration <= 0.0f)
        {
            Apply(1.0f);
            FinishCycle();
        }
        return;
    }
    // Stored before Apply because ApplyLook uses it to decide how far to turn this frame.
    m_LastDelta = delta;
    m_Elapsed += delta;
    // The last step is applied at exactly 1, however far the frame overshot. This branch also
    // keeps a duration of 0 away from the division below.
    if (m_Elapsed >= m_Duration)
    {
        Apply(1.0f);
        FinishCycle();
        return;
    }
    Apply(m_Elapsed / m_Duration);
}

// Reads the object as it stands when the delay is over, not when the tween was configured. It runs
// once for each tween, so later cycles reuse the same start and end.
void GlidraTween::Capture()
{
    using QuarnEngine::Transform;
    scripting::Ref<Transform> transform = get_transform();
    GlidraArgs& args = *m_Args;
    // Gives the fallback when the argument is missing or of the wrong type, so a MoveTo without a
    // position stays where it is.
    const auto vectorOr = [&](const char* key, GlidraVectorSource source, const Vector3& fallback) {
        Vector3 value = fallback;
        ReadVector(args, key, source, m_Local, transform.Get(), value);
        return value;
    };
    const auto amount = [&](float factor) {
        Vector3 value;
        ReadVector(args, GlidraKeys::kAmount, GlidraVectorSource::Position, false, transform.Get(), value);
        return value * factor;
    };
    const Vector3 position = m_Local ? transform->get_localPosition() : transform->get_position();
    const Vector3 angles = m_Local ? transform->get_localEulerAngles() : transform->get_eulerAngles();
    const Vector3 scale = transform->get_localScale();
    m_Applied = Vector3();
    switch (m_Operation)
    {
    case GlidraOperation::MoveTo:
        m_From = position;
        m_To = vectorOr(GlidraKeys::kPosition, GlidraVectorSource::Position, position);
        // A path with points takes the place of the position argument. Unless told otherwise, the
        // object's current position goes in front, so it travels to the first point instead of
        // jumping there. A lone point is doubled because ApplyMove treats m_Path as a path only
        // from two points up.
        if (ReadPath(args, GlidraKeys::kPath, m_Path) && !m_Path.empty())
        {
            if (ReadBool(args, GlidraKeys::kMoveToPath, true))
                m_Path.insert(m_Path.begin(), position);
            if (m_Path.size() < 2)
                m_Path.push_back(m_Path.front());
            m_To = m_Path.back();
        }
        break;
    case GlidraOperation::MoveFrom:
        m_To = position;
        m_From = vectorOr(GlidraKeys::kPosition, GlidraVectorSource::Position, position);
        break;
    case GlidraOperation::MoveAdd:
    {
        // A world offset, or one along the object's own axes.
        m_Local = false;
        // The end is a world position, hence m_Local is cleared so that ApplyMove writes world
        // space. A self-space offset is turned by the rotation at the start and keeps that
        // direction, unlike MoveBy, whose steps follow the object's axes as they turn.
        m_From = transform->get_position();
        const Vector3 offset = amount(1.0f);
        m_To = m_From + (m_SelfSpace ? QuarnEngine::Quaternion::MultiplyVector(transform->get_rotation(), offset) : offset);
        break;
    }
    case GlidraOperation::MoveBy:
    case GlidraOperation::RotateAdd:
    case GlidraOperation::PunchPosition:
    case GlidraOperation::PunchRotation:
    case GlidraOperation::PunchScale:
    case GlidraOperation::ShakePosition:
    case GlidraOperation::ShakeRotation:
    case GlidraOperation::ShakeScale:
        // m_To is the amount itself here. The starting scale in m_From serves the two scale kinds,
        // which write start plus offset on each frame.
        m_To = amount(1.0f);
        m_From = scale;
        break;
    // The amount is in full turns: 0.25 becomes 90 degrees.
    case GlidraOperation::RotateBy: m_To = amount(360.0f); break;
    case GlidraOperation::LookTo:
    case GlidraOperation::LookFrom:
    {
        m_Local = false;
        const Vector3 world = transform->get_eulerAngles();
        Vector3 point;
        // Starting from the current angles means a missing target, or one at the object's own
        // position, gives no turn, since LookAngles then leaves facing as it was.
        Vector3 facing = world;
        if (ReadVector(args, GlidraKeys::kLookTarget, GlidraVectorSource::Position, false, transform.Get(), point))
            LookAngles(*transform, point, ReadText(args, GlidraKeys::kAxis), facing);
        m_From = m_Operation == GlidraOperation::LookTo ? world : facing;
        m_To = NearestAngles(m_From, m_Operation == GlidraOperation::LookTo ? facing : world);
        break;
    }
    case GlidraOperation::RotateTo:
        m_From = angles;
        m_To = NearestAngles(angles, vectorOr(GlidraKeys::kRotation, GlidraVectorSource::EulerAngles, angles));
        break;
    case GlidraOperation::RotateFrom:
        // The end is shifted by whole turns to lie nearest the start: from 350 to a current angle
        // of 10, the tween runs to 370, the same orientation reached over 20 degrees.
        m_From = vectorOr(GlidraKeys::kRotation, GlidraVectorSource::EulerAngles, angles);
        m_To = NearestAngles(m_From, angles);
        break;
    case GlidraOperation::ScaleTo:
        m_From = scale;
        m_To = vectorOr(GlidraKeys::kScale, GlidraVectorSource::Scale, scale);
        break;
    case GlidraOperation::ScaleFrom:
        m_To = scale;
        m_From = vectorOr(GlidraKeys::kScale, GlidraVectorSource::Scale, scale);
        break;
    case GlidraOperation::ScaleAdd:
        m_From = scale;
        m_To = scale + amount(1.0f);
        break;
    case GlidraOperation::ScaleBy:
        m_From = scale;
        m_To = Vector3::Scale(scale, amount(1.0f));
        break;
    case GlidraOperation::Value:
    {
        bool fromIsFloat = false;
        bool toIsFloat = false;
        const bool hasFrom = ReadColor(args, GlidraKeys::kFrom, m_FromColor, fromIsFloat);
        const bool hasTo = ReadColor(args, GlidraKeys::kTo, m_ToColor, toIsFloat);
        // One number and one Color can't be blended, so the tween logs an error and stops before
        // any message is sent.
        if (!hasFrom || !hasTo || fromIsFloat != toIsFloat)
        {
            QuarnEngine::Debug::Internal_Log(2, "A value tween needs \"from\" and \"to\" of one type: two Colors or two numbers",
                                             scripting::Ref<QuarnEngine::Object>(this));
            Stop();
            return;
        }
        m_ValueIsFloat = fromIsFloat;
        break;
    }
    }
}

// The order matters: Capture must come before Apply(0), which moves the object to its starting
// place, and the start message follows, so its handler finds a MoveFrom object already at its from
// position.
void GlidraTween::Start_()
{
    m_Started = true;
    m_Elapsed = 0.0f;
    Capture();
    if (m_Stopped)
        return;
    const float speed = ReadFloat(*m_Args, GlidraKeys::kSpeed, 0.0f);
    // Looks for the key itself so that a speed of 0 gets the warning while an absent speed passes
    // quietly.
    if (m_Args->ContainsKey(GlidraKeys::kSpeed) && !IsUneased(m_Operation))
    {
        // Speed replaces the duration by distance over speed: 10 units at 4 per second take 2.5
        // seconds. Rotations are measured in degrees. Two numbers sit in the red channel alone, so
        // their distance is the plain difference. A distance of 0 gives a duration of 0.
        if (speed > 0.0f)
        {
            float distance = 0.0f;
            if (m_Operation == GlidraOperation::Value)
                distance = std::sqrt(QuarnEngine::Vector4::SqrMagnitude(QuarnEngine::Color::ToVector4(m_ToColor) - QuarnEngine::Color::ToVector4(m_FromColor)));
            else if (IsIncremental(m_Operation))
                distance = m_To.get_magnitude();
            else if (m_Path.size() >= 2)
                distance = PathLength(m_Path);
            else
                distance = Vector3::Distance(m_From, m_To);
            m_Duration = distance / speed;
        }
        else
            QuarnEngine::Debug::Internal_Log(1, "A tween's speed must be above 0; it runs for its duration instead",
                                             scripting::Ref<QuarnEngine::Object>(this));
    }
    Apply(0.0f);
    Send(GlidraKeys::kOnStart, GlidraKeys::kOnStartParam);
}

void GlidraTween::Apply(float fraction)
{
    using QuarnEngine::Transform;
    scripting::Ref<Transform> transform = get_transform();
    if (!QuarnEngine::Object::OperatorBool(transform))
        return;
    // On the way back the curve is read from its far end: a quarter into the return it is
    // evaluated at 0.75, the same place as on the way out.
    const float shaped = GlidraEaseFraction(m_Ease, m_Reversed ? 1.0f - fraction : fraction);
    const QuarnEngine::Space space = m_SelfSpace ? QuarnEngine::Space::Self : QuarnEngine::Space::World;
    // Adds what the cycle should have applied by now beyond what it has.
    const auto step = [this](const Vector3& total) {
        // Only the difference is applied, so movement from elsewhere is kept. With an amount of
        // 10, going from 0.2 to 0.3 raises the total from 2 to 3 and moves the object by 1.
        const Vector3 delta = total - m_Applied;
        m_Applied = total;
        return delta;
    };
    switch (m_Operation)
    {
    case GlidraOperation::MoveTo:
    case GlidraOperation::MoveFrom:
    case GlidraOperation::MoveAdd: ApplyMove(shaped); break;
    case GlidraOperation::MoveBy:
    {
        const Vector3 before = transform->get_position();
        transform->Translate(step(m_To * shaped), space);
        m_LastMove = transform->get_position() - before;
        ApplyLook();
        break;
    }
    case GlidraOperation::LookTo:
    case GlidraOperation::LookFrom: transform->set_eulerAngles(LerpUnclamped(m_From, m_To, shaped)); break;
    case GlidraOperation::RotateTo:
    case GlidraOperation::RotateFrom:
        if (m_Local)
            transform->set_localEulerAngles(LerpUnclamped(m_From, m_To, shaped));
        else
            transform->set_eulerAngles(LerpUnclamped(m_From, m_To, shaped));
        break;
    case GlidraOperation::RotateAdd:
    case GlidraOperation::RotateBy: transform->Rotate(step(m_To * shaped), space); break;
    case GlidraOperation::ScaleTo:
    case GlidraOperation::ScaleFrom:
    case GlidraOperation::ScaleAdd:
    case GlidraOperation::ScaleBy: transform->set_localScale(LerpUnclamped(m_From, m_To, shaped)); break;
    // Punches use the raw fraction, so a reversed cycle plays the same wobble. Their total is back
    // at 0 at the end.
    case GlidraOperation::PunchPosition: transform->Translate(step(m_To * GlidraPunchFraction(fraction)), space); break;
    case GlidraOperation::PunchRotation: transform->Rotate(step(m_To * GlidraPunchFraction(fraction)), space); break;
    case GlidraOperation::PunchScale: transform->set_localScale(m_From + m_To * GlidraPunchFraction(fraction)); break;
    case GlidraOperation::ShakePosition:
    case GlidraOperation::ShakeRotation:
    case GlidraOperation::ShakeScale:
    {
        // Random within the amount, shrinking to nothing at the end.
        const float left = 1.0f - fraction;
        // At half time an amount of 2 gives a random value between -1 and 1. At the end the shake
        // stays zero, so step takes back the last offset that was applied.
        Vector3 shake;
        if (left > 0.0f)
            shake = Vector3(QuarnEngine::Random::Range(-m_To.x, m_To.x), QuarnEngine::Random::Range(-m_To.y, m_To.y),
                            QuarnEngine::Random::Range(-m_To.z, m_To.z)) *
                    left;
        if (m_Operation == GlidraOperation::ShakeScale)
            transform->set_localScale(m_From + shake);
        else if (m_Operation == GlidraOperation::ShakePosition)
            transform->Translate(step(shake), space);
        else
            transform->Rotate(step(shake), space);
        break;
    }
    case GlidraOperation::Value:
    {
        const scripting::Value value =
            m_ValueIsFloat ? scripting::Value(m_FromColor.r + (m_ToColor.r - m_FromColor.r) * shaped)
                           : scripting::Box(QuarnEngine::Color(m_FromColor.r + (m_ToColor.r - m_FromColor.r) * shaped,
                                                               m_FromColor.g + (m_ToColor.g - m_FromColor.g) * shaped,
                                                               m_FromColor.b + (m_ToColor.b - m_FromColor.b) * shaped,
                                                               m_FromColor.a + (m_ToColor.a - m_FromColor.a) * shaped));
        // Sent on every Apply, including the one at 0, so the first value arrives before the start
        // message and the last one before the completion message.
        const std::string method = ReadText(*m_Args, GlidraKeys::kOnUpdate);
        if (!method.empty())
            get_gameObject()->SendMessage(method, value, QuarnEngine::SendMessageOptions::DontRequireReceiver);
        break;
    }
    }
}

// The place is written in local or world space, but m_LastMove is measured in world space either
// way, because ApplyLook adds it to a world position.
void GlidraTween::ApplyMove(float eased)
{
    scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    const Vector3 before = transform->get_position();
    const Vector3 place = m_Path.size() >= 2 ? Glidra::PointOnPath(m_Path, eased) : LerpUnclamped(m_From, m_To, eased);
    if (m_Local)
        transform->set_localPosition(place);
    else
        transform->set_position(place);
    m_LastMove = transform->get_position() - before;
    m_PathFraction = eased;
    ApplyLook();
}

// A look target wins over facing along the path. It is read anew on each call, so a moving
// Transform is followed.
void GlidraTween::ApplyLook()
{
    scripting::Ref<QuarnEngine::Transform> transform = get_transform();
    GlidraArgs& args = *m_Args;
    Vector3 point;
    if (!ReadVector(args, GlidraKeys::kLookTarget, GlidraVectorSource::Position, false, transform.Get(), point))
    {
        if (!ReadBool(args, GlidraKeys::kOrientToPath, false))
            return;
        if (m_Path.size() >= 2)
        {
            const float sections = static_cast<float>(m_Path.size() - 1);
            // The look-ahead is given relative to one section, so it is divided by their number:
            // 0.05 on a path of 5 points looks 0.0125 of the whole path ahead.
            const float ahead = ReadFloat(args, GlidraKeys::kLookAhead, 0.05f) / sections;
            const Vector3 next = Glidra::PointOnPath(m_Path, std::min(1.0f, m_PathFraction + ahead));
            // Points of a local path are relative to the parent and must be brought into world
            // space before the direction is taken.
            point = m_Local && QuarnEngine::Object::OperatorBool(transform->get_parent()) ? transform->get_parent()->TransformPoint(next) : next;
            // At the end of the path the point ahead is the object's own place and gives no
            // direction, so the last movement supplies one.
            if ((point - transform->get_position()).get_sqrMagnitude() < 1e-12f)
                point = transform->get_position() + m_LastMove;
        }
        else
            point = transform->get_position() + m_LastMove;
    }
    Vector3 facing;
    if (!LookAngles(*transform, point, ReadText(args, GlidraKeys::kAxis), facing))
        return;
    const QuarnEngine::Quaternion goal = QuarnEngine::Quaternion::Euler(facing);
    const float lookTime = ReadFloat(args, GlidraKeys::kLookTime, 0.0f);
    // With a look time the object turns by a share of what remains: a frame of 0.02 with a look
    // time of 0.2 turns it a tenth of the way. At the start m_LastDelta is still 0, so it doesn't
    // turn yet.
    if (lookTime <= 0.0f)
        transform->set_rotation(goal);
    else
        transform->set_rotation(QuarnEngine::Quaternion::Slerp(transform->get_rotation(), goal, QuarnEngine::Mathf::ClampUnit(m_LastDelta / lookTime)));
}

// Completion is reported after each cycle of a repeating tween, and each leg of a ping-pong counts
// as one. The handler may stop the tween, which ends the repetition.
void GlidraTween::FinishCycle()
{
    Send(GlidraKeys::kOnComplete, GlidraKeys::kOnCompleteParam);
    if (m_Stopped)
        return;
    if (m_Loop == GlidraLoopType::None)
    {
        Stop();
        return;
    }
    m_Elapsed = 0.0f;
    // Ping-pong keeps m_Applied, because the return leg brings the total from the full amount back
    // to 0.
    if (m_Loop == GlidraLoopType::PingPong)
        m_Reversed = !m_Reversed;
    else
        m_Applied = Vector3(); // each new cycle adds its amount again; the others start over from their start
}

// The handler name comes from the argument table; a missing, null or non-text entry means no
// message is sent.
void GlidraTween::Send(const char* handlerKey, const char* parameterKey)
{
    const std::string handler = ReadText(*m_Args, handlerKey);
    if (handler.empty())
        return;
    get_gameObject()->SendMessage(handler, m_Args->Get(parameterKey), QuarnEngine::SendMessageOptions::DontRequireReceiver);
}
} // namespace GlidraKit

// Update and OnDestroy are registered by name along with the members scripts can use; stopped has
// no setter, so scripts end a tween through Stop.
SCRIPT_REGISTER_CLASS(GlidraKit::GlidraTween, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace, "GlidraTween")
{
    using GlidraKit::GlidraTween;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&GlidraTween::Update>("Update");
    c.Method<&GlidraTween::OnDestroy>("OnDestroy");
    c.Method<&GlidraTween::Stop>("Stop");
    c.Property<&GlidraTween::IsPaused, &GlidraTween::SetPaused>("paused");
    c.Property<&GlidraTween::IsStopped>("stopped");
}

SCRIPT_REGISTER_CLASS(GlidraKit::GlidraLoopType, GlidraKit::kGlidraLibrary.assembly, GlidraKit::kGlidraLibrary.nameSpace, "GlidraLoopType")
{
    using L = GlidraKit::GlidraLoopType;
    c.Item("None", L::None).Item("Loop", L::Loop).Item("PingPong", L::PingPong);
}
