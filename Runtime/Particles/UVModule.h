#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;

// Texture-sheet animation over a grid of tilesX x tilesY frames: writes each particle's sheet
// position, a number in [0, 1) measuring how far into the sheet (frame after frame, row after row)
// its current frame lies. The whole sheet plays, or one row, fixed or random per particle.
class UVModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kWholeSheet = 0;
    static constexpr int32_t kSingleRow = 1;

    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;

    UVModule() : ParticleSystemModule(false) {}

    void Update(const ParticleBuffer& ps, float* sheetPositions, size_t first, size_t end) const;
    void GetTiles(int32_t& x, int32_t& y) const
    {
        x = tilesX;
        y = tilesY;
    }
    void CheckConsistency();

    static const char* GetTypeString() { return "UVModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
