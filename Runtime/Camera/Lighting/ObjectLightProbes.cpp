/*
 * Decides whether a renderer takes its light from probes, using its usage value, the caller's two
 * flags and both lightmap indices.
 */
#include "Runtime/Camera/Lighting/ObjectLightProbes.h"

#include "Runtime/Camera/BaseRenderer.h"

void QueryObjectLightProbeState(bool& tetrahedraExist, bool& probesExist)
{
    tetrahedraExist = false;
    probesExist = false;
}

bool ObjectLightUsesProbes(const BaseRenderer& renderer, bool tetrahedraExist, bool probesExist)
{
    const int32_t usage = renderer.GetLightProbeUsage();
    // Usage 1 with only probesExist set gives false: one flag cannot stand in for the other.
    return ((usage == 1 && tetrahedraExist) || (usage == 2 && probesExist)) && !IsLightmappedIndex(renderer.GetLightmapIndexRaw(0)) &&
           !IsLightmappedIndex(renderer.GetLightmapIndexRaw(1));
}

bool ObjectLightProbeSH(BaseRenderer& renderer, const Vector3f& boundsCenter, float* outSH)
{
    (void)renderer;
    (void)boundsCenter;
    (void)outSH;
    return false;
}
