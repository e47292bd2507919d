#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

// Welds vertices with equal positions before collision data is built: keeps the first of each set of
// equal positions (compacted, in order), sizes the remap to the old vertex count with each old
// vertex's new position, and rewrites the 16-bit indices through it. Answers false and changes
// nothing when no vertex was merged, when the mesh has more vertices than 16-bit indices can name, or
// when an index names no vertex (reported as an error).
bool MergeDuplicateVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                            dynamic_array<uint16_t>& remap);
