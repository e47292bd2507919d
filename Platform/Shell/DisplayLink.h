#pragma once
#include <cstdint>

// Ticks the frame once every frameInterval display refreshes, so the frame rate is the display's
// rate divided by the interval. A paused link lets refreshes pass without ticking.
class DisplayLink
{
public:
    // Called at every display refresh; true when this refresh is a tick.
    bool OnRefresh();

    void SetFrameInterval(int interval); // values below 1 become 1
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    uint64_t GetTickCount() const { return m_Ticks; }
    double TickRate(double refreshRate) const { return refreshRate / m_FrameInterval; }

private:
    int m_FrameInterval = 1;
    int m_RefreshesSinceTick = 0;
    bool m_Paused = false;
    uint64_t m_Ticks = 0;
};

// The interval a new link starts with for the engine's target frame rate: a rate of 0 or less
// counts as 30 and a rate above 60 as 60; the interval is 60 / rate, truncated.
int FrameIntervalForNewLink(int targetFrameRate);
// The interval after a change of the target frame rate: 1 below a rate of 1, else 60 / rate,
// truncated, and at least 1.
int FrameIntervalForRateChange(int targetFrameRate);
