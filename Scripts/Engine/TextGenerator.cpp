/*
 * Lays out text through a native generator and gives scripts the resulting vertices, characters,
 * lines and extents. Populate compares its input with that of the previous run and returns the
 * earlier verdict if they match; otherwise PopulateNow stores the input, corrects the settings and
 * calls the native side. The result lists are filled only on first access after a run, controlled
 * by three fetched flags that PopulateNow clears. The preferred size methods go through the same
 * Populate, so they replace the current result. The native part is created in the constructor and
 * released by Dispose or the destructor.
 */
#include "Scripts/Engine/TextGenerator.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/Bindings/TextBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/DestructorRelease.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Mathf.h"

namespace QuarnEngine
{
namespace
{
using namespace text_bindings;

// The native functions behind these slots. All but populate are called with the generator as a raw
// this pointer; populate gets it as its explicit first argument.
struct TextGeneratorWrapperSlots
{
    detail::WrapperSlot<Action> init{"QuarnEngine.TextGenerator::Init()"};
    detail::WrapperSlot<Action> dispose{"QuarnEngine.TextGenerator::Dispose_cpp()"};
    // The adjacent literals join into one signature without separators, so each piece has to end
    // with its own comma. The parameter order is the order of the native call further down.
    detail::WrapperSlot<text_bindings::Populate> populate{
        "QuarnEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(QuarnEngine.TextGenerator,System.String,QuarnEngine.Font,"
        "QuarnEngine.Color&,System.Int32,System.Single,System.Single,QuarnEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,"
        "System.Int32,System.Int32,System.Int32,System.Boolean,QuarnEngine.TextAnchor,System.Single,System.Single,System.Single,"
        "System.Single,System.Boolean)"};
    detail::WrapperSlot<GetRect> getRectExtents{"QuarnEngine.TextGenerator::INTERNAL_get_rectExtents(QuarnEngine.Rect&)"};
    detail::WrapperSlot<GetInt> getVertexCount{"QuarnEngine.TextGenerator::get_vertexCount()"};
    detail::WrapperSlot<GetInt> getCharacterCount{"QuarnEngine.TextGenerator::get_characterCount()"};
    detail::WrapperSlot<GetInt> getLineCount{"QuarnEngine.TextGenerator::get_lineCount()"};
    detail::WrapperSlot<GetInt> getFontSizeUsedForBestFit{"QuarnEngine.TextGenerator::get_fontSizeUsedForBestFit()"};
    // The FillList functions write into a list supplied by the caller, while the GetArray
    // functions below return an array of their own.
    detail::WrapperSlot<FillList> getVertices{"QuarnEngine.TextGenerator::GetVerticesInternal(System.Object)"};
    detail::WrapperSlot<FillList> getCharacters{"QuarnEngine.TextGenerator::GetCharactersInternal(System.Object)"};
    detail::WrapperSlot<FillList> getLines{"QuarnEngine.TextGenerator::GetLinesInternal(System.Object)"};
    detail::WrapperSlot<GetArray> getVerticesArray{"QuarnEngine.TextGenerator::GetVerticesArray()"};
    detail::WrapperSlot<GetArray> getCharactersArray{"QuarnEngine.TextGenerator::GetCharactersArray()"};
    detail::WrapperSlot<GetArray> getLinesArray{"QuarnEngine.TextGenerator::GetLinesArray()"};
};
TextGeneratorWrapperSlots g_TextGeneratorSlots;

// With this default, the constructor reserves room for 51 characters and 204 vertices.
constexpr int32_t kTextGeneratorDefaultCapacity = 50;

// The native getters return an untyped object, so the caller picks T, and it must be the element
// type the native side really put in the array.
template<class T>
scripting::Ref<scripting::Array<T>> TextGeneratorArray(const scripting::Ref<scripting::ScriptObject>& array)
{
    return scripting::RefCast<scripting::Array<T>>(array);
}

bool TextGeneratorVectorsNearlyEqual(Vector2 a, Vector2 b) { return Mathf::NearlyEqual(a.x, b.x) && Mathf::NearlyEqual(a.y, b.y); }
} // namespace

// Decides whether Populate may reuse the last result. Integers, flags and enumerations must match
// exactly, while floats are compared with a tolerance so that rounding noise does not force a new
// layout.
bool TextGeneratorSettings::Equals(const TextGeneratorSettings& other) const
{
    // Colours are compared after conversion to Color32, so two colours that convert to the same
    // Color32 count as equal.
    const Color32 a = Color32::FromColor(color);
    const Color32 b = Color32::FromColor(other.color);
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a)
        return false;
    if (fontSize != other.fontSize || !Mathf::NearlyEqual(scaleFactor, other.scaleFactor))
        return false;
    if (bestFitMinSize != other.bestFitMinSize || bestFitMaxSize != other.bestFitMaxSize)
        return false;
    if (!Mathf::NearlyEqual(lineSpacing, other.lineSpacing))
        return false;
    if (fontStyle != other.fontStyle || richText != other.richText || textAnchor != other.textAnchor || bestFit != other.bestFit ||
        updateBounds != other.updateBounds || horizontalOverflow != other.horizontalOverflow || verticalOverflow != other.verticalOverflow)
        return false;
    if (!TextGeneratorVectorsNearlyEqual(extents, other.extents) || !TextGeneratorVectorsNearlyEqual(pivot, other.pivot))
        return false;
    // A destroyed font counts as null here, so it no longer matches a live font.
    return Object::OperatorEqual(font, other.font);
}

