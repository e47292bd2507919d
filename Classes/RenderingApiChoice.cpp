#include "Classes/RenderingApiChoice.h"

#include <algorithm>

std::vector<int> RenderingApiCandidates(const std::vector<int32_t>& buildGraphicsAPIs)
{
    std::vector<int> candidates;
    const size_t looked = std::min<size_t>(buildGraphicsAPIs.size(), 3);
    for (size_t i = 0; i < looked; ++i)
        switch (buildGraphicsAPIs[i])
        {
            case 16: candidates.push_back(4); break;
            case 11: candidates.push_back(3); break;
            case 8: candidates.push_back(2); break;
            default: break;
        }
    if (candidates.empty())
        candidates.push_back(2);
    return candidates;
}

int ChooseRenderingAPI(const std::vector<int32_t>& buildGraphicsAPIs, int glContextVersion, bool osAtLeast7, bool osAtLeast8,
                       bool metalDeviceAvailable)
{
    for (int candidate : RenderingApiCandidates(buildGraphicsAPIs))
    {
        const bool usable = (candidate == 2 && glContextVersion >= 2) || (candidate == 3 && osAtLeast7 && glContextVersion >= 3) ||
                            (candidate == 4 && osAtLeast8 && metalDeviceAvailable);
        if (usable)
            return candidate;
    }
    return 0;
}
