// The input field's display: the label with its masking and visible window, the caret and selection
// quads drawn on a hidden sibling of the text, and the caret blink.
#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/LayoutElement.h"
#include "Scripts/UI/Text.h"

namespace QuarnEngine::UI
{
using scripting::Ref;
using scripting::Utf16ToUtf8;
using scripting::Utf8ToUtf16;

namespace
{
// Hide flags of the caret object: never saved.
constexpr int32_t kCaretHideFlags = 52;

// Returns null for an index outside the list, so callers test the pointer before reading it. It
// points at an element inside the list and should be used before the generator lays out text
// again.
const UICharInfo* CharacterOf(const Ref<TextGenerator>& generator, int32_t index)
{
    const Ref<TextGenerator::CharacterList> characters = generator->get_characters();
    return index >= 0 && index < characters->Count() ? &(*characters)[index] : nullptr;
}

// A line outside the list counts as zero high, so it takes nothing from the height budget in
// FitDrawRange.
int32_t LineHeight(const Ref<TextGenerator>& generator, int32_t line)
{
    const Ref<TextGenerator::LineList> lines = generator->get_lines();
    return line >= 0 && line < lines->Count() ? (*lines)[line].height : 0;
}

// Sets the flag back however the scope ends.
struct SuppressScope
{
    bool& flag;
    explicit SuppressScope(bool& suppressed) : flag(suppressed) { flag = true; }
    // The flag becomes false whatever it was before, so scopes on the same flag must not nest.
    // RefreshLabel keeps to this by returning early while the flag is set.
    ~SuppressScope() { flag = false; }
};
} // namespace

// Created on first use. This generator lays out the whole text, so its indices are positions in
// the full string. The text component's cached generator holds just the visible slice, and its
// indices are relative to m_DrawStart. Mixing the two shifts the caret as soon as the field has
// scrolled.
Ref<TextGenerator> InputField::GetInputGenerator()
{
    if (!m_InputGenerator)
        m_InputGenerator = scripting::MakeRef<TextGenerator>();
    return m_InputGenerator;
}

// Builds what the label shows in fixed steps: text plus composition, masking, layout of the whole
// string, choice of the window around the selection end, then the cut. The layout must come before
// the cut, because the window is measured from it.
void InputField::RefreshLabel()
{
    if (!Object::OperatorBool(m_TextComponent) || !Object::OperatorBool(m_TextComponent->GetFont()) || m_SuppressLabelRefresh)
        return;
    const std::u16string current = Units();
    const std::u16string composition = Utf8ToUtf16(Input::get_compositionString());
    std::u16string full = current;
    if (!composition.empty())
    {
        // The unfinished composition is shown at the caret but not stored in the field's text.
        // With text "abcd", caret 2 and composition "xy" the label shows "abxycd".
        const size_t at = std::min(static_cast<size_t>(std::max(m_CaretPosition, 0)), current.size());
        full = current.substr(0, at) + composition + current.substr(at);
    }
    // The mask has one character for each UTF-16 unit, so caret and window indices fit the masked
    // string unchanged.
    std::u16string shown = m_InputType == InputKind::Password ? std::u16string(full.size(), m_AsteriskChar) : full;
    // Judged on the text with the composition, so the placeholder goes away as soon as composing
    // starts in an empty field.
    const bool empty = full.empty();
    if (Object::OperatorBool(m_Placeholder))
        m_Placeholder->set_enabled(empty);
    // Without focus there is no scroll position to keep, so the window is reset to the whole text
    // before it is fitted below.
    if (!IsFocused())
    {
        m_DrawStart = 0;
        m_DrawEnd = static_cast<int32_t>(Utf8ToUtf16(m_Text).size());
    }
    if (!empty)
    {
        const Vector2 extents = m_TextComponent->GetRectTransform()->get_rect().get_size();
        TextGeneratorSettings settings = m_TextComponent->BuildGenerationSettings(extents);
        // The window may lie beyond the rectangle, so characters outside it must be laid out and
        // measured too.
        settings.generateOutOfBounds = true;
        {
            // Listeners that run while the own generator lays the text out must not refresh again.
            SuppressScope suppress(m_SuppressLabelRefresh);
            GetInputGenerator()->Populate(Utf16ToUtf8(shown), settings);
        }
        // The window follows the selection end, which is the one that moves while a selection is
        // extended, not the fixed caret end.
        FitDrawRange(GetInputGenerator(), GetSelectIndex(), m_DrawStart, m_DrawEnd);
        // Both ends are clamped because the window may date from a longer text. With a window of 3
        // to 9 and 7 units, start is 3 and end is 7, so four units remain. An end before the start
        // gives an empty label.
        const size_t start = std::min(static_cast<size_t>(std::max(m_DrawStart, 0)), shown.size());
        const size_t end = std::max(start, std::min(static_cast<size_t>(std::max(m_DrawEnd, 0)), shown.size()));
        shown = shown.substr(start, end - start);
        // Restarts the blink, so the caret stays lit while the text is changing.
        ShowCaret();
    }
    m_TextComponent->SetText(Utf16ToUtf8(shown));
    MarkGeometryDirty();
}

// Reads the old window from drawStart and drawEnd and writes the new one back, with drawEnd
// exclusive. The generator must hold the layout of the full text. A single line spends the width
// of the rectangle on characters, several lines spend its height on whole lines.
void InputField::FitDrawRange(const Ref<TextGenerator>& generator, int32_t caret, int32_t& drawStart, int32_t& drawEnd)
{
    const Rect extents = generator->get_rectExtents();
    const int32_t visible = generator->get_visibleCharacterCount();
    if (!IsMultiLine())
    {
        float width = extents.width;
        // The caret lies before the window's end: the left edge stays, or moves back to the caret,
        // and the right edge is found by adding characters. With width 100, characters 30 wide and
        // drawStart 2, characters 2, 3 and 4 leave 10, character 5 does not fit, and drawEnd
        // becomes 5.
        if (caret < drawEnd)
        {
            if (caret < drawStart)
                drawStart = caret;
            drawEnd = visible;
            for (int32_t i = drawStart; i < visible; ++i)
            {
                const UICharInfo* character = CharacterOf(generator, i);
                width -= character != nullptr ? character->characterWidth : 0.0f;
                if (width < 0.0f)
                {
                    drawEnd = i;
                    break;
                }
            }
        }
        else
        {
            // The caret is at or past the end: it becomes the right edge and the left edge is
            // found by walking back. With width 100, characters 30 wide and caret 8, characters 7,
            // 6 and 5 fit, character 4 does not, and drawStart becomes 5.
            drawEnd = std::min(caret, visible);
            drawStart = 0;
            for (int32_t i = drawEnd; i >= 1; --i)
            {
                const UICharInfo* character = CharacterOf(generator, i - 1);
                width -= character != nullptr ? character->characterWidth : 0.0f;
                if (width < 0.0f)
                {
                    drawStart = i;
                    break;
                }
            }
        }
        return;
    }
    int32_t height = static_cast<int32_t>(extents.height);
    const int32_t lineCount = generator->get_lineCount();
    if (caret >= drawEnd)
    {
        const int32_t caretLine = LineOfCharacter(caret, generator);
        drawEnd = LineEndIndex(generator, caretLine);
        for (int32_t i = caretLine; i >= 0; --i)
        {
            if (i >= lineCount)
                break;
            height -= LineHeight(generator, i);
            if (height < 0)
                break;
            drawStart = LineStartIndex(generator, i);
        }
        return;
    }
    // A caret above the window makes its own line the top one. Otherwise the top line stays and
    // just the bottom is measured anew.
    if (caret < drawStart)
        drawStart = LineStartIndex(generator, LineOfCharacter(caret, generator));
    int32_t first = LineOfCharacter(drawStart, generator);
    int32_t last = first;
    drawEnd = LineEndIndex(generator, last);
    height -= LineHeight(generator, last);
    // Lines below the window are added before lines above it.
    for (;;)
    {
        if (last < lineCount - 1)
        {
            ++last;
            if (height < LineHeight(generator, last))
                break;
            drawEnd = LineEndIndex(generator, last);
            height -= LineHeight(generator, last);
        }
        else if (first > 0)
        {
            --first;
            if (height < LineHeight(generator, first))
                break;
            drawStart = LineStartIndex(generator, first);
            height -= LineHeight(generator, first);
        }
        else
        {
            break;
        }
    }
}

int32_t InputField::LineOfCharacter(int32_t index, const Ref<TextGenerator>& generator)
{
    if (!IsMultiLine())
        return 0;
    const Ref<TextGenerator::LineList> lines = generator->get_lines();
    const int32_t count = lines->Count();
    for (int32_t i = 0; i + 1 < count; ++i)
        if ((*lines)[i + 1].startCharIndex > index)
            return i;
    return std::max(count - 1, 0);
}

// The line is clamped into the list, so a line number past the end gives the start of the last
// line.
int32_t InputField::LineStartIndex(const Ref<TextGenerator>& generator, int32_t line)
{
    const Ref<TextGenerator::LineList> lines = generator->get_lines();
    if (lines->Count() == 0)
        return 0;
    return (*lines)[std::clamp(line, 0, lines->Count() - 1)].startCharIndex;
}

// The end is exclusive and equals the next line's start, so a line break closing the line is
// counted in it. The last line, or a number beyond it, ends at the visible character count.
int32_t InputField::LineEndIndex(const Ref<TextGenerator>& generator, int32_t line)
{
    const Ref<TextGenerator::LineList> lines = generator->get_lines();
    line = std::max(line, 0);
    if (line + 1 < lines->Count())
        return (*lines)[line + 1].startCharIndex;
    return generator->get_visibleCharacterCount();
}

// The window's end is included, since a caret can stand behind the last visible character.
bool InputField::IsSelectionVisible()
{
    const int32_t caret = GetCaretIndex();
    const int32_t select = GetSelectIndex();
    return m_DrawStart <= caret && caret <= m_DrawEnd && m_DrawStart <= select && select <= m_DrawEnd;
}

// Builds nothing itself. The registry calls back through Rebuild, where the quads are made.
void InputField::MarkGeometryDirty() { CanvasRebuildRegistry::RegisterForGraphicRebuild(Ref<CanvasElement>(this)); }

void InputField::Rebuild(CanvasRebuildStage stage)
{
    if (stage == CanvasRebuildStage::LateBeforeRender)
        UpdateCaretGeometry();
}

Ref<Transform> InputField::GetTransform() { return get_transform(); }

bool InputField::IsDestroyed() { return UIComponentBase::IsDestroyed(); }

void InputField::UpdateCaretGeometry()
{
    // Where the platform keyboard shows its own text box, the field draws no caret.
    if (!GetHideMobileInput())
        return;
    // The caret object is made once, when there is a text component to place it beside.
    if (!Object::OperatorBool(m_CaretRenderer) && Object::OperatorBool(m_TextComponent))
    {
        const Ref<GameObject> caret = GameObject::New(get_gameObject()->get_name() + kCaretObjectSuffix);
        caret->set_hideFlags(static_cast<HideFlags>(kCaretHideFlags));
        // It shares the text's parent, so SyncCaretTransform can copy local values without
        // converting them.
        caret->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent(), false);
        // Siblings are drawn in order, so as the first one the selection highlight lies behind the
        // glyphs.
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        m_CaretObjectRect = caret->AddComponent<RectTransform>();
        m_CaretRenderer = caret->AddComponent<CanvasRenderer>();
        m_CaretRenderer->SetMaterial(Graphic::GetDefaultGraphicMaterial(), nullptr);
        // Keeps a layout group on the parent from giving the caret object a place of its own.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        SyncCaretTransform();
    }
    if (!Object::OperatorBool(m_CaretRenderer))
        return;
    // The scratch list must be empty on entry, hence the Clear at the end. When the field has no
    // focus or the caret is in its dark phase nothing is added, and passing the empty list removes
    // the quads drawn before.
    FillCaretVertices(m_VertexScratch);
    m_CaretRenderer->SetVertices(m_VertexScratch);
    m_VertexScratch->Clear();
}

