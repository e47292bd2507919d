/*
 * Turns the scene's wind sources into shader-ready vectors that trees sway by. A static registrar
 * lets the start-up pass create the manager, which hooks itself into the player loop; from then on
 * the hook hands it the current time. The manager sums the sources, gives flagged winds a new
 * target and advances them, while unflagged ones just have their clock moved. A wind eases towards
 * its target, adds a gust and rebuilds its outputs from curves read at the resulting strength.
 * Targets must be set before the advance, because transitions start at the wind's last time.
 */
#include "Runtime/Camera/Wind/TreeWind.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/WindSourceList.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
TreeWindManager* g_TreeWindManager = nullptr;

const char* const kTreeWindPropertyNames[kTreeWindPropertyCount] = {
    "_ST_WindVector",        "_ST_WindGlobal",      "_ST_WindBranch",      "_ST_WindBranchTwitch", "_ST_WindBranchWhip",
    "_ST_WindBranchAnchor",  "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",
    "_ST_WindLeaf1Twitch",   "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple",
    "_ST_WindAnimation",     "_WindEnabled",
};
// -1 means not registered yet; the getter tests the first entry alone, as the ids are registered
// together.
int32_t g_TreeWindPropertyIDs[kTreeWindPropertyCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Marsaglia's xorshift128, its four words seeded as w(i+1) = 1812433253 x w(i) + 1 from 0.
struct TreeWindRandomState
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
};
TreeWindRandomState g_TreeWindRandom;

// An S-curve over u 0..1 that stops just short of both ends: about 0.0025 at 0, 0.5 at 0.5 and
// 0.9975 at 1.
float TreeWindLogistic(float u) { return 1.0f / (1.0f + std::exp(-(12.0f * u - 6.0f))); }

// A value between a and b: b + (a - b) x rnd().
float TreeWindBetween(float a, float b) { return b + (a - b) * TreeWindRandom(); }

// A zero vector stays zero instead of being divided by its length.
Vector3f TreeWindNormalized(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

void TreeWindManagerHook()
{
    const TimeManager* time = GetTimeManager();
    if (g_TreeWindManager != nullptr)
        g_TreeWindManager->Advance(time != nullptr ? float(time->GetCurTime()) : 0.0f);
}

struct TreeWindStatics
{
    // Runs during static initialisation, so it just registers the two callbacks; the manager
    // itself is made by the start-up pass.
    TreeWindStatics()
    {
        RegisterStartupCleanupCallbacks([](void*) { CreateTreeWindManager(); }, [](void*) { DestroyTreeWindManager(); }, 0, nullptr);
    }
};
TreeWindStatics g_TreeWindStatics;
} // namespace

const char* const* GetTreeWindPropertyNames() { return kTreeWindPropertyNames; }
const int32_t* GetTreeWindPropertyIDs()
{
    // Registered on first use, once the shader system's name registry is up.
    if (g_TreeWindPropertyIDs[0] < 0)
        for (int i = 0; i < kTreeWindPropertyCount; ++i)
            RegisterPropertyName(&g_TreeWindPropertyIDs[i], kTreeWindPropertyNames[i]);
    return g_TreeWindPropertyIDs;
}

