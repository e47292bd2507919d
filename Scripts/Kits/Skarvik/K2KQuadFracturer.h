#pragma once
#include <cstdint>

#include "Scripts/Kits/Skarvik/K2KFracturer.h"
#include "Scripts/Kits/Skarvik/K2KPoint.h"

namespace Skarvik
{
// A quadrilateral of the fracture on the alpha grid, with the extent of its corners.
struct K2KQuad
{
    K2KPoint BottomLeft;
    K2KPoint BottomRight;
    K2KPoint TopLeft;
    K2KPoint TopRight;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Area = 0;

    void UpdateBounds();
    // Cut across x when it is wider than high (left half first), else across y (upper half first).
    void Halve(K2KQuad& first, K2KQuad& second) const;
};

#define K2K_QUAD_FRACTURER_FIELDS(FIELD)                                                                                 \
    FIELD(public, float, Irregularity, 0.25f, .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 0.5f)                   \
          .Attr<QuarnEngine::FieldHintAttribute>("This changes how random the fractured shapes will be"))

// Breaks the image's pixel rectangle into quads by halving the largest again and again, moves their
// corners by a random share of the distance to the nearest other corner, and splits the destructible
// into one part per quad. Menu: "Shardel/K2K Quad Fracturer".
class K2KQuadFracturer final : public K2KFracturer
{
    SCRIPT_DECLARE_FIELDS(K2KQuadFracturer, K2K_QUAD_FRACTURER_FIELDS);
    K2KQuadFracturer();
    ~K2KQuadFracturer() override;

    void Fracture() override;
    // count cuts make count + 1 parts. Nothing for a missing destructible, a count below 1 or an
    // object without valid alpha data. The parts are not blurred (blurCount is carried but unused).
    static void FractureDestructible(const scripting::Ref<K2KDestructible>& target, int32_t count, int32_t blurCount, float irregularity);

    // The quads of the last fracture, before they were filled; for those who check it.
    static int32_t QuadCount();
    static const K2KQuad& QuadAt(int32_t index);

    static void SplitLargestQuad();
    static void CollectCorners();
    static void AddCorner(K2KPoint point);
    static void JitterCorners(float irregularity);
    static int32_t NearestCornerDistance(K2KPoint point);
    static void ReplaceCorner(K2KPoint old, K2KPoint replacement);
};
} // namespace Skarvik
