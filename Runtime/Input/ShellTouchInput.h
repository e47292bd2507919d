#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/Shell/TouchSink.h"
#include "Runtime/Input/TouchTracking.h"

// Hands the shell's touch callbacks to the touch table. The shell's touches are all on the main
// view, in points from its top-left corner; this remembers where each finger was at its previous
// event, which the table needs for the movement. Hand it to ShellApplication::SetTouchSink.
class ShellTouchInput : public TouchSink
{
public:
    void ProcessTouches(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all) override;

private:
    PlatformTouch Convert(const ShellTouch& touch, bool advance);

    std::map<int64_t, Vector2f> m_LastLocations;
    std::vector<PlatformTouch> m_Changed;
    std::vector<PlatformTouch> m_All;
};
