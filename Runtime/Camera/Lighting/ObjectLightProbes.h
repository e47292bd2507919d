#pragma once
#include <cstdint>

class BaseRenderer;
struct Vector3f;

// The scene's light-probe state as the per-object light lists and the per-object light set-up read it.

// Whether the scene's probes form tetrahedra (blended probes) and whether it has probes at all.
void QueryObjectLightProbeState(bool& tetrahedraExist, bool& probesExist);
// Whether the renderer is lit by probes: blended probes with tetrahedra or a single probe with probes,
// and no lightmap of either kind.
bool ObjectLightUsesProbes(const BaseRenderer& renderer, bool tetrahedraExist, bool probesExist);
// The renderer's probe lighting at its bounds centre (27 floats) when it can be evaluated.
bool ObjectLightProbeSH(BaseRenderer& renderer, const Vector3f& boundsCenter, float* outSH);
