/*
 * Shows banner and interstitial ads inside the shell's views. Each ad asks the ad source for a
 * creative and keeps a ticket until the answer comes; the PNG is decoded into a view image, and
 * the outcome is passed on as a shell event or a logged failure. The banner holder places its view
 * by a layout code and parks it below the parent when it is not showing. The interstitial holder
 * covers the game's view and follows the controller's appear and disappear notifications through
 * one shared presentation state. Both pause the player through the view pause count, so each pause
 * taken must be ended once.
 */
#include "Classes/UI/AdViews.h"

#include <cstdio>

#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/ViewPauseCount.h"
#include "Platform/Ads/AdSource.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Input/TouchTracking.h"

namespace
{
// Shared by every interstitial.
int g_InterstitialPresentation = QuarnInterstitialAd::kIdle;

AdKind AdKindForType(int adType) { return adType == 1 ? AdKind::MediumRectangle : AdKind::Banner; }
} // namespace

// Gives null for data that can't be decoded, so callers need only one test. The size is checked
// before the buffer is allocated at 4 bytes per pixel: 320 by 50 takes 64000 bytes.
std::shared_ptr<const ShellViewImage> DecodeAdImage(const uint8_t* png, size_t size)
{
    PngDecoder decoder;
    decoder.InitFromMemory(png, size);
    if (decoder.IsFailed() || decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0)
        return nullptr;
    auto image = std::make_shared<ShellViewImage>();
    image->width = decoder.GetWidth();
    image->height = decoder.GetHeight();
    image->rgba.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4u);
    decoder.Decode(image->rgba.data(), static_cast<size_t>(image->width) * 4u, false, kTexFormatRGBA32);
    // Tested again because pixel data can fail after the dimensions were read successfully.
    if (decoder.IsFailed())
        return nullptr;
    return image;
}

// The banner view.

AdBannerShellView::AdBannerShellView(int adType) : ShellView(ShellRect{}), m_AdType(adType == 1 ? 1 : 0)
{
    // The callback captures this, so the destructor has to cancel a request still waiting.
    // Clearing the ticket first marks the request as answered.
    m_Ticket = GetAdSource().Request(AdKindForType(m_AdType), [this](const AdCreative* creative, const std::string& error) {
        m_Ticket = 0;
        if (creative == nullptr)
            Answer(error, nullptr, 0);
        else
            Answer(std::string(), creative->image.data(), creative->image.size());
    });
}

AdBannerShellView::~AdBannerShellView()
{
    if (m_Ticket != 0)
        GetAdSource().Cancel(m_Ticket);
}

// An empty error means there is a PNG to decode, and a decoding failure then becomes the error.
// The image is set before the delegate hears of it, and is kept even without a delegate.
void AdBannerShellView::Answer(const std::string& error, const uint8_t* png, size_t size)
{
    std::string problem = error;
    if (problem.empty())
    {
        std::shared_ptr<const ShellViewImage> image = DecodeAdImage(png, size);
        if (image != nullptr)
            setImage(std::move(image));
        else
            problem = std::string("the ad image ") + FolderAdSource::ImageName(AdKindForType(m_AdType)) + " cannot be decoded";
    }
    if (m_Delegate == nullptr)
        return;
    if (problem.empty())
        m_Delegate->bannerViewDidLoadAd();
    else
        m_Delegate->bannerViewDidFailToReceiveAd(problem);
}

// Ignores the offered size. The served image's own pixel size wins; until one arrives, the
// fallback depends on the ad type.
ShellSize AdBannerShellView::sizeThatFits(const ShellSize&) const
{
    if (const std::shared_ptr<const ShellViewImage>& served = image())
        return ShellSize{static_cast<double>(served->width), static_cast<double>(served->height)};
    return m_AdType == 1 ? ShellSize{300.0, 250.0} : ShellSize{320.0, 50.0};
}

// The banner holder.

