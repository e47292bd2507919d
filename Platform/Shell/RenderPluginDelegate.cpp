#include "Platform/Shell/RenderPluginDelegate.h"

void RenderPluginDelegate::MainDisplayInited(QuarnDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

namespace
{
template <typename Call>
void ForEachDelegate(const std::vector<std::shared_ptr<RenderPluginDelegateProtocol>>& delegates, Call call)
{
    // A copy, so that a member that changes the list does not disturb this walk.
    std::vector<std::shared_ptr<RenderPluginDelegateProtocol>> members = delegates;
    for (const std::shared_ptr<RenderPluginDelegateProtocol>& member : members)
        if (member)
            call(*member);
}
}

void RenderPluginArrayDelegate::MainDisplayInited(QuarnDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.MainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    ForEachDelegate(delegateArray, [](RenderPluginDelegateProtocol& d) { d.OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    ForEachDelegate(delegateArray, [](RenderPluginDelegateProtocol& d) { d.OnFrameResolved(); });
}

void RenderPluginArrayDelegate::DidBecomeActive(LifeCycleNotice n)
{
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.DidBecomeActive(n); });
}

void RenderPluginArrayDelegate::WillResignActive(LifeCycleNotice n)
{
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.WillResignActive(n); });
}

void RenderPluginArrayDelegate::DidEnterBackground(LifeCycleNotice n)
{
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.DidEnterBackground(n); });
}

void RenderPluginArrayDelegate::WillEnterForeground(LifeCycleNotice n)
{
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.WillEnterForeground(n); });
}

void RenderPluginArrayDelegate::WillTerminate(LifeCycleNotice n)
{
    ForEachDelegate(delegateArray, [&](RenderPluginDelegateProtocol& d) { d.WillTerminate(n); });
}
