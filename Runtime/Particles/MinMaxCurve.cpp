/*
 * Turns keyed animation curves into cubic pieces, so that a curve and its first and second
 * integrals can be evaluated without stepping through time. Curves with few keys can use a
 * two-piece copy, while segmented copies hold more pieces plus the integral accumulated up to each
 * piece start. Building bakes the scalar into the coefficients and integrating rescales them in
 * place, so the order is build, integrate once, then evaluate with the matching method.
 * MinMaxCurve keeps its two-piece copies unintegrated for plain evaluation; its range methods and
 * MinMaxCurveIntegrator integrate copies of their own.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Particles/ParticleTransfer.h"

namespace
{
constexpr float kCurveKeyTimeTolerance = 0.0001f;
// The last piece of a segmented curve reaches past 1 so that every time up to it falls in a piece.
constexpr float kSegmentedCurveEnd = 1.01f;

// The cubic between keys i and i + 1, in time relative to key i.
PolynomialPiece CurvePiece(const AnimationCurve& curve, int i)
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, i, i + 1, 0.0f);
    PolynomialPiece piece;
    piece.a = cache.a;
    piece.b = cache.b;
    piece.c = cache.c;
    piece.d = cache.d;
    return piece;
}

PolynomialPiece ConstantPiece(float value)
{
    // Only d is set, so the piece is constant as long as a default PolynomialPiece has zero a, b
    // and c.
    PolynomialPiece piece;
    piece.d = value;
    return piece;
}

void ScalePiece(PolynomialPiece& piece, float m)
{
    piece.a *= m;
    piece.b *= m;
    piece.c *= m;
    piece.d *= m;
}

// The value range of one keyed curve, widening lo and hi.
void CurveValueRange(const AnimationCurve& curve, float& lo, float& hi)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    auto include = [&](float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    // The first key goes in here and each loop pass adds its piece's end value, so every key is
    // covered once.
    include(curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        const PolynomialPiece piece = CurvePiece(curve, i);
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        // Stationary points of the cubic: roots of 3a u^2 + 2b u + c.
        const float A = 3.0f * piece.a;
        // A piece can peak between its keys. With a = 0, b = -4, c = 4, d = 0 on 0..1 both ends
        // are 0, but B = -8 and C = 4 give u = 0.5, where the value is 1.
        const float B = 2.0f * piece.b;
        const float C = piece.c;
        float candidates[2];
        int candidateCount = 0;
        // With almost no cubic term the slope is linear and has at most one zero. If B is tiny
        // too, the slope is constant and the piece ends already hold the extremes.
        if (std::fabs(A) < 1e-5f)
        {
            if (std::fabs(B) > 1e-5f)
                candidates[candidateCount++] = -C / B;
        }
        else
        {
            const float discriminant = B * B - 4.0f * A * C;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                candidates[candidateCount++] = (root - B) / (2.0f * A);
                candidates[candidateCount++] = (-root - B) / (2.0f * A);
            }
        }
        for (int k = 0; k < candidateCount; ++k)
        {
            const float u = candidates[k];
            // Roots are relative to the piece's first key, and those outside the piece belong to a
            // stretch of the cubic that the curve never follows.
            if (u >= 0.0f && start + u < end)
                include(piece.Evaluate(u));
        }
        include(piece.Evaluate(end - start));
    }
}
} // namespace

// ---- two-segment copies ----

bool TwoSegmentPolynomialCurve::IsEligible(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    // A curve with no key or one key is constant, so the time of its key does not matter.
    if (count <= 1)
        return true;
    if (count > 3)
        return false;
    // Two cubics with no constant lead-in or tail can only cover the whole range if the keys
    // themselves start at 0 and end at 1, within the tolerance.
    return std::fabs(curve.GetKey(0).time) <= kCurveKeyTimeTolerance &&
           std::fabs(curve.GetKey(count - 1).time - 1.0f) <= kCurveKeyTimeTolerance;
}

bool TwoSegmentPolynomialCurve::Build(const AnimationCurve& curve, float multiplier)
{
    // An ineligible curve is refused before anything is written, so the previous segments stay as
    // they were.
    if (!IsEligible(curve))
        return false;
    segments[0] = PolynomialPiece();
    segments[1] = PolynomialPiece();
    splitTime = 1.0f;
    integralAtSplit = 0.0f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0].d = segments[1].d = curve.GetKey(0).value * multiplier;
        return true;
    }
    segments[0] = CurvePiece(curve, 0);
    if (count == 3)
    {
        segments[1] = CurvePiece(curve, 1);
        splitTime = curve.GetKey(1).time;
    }
    else
        segments[1] = segments[0];
    ScalePiece(segments[0], multiplier);
    ScalePiece(segments[1], multiplier);
    return true;
}

// Divides each coefficient by its power plus one, so that u * (d + c u + b u^2 + a u^3) is the
// integral from the piece start. It must run once on a freshly built copy, as a second call would
// divide again.
void TwoSegmentPolynomialCurve::Integrate()
{
    for (PolynomialPiece& piece : segments)
    {
        piece.a /= 4.0f;
        piece.b /= 3.0f;
        piece.c /= 2.0f;
    }
}

void TwoSegmentPolynomialCurve::DoubleIntegrate()
{
    const PolynomialPiece& p = segments[0];
    const float s = splitTime;
    // Needs the coefficients as built, so it comes before the loop that rescales them. The second
    // piece starts with this much integral already gathered.
    integralAtSplit = s * (p.d + s * (p.c / 2.0f + s * (p.b / 3.0f + s * p.a / 4.0f)));
    for (PolynomialPiece& piece : segments)
    {
        // Integrating u^3, u^2, u and 1 twice gives divisors 4 * 5, 3 * 4, 2 * 3 and 1 * 2, with
        // u^2 factored out in the evaluation.
        piece.a /= 20.0f;
        piece.b /= 12.0f;
        piece.c /= 6.0f;
        piece.d /= 2.0f;
    }
}

float TwoSegmentPolynomialCurve::EvaluateIntegral(float x) const
{
    // Time is split into the part spent in the first piece and the part past the split. Before the
    // split u is 0 and the second term vanishes; after it, p stays at the split and contributes
    // the first piece's full integral.
    const float p = std::min(x, splitTime);
    const float u = std::max(x - splitTime, 0.0f);
    const PolynomialPiece& s0 = segments[0];
    const PolynomialPiece& s1 = segments[1];
    return p * (s0.d + p * (s0.c + p * (s0.b + s0.a * p))) + u * (s1.d + u * (s1.c + u * (s1.b + s1.a * u)));
}

float TwoSegmentPolynomialCurve::EvaluateDoubleIntegral(float x) const
{
    const float p = std::min(x, splitTime);
    const float u = std::max(x - splitTime, 0.0f);
    const PolynomialPiece& s0 = segments[0];
    const PolynomialPiece& s1 = segments[1];
    // The integral reached at the split keeps adding linearly over u. For a constant 2 split at
    // 0.5, integralAtSplit is 1 and both d become 1, so x = 1 gives 0.5 + 0.25 + 0.25 = 1.
    return u * integralAtSplit + p * p * (s0.d + p * (s0.c + p * (s0.b + s0.a * p))) +
           u * u * (s1.d + u * (s1.c + u * (s1.b + s1.a * u)));
}

// ---- segmented copies ----

int SegmentedPolynomialCurve::PiecesNeeded(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 1;
    // Counts the constant lead-in and tail with the same exact comparisons that Build uses, so for
    // two or more keys the two agree. Keys at 0.2, 0.5 and 0.8 need four pieces: lead-in, two
    // cubics and tail.
    int pieces = curve.GetKey(0).time != 0.0f ? count : count - 1;
    if (curve.GetKey(count - 1).time != 1.0f)
        pieces += 1;
    return pieces;
}

void SegmentedPolynomialCurve::Build(const AnimationCurve& curve, float multiplier)
{
    for (int i = 0; i < kMaxSegments; ++i)
    {
        segments[i] = PolynomialPiece();
        integrationCache[i] = 0.0f;
        doubleIntegrationCache[i] = 0.0f;
        segmentEndTimes[i] = 0.0f;
    }
    // Set before the early returns, so that curves with no key or one key still have one piece
    // covering the whole range.
    segmentCount = 1;
    segmentEndTimes[0] = kSegmentedCurveEnd;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    if (count == 1)
    {
        segments[0].d = curve.GetKey(0).value * multiplier;
        return;
    }
    int n = 0;
    auto append = [&](const PolynomialPiece& piece, float end) {
        // Pieces beyond the fixed arrays are dropped rather than written out of bounds.
        if (n >= kMaxSegments)
            return;
        segments[n] = piece;
        segmentEndTimes[n] = end;
        ++n;
    };
    if (curve.GetKey(0).time != 0.0f)
        append(ConstantPiece(curve.GetKey(0).value), curve.GetKey(0).time);
    for (int i = 0; i + 1 < count; ++i)
        append(CurvePiece(curve, i), curve.GetKey(i + 1).time);
    if (curve.GetKey(count - 1).time != 1.0f)
        append(ConstantPiece(curve.GetKey(count - 1).value), kSegmentedCurveEnd);
    segmentCount = n;
    // Applies to a final cubic as well, which would otherwise end at its key time. At least two
    // keys are present here, so n is at least 1.
    segmentEndTimes[n - 1] = kSegmentedCurveEnd;
    // The pieces come from unscaled key values, so the multiplier is applied once to all of them,
    // constants included.
    for (int i = 0; i < n; ++i)
        ScalePiece(segments[i], multiplier);
}

namespace
{
// The integral of the pieces (as built, before either integration rescales them) at each piece start.
void MinMaxCurveFillIntegralCache(SegmentedPolynomialCurve& curve)
{
    curve.integrationCache[0] = 0.0f;
    for (int i = 1; i < curve.segmentCount; ++i)
    {
        const PolynomialPiece& p = curve.segments[i - 1];
        const float delta = curve.segmentEndTimes[i - 1] - curve.SegmentStart(i - 1);
        // Adds the full integral of the previous piece. A constant 2 ending at 0.4 gives 0.8 at
        // the start of the next piece.
        curve.integrationCache[i] =
            curve.integrationCache[i - 1] + delta * (p.d + delta * (p.c / 2.0f + delta * (delta * p.a / 4.0f + p.b / 3.0f)));
    }
}
} // namespace

void SegmentedPolynomialCurve::Integrate()
{
    // The cache must be filled first, because it divides the coefficients itself and would be too
    // small if they were already rescaled.
    MinMaxCurveFillIntegralCache(*this);
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i].a /= 4.0f;
        segments[i].b /= 3.0f;
        segments[i].c /= 2.0f;
    }
}

void SegmentedPolynomialCurve::DoubleIntegrate()
{
    MinMaxCurveFillIntegralCache(*this);
    for (int i = 0; i < segmentCount; ++i)
    {
        segments[i].a /= 20.0f;
        segments[i].b /= 12.0f;
        segments[i].c /= 6.0f;
        segments[i].d /= 2.0f;
    }
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        const PolynomialPiece& p = segments[i - 1];
        const float delta = std::max(segmentEndTimes[i - 1] - SegmentStart(i - 1), 0.0f);
        // The integral reached at the previous start runs on linearly for delta, and the rescaled
        // piece adds its own share. For a constant 2 with a piece end at 0.4 this stores 0.16; at
        // x = 1 the evaluation gives 0.16 + 0.6 * 0.8 + 0.36 = 1.
        doubleIntegrationCache[i] = doubleIntegrationCache[i - 1] + delta * integrationCache[i - 1] +
                                    delta * delta * (p.d + delta * (p.c + delta * (p.b + delta * p.a)));
    }
}

float SegmentedPolynomialCurve::EvaluateIntegral(float x) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        // The first piece whose end reaches x wins, so a time exactly on a boundary is evaluated
        // at the end of the earlier piece.
        if (segmentEndTimes[i] >= x)
        {
            const PolynomialPiece& p = segments[i];
            const float u = x - SegmentStart(i);
            return integrationCache[i] + u * (p.d + u * (p.c + u * (p.b + u * p.a)));
        }
    }
    return 1.0f;
}

float SegmentedPolynomialCurve::EvaluateDoubleIntegral(float x) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        if (segmentEndTimes[i] >= x)
        {
            const PolynomialPiece& p = segments[i];
            const float u = x - SegmentStart(i);
            return doubleIntegrationCache[i] + u * integrationCache[i] + u * u * (p.d + u * (p.c + u * (p.b + u * p.a)));
        }
    }
    return 1.0f;
}

void MinMaxPolynomialCurves::Build(const MinMaxCurve& curve)
{
    max.Build(curve.maxCurve, curve.scalar);
    // Without a random range both copies come from maxCurve, so the low and high results are
    // equal.
    min.Build(curve.IsRandom() ? curve.minCurve : curve.maxCurve, curve.scalar);
}

// ---- the min-max curve ----

MinMaxCurve::MinMaxCurve()
{
    const Keyframe maxKeys[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe minKeys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    maxCurve.Assign(maxKeys, maxKeys + 2);
    minCurve.Assign(minKeys, minKeys + 2);
    polyMax.Build(maxCurve, 1.0f);
    polyMin.Build(minCurve, 1.0f);
}

bool MinMaxCurve::BuildOptimizedCurves(float multiplier)
{
    // If maxCurve is not eligible, polyMin is left untouched. The copies are usable as a pair only
    // when this method returns true.
    if (!polyMax.Build(maxCurve, multiplier))
        return false;
    return polyMin.Build(IsRandom() ? minCurve : maxCurve, multiplier);
}

void MinMaxCurve::SetScalar(float value)
{
    scalar = value;
    // The scalar is baked into the copies, so they must be rebuilt with it. Eligibility depends on
    // the keys and not on the scalar, so isOptimized is left alone.
    BuildOptimizedCurves(scalar);
}

float MinMaxCurve::FirstKeyValue(const AnimationCurve& curve) { return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f; }

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMinMaxScalar: return scalar;
    // The copy already contains the scalar, while the keyed curve has to be multiplied by it here.
    case kMinMaxCurve: return isOptimized ? polyMax.Evaluate(t) : maxCurve.EvaluateWithoutCache(t) * scalar;
    case kMinMaxTwoCurves:
        if (isOptimized)
            return LerpRandom(polyMin.Evaluate(t), polyMax.Evaluate(t), r);
        return LerpRandom(minCurve.EvaluateWithoutCache(t) * scalar, maxCurve.EvaluateWithoutCache(t) * scalar, r);
    case kMinMaxTwoConstants: return LerpRandom(FirstKeyValue(minCurve) * scalar, FirstKeyValue(maxCurve) * scalar, r);
    default: return scalar;
    }
}

// Reads the keyed curves even when isOptimized is set. The other states never use the copies, so
// they go through Evaluate.
float MinMaxCurve::EvaluateWithoutCopies(float t, float r) const
{
    switch (minMaxState)
    {
    case kMinMaxCurve: return maxCurve.EvaluateWithoutCache(t) * scalar;
    case kMinMaxTwoCurves: return LerpRandom(minCurve.EvaluateWithoutCache(t) * scalar, maxCurve.EvaluateWithoutCache(t) * scalar, r);
    default: return Evaluate(t, r);
    }
}

bool MinMaxCurve::IsClosedFormEligible() const
{
    if (!SegmentedPolynomialCurve::CanBuild(maxCurve))
        return false;
    return !IsRandom() || SegmentedPolynomialCurve::CanBuild(minCurve);
}

void MinMaxCurve::ValueRange(float& lo, float& hi) const
{
    // Starts inverted, so the first included value sets both ends. The scalar is applied last
    // because the keyed curves do not contain it.
    lo = std::numeric_limits<float>::infinity();
    hi = -std::numeric_limits<float>::infinity();
    CurveValueRange(maxCurve, lo, hi);
    if (IsRandom())
        CurveValueRange(minCurve, lo, hi);
    lo *= scalar;
    hi *= scalar;
}

void MinMaxCurve::IntegralRange(float& lo, float& hi) const
{
    // The integral at time 0 is 0, so 0 always belongs to the range.
    lo = hi = 0.0f;
    auto include = [&](float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    if (isOptimized)
    {
        TwoSegmentPolynomialCurve copies[2] = {polyMax, polyMin};
        for (TwoSegmentPolynomialCurve& copy : copies)
        {
            copy.Integrate();
            for (int piece = 0; piece < 2; ++piece)
            {
                const float start = piece == 0 ? 0.0f : copy.splitTime;
                const float end = piece == 0 ? copy.splitTime : 1.0f;
                const PolynomialPiece& p = copy.segments[piece];
                float roots[3];
                // Multiplying back by 4, 3 and 2 restores the curve, whose zeros are the turning
                // points of its integral. A curve falling from 1 to -1 has its root at 0.5, where
                // the integral is 0.25; at the end it is 0 again, so the range is 0 to 0.25.
                const int n = SolveCubic(4.0f * p.a, 3.0f * p.b, 2.0f * p.c, p.d, roots);
                for (int k = 0; k < n; ++k)
                {
                    const float at = start + roots[k];
                    if (at >= start && at < end)
                        include(copy.EvaluateIntegral(at));
                }
                include(copy.EvaluateIntegral(end));
            }
        }
        return;
    }
    MinMaxPolynomialCurves curves;
    curves.Build(*this);
    curves.IntegrateBoth();
    for (const SegmentedPolynomialCurve* copy : {&curves.max, &curves.min})
    {
        for (int piece = 0; piece < copy->segmentCount; ++piece)
        {
            const float start = copy->SegmentStart(piece);
            // The last piece reaches past 1, but the range is only wanted up to 1. A piece that
            // starts after 1 then has its end before its start and is skipped.
            const float end = std::min(copy->segmentEndTimes[piece], 1.0f);
            const PolynomialPiece& p = copy->segments[piece];
            float roots[3];
            const int n = SolveCubic(4.0f * p.a, 3.0f * p.b, 2.0f * p.c, p.d, roots);
            for (int k = 0; k < n; ++k)
            {
                const float at = start + roots[k];
                if (at >= start && at < end)
                    include(copy->EvaluateIntegral(at));
            }
            if (start <= end)
                include(copy->EvaluateIntegral(end));
        }
    }
}

void MinMaxCurve::DoubleIntegralRange(float& lo, float& hi) const
{
    lo = hi = 0.0f;
    auto sample = [&](auto evaluate) {
        // Takes 20 samples from 0.05 to about 1 instead of solving for turning points, so the
        // range is approximate. Rounding in the running sum may pass 1 slightly, which the
        // segmented pieces still cover.
        float t = 0.05f;
        for (int i = 0; i < 20; ++i)
        {
            const float v = evaluate(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            t += 0.05f;
        }
    };
    if (isOptimized)
    {
        TwoSegmentPolynomialCurve copies[2] = {polyMax, polyMin};
        for (TwoSegmentPolynomialCurve& copy : copies)
        {
            copy.DoubleIntegrate();
            sample([&](float t) { return copy.EvaluateDoubleIntegral(t); });
        }
        return;
    }
    MinMaxPolynomialCurves curves;
    curves.Build(*this);
    curves.DoubleIntegrateBoth();
    sample([&](float t) { return curves.max.EvaluateDoubleIntegral(t); });
    sample([&](float t) { return curves.min.EvaluateDoubleIntegral(t); });
}

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(maxCurve, "maxCurve");
    transfer.Transfer(minCurve, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    // The two-piece copies and isOptimized are not transferred themselves, so they are derived
    // again once all the fields have been read.
    if (transfer.IsReading())
        isOptimized = BuildOptimizedCurves(scalar);
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(MinMaxCurve)

// ---- integrals at a time ----

MinMaxCurveIntegrator::MinMaxCurveIntegrator(const MinMaxCurve& curve, bool doubleIntegral, bool useTwoSegment)
    : m_UseTwoSegment(useTwoSegment), m_Double(doubleIntegral)
{
    if (m_UseTwoSegment)
    {
        // Copied because integrating rescales in place, and the curve's own copies must stay fit
        // for plain evaluation. The caller chooses this path; isOptimized is not checked here.
        m_TwoMax = curve.polyMax;
        m_TwoMin = curve.polyMin;
        if (doubleIntegral)
        {
            m_TwoMax.DoubleIntegrate();
            m_TwoMin.DoubleIntegrate();
        }
        else
        {
            m_TwoMax.Integrate();
            m_TwoMin.Integrate();
        }
        return;
    }
    m_SegMax.Build(curve.maxCurve, curve.scalar);
    m_SegMin.Build(curve.IsRandom() ? curve.minCurve : curve.maxCurve, curve.scalar);
    if (doubleIntegral)
    {
        m_SegMax.DoubleIntegrate();
        m_SegMin.DoubleIntegrate();
    }
    else
    {
        m_SegMax.Integrate();
        m_SegMin.Integrate();
    }
}

float MinMaxCurveIntegrator::Evaluate(float t, float r) const
{
    float low, high;
    if (m_UseTwoSegment)
    {
        // The evaluation has to match the integration chosen in the constructor, since the two use
        // different divisors.
        low = m_Double ? m_TwoMin.EvaluateDoubleIntegral(t) : m_TwoMin.EvaluateIntegral(t);
        high = m_Double ? m_TwoMax.EvaluateDoubleIntegral(t) : m_TwoMax.EvaluateIntegral(t);
    }
    else
    {
        low = m_Double ? m_SegMin.EvaluateDoubleIntegral(t) : m_SegMin.EvaluateIntegral(t);
        high = m_Double ? m_SegMax.EvaluateDoubleIntegral(t) : m_SegMax.EvaluateIntegral(t);
    }
    return LerpRandom(low, high, r);
}

// ---- free functions ----

int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) >= 1e-4f)
    {
        const double A = a, B = b, C = c, D = d;
        // Shifting by f removes the squared term, and the sign of h + q * q then tells whether
        // there are three distinct real roots. For 1, -6, 11, -6: f = -2, g = -1/3 and q = 0, so
        // the cosine branch runs and finds 3.
        const double f = B / (3.0 * A);
        const double g = C / (3.0 * A) - f * f;
        const double h = g * g * g;
        const double q = D / (2.0 * A) + f * f * f - f * C / (2.0 * A);
        double root;
        if (h + q * q >= 0.0)
        {
            const double k = std::cbrt(std::sqrt(h + q * q) - q);
            root = k != 0.0 ? k - f - g / k : -f;
        }
        else
        {
            // Here h is negative, so the square roots are real. The clamp keeps rounding from
            // pushing the ratio outside the domain of acos.
            const double angle = std::acos(std::clamp(-q / std::sqrt(-h), -1.0, 1.0));
            const double w = std::cbrt(std::sqrt(-h));
            root = (w - g / w) * std::cos(angle / 3.0) - f;
        }
        const float x = float(root);
        roots[0] = x;
        // Dividing out the found root leaves a x^2 + r x + s. In the example above x = 3 gives r =
        // -3 and s = 2, whose roots are 2 and 1.
        const float r = x * a + b;
        const float s = x * b + c + x * x * a;
        if (std::fabs(a) < 1e-5f)
        {
            if (std::fabs(r) > 1e-5f)
            {
                roots[1] = -s / r;
                return 2;
            }
            return 1;
        }
        const float discriminant = r * r - 4.0f * a * s;
        if (discriminant >= 0.0f)
        {
            const float root2 = std::sqrt(discriminant);
            roots[1] = (root2 - r) / (2.0f * a);
            roots[2] = (-root2 - r) / (2.0f * a);
            return 3;
        }
        return 1;
    }
    if (std::fabs(b) < 1e-5f)
    {
        if (std::fabs(c) > 1e-5f)
        {
            roots[0] = -d / c;
            return 1;
        }
        // A constant reports no roots, even when it is zero everywhere.
        return 0;
    }
    const float discriminant = c * c - 4.0f * b * d;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    roots[0] = (root - c) / (2.0f * b);
    roots[1] = (-root - c) / (2.0f * b);
    return 2;
}

// Gives the factors for x * scale + offset, which takes lo to 0 and hi to 1; the two must differ.
// For 2 and 6 the scale is 0.25 and the offset -0.5, so 4 maps to 0.5.
void RangeRemap(float lo, float hi, float& scale, float& offset)
{
    scale = 1.0f / (hi - lo);
    offset = -lo * scale;
}
