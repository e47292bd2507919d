#include "Classes/UI/WebViewController.h"

#include <algorithm>

#include "Classes/UI/QuarnView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/UI/ViewPauseCount.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/SystemInfo.h"
#include "Platform/Shell/TouchSink.h"

namespace
{
WebViewController::PageOpener g_WebPageOpener = nullptr;
ShellView* g_WebViewWindow = nullptr;
bool g_WebStatusBarShown = false;
std::vector<WebViewController*> g_WebViewControllers;

constexpr ShellRect kWebPageFrame{0.0, 16.0, 320.0, 432.0};
constexpr ShellRect kWebCloseFrame{0.0, 448.0, 320.0, 32.0};
constexpr int32_t kWebEscapeKey = 27;

bool WebDesktopOpener(const char* url, std::string& error)
{
    if (!IsOpenableURL(url))
    {
        error = "The address is not a valid URL.";
        return false;
    }
    if (!OpenURLWithSharedApplication(url))
    {
        error = "The browser could not be started.";
        return false;
    }
    return true;
}

ShellView* WebWindow()
{
    if (g_WebViewWindow != nullptr)
        return g_WebViewWindow;
    ViewHandling* views = GetViewHandling();
    return views != nullptr ? static_cast<ShellView*>(views->window()) : nullptr;
}

// The newest page shown: the one the Close strip and Escape act on.
WebViewController* WebShownController()
{
    for (auto it = g_WebViewControllers.rbegin(); it != g_WebViewControllers.rend(); ++it)
        if ((*it)->webView()->superview() != nullptr)
            return *it;
    return nullptr;
}

bool WebTouchInterceptor(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>&)
{
    WebViewController* shown = WebShownController();
    if (shown == nullptr)
        return false;
    // A touch that ends inside the Close strip is the button's touch-up-inside.
    for (const ShellTouch& touch : changed)
    {
        const ShellRect& strip = shown->closeButton()->frame();
        if (touch.phase == kTouchEnded && touch.x >= strip.x && touch.x < strip.x + strip.width && touch.y >= strip.y &&
            touch.y < strip.y + strip.height)
        {
            shown->action();
            break;
        }
    }
    return true;
}

bool WebKeyFilter(int32_t code)
{
    WebViewController* shown = WebShownController();
    if (shown == nullptr || code != kWebEscapeKey)
        return false;
    shown->action();
    return true;
}
} // namespace

WebPageView::WebPageView(const ShellRect& frame) : ShellView(frame)
{
    auto white = std::make_shared<ShellViewImage>();
    white->width = 1;
    white->height = 1;
    white->rgba = {255, 255, 255, 255};
    setImage(std::move(white));
}

std::string WebViewErrorPage(const std::string& description)
{
    // The description can quote the address the caller asked for: taken as it stands, its text would
    // be markup of the page rather than words on it.
    std::string escaped;
    for (char c : description)
    {
        switch (c)
        {
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '&': escaped += "&amp;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped.push_back(c); break;
        }
    }
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + escaped + "</font></center></html>";
}

WebViewController::WebViewController()
    : m_webView(std::make_unique<WebPageView>(kWebPageFrame)), m_closeButton(std::make_unique<ShellView>(kWebCloseFrame))
{
    g_WebViewControllers.push_back(this);
    AddShellTouchInterceptor(&WebTouchInterceptor);
    ShellApplication::SetKeyFilter(&WebKeyFilter);
}

WebViewController::~WebViewController()
{
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    g_WebViewControllers.erase(std::remove(g_WebViewControllers.begin(), g_WebViewControllers.end(), this),
                               g_WebViewControllers.end());
    if (g_WebViewControllers.empty())
    {
        RemoveShellTouchInterceptor(&WebTouchInterceptor);
        ShellApplication::SetKeyFilter(nullptr);
    }
}

void WebViewController::load(const std::string& url)
{
    if (ShellView* window = WebWindow())
    {
        window->addSubview(m_webView.get());
        window->addSubview(m_closeButton.get());
    }
    g_WebStatusBarShown = true;
    m_webView->loadRequest(url);
    webViewDidStartLoad();
    std::string error;
    const PageOpener opener = g_WebPageOpener != nullptr ? g_WebPageOpener : &WebDesktopOpener;
    if (opener(url.c_str(), error))
        webViewDidFinishLoad();
    else
        webViewDidFailLoadWithError(error.empty() ? std::string("The page could not be opened.") : error);
}

void WebViewController::action()
{
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    g_WebStatusBarShown = false;
    // The page took no pause of its own: the player runs again unless another view still holds one.
    EndViewPause(false);
}

void WebViewController::webViewDidFailLoadWithError(const std::string& description)
{
    m_webView->loadHTMLString(WebViewErrorPage(description));
}

void WebViewController::SetPageOpener(PageOpener opener) { g_WebPageOpener = opener; }
void WebViewController::SetWindow(ShellView* window) { g_WebViewWindow = window; }
bool WebViewController::IsStatusBarShown() { return g_WebStatusBarShown; }
