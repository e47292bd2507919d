// How a GUI style picks its state, draws its background and content, and measures content.
#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/ITextRendering.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIContentLayout.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIEventRecord.h"
#include "Runtime/IMGUI/GUIGlobalState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDefaults.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

namespace
{
// The font scripts set for styles without one (QuarnEngine.GUIStyle.SetDefaultFont); 0: none.
int32_t g_GUIStyleDefaultFont = 0;

constexpr int32_t kGUIStyleImageLeft = 0;
constexpr int32_t kGUIStyleImageAbove = 1;
constexpr int32_t kGUIStyleImageOnly = 2;
constexpr int32_t kGUIStyleTextOnly = 3;
// The tab size and line spacing of GUI text.
constexpr float kGUIStyleTabSize = 16.0f;
constexpr float kGUIStyleLineSpacing = 1.0f;
// The narrowest a word-wrapped text is laid out.
constexpr float kGUIStyleMinWrapWidth = 32.0f;

// An ID that resolves to an object of another type gives null through the dynamic_cast, just as 0
// does. Callers therefore test the returned pointer and not the ID.
Texture* GUIStyleTexture(int32_t instanceID) { return instanceID != 0 ? dynamic_cast<Texture*>(ResolvePPtr(instanceID)) : nullptr; }
// SelectState passes over a state whose background does not resolve to a texture, so one that
// merely sets a text colour is drawn only as the m_Normal fallback.
bool GUIStyleHasBackground(const GUIStyleState& state) { return GUIStyleTexture(state.m_Background) != nullptr; }

float GUIStyleSnap(float value) { return std::floor(value + 0.5f); }

uint8_t GUIStylePackChannel(float value)
{
    // A NaN fails both range comparisons and then value == value, so it becomes 0 before the cast,
    // which would be undefined for it. Values in range round to nearest: 0.5 gives 127.5 + 0.5, so
    // 128.
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : (value == value ? value : 0.0f));
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

ColorRGBA32 GUIStylePack(const ColorRGBAf& color)
{
    return ColorRGBA32(GUIStylePackChannel(color.r), GUIStylePackChannel(color.g), GUIStylePackChannel(color.b), GUIStylePackChannel(color.a));
}

ColorRGBAf GUIStyleMultiply(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

bool GUIStyleEnabled()
{
    const GUIGlobalState* state = GetGUIGlobalState();
    // Without a GUI state controls count as enabled and the tints below are white, so a style
    // draws in its own colours at full strength.
    return state == nullptr || state->enabled;
}

ColorRGBAf GUIStyleColor() { return GetGUIGlobalState() != nullptr ? GetGUIGlobalState()->color : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f); }
ColorRGBAf GUIStyleBackgroundColor()
{
    return GetGUIGlobalState() != nullptr ? GetGUIGlobalState()->backgroundColor : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}
ColorRGBAf GUIStyleContentColor()
{
    return GetGUIGlobalState() != nullptr ? GetGUIGlobalState()->contentColor : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

ColorRGBAf GUIStyleDisabledAlpha(ColorRGBAf color)
{
    // Only alpha is halved, so a disabled control fades but keeps its hue: alpha 0.8 becomes 0.4.
    // Apply it once per final colour, since a second call would halve it again.
    if (!GUIStyleEnabled())
        color.a *= 0.5f;
    return color;
}

Rectf GUIStyleVisibleRect()
{
    const GUIGlobalState* state = GetGUIGlobalState();
    return state != nullptr ? state->clip.GetVisibleRect() : Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
}

Rectf GUIStyleInset(const Rectf& rect, const RectOffset& offset)
{
    // The size loses both offsets because the origin has already moved by left and top. A
    // rectangle 100 wide at x 10 with left 4 and right 6 becomes 90 wide at x 14.
    return Rectf(rect.x + static_cast<float>(offset.m_Left), rect.y + static_cast<float>(offset.m_Top),
                 rect.width - static_cast<float>(offset.m_Left + offset.m_Right), rect.height - static_cast<float>(offset.m_Top + offset.m_Bottom));
}

Vector2f GUIStyleImageSize(const GUIContent& content)
{
    Texture* image = GUIStyleTexture(content.image);
    return image != nullptr ? Vector2f(static_cast<float>(image->GetSourceWidth()), static_cast<float>(image->GetSourceHeight()))
                            : Vector2f(0.0f, 0.0f);
}

bool GUIStyleMouseIn(const Rectf& rect, const Vector2f& mouse)
{
    // Left and top edges count as inside, right and bottom as outside, so two controls that share
    // an edge never both claim the mouse. At x 10 and width 20 the range is 10 up to but not
    // including 30.
    return mouse.x >= rect.x && mouse.x < rect.x + rect.width && mouse.y >= rect.y && mouse.y < rect.y + rect.height;
}

Vector2f GUIStyleMouse()
{
    const GUIGlobalState* state = GetGUIGlobalState();
    if (state == nullptr || state->currentEvent == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(state->currentEvent->mousePosition[0], state->currentEvent->mousePosition[1]);
}

// The text generator request of a style for a content rectangle.
TextMeshCacheEntry* GenerateGUIText(const GUIStyle& style, const Rectf& contentRect, const GUIContent& content, TextRendering::Font* font,
                                    ColorRGBA32 color)
{
    TextRendering::ITextRendering* module = GetITextRendering();
    // A wrapping image-only style gets no generator, so callers have to handle null for that as
    // well as for an absent text module.
    if (module == nullptr || (style.m_WordWrap && style.m_ImagePosition == kGUIStyleImageOnly))
        return nullptr;
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        wrapWidth = contentRect.width;
        const Vector2f image = GUIStyleImageSize(content);
        if (style.m_ImagePosition == kGUIStyleImageLeft && image.x > 0.0f)
        {
            // An image on the left takes width from the text, so the wrap width drops by the width
            // the image has once scaled to fit. It is shrunk but never enlarged: 40 x 40 in a 200
            // x 20 rectangle gives min(5, 0.5) = 0.5, so the image takes 20 and the text wraps at
            // 180.
            float fit = std::min(contentRect.width / image.x, contentRect.height / image.y);
            fit = fit < 0.0f ? 0.0f : (fit > 1.0f ? 1.0f : fit);
            wrapWidth -= GUIStyleSnap(fit * image.x);
        }
    }
    return module->GetTextMeshGenerator(content.text, font, style.m_Alignment, 3, style.m_RichText, true, color, style.m_FontSize,
                                        wrapWidth, kGUIStyleTabSize, kGUIStyleLineSpacing, style.m_FontStyle);
}

Vector2f GUIStyleTextSize(const TextMeshCacheEntry* entry)
{
    return entry != nullptr ? Vector2f(entry->textRect.width, entry->textRect.height) : Vector2f(0.0f, 0.0f);
}
} // namespace

void SetDefaultGUIStyleFont(int32_t fontInstanceID) { g_GUIStyleDefaultFont = fontInstanceID; }
int32_t GetDefaultGUIStyleFont() { return g_GUIStyleDefaultFont; }

TextRendering::Font* GUIStyle::GetCurrentFont() const
{
    // The style's own font is tried first, then the script default, then the built-in one. A
    // nonzero ID that does not resolve to a Font counts as unset.
    if (m_Font != 0)
        if (auto* font = dynamic_cast<TextRendering::Font*>(ResolvePPtr(m_Font)))
            return font;
    if (g_GUIStyleDefaultFont != 0)
        if (auto* font = dynamic_cast<TextRendering::Font*>(ResolvePPtr(g_GUIStyleDefaultFont)))
            return font;
    return GetDefaultGUIFont();
}

// Picks by rising priority: hover, then keyboard focus, then active, each replacing the choice
// only if it has a background. The result refers to a member of this style, so it is valid only as
// long as the style lives.
const GUIStyleState& GUIStyle::SelectState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState* chosen = isHover && GUIStyleHasBackground(hover) ? &hover : nullptr;
    if (hasKeyboardFocus)
    {
        // Focus without a background of its own borrows the hover look, even with the mouse
        // elsewhere. If neither has a background, nothing is chosen.
        if (GUIStyleHasBackground(focused))
            chosen = &focused;
        else if (GUIStyleHasBackground(hover))
            chosen = &hover;
    }
    // The active look also needs isHover, so moving the mouse off a held control brings back the
    // focused or normal look.
    if (isActive && isHover && GUIStyleHasBackground(active))
        chosen = &active;
    if (!on)
    {
        const GUIStyleState* result = GUIStyleEnabled() ? chosen : &m_Normal;
        return result != nullptr && GUIStyleHasBackground(*result) ? *result : m_Normal;
    }
    // A control that is on falls back to m_OnNormal, and to m_Normal only if that has no
    // background either. When disabled it goes straight to this fallback.
    if (GUIStyleEnabled() && chosen != nullptr && GUIStyleHasBackground(*chosen))
        return *chosen;
    return GUIStyleHasBackground(m_OnNormal) ? m_OnNormal : m_Normal;
}