// The quads are computed in the text's local space, so they line up just as long as the caret
// object has the same transform. Values are written only when one differs, which keeps the
// repeated calls from LateUpdate cheap.
void InputField::SyncCaretTransform()
{
    if (!Object::OperatorBool(m_TextComponent) || !Object::OperatorBool(m_CaretObjectRect))
        return;
    const Ref<RectTransform> from = m_TextComponent->GetRectTransform();
    const Ref<RectTransform>& to = m_CaretObjectRect;
    if (to->get_localPosition() != from->get_localPosition() || !(to->get_localRotation() == from->get_localRotation()) ||
        to->get_localScale() != from->get_localScale() || to->get_anchorMin() != from->get_anchorMin() ||
        to->get_anchorMax() != from->get_anchorMax() || to->get_anchoredPosition() != from->get_anchoredPosition() ||
        to->get_sizeDelta() != from->get_sizeDelta() || to->get_pivot() != from->get_pivot())
    {
        to->set_localPosition(from->get_localPosition());
        to->set_localRotation(from->get_localRotation());
        to->set_localScale(from->get_localScale());
        to->set_anchorMin(from->get_anchorMin());
        to->set_anchorMax(from->get_anchorMax());
        to->set_anchoredPosition(from->get_anchoredPosition());
        to->set_sizeDelta(from->get_sizeDelta());
        to->set_pivot(from->get_pivot());
    }
}