TextGenerator::TextGenerator() : TextGenerator(kTextGeneratorDefaultCapacity) {}

TextGenerator::TextGenerator(int32_t initialCapacity)
{
    // The clamp comes before the cast: -5 becomes 0 and gives a capacity of 1, whereas casting -5
    // directly to size_t would ask for an enormous reservation.
    const size_t capacity = size_t(std::max(initialCapacity, 0)) + 1;
    vertices = VertexList::New();
    // Four vertices per character. Like the other reservations, this only saves reallocations and
    // does not limit the text length.
    vertices->Items().reserve(capacity * 4);
    characters = CharacterList::New();
    characters->Items().reserve(capacity);
    lines = LineList::New();
    lines->Items().reserve(20);
    // Called last, when the three lists already exist, since it passes this object to native code.
    Init();
}

TextGenerator::~TextGenerator()
{
    // Without a handle there is no native part to release.
    if (handlePtr == nullptr)
        return;
    // The lambda captures a raw this, which is valid only while the destructor is still running.
    detail::ReleaseFromDestructor([this] { Dispose(); });
}

void TextGenerator::Init() { g_TextGeneratorSlots.init()(this); }
// The public entry for an explicit release; Dispose_cpp, which makes the native call, is
// registered as private.
void TextGenerator::Dispose() { Dispose_cpp(); }
void TextGenerator::Dispose_cpp() { g_TextGeneratorSlots.dispose()(this); }

// Drops the options that need a dynamic font when the font is not one. It works on a copy, so the
// caller's settings, which the cache compares, stay as they were.
TextGeneratorSettings TextGenerator::ValidateSettings(const TextGeneratorSettings& settings)
{
    TextGeneratorSettings corrected = settings;
    // The first test also protects the get_dynamic call from a null font. A null font therefore
    // falls through and is treated like one that is not dynamic.
    if (Object::OperatorBool(corrected.font) && corrected.font->get_dynamic())
        return corrected;
    // Size and style share one warning: size 14 with bold style logs once and becomes size 0 with
    // normal style. The best fit check below is independent and can add a second warning.
    if (corrected.fontSize != 0 || corrected.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(scripting::Box(std::string("Font size and style overrides are only supported for dynamic fonts.")));
        corrected.fontSize = 0;
        corrected.fontStyle = FontStyle::Normal;
    }
    if (corrected.bestFit)
    {
        Debug::LogWarning(scripting::Box(std::string("Best fit is only supported for dynamic fonts.")));
        corrected.bestFit = false;
    }
    return corrected;
}

bool TextGenerator::Populate(const std::string& text, TextGeneratorSettings settings)
{
    // hasGenerated covers the first call, when no earlier result exists to return. A cached false
    // is returned as well, so a failed run is not repeated for the same input.
    if (hasGenerated && text == lastString && settings.Equals(lastSettings))
        return lastValid;
    return PopulateNow(text, settings);
}