void GUIStyle::Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const float x0 = GUIStyleSnap(rect.x);
    const float y0 = GUIStyleSnap(rect.y);
    // The far edges are snapped, not the size, so rectangles that touch before snapping still
    // touch after it. With x 10.4 and width 20.3 the edges 10.4 and 30.7 become 10 and 31, a width
    // of 21.
    const float x1 = GUIStyleSnap(rect.x + w);
    const float y1 = GUIStyleSnap(rect.y + h);
    const Rectf drawn(x0, y0, x1 - x0, y1 - y0);
    const Rectf visible = GUIStyleVisibleRect();
    // Anything wholly above or below the visible area is dropped here, before its text is
    // generated. Horizontal misses are not tested and are left to the clip rectangle.
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;
    const GUIStyleState& state = SelectState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(drawn, state);
    DrawContent(drawn, content, state);
}

void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleState& state) const
{
    SetGUIClipRect(GUIStyleVisibleRect());
    Texture* background = GUIStyleTexture(state.m_Background);
    if (background == nullptr)
        return;
    const ColorRGBAf color = GUIStyleDisabledAlpha(GUIStyleMultiply(GUIStyleColor(), GUIStyleBackgroundColor()));
    // Overflow enlarges only the picture and plays no part in the size calculations: a width of
    // 100 with overflow 3 and 5 is drawn 108 wide, starting 3 further left.
    const Rectf grown(rect.x - static_cast<float>(m_Overflow.m_Left), rect.y - static_cast<float>(m_Overflow.m_Top),
                      rect.width + static_cast<float>(m_Overflow.m_Left + m_Overflow.m_Right),
                      rect.height + static_cast<float>(m_Overflow.m_Top + m_Overflow.m_Bottom));
    DrawClippedGUITexture(grown, background, color, m_Border.m_Left, m_Border.m_Right, m_Border.m_Top, m_Border.m_Bottom);
}

