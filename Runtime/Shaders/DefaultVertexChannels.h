#pragma once

class ChannelAssigns;

// The vertex-channel layout immediate drawing uses when no pass supplies one: position to input slot 0,
// colour to 1, normal to 2 and texture coordinates 0 to 3 to slots 4 to 7. Built once; any thread may
// read it after the first call.
const ChannelAssigns& GetDefaultVertexChannelAssigns();