void InputField::FillCaretVertices(const Ref<Graphic::VertexList>& vertices)
{
    if (!IsFocused() || !Object::OperatorBool(m_TextComponent))
        return;
    const Rect r = m_TextComponent->GetRectTransform()->get_rect();
    const Vector2 pivot = Text::AnchorPivot(m_TextComponent->GetAlignment());
    const Vector2 reference(Mathf::Lerp(r.get_xMin(), r.get_xMax(), pivot.x), Mathf::Lerp(r.get_yMin(), r.get_yMax(), pivot.y));
    // Measures how far pixel snapping moves the text, so that the quads get the same shift. After
    // rounding, 2.75 becomes -0.25 and 2.25 becomes 0.25.
    Vector2 offset = m_TextComponent->PixelAdjustPoint(reference) - reference + Vector2::Scale(r.get_size(), pivot);
    // Only the distance from the nearest whole pixel counts.
    offset.x -= std::floor(offset.x + 0.5f);
    offset.y -= std::floor(offset.y + 0.5f);
    // Caret and highlight exclude each other: a selection is drawn without a caret.
    if (!HasSelection())
        BuildCaret(vertices, offset);
    else
        BuildSelectionHighlight(vertices, offset);
}

// The four vertices are a template holding colour and texture coordinates. BuildCaret copies them
// and fills in the positions. The colour is the text's at the time of creation.
void InputField::CreateCaretVertices()
{
    m_CaretVertices = scripting::Array<UIVertex>::New(4);
    for (UIVertex& vertex : *m_CaretVertices)
    {
        vertex = UIVertex::defaultVertex;
        vertex.color = Color32::FromColor(m_TextComponent->GetColor());
        vertex.uv0 = Vector2(0.0f, 0.0f);
    }
}