void GUIStyle::DrawContent(const Rectf& rect, const GUIContent& content, const GUIStyleState& state) const
{
    // The tint leaves out the background colour, which belongs to DrawBackground. Disabled fading
    // comes last, separately for image and text, so neither is halved twice.
    const ColorRGBAf tint = GUIStyleMultiply(GUIStyleColor(), GUIStyleContentColor());
    const ColorRGBAf imageColor = GUIStyleDisabledAlpha(tint);
    const ColorRGBAf textColor = GUIStyleDisabledAlpha(GUIStyleMultiply(state.m_TextColor, tint));

    TextMeshCacheEntry* text = nullptr;
    // The text is generated before the layout because its measured size feeds it. GetTextGenerator
    // takes off the padding itself, so passing contentRect here would remove it twice.
    if (m_ImagePosition != kGUIStyleImageOnly && !content.text.empty())
        text = GetTextGenerator(rect, content, &textColor);
    Texture* image = m_ImagePosition != kGUIStyleTextOnly ? GUIStyleTexture(content.image) : nullptr;
    const Vector2f imageSize = image != nullptr ? GUIStyleImageSize(content) : Vector2f(0.0f, 0.0f);
    const Rectf contentRect = GUIStyleInset(rect, m_Padding);
    const GUIContentLayout layout = CalcContentLayout(contentRect, m_ImagePosition, m_Alignment, imageSize, GUIStyleTextSize(text), m_ContentOffset);

    const Rectf visible = GUIStyleVisibleRect();
    // The narrower clip is set up only if the content overflows its box; otherwise the visible
    // rectangle is enough. The box moves by m_ContentOffset, which the layout is given as well.
    if (m_TextClipping != 0 && (layout.neededSize.x > contentRect.width || layout.neededSize.y > contentRect.height))
    {
        const Rectf moved(contentRect.x + m_ContentOffset.x, contentRect.y + m_ContentOffset.y, contentRect.width, contentRect.height);
        const float left = std::max(moved.x, visible.x);
        const float top = std::max(moved.y, visible.y);
        const float right = std::min(moved.x + moved.width, visible.x + visible.width);
        const float bottom = std::min(moved.y + moved.height, visible.y + visible.height);
        // Written as not greater than zero so that a NaN size also ends here. Nothing is restored
        // on this path because the clip has not been changed yet.
        if (!(right - left > 0.0f) || !(bottom - top > 0.0f))
            return;
        SetGUIClipRect(Rectf(left, top, right - left, bottom - top));
    }
    else
        SetGUIClipRect(visible);
    if (text != nullptr && layout.hasText)
        DrawClippedGUIText(*this, layout.textRect, *text);
    if (image != nullptr && layout.hasImage)
        DrawClippedGUITexture(layout.imageRect, image, imageColor, 0, 0, 0, 0);
    // Puts the wide clip back so that a narrowed one does not cut whatever is drawn next.
    SetGUIClipRect(visible);
}