QuarnADBanner::QuarnADBanner(ShellView* parent, int layout, int adType)
{
    // The handlers capture this, so the destructor removes the listener before anything else.
    m_Listener.interfaceWillChangeOrientation = [this](const ViewControllerNotification&) { interfaceWillChangeOrientation(); };
    m_Listener.interfaceDidChangeOrientation = [this](const ViewControllerNotification&) { interfaceDidChangeOrientation(); };
    AddViewControllerListener(&m_Listener);
    m_View = std::make_unique<AdBannerShellView>(adType);
    m_View->setContentScaleFactor(ScreenScale(kMainScreenId));
    if (parent != nullptr)
        m_View->setBounds(parent->bounds());
    m_View->setAutoresizingMask(kViewFlexibleWidth | kViewFlexibleHeight);
    m_View->setDelegate(this);
    m_BannerLayout = layout;
    m_ShowingBanner = false;
    if (parent != nullptr)
        parent->addSubview(m_View.get());
    // Showing is still false, so this first pass puts the view below the parent. Without a parent
    // it does nothing.
    layoutBannerImpl();
    RegisterViewForTouches(m_View.get(), 1);
}

QuarnADBanner::~QuarnADBanner()
{
    RemoveViewControllerListener(&m_Listener);
    UnregisterViewForTouches(m_View.get());
    m_View->setDelegate(nullptr);
    m_View->removeFromSuperview();
    // A pause the banner's action still holds ends with it.
    if (m_HoldsPause)
        EndViewPause(true);
}

void QuarnADBanner::layoutBanner(int layout)
{
    m_BannerLayout = layout;
    layoutBannerImpl();
}

// The point is stored whatever the layout, but used only where the layout code selects it; a plain
// banner takes only y from it, and only with layout -1.
void QuarnADBanner::positionForUserLayout(double x, double y)
{
    m_UserLayoutCenterX = x;
    m_UserLayoutCenterY = y;
    layoutBannerImpl();
}

// Unhiding comes first because a rotation leaves a banner that is not showing hidden. With show
// false it is the layout, not the hidden flag, that takes the banner out of sight.
void QuarnADBanner::showBanner(bool show)
{
    m_View->setHidden(false);
    m_ShowingBanner = show;
    layoutBannerImpl();
}

float QuarnADBanner::layoutXImpl(const ShellView& parent) const
{
    const double parentWidth = parent.bounds().width;
    const double bannerWidth = m_View->bounds().width;
    const bool rectangle = m_View->adType() == 1;
    if (m_BannerLayout == -1)
        return static_cast<float>(rectangle ? m_UserLayoutCenterX : parentWidth / 2.0);
    if (!rectangle)
        return static_cast<float>(parentWidth / 2.0);
    // Bits 2 and 3 hold the horizontal place and bits 0 and 1 the vertical one. Layout 6 is right
    // and middle: a 300 by 250 rectangle in a 1024 by 768 parent gets its centre at 874, 384.
    switch ((m_BannerLayout >> 2) & 3)
    {
        case 0: return static_cast<float>(bannerWidth / 2.0);
        case 1: return static_cast<float>(parentWidth - bannerWidth / 2.0);
        case 2: return static_cast<float>(parentWidth / 2.0);
        default: return static_cast<float>(m_UserLayoutCenterX);
    }
}

float QuarnADBanner::layoutYImpl(const ShellView& parent) const
{
    const double parentHeight = parent.bounds().height;
    const double bannerHeight = m_View->bounds().height;
    // The centre lies a full banner height below the parent's bottom edge: 480 + 50 = 530, so the
    // top edge is at 505, out of view.
    if (!m_ShowingBanner)
        return static_cast<float>(parentHeight + bannerHeight);
    // Has to come before the masking: for a plain banner -1 & 1 is 1, which would mean the bottom
    // edge.
    if (m_BannerLayout == -1)
        return static_cast<float>(m_UserLayoutCenterY);
    // A plain banner reads one bit, so it can only sit at the top or the bottom.
    const int vertical = m_View->adType() == 1 ? (m_BannerLayout & 3) : (m_BannerLayout & 1);
    switch (vertical)
    {
        case 0: return static_cast<float>(bannerHeight / 2.0);
        case 1: return static_cast<float>(parentHeight - bannerHeight / 2.0);
        case 2: return static_cast<float>(parentHeight / 2.0);
        default: return static_cast<float>(m_UserLayoutCenterY);
    }
}

