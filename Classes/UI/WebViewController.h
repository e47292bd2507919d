#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/ShellView.h"

struct ShellTouch;

// The page area of the web view: what it shows is the address handed to the desktop's browser, or
// the error page when that failed.
class WebPageView final : public ShellView
{
public:
    explicit WebPageView(const ShellRect& frame);
    void loadRequest(const std::string& url) { m_RequestedURL = url; }
    void loadHTMLString(const std::string& html) { m_HTML = html; }
    const std::string& requestedURL() const { return m_RequestedURL; }
    const std::string& htmlContent() const { return m_HTML; }

private:
    std::string m_RequestedURL;
    std::string m_HTML;
};

// Shows a web page over the game in the key window with a Close strip under it, and resumes the
// player when closed. On the desktop the page itself opens in the user's browser. Main thread.
class WebViewController
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Adds the page and the Close strip to the key window, shows the status bar and opens the address.
    void load(const std::string& url);
    // The Close strip (or Escape): both views leave the window, the status bar hides, the player runs.
    void action();
    void webViewDidStartLoad() {}
    void webViewDidFinishLoad() {}
    // Shows the error page with the description, its markup characters escaped.
    void webViewDidFailLoadWithError(const std::string& description);

    WebPageView* webView() const { return m_webView.get(); }
    ShellView* closeButton() const { return m_closeButton.get(); }
    const std::string& closeButtonTitle() const { return m_CloseTitle; }

    // What opens a page: false with a description when it could not. The desktop's opener unless
    // another is installed (the player installs SDL's; null restores the desktop's).
    using PageOpener = bool (*)(const char* url, std::string& error);
    static void SetPageOpener(PageOpener opener);
    // The window the views go to: the application's key window unless a test sets another.
    static void SetWindow(ShellView* window);
    static bool IsStatusBarShown();

private:
    std::unique_ptr<WebPageView> m_webView;
    std::unique_ptr<ShellView> m_closeButton;
    std::string m_CloseTitle = "Close";
};

// "<html><center><font size=+5 color='red'>An error occurred:<br>%@</font></center></html>" with the
// description in place of %@, its "<", ">", "&" and quotes written as entities.
std::string WebViewErrorPage(const std::string& description);
