/*
 * Drives one RenderPluginArrayDelegate holding two recording delegates and a null entry, then
 * compares what each recorder heard, in order. The display and frame notices are called straight
 * on the array, while the life-cycle ones reach it through PostLifeCycleNotice and the
 * process-wide listener list. That list is shared state, so the test empties it at the start and
 * again while the array is still alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Quarn/DisplaySurfaceGLES.h"
#include "Platform/Shell/LifeCycleListener.h"
#include "Platform/Shell/RenderPluginDelegate.h"

namespace
{
class FrameOnly : public RenderPluginDelegateProtocol
{
public:
    void OnFrameResolved() override { heard.push_back("frame"); }
    std::vector<std::string> heard;
};

class Everything : public RenderPluginDelegateProtocol
{
public:
    void MainDisplayInited(QuarnDisplaySurfaceBase* surface) override { heard.push_back("inited " + std::to_string(surface->api)); }
    void OnAfterMainDisplaySurfaceRecreate() override { heard.push_back("recreated"); }
    // Recorded so that a launch notice handed on by mistake would show as an extra "launch" in the
    // expected list.
    void DidFinishLaunching(LifeCycleNotice) override { heard.push_back("launch"); }
    void WillResignActive(LifeCycleNotice) override { heard.push_back("resign"); }
    void WillTerminate(LifeCycleNotice) override { heard.push_back("terminate"); }
    std::vector<std::string> heard;
};
}

TEST(RenderPluginDelegate, ArrayHandsNoticesOnInOrder)
{
    UnregisterAllLifeCycleListeners();
    auto frameOnly = std::make_shared<FrameOnly>();
    auto everything = std::make_shared<Everything>();
    RenderPluginArrayDelegate array;
    // The null entry must be skipped without ending the walk, since the delegate after it still
    // has to hear its notices.
    array.delegateArray = {frameOnly, nullptr, everything};

    QuarnDisplaySurfaceBase surface;
    surface.api = 5;
    array.MainDisplayInited(&surface);
    EXPECT_EQ(array.mainDisplaySurface, &surface);
    array.OnFrameResolved();
    array.OnAfterMainDisplaySurfaceRecreate();
    // The array became a life-cycle listener when the display was ready; launching is not handed on.
    PostLifeCycleNotice(LifeCycleNotice::kDidFinishLaunching);
    PostLifeCycleNotice(LifeCycleNotice::kWillResignActive);
    PostLifeCycleNotice(LifeCycleNotice::kWillTerminate);

    EXPECT_EQ(frameOnly->heard, (std::vector<std::string>{"frame"}));
    EXPECT_EQ(everything->heard, (std::vector<std::string>{"inited 5", "recreated", "resign", "terminate"}));
    UnregisterAllLifeCycleListeners();
}
