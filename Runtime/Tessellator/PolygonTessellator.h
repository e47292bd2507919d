#pragma once
#include <vector>

// Turns closed 2D contours into triangles, or into convex polygons of up to N vertices merged from
// them. Coincident output vertices are one vertex, so pieces that share an edge share its indices.
enum TessWindingRule
{
    kTessWindingOdd = 0,
    kTessWindingNonZero,
    kTessWindingPositive,
    kTessWindingNegative,
    kTessWindingAbsGeqTwo,
};

constexpr int kTessUndefined = -1; // pads an element after its polygon's last vertex

class PolygonTessellator
{
public:
    PolygonTessellator();
    ~PolygonTessellator();
    PolygonTessellator(const PolygonTessellator&) = delete;
    PolygonTessellator& operator=(const PolygonTessellator&) = delete;

    // Adds one closed contour of count points (x, y floats), strideBytes apart.
    void AddContour(const float* points, int count, int strideBytes = 2 * sizeof(float));
    int GetContourCount() const { return static_cast<int>(m_Contours.size()); }

    // Tessellates the contours added so far and forgets them. Every element holds polygonSize
    // indices (at least 3); polygons are counter-clockwise. False when the input could not be
    // tessellated; the outputs are empty then. A coordinate that is not finite is reported.
    bool Tessellate(TessWindingRule rule, int polygonSize);

    int GetElementCount() const { return m_PolygonSize == 0 ? 0 : static_cast<int>(m_Elements.size()) / m_PolygonSize; }
    const int* GetElements() const { return m_Elements.data(); }
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size() / 2); }
    const float* GetVertices() const { return m_Vertices.data(); }

private:
    std::vector<std::vector<float>> m_Contours;
    std::vector<int> m_Elements;
    std::vector<float> m_Vertices;
    int m_PolygonSize = 0;
};
