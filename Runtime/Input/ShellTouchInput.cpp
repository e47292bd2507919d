/*
 * Turns the shell's touches into the touch table's form and passes both lists on in one call.
 * Convert fills in the earlier position from the stored one, and ProcessTouches decides through
 * its flag which pass may move the store on.
 */
#include "Runtime/Input/ShellTouchInput.h"

#include "Platform/Shell/ShellSettings.h"

PlatformTouch ShellTouchInput::Convert(const ShellTouch& touch, bool advance)
{
    const ScreenSettings& screen = GetScreenSettings();
    PlatformTouch out;
    out.id = touch.id;
    out.phase = touch.phase;
    out.view = kMainTouchView;
    out.location = Vector2f(touch.x, touch.y);
    out.viewSize = Vector2f(static_cast<float>(screen.width), static_cast<float>(screen.height));
    out.timestamp = touch.timestamp;
    out.tapCount = touch.tapCount;

    // A finger's first event has no earlier position: it moved nowhere.
    auto found = m_LastLocations.find(touch.id);
    out.previousLocation = touch.phase == kTouchBegan || found == m_LastLocations.end() ? out.location : found->second;
    if (advance)
    {
        if (touch.phase == kTouchEnded || touch.phase == kTouchCanceled)
            m_LastLocations.erase(touch.id);
        else
            m_LastLocations[touch.id] = out.location;
    }

    out.mainLocation = out.location;
    out.mainPreviousLocation = out.previousLocation;
    out.mainViewSize = out.viewSize;
    return out;
}

void ShellTouchInput::ProcessTouches(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all)
{
    // The full list is converted first, while the store still holds the positions before this
    // callback. Converting the changed touches moves the store on, which would make their movement
    // in the full list 0.
    m_All.clear();
    for (const ShellTouch& touch : all)
        m_All.push_back(Convert(touch, false));
    m_Changed.clear();
    for (const ShellTouch& touch : changed)
        m_Changed.push_back(Convert(touch, true));
    ProcessTouchEvents(m_Changed, m_All);
}
