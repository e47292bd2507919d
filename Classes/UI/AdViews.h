#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/UI/QuarnViewController.h"
#include "Classes/UI/ShellView.h"

enum class AdKind : int32_t;

// The platform's ad views over the ad source (Platform/Ads): a view that asks for its ad when it is
// made and shows the served picture, and tells its holder what happened. Main thread.
class AdBannerShellView : public ShellView
{
public:
    class Delegate
    {
    public:
        virtual void bannerViewDidLoadAd() = 0;
        virtual void bannerViewDidFailToReceiveAd(const std::string& description) = 0;

    protected:
        ~Delegate() = default;
    };

    // Ad type 0 a standard banner, 1 a medium rectangle.
    explicit AdBannerShellView(int adType);
    ~AdBannerShellView() override;

    int adType() const { return m_AdType; }
    void setDelegate(Delegate* delegate) { m_Delegate = delegate; }
    bool isBannerLoaded() const { return image() != nullptr; }
    // The served picture's size, or the type's standard size before one is served (320 x 50, 300 x 250).
    ShellSize sizeThatFits(const ShellSize& size) const;

private:
    void Answer(const std::string& error, const uint8_t* png, size_t size);

    int m_AdType;
    Delegate* m_Delegate = nullptr;
    uint64_t m_Ticket = 0;
};

// Places a banner inside a parent view by a layout code, keeps it placed through rotations, hides it
// below the parent while it should not show, and pauses the player while the user is inside the
// banner's action. Layout code: -1 fully manual; else bits 0-1 the vertical place (0 top, 1 bottom,
// 2 middle, 3 manual; a standard banner uses bit 0 only) and bits 2-3 the horizontal place of a
// medium rectangle (0 left, 1 right, 2 centre, 3 manual; a standard banner is always centred).
class QuarnADBanner final : private AdBannerShellView::Delegate
{
public:
    QuarnADBanner(ShellView* parent, int layout, int adType = 0);
    ~QuarnADBanner();
    QuarnADBanner(const QuarnADBanner&) = delete;
    QuarnADBanner& operator=(const QuarnADBanner&) = delete;

    AdBannerShellView* view() const { return m_View.get(); }
    bool adVisible() const { return m_ShowingBanner; }

    void layoutBanner(int layout);
    void positionForUserLayout(double x, double y);
    void showBanner(bool show);
    float layoutXImpl(const ShellView& parent) const;
    float layoutYImpl(const ShellView& parent) const;
    void layoutBannerImpl();

    void interfaceWillChangeOrientation();
    void interfaceDidChangeOrientation();
    // The user touched the banner: the player pauses unless the action leaves the application.
    bool bannerViewActionShouldBegin(bool willLeaveApplication);
    void bannerViewActionDidFinish();

private:
    void bannerViewDidLoadAd() override;
    void bannerViewDidFailToReceiveAd(const std::string& description) override;

    std::unique_ptr<AdBannerShellView> m_View;
    double m_UserLayoutCenterX = 0.0;
    double m_UserLayoutCenterY = 0.0;
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
    bool m_HoldsPause = false;
    QuarnViewControllerListener m_Listener;
};

// Loads an interstitial ad, presents it over the game from a view controller, pauses the player while
// it is shown and reloads it as its delegate rules say. One presentation state is shared by all.
class QuarnInterstitialAd
{
public:
    enum PresentationState
    {
        kIdle = 0,
        kPresenting = 1,
        kShown = 2,
    };

    QuarnInterstitialAd(QuarnViewControllerBase* controller, bool autoReload);
    ~QuarnInterstitialAd();
    QuarnInterstitialAd(const QuarnInterstitialAd&) = delete;
    QuarnInterstitialAd& operator=(const QuarnInterstitialAd&) = delete;

    // The ad's view while an ad is loaded or shown; null after unloadAD.
    ShellView* view() const { return m_View.get(); }
    bool isLoaded() const { return m_View != nullptr && m_View->image() != nullptr; }
    // Presents a loaded ad over the controller's view (the controller's view disappears).
    void show();
    // The user closed the presented ad: the controller's view appears again and the action ends.
    void close();
    void unloadAD();
    void reloadAD();

    void viewDidDisappear();
    void viewWillAppear();
    void interstitialAdDidLoad();
    void interstitialAdDidFail(const std::string& description);
    void interstitialAdDidUnload();
    void interstitialAdActionDidFinish();
    bool interstitialAdActionShouldBegin(bool) { return true; }

    static int GetPresentationState();

private:
    void RequestAd();

    std::unique_ptr<ShellView> m_View;
    QuarnViewControllerBase* m_PresentController;
    bool m_AutoReload;
    uint64_t m_Ticket = 0;
    QuarnViewControllerListener m_Listener;
};

// Decodes an ad picture with the engine's PNG decoder and its size limits; null for a damaged one.
std::shared_ptr<const ShellViewImage> DecodeAdImage(const uint8_t* png, size_t size);
