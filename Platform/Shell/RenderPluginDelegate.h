#pragma once
#include <memory>
#include <vector>

#include "Platform/Shell/LifeCycleListener.h"

struct QuarnDisplaySurfaceBase;
struct RenderingSurfaceParams;

// What a rendering plugin hears about the main display. Every operation defaults to nothing, which
// is the same as not implementing it.
class RenderPluginDelegateProtocol : public LifeCycleListener
{
public:
    virtual void MainDisplayInited(QuarnDisplaySurfaceBase* surface) {}
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}
};

// The base delegate: remembers the main display's surface and then follows the life cycle.
class RenderPluginDelegate : public RenderPluginDelegateProtocol
{
public:
    void MainDisplayInited(QuarnDisplaySurfaceBase* surface) override;
    QuarnDisplaySurfaceBase* mainDisplaySurface = nullptr; // not owned
};

// Hands every notice on to each delegate of its list, in order. Launching is not handed on.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    void MainDisplayInited(QuarnDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnFrameResolved() override;
    void DidBecomeActive(LifeCycleNotice notice) override;
    void WillResignActive(LifeCycleNotice notice) override;
    void DidEnterBackground(LifeCycleNotice notice) override;
    void WillEnterForeground(LifeCycleNotice notice) override;
    void WillTerminate(LifeCycleNotice notice) override;

    std::vector<std::shared_ptr<RenderPluginDelegateProtocol>> delegateArray;
};