bool TextGenerator::PopulateNow(const std::string& text, TextGeneratorSettings settings)
{
    lastString = text;
    hasGenerated = true;
    // Clearing the flags makes the list getters fetch again; otherwise they would go on returning
    // the previous text's data.
    verticesFetched = false;
    charactersFetched = false;
    linesFetched = false;
    // Keeps the settings as requested, not as corrected. If size 14 on a non-dynamic font were
    // stored as the corrected 0, the next identical Populate would see 14 against 0, lay out again
    // and log the warning again.
    lastSettings = settings;
    TextGeneratorSettings validated = ValidateSettings(settings);
    // Vertical overflow goes before horizontal overflow. Both are int32_t, so swapping them would
    // compile without complaint. Extents and pivot are split into separate floats.
    lastValid = INTERNAL_CALL_Populate_Internal_cpp(
        scripting::Ref<TextGenerator>(this), text, validated.font, validated.color, validated.fontSize, validated.scaleFactor,
        validated.lineSpacing, validated.fontStyle, validated.richText, validated.bestFit, validated.bestFitMinSize, validated.bestFitMaxSize,
        validated.verticalOverflow, validated.horizontalOverflow, validated.updateBounds, validated.textAnchor, validated.extents.x,
        validated.extents.y, validated.pivot.x, validated.pivot.y, validated.generateOutOfBounds);
    return lastValid;
}

bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(const scripting::Ref<TextGenerator>& self, const std::string& text,
                                                        const scripting::Ref<Font>& font, Color& color, int32_t fontSize, float scaleFactor,
                                                        float lineSpacing, FontStyle style, bool richText, bool bestFit,
                                                        int32_t bestFitMinSize, int32_t bestFitMaxSize, int32_t verticalOverflow,
                                                        int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX,
                                                        float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
{
    // A local copy in the native colour type, whose address is needed only during the call below.
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(color);
    // Flags cross as 1 or 0 and enumerations as their numbers; any nonzero result means success.
    return g_TextGeneratorSlots.populate()(self.Get(), text.c_str(), font.Get(), &native, fontSize, scaleFactor, lineSpacing,
                                           static_cast<int32_t>(style), richText ? 1 : 0, bestFit ? 1 : 0, bestFitMinSize,
                                           bestFitMaxSize, verticalOverflow, horizontalOverflow, updateBounds ? 1 : 0,
                                           static_cast<int32_t>(anchor), extentsX, extentsY, pivotX, pivotY, generateOutOfBounds ? 1 : 0) != 0;
}

float TextGenerator::GetPreferredWidth(const std::string& text, TextGeneratorSettings settings)
{
    // The settings were passed by value, so these changes do not reach the caller's copy.
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    // This is a real population: afterwards the lists and counts describe the measured layout, not
    // an earlier one. The success flag is ignored and the extents are read either way.
    Populate(text, settings);
    return get_rectExtents().width;
}

float TextGenerator::GetPreferredHeight(const std::string& text, TextGeneratorSettings settings)
{
    // Only the vertical mode is changed. The caller's horizontal mode stays, because the height
    // depends on how the lines are broken within the given width.
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    Populate(text, settings);
    return get_rectExtents().height;
}

void TextGenerator::INTERNAL_get_rectExtents(Rect& value)
{
    // Starts as a zero rectangle that the native getter fills in; the result is then converted to
    // the script type.
    Rectf native{};
    g_TextGeneratorSlots.getRectExtents()(this, &native);
    value = detail::AsNative<Rect>(native);
}

Rect TextGenerator::get_rectExtents()
{
    Rect value{};
    INTERNAL_get_rectExtents(value);
    return value;
}

// These counts come straight from the native generator, so they can be read without fetching the
// lists.
int32_t TextGenerator::get_vertexCount() { return g_TextGeneratorSlots.getVertexCount()(this); }
int32_t TextGenerator::get_characterCount() { return g_TextGeneratorSlots.getCharacterCount()(this); }
int32_t TextGenerator::get_lineCount() { return g_TextGeneratorSlots.getLineCount()(this); }
int32_t TextGenerator::get_fontSizeUsedForBestFit() { return g_TextGeneratorSlots.getFontSizeUsedForBestFit()(this); }

int32_t TextGenerator::get_visibleCharacterCount()
{
    if (lastString.empty())
        return 0;
    // The text is stored as UTF-8 but measured in UTF-16 units: a character outside the basic
    // plane takes four bytes here and counts as two.
    const int32_t length = int32_t(scripting::Utf16Length(lastString));
    // Four vertices are taken off and the rest counted four to a character: 16 vertices give (16 -
    // 4) / 4 = 3. With 0 vertices the division gives -1, which the inner max raises to 0, and the
    // text length caps the result.
    return std::min(length, std::max(0, (get_vertexCount() - 4) / 4));
}

// The untyped variants take a boxed list and use the same slots as the typed ones below, so the
// list's element type is not checked here.
void TextGenerator::GetVerticesInternal(scripting::Value list) { g_TextGeneratorSlots.getVertices()(this, list.GetObject()); }
void TextGenerator::GetCharactersInternal(scripting::Value list) { g_TextGeneratorSlots.getCharacters()(this, list.GetObject()); }
void TextGenerator::GetLinesInternal(scripting::Value list) { g_TextGeneratorSlots.getLines()(this, list.GetObject()); }
// Fills the caller's own list and leaves the fetched flags alone, so it does not affect what
// get_vertices does next.
void TextGenerator::GetVertices(const scripting::Ref<VertexList>& list) { g_TextGeneratorSlots.getVertices()(this, list.Get()); }
void TextGenerator::GetCharacters(const scripting::Ref<CharacterList>& list) { g_TextGeneratorSlots.getCharacters()(this, list.Get()); }
void TextGenerator::GetLines(const scripting::Ref<LineList>& list) { g_TextGeneratorSlots.getLines()(this, list.Get()); }

// Asks the native side on every call and bypasses both the cached list and its flag.
scripting::Ref<scripting::Array<UIVertex>> TextGenerator::GetVerticesArray()
{
    return TextGeneratorArray<UIVertex>(g_TextGeneratorSlots.getVerticesArray()(this));
}
scripting::Ref<scripting::Array<UICharInfo>> TextGenerator::GetCharactersArray()
{
    return TextGeneratorArray<UICharInfo>(g_TextGeneratorSlots.getCharactersArray()(this));
}
scripting::Ref<scripting::Array<UILineInfo>> TextGenerator::GetLinesArray()
{
    return TextGeneratorArray<UILineInfo>(g_TextGeneratorSlots.getLinesArray()(this));
}

// Returns the generator's own list, not a copy. A caller that keeps the reference will see its
// contents replaced when the list is fetched after a later population.
scripting::Ref<TextGenerator::VertexList> TextGenerator::get_vertices()
{
    if (!verticesFetched)
    {
        GetVertices(vertices);
        // Set only after the fill has returned, so a fill that throws is tried again on the next
        // access.
        verticesFetched = true;
    }
    return vertices;
}

// Has its own flag, so reading the characters does not fetch vertices or lines.
scripting::Ref<TextGenerator::CharacterList> TextGenerator::get_characters()
{
    if (!charactersFetched)
    {
        GetCharacters(characters);
        charactersFetched = true;
    }
    return characters;
}

scripting::Ref<TextGenerator::LineList> TextGenerator::get_lines()
{
    if (!linesFetched)
    {
        GetLines(lines);
        linesFetched = true;
    }
    return lines;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::UICharInfo, "QuarnEngine.dll", "QuarnEngine", "UICharInfo")
{
    using QuarnEngine::UICharInfo;
    c.Field("cursorPosition", &UICharInfo::cursorPosition).Field("characterWidth", &UICharInfo::characterWidth);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UILineInfo, "QuarnEngine.dll", "QuarnEngine", "UILineInfo")
{
    using QuarnEngine::UILineInfo;
    c.Field("startCharIndex", &UILineInfo::startCharIndex).Field("height", &UILineInfo::height);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::TextGeneratorSettings, "QuarnEngine.dll", "QuarnEngine", "TextGeneratorSettings")
{
    using QuarnEngine::TextGeneratorSettings;
    // Fields are bound by name, so these strings are what scripts use to fill in the settings
    // before calling Populate.
    c.Field("font", &TextGeneratorSettings::font).Field("color", &TextGeneratorSettings::color);
    c.Field("fontSize", &TextGeneratorSettings::fontSize).Field("lineSpacing", &TextGeneratorSettings::lineSpacing);
    c.Field("richText", &TextGeneratorSettings::richText).Field("scaleFactor", &TextGeneratorSettings::scaleFactor);
    c.Field("fontStyle", &TextGeneratorSettings::fontStyle).Field("textAnchor", &TextGeneratorSettings::textAnchor);
    c.Field("bestFit", &TextGeneratorSettings::bestFit).Field("bestFitMinSize", &TextGeneratorSettings::bestFitMinSize);
    c.Field("bestFitMaxSize", &TextGeneratorSettings::bestFitMaxSize).Field("updateBounds", &TextGeneratorSettings::updateBounds);
    c.Field("verticalOverflow", &TextGeneratorSettings::verticalOverflow).Field("horizontalOverflow", &TextGeneratorSettings::horizontalOverflow);
    c.Field("extents", &TextGeneratorSettings::extents).Field("pivot", &TextGeneratorSettings::pivot);
    c.Field("generateOutOfBounds", &TextGeneratorSettings::generateOutOfBounds);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::TextGenerator, "QuarnEngine.dll", "QuarnEngine", "TextGenerator")
{
    using QuarnEngine::TextGenerator;
    // The cache state is registered as private: changing it from outside would break the match
    // between the stored input and the native result.
    c.Field("lastString", &TextGenerator::lastString, scripting::kFieldPrivate);
    c.Field("lastSettings", &TextGenerator::lastSettings, scripting::kFieldPrivate);
    c.Field("hasGenerated", &TextGenerator::hasGenerated, scripting::kFieldPrivate);
    c.Field("lastValid", &TextGenerator::lastValid, scripting::kFieldPrivate);
    // The three result lists are reached through their properties of the same names; they hold values only.
    c.Field("verticesFetched", &TextGenerator::verticesFetched, scripting::kFieldPrivate);
    c.Field("charactersFetched", &TextGenerator::charactersFetched, scripting::kFieldPrivate);
    c.Field("linesFetched", &TextGenerator::linesFetched, scripting::kFieldPrivate);
    // Only the constructor with a capacity is registered here, not the one without arguments.
    c.Constructor<int32_t>();
    c.Method<&TextGenerator::Init>("Init", scripting::kMethodPrivate);
    c.Method<&TextGenerator::Dispose>("Dispose");
    c.Method<&TextGenerator::Dispose_cpp>("Dispose_cpp", scripting::kMethodPrivate);
    c.Method<&TextGenerator::Populate>("Populate");
    // Private because it skips the comparison with the last input and always lays out again.
    c.Method<&TextGenerator::PopulateNow>("PopulateNow", scripting::kMethodPrivate);
    c.Method<&TextGenerator::GetPreferredWidth>("GetPreferredWidth");
    c.Method<&TextGenerator::GetPreferredHeight>("GetPreferredHeight");
    c.Method<&TextGenerator::Invalidate>("Invalidate");
    c.Method<&TextGenerator::INTERNAL_CALL_Populate_Internal_cpp>("INTERNAL_CALL_Populate_Internal_cpp", scripting::kMethodPrivate);
    c.Method<&TextGenerator::INTERNAL_get_rectExtents>("INTERNAL_get_rectExtents", scripting::kMethodPrivate);
    c.Property<&TextGenerator::get_rectExtents>("rectExtents");
    c.Property<&TextGenerator::get_vertexCount>("vertexCount");
    c.Property<&TextGenerator::get_characterCount>("characterCount");
    c.Property<&TextGenerator::get_lineCount>("lineCount");
    c.Property<&TextGenerator::get_fontSizeUsedForBestFit>("fontSizeUsedForBestFit");
    c.Property<&TextGenerator::get_visibleCharacterCount>("visibleCharacterCount");
    c.Method<&TextGenerator::GetVerticesInternal>("GetVerticesInternal", scripting::kMethodPrivate);
    c.Method<&TextGenerator::GetCharactersInternal>("GetCharactersInternal", scripting::kMethodPrivate);
    c.Method<&TextGenerator::GetLinesInternal>("GetLinesInternal", scripting::kMethodPrivate);
    c.Method<&TextGenerator::GetVertices>("GetVertices");
    c.Method<&TextGenerator::GetCharacters>("GetCharacters");
    c.Method<&TextGenerator::GetLines>("GetLines");
    c.Method<&TextGenerator::GetVerticesArray>("GetVerticesArray");
    c.Method<&TextGenerator::GetCharactersArray>("GetCharactersArray");
    c.Method<&TextGenerator::GetLinesArray>("GetLinesArray");
    // Reading one of these three properties can trigger a native fetch, unlike the flags
    // registered above.
    c.Property<&TextGenerator::get_vertices>("vertices");
    c.Property<&TextGenerator::get_characters>("characters");
    c.Property<&TextGenerator::get_lines>("lines");
}
