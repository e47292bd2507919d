/*
 * Turns each particle's age into a position on the texture sheet by evaluating the frame curve,
 * repeating it over the cycles and, in single-row mode, squeezing the result into one row. Update
 * divides by the tile counts and relies on the ranges that CheckConsistency sets.
 */
#include "Runtime/Particles/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Particles/VelocityModules.h"

void UVModule::Update(const ParticleBuffer& ps, float* sheetPositions, size_t first, size_t end) const
{
    // Any other type leaves sheetPositions as the caller passed it.
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return;
    // This comes to 1 / tilesY, so a 4 x 2 sheet gives 0.125 * 4 = 0.5. The 64-bit product keeps
    // large tile counts from overflowing.
    const float rowHeight = (1.0f / float(int64_t(tilesX) * int64_t(tilesY))) * float(tilesX);
    const float fixedStart = rowHeight * std::floor(float(tilesY) * rowHeight * float(rowIndex));
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(ps, i);
        const float f = frameOverTime.Evaluate(t, ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kUVFrame));
        const float cf = cycles * f;
        // Keeps the fraction of the cycle: 3 cycles at f = 0.5 give 1.5, so p is 0.5.
        const float p = cf - std::floor(cf);
        if (animationType == kWholeSheet)
        {
            sheetPositions[i] = p;
            continue;
        }
        float start = fixedStart;
        // The draw depends only on the particle's seed, so its row stays the same from step to
        // step.
        if (randomRow)
            start = rowHeight * std::floor(float(tilesY) * ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kUVRow));
        // Maps p into the row: on a 4 x 2 sheet, row 1 starts at 0.5, and p = 0.5 gives 0.75.
        sheetPositions[i] = (1.0f - p) * start + p * (start + rowHeight);
    }
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, kWholeSheet, kSingleRow);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // Whole cycles; cycles beyond the int range are as good as the largest one.
    const float whole = std::trunc(std::clamp(cycles, -2147483520.0f, 2147483520.0f));
    // The comparison fails only for NaN, which becomes 1 cycle. 2.7 becomes 2, and anything below
    // 1 becomes 1.
    const int32_t n = whole == whole ? int32_t(whole) : 1;
    cycles = n > 1 ? float(n) : 1.0f;
    // Needs tilesY already raised to at least 1, or the upper bound could fall below the lower
    // one.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    // Rebuilt after the clamp because the scalar is an input to the build.
    frameOverTime.BuildOptimizedCurves(frameOverTime.scalar);
}

template<class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(frameOverTime, "frameOverTime");
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(UVModule)
