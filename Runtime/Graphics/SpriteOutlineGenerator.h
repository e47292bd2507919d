#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/AlphaCoverageGrid.h"
#include "Runtime/Graphics/OutlinePath.h"
#include "Runtime/Memory/MemoryLabels.h"

struct Rectf;
struct Vector2f;

enum SpriteOutlineFlags : uint32_t
{
    kSpriteOutlineKeepHoles = 1 << 0,
};

// Turns the alpha of a sprite's pixel rectangle into closed outline paths (outer boundaries and
// holes), in pixels of that rectangle: x is the column, y the row of the pixel data. Lives for
// one sprite operation.
class SpriteOutlineGenerator
{
public:
    explicit SpriteOutlineGenerator(MemoryLabel label = kMemSprites);

    // pixels: RGBA, 4 bytes a pixel, alpha last, row r is y = r. A negative amount picks one from
    // the outlines (and drops holes smaller than a quarter of the rectangle).
    void Generate(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, uint32_t flags,
                  int dilation, int mode, float amount, float offset);

    // Builds the reference corner grid and the working copy that tracing consumes.
    void BuildCornerGrids(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation);
    // One traced path (sign kOutlineOuter or kOutlineHole, area positive), or false once the
    // working grid is empty. Paths enclosing less than 4 square pixels are consumed and skipped.
    bool TraceNextPath(std::vector<OutlinePoint>& points, int32_t& sign, float& area);
    // The boundary point after current when it was reached from previous; false and (-1, -1)
    // when there is none.
    bool NextBoundaryPoint(int previousX, int previousY, int currentX, int currentY, int& nextX, int& nextY) const;
    // Flips the region the traced path encloses in the working grid and clears the path itself.
    void FlipPathInterior(const std::vector<OutlinePoint>& points);

    const std::vector<OutlinePath>& GetPaths() const { return m_Paths; }
    const AlphaCoverageGrid& GetCornerGrid() const { return m_Reference; }
    const AlphaCoverageGrid& GetWorkingGrid() const { return m_Working; }

private:
    MemoryLabel m_Label;
    AlphaCoverageGrid m_Reference;
    AlphaCoverageGrid m_Working;
    std::vector<OutlinePath> m_Paths;
    size_t m_TracesLeft = 0; // a backstop against a grid that never empties
};

// The simplification amount for a negative request: 1 - factor·totalArea/S clamped to [0, 1],
// S summing 2 for each hole and the point count - 2 for each outer path.
float AutomaticSimplificationAmount(const std::vector<OutlinePath>& paths, float factor, float totalSignedArea);

// The rectangle around the bounds of all paths; false when there are none.
bool GetOutlineBounds(const std::vector<OutlinePath>& paths, Rectf& bounds);

// A copy of one path with its collinear points removed; an empty path for an index out of range.
OutlinePath CopyOutlinePath(const std::vector<OutlinePath>& paths, int index);

// Removes points lying within 1e-4 of the segment between their neighbours, the ends of the
// closed loop included.
void RemoveCollinearPoints(std::vector<OutlinePoint>& points);

// Triangulates the paths (non-zero winding) into a triangle list whose corners share vertices
// closer than 1e-5; vertex coordinates are rounded to whole pixels.
void TriangulateOutlines(const std::vector<OutlinePath>& paths, std::vector<Vector2f>& vertices, std::vector<uint32_t>& indices);
