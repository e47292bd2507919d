#pragma once
// Tree wind: the wind state trees animate their branches and leaves from, advanced once a frame by
// the tree-wind manager from the scene's wind sources. Nothing in this system adds trees or local
// winds, so each frame the manager only records the time; the machinery runs all the same. Main thread.
#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/dynamic_array.h"

struct WindSource;

// A tree's wind parameters: 10-sample curves over the effective strength 0..1 and constants. The tree
// format that would fill them is read nowhere in this system; the layout is this engine's own.
struct TreeWindParameters
{
    enum Curve
    {
        kCurveGlobalHeight,
        kCurveBranchA,
        kCurveBranchB,
        kCurveBranchWhipA,
        kCurveBranchWhipB,
        kCurveAdherenceA,
        kCurveAdherenceB,
        kCurveLeaf1Ripple,
        kCurveLeaf1Tumble,
        kCurveLeaf1Twitch,
        kCurveLeaf2Ripple,
        kCurveLeaf2Tumble,
        kCurveLeaf2Twitch,
        kCurveFrondRipple,
        kCurveCount
    };
    // The ten animation speeds, each a curve: time k advances by dt x speed k.
    float speedCurves[10][10] = {};
    float curves[kCurveCount][10] = {};
    float directionTime = 1.0f;
    float strengthTime = 1.0f;
    bool gusting = false;
    float gustFrequency = 0.0f;
    float gustStrengthMin = 0.0f, gustStrengthMax = 0.0f;
    float gustHoldMin = 0.0f, gustHoldMax = 0.0f;
    float gustRiseScale = 1.0f, gustFallScale = 1.0f;
    float globalHeightExponent = 1.0f, globalHeight = 0.0f;
    float globalOffsetSpeed = 0.0f;
    float branchTwitchA[2] = {}, branchTwitchB[2] = {};
    float turbulenceA = 0.0f, turbulenceB = 0.0f;
    float anchorBase[3] = {0.0f, 0.0f, 0.0f};
    float anchorScale = 1.0f, anchorDistance = 0.0f, anchorVerticalOffset = 0.0f;
    bool adherenceScaleA = false, adherenceScaleB = false;
    float leaf1RippleScale = 0.0f, leaf1TwitchThrow = 0.0f, leaf2RippleScale = 0.0f, leaf2TwitchThrow = 0.0f;
    float frondRippleTile = 0.0f, frondRippleLighting = 0.0f;
};

// The outputs, one vector per property from "_ST_WindVector" to "_ST_WindFrondRipple".
constexpr int kTreeWindOutputCount = 15;
// The property names (the fifteen outputs, then "_ST_WindAnimation" and "_WindEnabled").
const char* const* GetTreeWindPropertyNames();
constexpr int kTreeWindPropertyCount = 17;
// Their ids, registered on first use.
const int32_t* GetTreeWindPropertyIDs();

// The random numbers of gusts: one xorshift128 generator shared by every wind.
float TreeWindRandom();
void ResetTreeWindRandom();

class TreeWind
{
public:
    explicit TreeWind(const TreeWindParameters& parameters = TreeWindParameters());

    void SetDirectionAndStrength(const Vector3f& direction, float strength);
    // Moves the wind to time t; a disabled wind shows its rest outputs.
    void Advance(bool enabled, float t);

    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    const Vector3f& GetDirection() const { return m_Direction; }
    float GetStrength() const { return m_Strength; }
    float GetGust() const { return m_Gust; }
    double GetLastTime() const { return m_LastTime; }
    void SetLastTime(double t) { m_LastTime = t; }
    const Vector4f& GetOutput(int index) const { return m_Outputs[index]; }
    TreeWindParameters& GetParameters() { return m_Parameters; }

private:
    float Curve(const float samples[10], float strength) const;
    void ResetOutputs();
    void UpdateGust(float t, float dt);

    TreeWindParameters m_Parameters;
    Vector3f m_Direction = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f m_TargetDirection = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f m_StartDirection = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f m_MiddleDirection = Vector3f(1.0f, 0.0f, 0.0f);
    double m_DirectionStart = 0.0;
    float m_DirectionDuration = 0.0f;
    float m_Strength = 0.0f;
    float m_TargetStrength = 0.0f;
    float m_StartStrength = 0.0f;
    double m_StrengthStart = 0.0;
    float m_StrengthDuration = 0.0f;
    float m_Gust = 0.0f, m_GustTarget = 0.0f, m_GustStartValue = 0.0f;
    float m_GustStart = 0.0f, m_GustRiseEnd = 0.0f, m_GustFallStart = 0.0f, m_GustFallEnd = 0.0f;
    double m_LastTime = -1.0;
    float m_Times[10] = {};
    float m_Offsets[2] = {};
    Vector4f m_Outputs[kTreeWindOutputCount];
};

// A wind over a region: the trees inside it take the global wind plus the spherical sources reaching it.
struct TreeLocalWind
{
    AABB bounds;
    TreeWind wind;
    bool dirty = false;
};

class TreeWindManager
{
public:
    struct TreeEntry
    {
        TreeWind* wind;
        bool dirty;
    };

    // The per-frame step: the global wind from the directional sources, then every flagged wind moved
    // to it (local winds with their spherical sources), the others only to time t.
    void Advance(float t);

    void AddTreeWind(TreeWind& wind) { m_TreeWinds.push_back(TreeEntry{&wind, false}); }
    void RemoveTreeWind(TreeWind& wind);
    void MarkDirty(TreeWind& wind);
    TreeLocalWind* AddLocalWind(const AABB& bounds);
    void RemoveLocalWind(TreeLocalWind* wind);
    size_t GetTreeWindCount() const { return m_TreeWinds.size(); }
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }
    float GetLastAdvanceTime() const { return m_LastAdvanceTime; }
    const Vector3f& GetGlobalWind() const { return m_CachedGlobalWind; }

    ~TreeWindManager();

private:
    dynamic_array<TreeEntry> m_TreeWinds;
    std::vector<TreeLocalWind*> m_LocalWinds;
    Vector3f m_CachedGlobalWind = Vector3f(0.0f, 0.0f, 0.0f);
    float m_CachedGlobalWindTime = -1.0f;
    bool m_HasCachedGlobalWind = false;
    float m_LastAdvanceTime = 0.0f;
};

// Null before start-up and after clean-up.
TreeWindManager* GetTreeWindManager();
void CreateTreeWindManager();
void DestroyTreeWindManager();

// The summed direction x strength of the wind sources of that mode (0 directional, 1 spherical) that
// reach the bounds.
Vector3f SampleWindSources(const AABB& bounds, int32_t mode);
// Whether the source reaches the bounds, with its direction and strength there.
bool WindSourceContribution(const WindSource& source, const AABB& bounds, Vector3f& direction, float& strength);
