#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ShellDrawable;
class MetalLayer;
class QuarnViewControllerBase;

struct ShellSize
{
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const ShellSize&, const ShellSize&) = default;
};

// Points, top-left origin.
struct ShellRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    ShellSize size() const { return ShellSize{width, height}; }
    friend bool operator==(const ShellRect&, const ShellRect&) = default;
};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    static AffineTransform Rotation(double radians);
    // This transform followed by other.
    AffineTransform Concat(const AffineTransform& other) const;
    AffineTransform Invert() const;
    bool IsIdentity() const;
};

// Pixels a view shows itself (an ad's picture): rows from the top, 4 bytes (RGBA) a pixel.
struct ShellViewImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Autoresizing: flexible width (2) and flexible height (16).
constexpr uint32_t kViewFlexibleWidth = 2;
constexpr uint32_t kViewFlexibleHeight = 16;

// A rectangle of the screen with its own content: bounds, transform, scale, subviews, and the
// drawable it shows (its layer). A view does not own its subviews. Main thread.
class ShellView
{
public:
    explicit ShellView(const ShellRect& frame);
    virtual ~ShellView();
    ShellView(const ShellView&) = delete;
    ShellView& operator=(const ShellView&) = delete;

    // Lays out the view: the base does nothing.
    virtual void layoutSubviews() {}
    // The hook a subview of the main view answers to be told of the main view's layout passes.
    virtual bool respondsToUpdateViewLayout() const { return false; }
    virtual void onQuarnUpdateViewLayout() {}

    const ShellRect& bounds() const { return m_Bounds; }
    void setBounds(const ShellRect& bounds) { m_Bounds = bounds; }
    const ShellRect& frame() const { return m_Frame; }
    void setFrame(const ShellRect& frame);
    const AffineTransform& transform() const { return m_Transform; }
    void setTransform(const AffineTransform& transform) { m_Transform = transform; }
    double centerX() const { return m_CenterX; }
    double centerY() const { return m_CenterY; }
    void setCenter(double x, double y);
    float contentScaleFactor() const { return m_ContentScaleFactor; }
    void setContentScaleFactor(float scale) { m_ContentScaleFactor = scale; }
    uint32_t autoresizingMask() const { return m_AutoresizingMask; }
    void setAutoresizingMask(uint32_t mask) { m_AutoresizingMask = mask; }
    ShellDrawable* layer() const { return m_Layer; }
    void setLayer(ShellDrawable* layer) { m_Layer = layer; }
    // The view's layer as Metal sees it, made on first use: a Metal display surface draws into it.
    const std::shared_ptr<MetalLayer>& metalLayer();
    // What the present step draws over the game frame while the view is visible, stretched over the
    // view's bounds around its centre; null for none.
    const std::shared_ptr<const ShellViewImage>& image() const { return m_Image; }
    void setImage(std::shared_ptr<const ShellViewImage> image) { m_Image = std::move(image); }
    bool isMultipleTouchEnabled() const { return m_MultipleTouch; }
    void setMultipleTouchEnabled(bool enabled) { m_MultipleTouch = enabled; }
    bool isExclusiveTouch() const { return m_ExclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_ExclusiveTouch = exclusive; }
    bool isHidden() const { return m_Hidden; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    bool isAccessibilityElement() const { return m_AccessibilityElement; }
    void setIsAccessibilityElement(bool element) { m_AccessibilityElement = element; }
    // Bit 0: the view takes touches directly under accessibility.
    uint32_t accessibilityTraits() const { return m_AccessibilityTraits; }
    void setAccessibilityTraits(uint32_t traits) { m_AccessibilityTraits = traits; }

    // Adding a view that has another superview moves it; adding it again moves it to the front.
    void addSubview(ShellView* view);
    void removeFromSuperview();
    void bringSubviewToFront(ShellView* view);
    const std::vector<ShellView*>& subviews() const { return m_Subviews; }
    ShellView* superview() const { return m_Superview; }

    // A copy of how the view looks now; null when it cannot be taken.
    virtual ShellView* snapshotViewAfterScreenUpdates(bool afterUpdates);

private:
    ShellRect m_Frame;
    ShellRect m_Bounds;
    AffineTransform m_Transform;
    double m_CenterX = 0.0;
    double m_CenterY = 0.0;
    float m_ContentScaleFactor = 1.0f;
    uint32_t m_AutoresizingMask = 0;
    ShellDrawable* m_Layer = nullptr;
    std::shared_ptr<MetalLayer> m_MetalLayer;
    std::shared_ptr<const ShellViewImage> m_Image;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
    bool m_Hidden = false;
    bool m_AccessibilityElement = false;
    uint32_t m_AccessibilityTraits = 0;
    std::vector<ShellView*> m_Subviews;
    ShellView* m_Superview = nullptr;
};

constexpr uint32_t kAccessibilityTraitAllowsDirectInteraction = 1;

// A window on one screen: the root of a view hierarchy, with its root view controller. The
// drawable of a window on a further screen is opened with the window and closed with it.
class ShellWindow : public ShellView
{
public:
    ShellWindow(const ShellRect& frame, int screenId);
    ~ShellWindow() override;

    int screen() const { return m_Screen; }
    // -1: the window is on no screen.
    void setScreen(int screenId) { m_Screen = screenId; }
    bool isKeyWindow() const { return m_Key; }
    void makeKeyAndVisible();
    QuarnViewControllerBase* rootViewController() const { return m_RootViewController; }
    void setRootViewController(QuarnViewControllerBase* controller);
    // The drawable the window shows on its screen: the main window's, or one opened on the screen.
    ShellDrawable* drawable() const { return m_Drawable; }
    void setDrawable(ShellDrawable* drawable, bool owned);

private:
    int m_Screen;
    bool m_Key = false;
    QuarnViewControllerBase* m_RootViewController = nullptr;
    ShellDrawable* m_Drawable = nullptr;
    bool m_OwnsDrawable = false;
};

// Whether view changes animate (process-wide, as the platform's view animations are).
void SetViewAnimationsEnabled(bool enabled);
bool AreViewAnimationsEnabled();