TextMeshCacheEntry* GUIStyle::GetTextGenerator(const Rectf& rect, const GUIContent& content, const ColorRGBAf* color) const
{
    const ColorRGBAf measured =
        color != nullptr ? *color : GUIStyleDisabledAlpha(GUIStyleMultiply(GUIStyleMultiply(m_Normal.m_TextColor, GUIStyleColor()), GUIStyleContentColor()));
    return GenerateGUIText(*this, GUIStyleInset(rect, m_Padding), content, GetCurrentFont(), GUIStylePack(measured));
}

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f textSize(0.0f, 0.0f);
    if (!content.text.empty() && m_ImagePosition != kGUIStyleImageOnly)
        textSize = GUIStyleTextSize(GetTextGenerator(Rectf(0.0f, 0.0f, 0.0f, 0.0f), content));
    const Vector2f imageSize = m_ImagePosition != kGUIStyleTextOnly ? GUIStyleImageSize(content) : Vector2f(0.0f, 0.0f);
    float w = 0.0f;
    float h = 0.0f;
    switch (m_ImagePosition)
    {
    case kGUIStyleImageLeft:
        w = textSize.x + imageSize.x;
        h = std::max(textSize.y, imageSize.y);
        break;
    case kGUIStyleImageAbove:
        w = std::max(textSize.x, imageSize.x);
        h = textSize.y + imageSize.y;
        break;
    case kGUIStyleImageOnly:
        w = imageSize.x;
        h = imageSize.y;
        break;
    case kGUIStyleTextOnly:
        w = textSize.x;
        h = textSize.y;
        break;
    default: break;
    }
    // Content with neither text nor image still takes one text line, so an empty label does not
    // collapse to its padding. Image-only styles are exempt because they show no text.
    if (m_ImagePosition != kGUIStyleImageOnly && GUIStyleTexture(content.image) == nullptr && content.text.empty())
        h = GetLineHeight();
    // A fixed size is final and gets no padding, whereas a measured one does: text 50 wide with
    // padding 4 and 4 gives 58.
    return Vector2f(m_FixedWidth != 0.0f ? m_FixedWidth : w + static_cast<float>(m_Padding.m_Left + m_Padding.m_Right),
                    m_FixedHeight != 0.0f ? m_FixedHeight : h + static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom));
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    // An empty text is measured too: it is one line high.
    const float textHeight = GUIStyleTextSize(GetTextGenerator(Rectf(0.0f, 0.0f, width, 1000.0f), content)).y;
    const float imageHeight = GUIStyleImageSize(content).y;
    float h = 0.0f;
    switch (m_ImagePosition)
    {
    case kGUIStyleImageLeft: h = std::max(imageHeight, textHeight); break;
    case kGUIStyleImageAbove: h = imageHeight + textHeight; break;
    case kGUIStyleImageOnly: h = imageHeight; break;
    case kGUIStyleTextOnly: h = textHeight; break;
    default: break;
    }
    return h + static_cast<float>(m_Padding.m_Top + m_Padding.m_Bottom);
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    TextRendering::ITextRendering* module = GetITextRendering();
    if (module == nullptr)
        return;
    // Measured unwrapped, in white, with the size and style only of a style that has its own font.
    const bool ownFont = m_Font != 0 && dynamic_cast<TextRendering::Font*>(ResolvePPtr(m_Font)) != nullptr;
    TextMeshCacheEntry* entry = module->GetTextMeshGenerator(content.text, GetCurrentFont(), m_Alignment, 3, m_RichText, true,
                                                             ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0, 0.0f,
                                                             kGUIStyleTabSize, kGUIStyleLineSpacing, ownFont ? m_FontStyle : 0);
    maxWidth = GUIStyleTextSize(entry).x;
    // Wrapping text can be squeezed to 32 before image and padding are added, but text narrower
    // than that is not widened. A text 200 wide yields 32 to 200, one 20 wide yields 20 to 20.
    minWidth = m_WordWrap && maxWidth >= kGUIStyleMinWrapWidth ? kGUIStyleMinWrapWidth : maxWidth;
    const float imageWidth = GUIStyleImageSize(content).x;
    if (imageWidth > 0.0f)
    {
        if (m_ImagePosition == kGUIStyleImageOnly)
            minWidth = maxWidth = imageWidth;
        else if (m_ImagePosition == kGUIStyleImageAbove)
        {
            // An image above shares the column with the text, so the wider of the two counts. On
            // the left it stands beside the text and the widths add up.
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
        }
        else if (m_ImagePosition == kGUIStyleImageLeft)
        {
            minWidth += imageWidth;
            maxWidth += imageWidth;
        }
    }
    const float padding = static_cast<float>(m_Padding.m_Left + m_Padding.m_Right);
    minWidth += padding;
    maxWidth += padding;
}