void InputField::BuildCaret(const Ref<Graphic::VertexList>& vertices, Vector2 offset)
{
    if (!m_CaretVisible)
        return;
    if (!m_CaretVertices)
        CreateCaretVertices();
    const Ref<TextGenerator> generator = m_TextComponent->GetCachedTextGenerator();
    if (!generator)
        return;
    const float ppu = m_TextComponent->GetPixelsPerUnit();
    float height = static_cast<float>(m_TextComponent->GetFontSize());
    // The cached generator knows just the visible slice, so the index is made relative to it:
    // caret 12 with m_DrawStart 10 is character 2.
    const int32_t index = std::max(0, GetCaretIndex() - m_DrawStart);
    if (m_TextComponent->GetResizeForBestFit())
        height = static_cast<float>(generator->get_fontSizeUsedForBestFit()) / ppu;
    Vector2 start(0.0f, 0.0f);
    if (index == 0 || index <= generator->get_visibleCharacterCount())
        if (const UICharInfo* character = CharacterOf(generator, index))
            start = character->cursorPosition;
    start.x /= ppu;
    const float right = m_TextComponent->GetRectTransform()->get_rect().get_xMax();
    // Trailing characters can reach past the rectangle, and the caret is held at its right edge.
    if (start.x > right)
        start.x = right;
    // The cursor position is the top of the caret, so the quad extends downwards by the height. It
    // is one unit wide.
    const Vector3 corners[4] = {Vector3(start.x, start.y - height, 0.0f), Vector3(start.x + 1.0f, start.y - height, 0.0f),
                                Vector3(start.x + 1.0f, start.y, 0.0f), Vector3(start.x, start.y, 0.0f)};
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = (*m_CaretVertices)[i];
        vertex.position = corners[i] + Vector3(offset.x, offset.y, 0.0f);
        vertices->Add(vertex);
    }
    Input::set_compositionCursorPos(Vector2(start.x, static_cast<float>(Screen::get_height()) - start.y));
}

