#pragma once
#include <cstdint>

class Object;
struct Vector3f;

// A terrain heightmap named by baked navigation data: 12 bytes the terrain module reads as it likes,
// then the instance ID of the terrain object.
struct HeightmapRef
{
    uint8_t terrainData[12];
    int32_t instanceID;
};
static_assert(sizeof(HeightmapRef) == 16, "heightmap reference layout");

// What navigation asks of a terrain module (published with SetHeightmapInterface). No module of this
// build publishes one, so GetHeightmapInterface answers null and heightmaps are not sampled.
class IHeightmap
{
public:
    virtual ~IHeightmap() = default;
    virtual bool IsAvailable() const = 0;
    // The ground height of the heightmap under the point; terrain is the resolved object of the
    // reference's instance ID, or null. True when a height was found.
    virtual bool GetHeight(Object* terrain, const HeightmapRef& heightmap, const Vector3f& point, float& outHeight) = 0;
};
