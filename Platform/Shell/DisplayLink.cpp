/*
 * Counts unpaused display refreshes up to an interval to pace frame ticks, and turns target frame
 * rates into such intervals.
 */
#include "Platform/Shell/DisplayLink.h"

bool DisplayLink::OnRefresh()
{
    if (m_Paused)
        return false;
    if (++m_RefreshesSinceTick < m_FrameInterval)
        return false;
    m_RefreshesSinceTick = 0;
    ++m_Ticks;
    return true;
}

void DisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
    // Keeps the count below the interval: going from 4 to 2 with 3 counted leaves 1.
    if (m_RefreshesSinceTick >= m_FrameInterval)
        m_RefreshesSinceTick = m_FrameInterval - 1;
}

int FrameIntervalForNewLink(int targetFrameRate)
{
    int rate = targetFrameRate <= 0 ? 30 : targetFrameRate > 60 ? 60 : targetFrameRate;
    return static_cast<int>(60.0f / static_cast<float>(rate));
}

int FrameIntervalForRateChange(int targetFrameRate)
{
    if (targetFrameRate < 1)
        return 1;
    // A rate of 90 divides to 0, which is raised to 1.
    int interval = 60 / targetFrameRate;
    return interval < 1 ? 1 : interval;
}
