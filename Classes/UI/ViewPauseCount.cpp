#include "Classes/UI/ViewPauseCount.h"

#include "Classes/ShellEngine.h"

namespace
{
int g_ViewPauses = 0;
ViewPauseHandler g_ViewPauseHandler = nullptr;

void ViewPauseApply(bool pause) { GetViewPauseHandler()(pause); }
} // namespace

void TakeViewPause()
{
    if (g_ViewPauses++ == 0)
        ViewPauseApply(true);
}

void EndViewPause(bool held)
{
    if (held && g_ViewPauses > 0)
        --g_ViewPauses;
    if (g_ViewPauses == 0)
        ViewPauseApply(false);
}

int ViewPauseCount() { return g_ViewPauses; }

void SetViewPauseHandler(ViewPauseHandler handler) { g_ViewPauseHandler = handler; }
ViewPauseHandler GetViewPauseHandler() { return g_ViewPauseHandler != nullptr ? g_ViewPauseHandler : &ShellSetPause; }