void QuarnADBanner::layoutBannerImpl()
{
    ShellView* parent = m_View->superview();
    if (parent == nullptr)
        return;
    // The centre comes from the banner's size before this pass; the size fitted now serves the next.
    const float x = layoutXImpl(*parent);
    const float y = layoutYImpl(*parent);
    const ShellSize size = m_View->sizeThatFits(parent->bounds().size());
    m_View->setCenter(x, y);
    const ShellRect current = m_View->bounds();
    m_View->setBounds(ShellRect{current.x, current.y, size.width, size.height});
    parent->layoutSubviews();
}

void QuarnADBanner::interfaceWillChangeOrientation() { m_View->setHidden(true); }

// A banner that is not showing stays hidden, but it is still laid out again against the parent's
// current bounds.
void QuarnADBanner::interfaceDidChangeOrientation()
{
    if (m_ShowingBanner)
        m_View->setHidden(false);
    layoutBannerImpl();
}

bool QuarnADBanner::bannerViewActionShouldBegin(bool willLeaveApplication)
{
    // An action that leaves the application takes no pause here. The flag keeps a second begin
    // from taking another pause that a single finish would not end.
    if (!willLeaveApplication && !m_HoldsPause)
    {
        m_HoldsPause = true;
        TakeViewPause();
    }
    return true;
}

void QuarnADBanner::bannerViewActionDidFinish()
{
    // The flag is read before it is cleared, so EndViewPause learns whether this banner held a
    // pause. The finished event is sent either way.
    const bool held = m_HoldsPause;
    m_HoldsPause = false;
    EndViewPause(held);
    SetBannerActionFinishedEvent();
}

void QuarnADBanner::bannerViewDidLoadAd() { SetBannerLoadedEvent(); }

void QuarnADBanner::bannerViewDidFailToReceiveAd(const std::string& description)
{
    LogPrintf("ADBannerView error: %s\n", description.c_str());
    // A failed banner is moved out of view and stays there until showBanner asks for it again.
    m_ShowingBanner = false;
    layoutBannerImpl();
}

// The interstitial holder.

QuarnInterstitialAd::QuarnInterstitialAd(QuarnViewControllerBase* controller, bool autoReload)
    : m_PresentController(controller), m_AutoReload(autoReload)
{
    m_Listener.viewDidDisappear = [this](const ViewControllerNotification&) { viewDidDisappear(); };
    m_Listener.viewWillAppear = [this](const ViewControllerNotification&) { viewWillAppear(); };
    AddViewControllerListener(&m_Listener);
    RequestAd();
}

QuarnInterstitialAd::~QuarnInterstitialAd()
{
    RemoveViewControllerListener(&m_Listener);
    // An ad released while it is shown ends its pause with it.
    if (m_View != nullptr && m_View->superview() != nullptr && g_InterstitialPresentation == kShown)
    {
        EndViewPause(true);
        g_InterstitialPresentation = kIdle;
    }
    unloadAD();
}

int QuarnInterstitialAd::GetPresentationState() { return g_InterstitialPresentation; }