float TreeWindRandom()
{
    TreeWindRandomState& s = g_TreeWindRandom;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ (t ^ (t >> 8));
    // The low 23 bits scaled by 2^-23 give a value from 0 up to, but not including, 1.
    return float(s.w & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

void ResetTreeWindRandom() { g_TreeWindRandom = TreeWindRandomState(); }

TreeWind::TreeWind(const TreeWindParameters& parameters) : m_Parameters(parameters) { ResetOutputs(); }

// Linear interpolation between ten evenly spaced samples. Strength 0.5 gives position 4.5, the
// mean of samples 4 and 5; strength 1 gives position 9, where high is held at 9 so that the read
// stays inside the array.
float TreeWind::Curve(const float samples[10], float strength) const
{
    const float position = std::clamp(strength, 0.0f, 1.0f) * 9.0f;
    const int low = std::clamp(int(std::floor(position)), 0, 9);
    const int high = std::min(low + 1, 9);
    const float f = position - float(low);
    return samples[low] + (samples[high] - samples[low]) * f;
}

// Writes the pose of a wind at rest: direction +x, strength 0. The anchor length in output 5
// survives the clear, and the accumulated times, the gust and running transitions are not touched.
void TreeWind::ResetOutputs()
{
    const float anchorLength = m_Outputs[5].w;
    for (Vector4f& output : m_Outputs)
        output = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_Outputs[0] = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
    m_Outputs[1] = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    m_Outputs[5].w = anchorLength;
    m_Outputs[8].z = 1.0f;
    m_Outputs[11].z = 1.0f;
    m_Outputs[14].w = 1.0f;
}

// A changed target starts a new transition from the current eased value, so nothing jumps even in
// mid-transition; an unchanged one lets the running transition go on.
void TreeWind::SetDirectionAndStrength(const Vector3f& direction, float strength)
{
    if (direction != m_TargetDirection)
    {
        // For unit vectors f is 0 for the same direction, 0.5 at a right angle and 1 for the
        // opposite one. The duration runs from half of directionTime to all of it: a right angle
        // with directionTime 2 takes 1.5.
        const float f = 1.0f - (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        m_DirectionStart = m_LastTime;
        m_DirectionDuration = m_Parameters.directionTime * f + m_Parameters.directionTime * 0.5f * (1.0f - f);
        m_StartDirection = m_Direction;
        m_MiddleDirection = TreeWindNormalized((m_Direction + direction) * 0.5f);
        m_TargetDirection = direction;
    }
    if (strength != m_TargetStrength)
    {
        // The same scaling for strength: from 0.2 to 0.7 with strengthTime 2, e is 0.5 and the
        // change takes 1.5.
        const float e = std::fabs(strength - m_Strength);
        m_StrengthStart = m_LastTime;
        m_StrengthDuration = m_Parameters.strengthTime * e + m_Parameters.strengthTime * 0.5f * (1.0f - e);
        m_StartStrength = m_Strength;
        m_TargetStrength = strength;
    }
}

// A gust rises until m_GustRiseEnd, holds until m_GustFallStart and fades until m_GustFallEnd. A
// new one may start during the hold or after the fade, but not while the value is rising or
// falling.
void TreeWind::UpdateGust(float t, float dt)
{
    const TreeWindParameters& p = m_Parameters;
    if (t > m_GustFallEnd || (m_GustRiseEnd < t && t < m_GustFallStart))
    {
        const float r = TreeWindRandom();
        // For a positive dt both sides shrink alike, so gustFrequency acts as a percentage per
        // call: 5 starts a gust when r is above 0.95. With dt 0 none starts.
        if (dt * (1.0f - r) < dt * 0.01f * p.gustFrequency)
        {
            m_GustStart = t;
            m_GustStartValue = m_Gust;
            // Capped so that steady wind plus gust does not exceed 1 at the current strength.
            m_GustTarget = std::min(TreeWindBetween(p.gustStrengthMin, p.gustStrengthMax), 1.0f - m_Strength);
            // With strengthTime 2, strength 0.6 and target 0.4, d is 1.2: the rise lasts 1.2 to
            // 2.4 and the fall 2.4 to 3.6, before their scales. A target below the current gust is
            // approached with the fall scale.
            const float d = p.strengthTime * (0.5f + 0.5f * std::fabs(m_GustTarget - m_Strength));
            const float scale = m_GustTarget > m_Gust ? p.gustRiseScale : p.gustFallScale;
            m_GustRiseEnd = t + scale * TreeWindBetween(d, 2.0f * d);
            m_GustFallStart = m_GustRiseEnd + TreeWindBetween(p.gustHoldMin, p.gustHoldMax);
            m_GustFallEnd = m_GustFallStart + p.gustFallScale * TreeWindBetween(2.0f * d, 3.0f * d);
        }
    }
    if (t < m_GustRiseEnd)
    {
        const float span = m_GustRiseEnd - m_GustStart;
        const float u = span > 0.0f ? (t - m_GustStart) / span : 1.0f;
        m_Gust = m_GustStartValue + (m_GustTarget - m_GustStartValue) * TreeWindLogistic(u);
    }
    else if (t > m_GustFallStart && m_GustFallEnd > 0.0f && m_GustFallStart < m_GustFallEnd)
    {
        // Half linear, half S-curve. This branch keeps running after the fall has ended, hence the
        // cap on u.
        const float u = std::min((t - m_GustFallStart) / (m_GustFallEnd - m_GustFallStart), 1.0f);
        m_Gust = m_GustTarget * (1.0f - (0.5f * u + 0.5f * TreeWindLogistic(u)));
        // Once the fall is over the gust is gone until the next one.
        if (t >= m_GustFallEnd)
            m_Gust = 0.0f;
    }
    // A strength above 1 makes the gust target negative; the clamp turns that into no gust.
    m_Gust = std::clamp(m_Gust, 0.0f, 1.0f);
}

void TreeWind::Advance(bool enabled, float t)
{
    // The last time starts at -1, so the first step has dt 0 and does not count the time before
    // the wind existed.
    const float dt = m_LastTime < 0.0 ? 0.0f : float(double(t) - m_LastTime);
    m_LastTime = t;
    if (!enabled)
    {
        // The clock has already moved on, so enabling the wind again does not bring one huge dt.
        ResetOutputs();
        return;
    }
    const TreeWindParameters& p = m_Parameters;
    // Runs before the strength is eased below, so the gust is planned against the previous step's
    // strength.
    if (p.gusting)
        UpdateGust(t, dt);

    // A zero duration counts as finished, which also avoids dividing by it.
    auto progress = [t](double start, float duration) {
        return duration > 0.0f ? std::clamp(float((double(t) - start) / double(duration)), 0.0f, 1.0f) : 1.0f;
    };
    const float u = progress(m_DirectionStart, m_DirectionDuration);
    // The mean of linear and smoothstep progress: u 0.25 gives 0.203, which is about 41% of the
    // way from the start to the middle direction. Going through the middle keeps the turn closer
    // to an arc than one straight blend would.
    const float v = 0.5f * u + 0.5f * (3.0f * u * u - 2.0f * u * u * u);
    const Vector3f direction = v < 0.5f ? m_StartDirection + (m_MiddleDirection - m_StartDirection) * (v * 2.0f)
                                        : m_MiddleDirection + (m_TargetDirection - m_MiddleDirection) * (v * 2.0f - 1.0f);
    m_Direction = TreeWindNormalized(direction);
    const float s = progress(m_StrengthStart, m_StrengthDuration);
    m_Strength = m_StartStrength + (m_TargetStrength - m_StartStrength) * (3.0f * s * s - 2.0f * s * s * s);
    const float F = std::clamp(m_Strength + m_Gust, 0.0f, 1.0f);

    // Speeds are summed up over time rather than multiplied by t, so a change of strength alters
    // the pace of an animation without making its phase jump.
    for (int k = 0; k < 10; ++k)
        m_Times[k] += dt * Curve(p.speedCurves[k], F);
    m_Offsets[0] += dt * p.globalOffsetSpeed * m_Direction.x * F;
    m_Offsets[1] += dt * p.globalOffsetSpeed * m_Direction.y * F;

    using C = TreeWindParameters;
    auto curve = [&](int index) { return Curve(p.curves[index], F); };
    // A curve value below 2^-23 gives 0 instead of a huge or infinite quotient; parameter 0.5 with
    // c 0.25 gives 20.
    auto throwOf = [](float parameter, float c) { return c < 1.0f / 8388608.0f ? 0.0f : 10.0f * parameter / c; };
    m_Outputs[0] = Vector4f(m_Direction.x, m_Direction.y, m_Direction.z, F);
    m_Outputs[1] = Vector4f(m_Times[0], curve(C::kCurveGlobalHeight), p.globalHeightExponent != 0.0f ? 1.0f / p.globalHeightExponent : 1.0f,
                            p.globalHeight);
    m_Outputs[2] = Vector4f(m_Times[1], curve(C::kCurveBranchA), m_Times[2], curve(C::kCurveBranchB));
    m_Outputs[3] = Vector4f(p.branchTwitchA[0], p.branchTwitchA[1], p.branchTwitchB[0], p.branchTwitchB[1]);
    // Components with no computed value here, such as z and w, are carried over unchanged.
    m_Outputs[4] = Vector4f(curve(C::kCurveBranchWhipA), curve(C::kCurveBranchWhipB), m_Outputs[4].z, m_Outputs[4].w);
    const Vector3f n = TreeWindNormalized(Vector3f(m_Direction.x, m_Direction.y + p.anchorVerticalOffset, m_Direction.z));
    const Vector3f anchor = Vector3f(p.anchorBase[0], p.anchorBase[1], p.anchorBase[2]) + n * (p.anchorScale * p.anchorDistance);
    const float anchorLength = Magnitude(anchor);
    // Split into a unit direction in xyz and the distance in w; an anchor at the origin has no
    // direction and gives zeros.
    m_Outputs[5] = anchorLength > 0.0f ? Vector4f(anchor.x / anchorLength, anchor.y / anchorLength, anchor.z / anchorLength, anchorLength)
                                       : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const float adherenceA = curve(C::kCurveAdherenceA);
    m_Outputs[6] = Vector4f(adherenceA, p.adherenceScaleA ? adherenceA * p.anchorScale : adherenceA,
                            p.adherenceScaleB ? curve(C::kCurveAdherenceB) * p.anchorScale : curve(C::kCurveAdherenceB), m_Outputs[6].w);
    m_Outputs[7] = Vector4f(p.turbulenceA, p.turbulenceB, m_Outputs[7].z, m_Outputs[7].w);
    m_Outputs[8] = Vector4f(m_Times[3], curve(C::kCurveLeaf1Ripple), p.leaf1RippleScale, m_Outputs[8].w);
    m_Outputs[9] = Vector4f(m_Times[4], curve(C::kCurveLeaf1Tumble), curve(C::kCurveLeaf1Tumble), curve(C::kCurveLeaf1Tumble));
    const float twitch1 = curve(C::kCurveLeaf1Twitch);
    m_Outputs[10] = Vector4f(twitch1, throwOf(p.leaf1TwitchThrow, twitch1), m_Times[5], m_Outputs[10].w);
    m_Outputs[11] = Vector4f(m_Times[6], curve(C::kCurveLeaf2Ripple), p.leaf2RippleScale, m_Outputs[11].w);
    m_Outputs[12] = Vector4f(m_Times[7], curve(C::kCurveLeaf2Tumble), curve(C::kCurveLeaf2Tumble), curve(C::kCurveLeaf2Tumble));
    const float twitch2 = curve(C::kCurveLeaf2Twitch);
    m_Outputs[13] = Vector4f(twitch2, throwOf(p.leaf2TwitchThrow, twitch2), m_Times[8], m_Outputs[13].w);
    m_Outputs[14] = Vector4f(m_Times[9], curve(C::kCurveFrondRipple), p.frondRippleTile, p.frondRippleLighting);
}

// Local winds belong to the manager; tree winds are borrowed pointers and stay with their owners.
TreeWindManager::~TreeWindManager()
{
    for (TreeLocalWind* wind : m_LocalWinds)
        delete wind;
}

// Must be called before a registered wind is destroyed, since the manager keeps its address.
// Duplicate entries go too.
void TreeWindManager::RemoveTreeWind(TreeWind& wind)
{
    m_TreeWinds.erase(std::remove_if(m_TreeWinds.begin(), m_TreeWinds.end(), [&wind](const TreeEntry& e) { return e.wind == &wind; }),
                      m_TreeWinds.end());
}

// The flag lasts for one manager step, which clears it, so a wind that should keep moving has to
// be flagged again.
void TreeWindManager::MarkDirty(TreeWind& wind)
{
    for (TreeEntry& entry : m_TreeWinds)
        if (entry.wind == &wind)
            entry.dirty = true;
}

// The manager keeps ownership of the result. It starts unflagged, so its outputs stay at rest
// until the caller sets dirty.
TreeLocalWind* TreeWindManager::AddLocalWind(const AABB& bounds)
{
    auto* wind = new TreeLocalWind();
    wind->bounds = bounds;
    m_LocalWinds.push_back(wind);
    return wind;
}

// A pointer that is not in the list is ignored; otherwise the wind is deleted and the caller's
// pointer is dead.
void TreeWindManager::RemoveLocalWind(TreeLocalWind* wind)
{
    auto it = std::find(m_LocalWinds.begin(), m_LocalWinds.end(), wind);
    if (it == m_LocalWinds.end())
        return;
    delete *it;
    m_LocalWinds.erase(it);
}

void TreeWindManager::Advance(float t)
{
    // The cache is keyed by the previous step's time, so it is reused once time stands still: of
    // three first calls at t = 1, two sample the sources and the third does not.
    if (!m_HasCachedGlobalWind || m_CachedGlobalWindTime != m_LastAdvanceTime)
    {
        // Directional sources reach everywhere alike: any bounds do.
        m_CachedGlobalWind = SampleWindSources(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), 0);
        m_CachedGlobalWindTime = m_LastAdvanceTime;
        m_HasCachedGlobalWind = true;
    }
    const Vector3f global = m_CachedGlobalWind;
    const float strength = Magnitude(global);
    for (TreeEntry& entry : m_TreeWinds)
    {
        TreeWind& wind = *entry.wind;
        if (!entry.dirty)
        {
            // Keeps the clock current, so the next flagged step gets a normal dt instead of the
            // whole idle gap.
            wind.SetLastTime(t);
            continue;
        }
        // Near-zero wind has no usable direction, so the wind keeps its target direction and eases
        // down to strength 0.
        if (strength > 1e-6f)
            wind.SetDirectionAndStrength(global / strength, strength);
        else
            wind.SetDirectionAndStrength(wind.GetTargetDirection(), 0.0f);
        wind.Advance(true, t);
        entry.dirty = false;
    }
    for (TreeLocalWind* local : m_LocalWinds)
    {
        if (!local->dirty)
        {
            local->wind.SetLastTime(t);
            continue;
        }
        const Vector3f w = global + SampleWindSources(local->bounds, 1);
        const float length = Magnitude(w);
        if (length > 1e-6f)
            local->wind.SetDirectionAndStrength(w / length, length);
        else
            local->wind.SetDirectionAndStrength(local->wind.GetTargetDirection(), 0.0f);
        local->wind.Advance(true, t);
        local->dirty = false;
    }
    m_LastAdvanceTime = t;
}

TreeWindManager* GetTreeWindManager() { return g_TreeWindManager; }

void CreateTreeWindManager()
{
    if (g_TreeWindManager != nullptr)
        return;
    g_TreeWindManager = new TreeWindManager();
    GetPlayerLoopHooks().treeWindUpdate = &TreeWindManagerHook;
}

void DestroyTreeWindManager()
{
    // Unhooked before the delete, and only if the slot still holds this hook, so another one
    // installed there is left alone.
    if (GetPlayerLoopHooks().treeWindUpdate == &TreeWindManagerHook)
        GetPlayerLoopHooks().treeWindUpdate = nullptr;
    delete g_TreeWindManager;
    g_TreeWindManager = nullptr;
}

bool WindSourceContribution(const WindSource& source, const AABB& bounds, Vector3f& direction, float& strength)
{
    Transform* transform = source.gameObject != nullptr ? QueryTransform(*source.gameObject) : nullptr;
    if (transform == nullptr)
        return false;
    if (source.mode == 1)
    {
        const Vector3f c = transform->GetPosition();
        Vector3f closest;
        float d2 = 0.0f;
        ClosestPointOnAABB(c, bounds, closest, d2);
        const float radius2 = source.radius * source.radius;
        // Distance decides only whether the source reaches the box, not how strongly: with radius
        // 10, a closest point 8 away gives 0.36 and passes with full windMain, while 10 away gives
        // 0 and fails. The negated test also rejects a NaN radius.
        if (!(radius2 > 0.0f) || 1.0f - d2 / radius2 <= 0.0f)
            return false;
        const Vector3f& p = bounds.center;
        // Blows from the source towards a point above the centre of the bounds. A source exactly
        // at that point gets a zero direction and so adds nothing to the sum.
        direction = TreeWindNormalized(Vector3f(p.x - c.x, p.y + 0.5f * bounds.extent.y - c.y, p.z - c.z));
        strength = source.windMain;
        return true;
    }
    // Any mode other than 1 blows along the transform's z axis, whatever the bounds.
    direction = TreeWindNormalized(transform->GetLocalToWorldMatrix().GetAxisZ());
    strength = source.windMain;
    return true;
}

Vector3f SampleWindSources(const AABB& bounds, int32_t mode)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    WindSourceLink* head = WindSourceList();
    if (head == nullptr)
        return sum;
    // The list is circular and its head is a sentinel, not a source, so the walk starts after it
    // and ends on coming back to it.
    for (WindSourceLink* link = head->next; link != nullptr && link != head; link = link->next)
    {
        // Relies on the link sitting at the very start of WindSource.
        const WindSource& source = *reinterpret_cast<const WindSource*>(link);
        if (source.mode != mode)
            continue;
        Vector3f direction;
        float strength = 0.0f;
        // Vectors are added, so opposing winds cancel: 1 along +x and 0.4 along -x leave 0.6.
        if (WindSourceContribution(source, bounds, direction, strength))
            sum += direction * strength;
    }
    return sum;
}
