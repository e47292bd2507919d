/*
 * Fills and samples a table of light attenuation over normalised squared distance. The sample
 * distances fall as the index rises, so evaluation walks from the range towards the light and
 * interpolates in the first segment whose lower end is at or below s.
 */
#include "Platform/GIKit/GIKitLights.h"

namespace Enlighten
{
const float kLightFalloffSampleDistance[13] = {0.6813852f, 0.5345225f, 0.4432026f, 0.3779645f, 0.3273268f,
                                               0.2857143f, 0.25f,      0.2182179f, 0.1889822f, 0.1611646f,
                                               0.1336306f, 0.1048285f, 0.0714286f};

void InitialiseLightFalloffTable(LightFalloffTable* table)
{
    if (table == nullptr)
        return;
    table->m_Reserved = 0;
    for (int i = 0; i < 13; ++i)
    {
        // The distances are stored unsquared, so they are squared here: sample 6 has s = 0.25 *
        // 0.25 = 0.0625 and becomes 1 / 2.5625, about 0.39.
        const float s = kLightFalloffSampleDistance[i] * kLightFalloffSampleDistance[i];
        table->m_Samples[i] = 1.0f / (1.0f + 25.0f * s);
    }
    table->m_Samples[13] = 1.0f;
}

float EvaluateLightFalloff(const LightFalloffTable& table, float s)
{
    // Written as a negated test so that NaN gives 0 as well.
    if (!(s < 1.0f))
        return 0.0f;
    if (s < 0.0f)
        s = 0.0f;
    // From sample 0 out to the range the attenuation falls linearly to 0.
    const float s0 = kLightFalloffSampleDistance[0] * kLightFalloffSampleDistance[0];
    if (s >= s0)
        return table.m_Samples[0] * (1.0f - s) / (1.0f - s0);
    for (int i = 1; i < 13; ++i)
    {
        const float si = kLightFalloffSampleDistance[i] * kLightFalloffSampleDistance[i];
        if (s >= si)
        {
            const float sPrevious = kLightFalloffSampleDistance[i - 1] * kLightFalloffSampleDistance[i - 1];
            // t is 0 at sample i and 1 at the farther sample i - 1, which keeps neighbouring
            // segments continuous.
            const float t = (s - si) / (sPrevious - si);
            return table.m_Samples[i] + (table.m_Samples[i - 1] - table.m_Samples[i]) * t;
        }
    }
    // Between the last sample and the light itself.
    const float s12 = kLightFalloffSampleDistance[12] * kLightFalloffSampleDistance[12];
    const float t = s / s12;
    return table.m_Samples[13] + (table.m_Samples[12] - table.m_Samples[13]) * t;
}
} // namespace Enlighten
