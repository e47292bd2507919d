#pragma once
#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3f.h"

// Begin/vertex/end drawing: the current vertex attributes and the vertices of the open primitive.
struct ImmediateVertex
{
    Vector3f vertex;
    Vector3f normal;
    ColorRGBAf color;
    Vector3f texCoords[8];
};

struct ImmediateModeState
{
    enum { kMaxTexCoords = 8 };

    ImmediateVertex current;
    std::vector<ImmediateVertex> vertices;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    bool inPrimitive = false;
    bool hasChannels = false;
    ChannelAssigns channels;

    ImmediateModeState() { ResetCurrentVertex(); }
    // Normal 0, colour white, texture coordinates 0.
    void ResetCurrentVertex();
};
