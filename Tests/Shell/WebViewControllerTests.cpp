#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewPauseCount.h"
#include "Classes/UI/WebViewController.h"
#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/ShellSDL/SdlOpenURL.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellScreenEvents.h"

namespace
{
std::vector<bool> g_WebPauses;
void WebRecordPause(bool pause) { g_WebPauses.push_back(pause); }
std::vector<std::string> g_WebOpened;
bool WebFailingOpener(const char* url, std::string& error)
{
    g_WebOpened.push_back(url);
    error = "No browser for <" + std::string(url) + "> & \"friends\"";
    return false;
}
bool WebWorkingOpener(const char* url, std::string&)
{
    g_WebOpened.push_back(url);
    return true;
}

class WebViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WebViewController::SetWindow(&window);
        SetViewPauseHandler(&WebRecordPause);
        g_WebPauses.clear();
        g_WebOpened.clear();
    }
    void TearDown() override
    {
        WebViewController::SetPageOpener(nullptr);
        WebViewController::SetWindow(nullptr);
        SetViewPauseHandler(nullptr);
        ResetScreenSizeRequests();
    }

    ShellView window{ShellRect{0.0, 0.0, 320.0, 480.0}};
};
} // namespace

// A page that cannot be opened leaves the error page with the description escaped; closing removes
// both views and resumes, and closing again removes nothing.
TEST_F(WebViewControllerTest, AFailedPageShowsTheEscapedErrorAndClosingTwiceIsHarmless)
{
    WebViewController::SetPageOpener(&WebFailingOpener);
    WebViewController controller;
    EXPECT_EQ(controller.webView()->frame(), (ShellRect{0.0, 16.0, 320.0, 432.0}));
    EXPECT_EQ(controller.closeButton()->frame(), (ShellRect{0.0, 448.0, 320.0, 32.0}));
    EXPECT_EQ(controller.closeButtonTitle(), "Close");
    ASSERT_NE(controller.webView()->image(), nullptr);
    EXPECT_EQ(controller.webView()->image()->rgba, (std::vector<uint8_t>{255, 255, 255, 255})) << "white";

    controller.load("http://example.invalid/page");
    EXPECT_EQ(g_WebOpened, (std::vector<std::string>{"http://example.invalid/page"}));
    EXPECT_EQ(window.subviews(), (std::vector<ShellView*>{controller.webView(), controller.closeButton()}));
    EXPECT_TRUE(WebViewController::IsStatusBarShown());
    EXPECT_EQ(controller.webView()->requestedURL(), "http://example.invalid/page");
    EXPECT_EQ(controller.webView()->htmlContent(),
              "<html><center><font size=+5 color='red'>An error occurred:<br>No browser for "
              "&lt;http://example.invalid/page&gt; &amp; &quot;friends&quot;</font></center></html>");

    controller.action();
    EXPECT_TRUE(window.subviews().empty());
    EXPECT_FALSE(WebViewController::IsStatusBarShown());
    EXPECT_EQ(g_WebPauses, (std::vector<bool>{false}));
    ShellView other{ShellRect{}};
    window.addSubview(&other);
    controller.action();
    EXPECT_EQ(window.subviews(), (std::vector<ShellView*>{&other})) << "nothing else is removed";
    EXPECT_EQ(g_WebPauses, (std::vector<bool>{false, false}));
    other.removeFromSuperview();

    // While another view holds a pause, closing the page does not resume the player.
    g_WebPauses.clear();
    TakeViewPause();
    controller.action();
    EXPECT_EQ(g_WebPauses, (std::vector<bool>{true}));
    EndViewPause(true);
}

// A page that opens keeps no error page; a tap that ends in the Close strip closes it, a tap elsewhere
// stays with the page, and so does Escape on the keyboard.
TEST_F(WebViewControllerTest, TheCloseStripAndEscapeClose)
{
    WebViewController::SetPageOpener(&WebWorkingOpener);
    WebViewController controller;
    controller.load("https://example.invalid/");
    EXPECT_TRUE(controller.webView()->htmlContent().empty());
    QuarnView view(ShellRect{0.0, 0.0, 320.0, 480.0});
    auto tap = [&](float x, float y) {
        ShellTouch touch;
        touch.x = x;
        touch.y = y;
        touch.phase = kTouchBegan;
        view.ProcessTouches({touch}, {touch});
        touch.phase = kTouchEnded;
        view.ProcessTouches({touch}, {touch});
    };
    tap(160.0f, 200.0f);
    EXPECT_EQ(window.subviews().size(), 2u);
    tap(160.0f, 460.0f);
    EXPECT_TRUE(window.subviews().empty());

    controller.load("https://example.invalid/");
    ScriptedShellBackend backend;
    struct Delegate : ShellApplicationDelegate
    {
    } delegate;
    ShellApplication application(backend, delegate);
    ASSERT_TRUE(application.Launch());
    application.Step();
    ShellEvent escape;
    escape.type = ShellEvent::kHardwareKeyDown;
    escape.key = 27;
    application.HandleEvent(escape);
    EXPECT_TRUE(window.subviews().empty());
    application.Terminate();
}

TEST(WebViewErrorPage, EscapesMarkupCharacters)
{
    EXPECT_EQ(WebViewErrorPage("a<b>&'\""),
              "<html><center><font size=+5 color='red'>An error occurred:<br>a&lt;b&gt;&amp;&#39;&quot;</font></center></html>");
}

// The player's opener hands only well-formed absolute URLs to SDL, and says why it refused one.
TEST(WebViewPageOpener, TheSdlOpenerRefusesWhatIsNotAURL)
{
    for (const char* url : {"", "--help", "no scheme", "http://a b", "http://a\nb"})
    {
        std::string error;
        EXPECT_FALSE(SdlOpenURL(url, error)) << url;
        EXPECT_EQ(error, "The address is not a valid URL.");
    }
}
