#pragma once
#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"

class SerializedReader;
class SerializedSwapReader;
class SerializedWriter;
class PPtrRemapper;
class TypeTreeBuilder;
class TypeTreeReader;

// One cubic piece: ((a u + b) u + c) u + d at local time u.
struct PolynomialPiece
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    float Evaluate(float u) const { return ((a * u + b) * u + c) * u + d; }
};

// A curve of at most three keys as two cubic pieces split at splitTime, for cheap per-particle
// evaluation and closed-form integration. The integration transforms rewrite the coefficients in
// place; after them only the matching EvaluateIntegral or EvaluateDoubleIntegral is meaningful.
struct TwoSegmentPolynomialCurve
{
    PolynomialPiece segments[2];
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f;

    // Whether the curve fits: no key, one key, or two or three keys with the first at time 0 and the
    // last at time 1 (each within 0.0001).
    static bool IsEligible(const AnimationCurve& curve);
    // False (the record unchanged) when the curve is not eligible.
    bool Build(const AnimationCurve& curve, float multiplier);
    // A value at the split uses piece 0.
    float Evaluate(float t) const { return t > splitTime ? segments[1].Evaluate(t - splitTime) : segments[0].Evaluate(t); }

    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegral(float x) const;
    float EvaluateDoubleIntegral(float x) const;
};

// Up to eight cubic pieces over [0, 1.01], with the integrals at the piece starts, for whole
// simulations computed in closed form.
struct SegmentedPolynomialCurve
{
    static constexpr int kMaxSegments = 8;

    PolynomialPiece segments[kMaxSegments];
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    float segmentEndTimes[kMaxSegments] = {};
    int32_t segmentCount = 1;

    static int PiecesNeeded(const AnimationCurve& curve);
    static bool CanBuild(const AnimationCurve& curve) { return PiecesNeeded(curve) <= kMaxSegments; }
    // A curve that needs more than eight pieces keeps its first eight.
    void Build(const AnimationCurve& curve, float multiplier);
    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEndTimes[i - 1]; }

    void Integrate();
    void DoubleIntegrate();
    // 1 when x lies beyond every piece.
    float EvaluateIntegral(float x) const;
    float EvaluateDoubleIntegral(float x) const;
};

// Which of a min-max value's forms is in use.
enum MinMaxState : int16_t
{
    kMinMaxScalar = 0,
    kMinMaxCurve = 1,
    kMinMaxTwoCurves = 2,
    kMinMaxTwoConstants = 3,
};

// Every animatable number of the particle system: a constant, a curve, or a random blend of two
// curves or two constants, each times scalar. Keeps its keyed curves and, when isOptimized, their
// two-segment polynomial copies (already multiplied by scalar) for evaluation.
class MinMaxCurve
{
public:
    TwoSegmentPolynomialCurve polyMax;
    TwoSegmentPolynomialCurve polyMin;
    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxScalar;
    bool isOptimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    MinMaxCurve();

    static bool IsRandomMode(int16_t state) { return state == kMinMaxTwoCurves || state == kMinMaxTwoConstants; }
    bool IsRandom() const { return IsRandomMode(minMaxState); }

    // Refills both copies from the curves times the multiplier; false when the max curve does not fit
    // (the min copy is then left as it was).
    bool BuildOptimizedCurves(float multiplier);
    // Sets scalar and rescales the copies; whether they are used does not change.
    void SetScalar(float value);

    // The value at normalized time t with random value r (modes 0 and 1 ignore r).
    float Evaluate(float t, float r) const;
    // The same with the curves alone, never through the copies.
    float EvaluateWithoutCopies(float t, float r) const;
    // Value of the first key (0 without keys).
    static float FirstKeyValue(const AnimationCurve& curve);

    bool IsClosedFormEligible() const;
    // Range of the values the curve can produce; (lo, hi) after multiplying by scalar.
    void ValueRange(float& lo, float& hi) const;
    float ValueRangeHigh() const
    {
        float lo, hi;
        ValueRange(lo, hi);
        return hi;
    }
    // Ranges of the first and the second integral over normalized time [0, 1].
    void IntegralRange(float& lo, float& hi) const;
    void DoubleIntegralRange(float& lo, float& hi) const;

    // Stored as "MinMaxCurve": "scalar", "maxCurve", "minCurve", "minMaxState", then aligned to 4.
    // Every read rebuilds the copies (isOptimized = BuildOptimizedCurves(scalar)).
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Closed-form copies of one min-max curve: the max curve, and the min curve in the random modes (the
// max curve again otherwise), both times scalar.
struct MinMaxPolynomialCurves
{
    SegmentedPolynomialCurve max;
    SegmentedPolynomialCurve min;

    void Build(const MinMaxCurve& curve);
    void IntegrateBoth()
    {
        max.Integrate();
        min.Integrate();
    }
    void DoubleIntegrateBoth()
    {
        max.DoubleIntegrate();
        min.DoubleIntegrate();
    }
};

// Integrals of one curve at a normalized time, through the curve's two-segment copies when useTwoSegment
// is set (the caller's choice: a module of several curves uses them only when every one of its curves is
// optimized), else through segmented copies built from its keys: lerp(min, max, r) of the integrals.
class MinMaxCurveIntegrator
{
public:
    // doubleIntegral: the second integral instead of the first.
    MinMaxCurveIntegrator(const MinMaxCurve& curve, bool doubleIntegral, bool useTwoSegment);
    float Evaluate(float t, float r) const;

private:
    bool m_UseTwoSegment;
    bool m_Double;
    TwoSegmentPolynomialCurve m_TwoMax, m_TwoMin;
    SegmentedPolynomialCurve m_SegMax, m_SegMin;
};

// Real roots of a x^3 + b x^2 + c x + d = 0; returns how many of roots[0..2] are set.
int SolveCubic(float a, float b, float c, float d, float roots[3]);
// (scale, offset) with x x scale + offset mapping lo to 0 and hi to 1.
void RangeRemap(float lo, float hi, float& scale, float& offset);

inline float LerpRandom(float a, float b, float r) { return (1.0f - r) * a + r * b; }
