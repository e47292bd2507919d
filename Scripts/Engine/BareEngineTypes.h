#pragma once

// Value types that the script bridge's table of common classes requires of the engine API, for modules
// that have no script API here: the asset cache's index listing, the avatar builder's bone records and the
// blending of reflection probes. The classes exist so that the bridge finds them by name; nothing in this
// system builds or reads one, so they carry no fields.
namespace QuarnEngine
{
struct CacheIndex
{
};

struct SkeletonBone
{
};

struct HumanBone
{
};

namespace Rendering
{
struct ReflectionProbeBlendInfo
{
};
} // namespace Rendering
} // namespace QuarnEngine
