#pragma once
#include <cstdint>
#include <vector>

// One vertex of a sprite outline, in pixels of the sprite's rectangle (x column, y row).
struct OutlinePoint
{
    float x, y;
    float normalX, normalY;   // unit vertex normal, pointing away from the solid region
    int32_t turn;             // -1 convex, +1 concave on a counter-clockwise outline (y up)
    float accumulatedCost;    // costs of neighbouring vertices already removed next to this one
    float collapseCost;       // cost of removing this vertex; negative: it cannot be removed
    float collapseDistance;   // how far the neighbours move along their normals on removal
};
static_assert(sizeof(OutlinePoint) == 32, "outline points are handed to the tessellator 32 bytes apart");

enum : int32_t
{
    kOutlineOuter = '+', // outer boundary, counter-clockwise with y up
    kOutlineHole = '-',  // hole, clockwise with y up
};

enum OutlineSimplifyMode : int32_t
{
    kOutlineSimplifySplit = 0,    // any mode but collapse: top-down splitting of the longest span
    kOutlineSimplifyCollapse = 1, // remove the cheapest vertex, moving its neighbours outwards
};

// Sides of the bounds rectangle for clipping (y up: top is max y).
enum OutlineClipSide : int32_t
{
    kOutlineClipLeft = 1,
    kOutlineClipRight = 2,
    kOutlineClipTop = 4,
    kOutlineClipBottom = 8,
};

struct OutlineBounds
{
    float minX, minY, maxX, maxY;
};

// A span of an outline between two kept vertices and the vertex it would be split at.
struct SplitCandidate
{
    int32_t start;
    int32_t end;
    int32_t split;  // -1 when the span holds no vertex to split at
    int32_t length; // vertices from start up to, not including, end
};
static_assert(sizeof(SplitCandidate) == 16);

// A closed outline path: the traced boundary reduced to its corners, offset outwards, and the
// simplified copy of it. Vertex indices wrap around the path.
class OutlinePath
{
public:
    // Builds the path from traced boundary points: keeps the corners, moves them offset pixels
    // outwards, computes the bounds (clamped to the w × h rectangle) and remembers the result as
    // the starting point of every simplification.
    void Prepare(std::vector<OutlinePoint> points, int width, int height, int32_t sign, float area, float offset);
    // Takes already prepared points as they are (no corner reduction, no offset).
    void SetPreparedPoints(std::vector<OutlinePoint> points, int width, int height, int32_t sign, float area);

    // Reduces the points to a target count: n·(1 - amount) with amount clamped to [0, 1]. Mode 1
    // collapses vertices and then clips outer paths to the bounds; any other mode splits spans.
    void Simplify(int mode, float amount);

    const std::vector<OutlinePoint>& GetPoints() const { return m_Points; }
    std::vector<OutlinePoint>& GetPoints() { return m_Points; }
    const std::vector<OutlinePoint>& GetPreparedPoints() const { return m_PreparedPoints; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int32_t GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    const OutlineBounds& GetBounds() const { return m_Bounds; }
    int GetPointCount() const { return static_cast<int>(m_Points.size()); }

    // Preparation steps.
    void ReduceToCorners(float offset);
    void SplitAtFarthestFromChord(int from, int to, const std::vector<OutlinePoint>& source, std::vector<int>& kept) const;
    void ComputeBounds();

    // Simplification steps, all on the working points.
    bool ComputeNormal(int i);
    bool ComputeTurn(int i);
    void ConvexCollapseCost(int i);
    void ConcaveCollapseCost(int i);
    int CheapestVertex() const;
    bool CollapseCheapest();
    bool SegmentCrossesOutline(float ax, float ay, float bx, float by) const;
    int FarthestPointFrom(int i) const;
    SplitCandidate FarthestFromSegment(int start, int end) const;
    void ClipToBounds();
    void ClipToSide(int side);

private:
    int Wrap(int i) const;
    void SimplifyByCollapsing(float target);
    void SimplifyBySplitting(float target);

    std::vector<OutlinePoint> m_Points;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Sign = kOutlineOuter;
    float m_Area = 0.0f;
    OutlineBounds m_Bounds = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<OutlinePoint> m_PreparedPoints;
    std::vector<int32_t> m_WorkList; // points whose normals and costs must be recomputed
};

// The point where the edge from the inside end (x1, y1) to the outside end (x2, y2) crosses one
// side line of the path's bounds; (0, 0) for an unknown side.
void ClipEdgeToSide(const OutlinePath& path, int side, float x1, float y1, float x2, float y2, float& outX, float& outY);