float GUIStyle::GetLineHeight() const
{
    const TextRendering::Font* font = GetCurrentFont();
    if (font == nullptr)
        return 0.0f;
    // The font's line spacing belongs to its own size and is scaled to the style's: spacing 18 at
    // size 16 gives 27 at size 24. A zero size on either side means no scaling, which also avoids
    // a division by zero.
    if (m_FontSize != 0 && font->m_FontSize != 0)
        return font->m_LineSpacing * static_cast<float>(m_FontSize) / static_cast<float>(font->m_FontSize);
    return font->m_LineSpacing;
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int32_t cursorIndex) const
{
    TextRendering::ITextRendering* module = GetITextRendering();
    TextMeshCacheEntry* entry = GetTextGenerator(rect, content);
    if (module == nullptr || entry == nullptr)
        return Vector2f(0.0f, 0.0f);
    Vector2f position(0.0f, 0.0f);
    // The module is given the padded rectangle but not m_ContentOffset, so the offset is added
    // afterwards.
    module->GetCursorPosition(*entry, GUIStyleInset(rect, m_Padding), cursorIndex, position);
    return Vector2f(position.x + m_ContentOffset.x, position.y + m_ContentOffset.y);
}

void GUIStyle::DrawWithControlID(const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const
{
    GUIGlobalState* state = GetGUIGlobalState();
    const int32_t hot = GetGUIControlRecord()->hotControl;
    const bool mouseOver = GUIStyleMouseIn(rect, GUIStyleMouse());
    const bool insideClip = state != nullptr && state->clip.IsMouseInsideClip();
    bool isHover = false;
    if (mouseOver && insideClip)
    {
        state->mouseUsed = true;
        // A hot control of 0 means none is held. While another control is held this one shows no
        // hover, although the mouse has already been marked as used.
        isHover = hot == controlID || hot == 0;
    }
    const bool enabled = GUIStyleEnabled();
    const bool isActive = hot == controlID && mouseOver && enabled;
    const bool hasKeyboardFocus = state != nullptr && state->keyboardControl == controlID && enabled;
    Draw(rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (state == nullptr || content.tooltip.empty())
        return;
    // The tooltip stays while the control is held, even after the mouse has left it. Each
    // assignment replaces the last, so a control drawn later wins.
    if (isActive || (mouseOver && insideClip) || hot == controlID)
        state->mouseTooltip = content.tooltip;
    if (hasKeyboardFocus)
        state->keyboardTooltip = content.tooltip;
}