// Overwrites the ticket and the view, so an earlier request must be cancelled first, as reloadAD
// does through unloadAD.
void QuarnInterstitialAd::RequestAd()
{
    m_View = std::make_unique<ShellView>(ShellRect{});
    m_Ticket = GetAdSource().Request(AdKind::Interstitial, [this](const AdCreative* creative, const std::string& error) {
        // Cleared before the failure paths: they reload at once and store a new ticket, which
        // clearing later would lose.
        m_Ticket = 0;
        if (creative == nullptr)
        {
            interstitialAdDidFail(error);
            return;
        }
        std::shared_ptr<const ShellViewImage> image = DecodeAdImage(creative->image.data(), creative->image.size());
        if (image == nullptr)
        {
            interstitialAdDidFail(std::string("the ad image ") + creative->name + " cannot be decoded");
            return;
        }
        if (m_View != nullptr)
            m_View->setImage(std::move(image));
        interstitialAdDidLoad();
    });
}

void QuarnInterstitialAd::show()
{
    if (!isLoaded() || m_PresentController == nullptr)
        return;
    // Set before the controller is notified, because viewDidDisappear ignores a disappearance in
    // any other state and would take no pause.
    g_InterstitialPresentation = kPresenting;
    // Presented over the whole of the controller's view; the game's view goes from sight.
    ShellView* gameView = m_PresentController->view();
    if (gameView != nullptr)
    {
        // Added beside the game's view when that has a superview, so the ad covers it; otherwise
        // inside the game's view itself.
        ShellView* host = gameView->superview() != nullptr ? gameView->superview() : gameView;
        m_View->setFrame(ShellRect{0.0, 0.0, host->bounds().width, host->bounds().height});
        host->addSubview(m_View.get());
    }
    m_PresentController->viewWillDisappear(false);
    m_PresentController->viewDidDisappear(false);
}

// Does nothing unless the ad is on screen. The appear notifications end the pause, and the finish
// comes last because it discards the view.
void QuarnInterstitialAd::close()
{
    if (m_View == nullptr || m_View->superview() == nullptr)
        return;
    m_View->removeFromSuperview();
    if (m_PresentController != nullptr)
    {
        m_PresentController->viewWillAppear(false);
        m_PresentController->viewDidAppear(false);
    }
    interstitialAdActionDidFinish();
}

// A second call finds no ticket and no view and changes nothing. Afterwards m_View is null until
// RequestAd makes a new one.
void QuarnInterstitialAd::unloadAD()
{
    if (m_Ticket != 0)
        GetAdSource().Cancel(m_Ticket);
    m_Ticket = 0;
    if (m_View != nullptr)
        m_View->removeFromSuperview();
    m_View.reset();
}

void QuarnInterstitialAd::reloadAD()
{
    unloadAD();
    RequestAd();
}

// Every interstitial's listener may get the same notification; the first one moves the state to
// kShown, so the others take no further pause.
void QuarnInterstitialAd::viewDidDisappear()
{
    if (g_InterstitialPresentation != kPresenting)
        return;
    TakeViewPause();
    g_InterstitialPresentation = kShown;
}

// The counterpart of viewDidDisappear: leaving kShown at once means the pause is ended only once.
void QuarnInterstitialAd::viewWillAppear()
{
    if (g_InterstitialPresentation != kShown)
        return;
    EndViewPause(true);
    g_InterstitialPresentation = kIdle;
}

void QuarnInterstitialAd::interstitialAdDidLoad() { SetInterstitialLoadedEvent(); }

void QuarnInterstitialAd::interstitialAdDidFail(const std::string& description)
{
    LogPrintf("ADInterstitialAd error: %s\n", description.c_str());
    // Reloaded whatever the auto-reload flag says; the source answers on a later frame, so a source
    // that fails every time asks once a frame and never from inside its own answer.
    reloadAD();
}

void QuarnInterstitialAd::interstitialAdDidUnload()
{
    if (m_AutoReload)
        reloadAD();
    else
        unloadAD();
}

// A shown ad is used up: either the next one is requested now, or the holder stays empty until
// reloadAD is called.
void QuarnInterstitialAd::interstitialAdActionDidFinish()
{
    if (m_AutoReload)
        reloadAD();
    else
        unloadAD();
}