// Draws one quad for each selected line of the visible slice. Indices are relative to m_DrawStart,
// and a selection that begins before the window is cut at 0.
void InputField::BuildSelectionHighlight(const Ref<Graphic::VertexList>& vertices, Vector2 offset)
{
    const Ref<TextGenerator> generator = m_TextComponent->GetCachedTextGenerator();
    if (!generator)
        return;
    int32_t a = std::max(0, GetCaretIndex() - m_DrawStart);
    int32_t b = std::max(0, GetSelectIndex() - m_DrawStart);
    if (a > b)
        std::swap(a, b);
    int32_t line = LineOfCharacter(a, generator);
    const float ppu = m_TextComponent->GetPixelsPerUnit();
    const bool bestFit = m_TextComponent->GetResizeForBestFit();
    float height = bestFit ? static_cast<float>(generator->get_fontSizeUsedForBestFit()) / ppu : static_cast<float>(m_TextComponent->GetFontSize());
    const Ref<TextGenerator> own = GetInputGenerator();
    // One height serves all quads. The first line of the full layout replaces the font size when
    // there is one, and with best fit the fitted font size replaces both.
    if (own->get_lineCount() > 0)
        height = static_cast<float>(LineHeight(own, 0));
    if (bestFit)
        height = static_cast<float>(own->get_fontSizeUsedForBestFit());
    int32_t next = LineEndIndex(generator, line);
    UIVertex corner = UIVertex::defaultVertex;
    corner.uv0 = Vector2(0.0f, 0.0f);
    corner.color = Color32::FromColor(m_SelectionColor);
    const Rect r = m_TextComponent->GetRectTransform()->get_rect();
    const int32_t visible = generator->get_visibleCharacterCount();
    for (int32_t k = a; k < b && k < visible; ++k)
    {
        // A quad closes at the last selected character or at the end of a line. With a selection
        // from 2 to 9 and a line ending at 5, k 4 closes a quad over 2 to 4 and k 8 closes one
        // over 5 to 8.
        if (k + 1 != b && k + 1 != next)
            continue;
        const UICharInfo* first = CharacterOf(generator, a);
        const UICharInfo* last = CharacterOf(generator, k);
        if (first == nullptr || last == nullptr)
            break;
        const Vector2 s(first->cursorPosition.x / ppu, first->cursorPosition.y);
        Vector2 e((last->cursorPosition.x + last->characterWidth) / ppu, s.y - height / ppu);
        // A line whose end falls outside the rectangle is highlighted up to the right edge.
        if (e.x > r.get_xMax() || e.x < r.get_xMin())
            e.x = r.get_xMax();
        const Vector3 quad[4] = {Vector3(s.x, e.y, 0.0f), Vector3(e.x, e.y, 0.0f), Vector3(e.x, s.y, 0.0f), Vector3(s.x, s.y, 0.0f)};
        for (const Vector3& position : quad)
        {
            UIVertex vertex = corner;
            vertex.position = position + Vector3(offset.x, offset.y, 0.0f);
            vertices->Add(vertex);
        }
        a = k + 1;
        ++line;
        next = LineEndIndex(generator, line);
    }
}

void InputField::ShowCaret()
{
    if (!IsFocused())
        return;
    m_CaretVisible = true;
    // The blink phase is counted from here, so each call begins with a full lit half.
    m_BlinkStartTime = Time::get_unscaledTime();
    StartCaretBlink();
}

void InputField::StartCaretBlink()
{
    if (!IsFocused())
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        // The handle marks a running routine, so repeated calls never start a second one.
        if (!m_BlinkRoutine)
            m_BlinkRoutine = StartCoroutine_Auto(CaretBlinkRoutine());
    }
    else
    {
        m_CaretVisible = true;
    }
}

Ref<scripting::IEnumerator> InputField::CaretBlinkRoutine()
{
    m_CaretVisible = true;
    // This first yield keeps the routine from reaching its last line before StartCaretBlink has
    // stored the handle, which would otherwise be left set with nothing running.
    co_yield nullptr;
    while (IsFocused() && m_CaretBlinkRate > 0.0f)
    {
        // Read again on each pass, so a new rate applies at once. A rate of 2 gives a period of
        // 0.5 seconds: at 0.6 seconds the remainder is 0.1 and the caret is lit, at 0.4 it is
        // dark.
        const float period = 1.0f / m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, period) < period * 0.5f;
        if (visible != m_CaretVisible)
        {
            m_CaretVisible = visible;
            UpdateCaretGeometry();
        }
        co_yield nullptr;
    }
    // Lets the next ShowCaret start a new routine.
    m_BlinkRoutine = nullptr;
}
} // namespace QuarnEngine::UI
