// Native implementations of QuarnEngine.GUIText, QuarnEngine.TextMesh, QuarnEngine.Font and
// QuarnEngine.TextGenerator: text rendering as scripts reach it.
#include "Runtime/Bindings/TextBindings.h"

#include <cstring>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMesh.h"

using namespace text_bindings;

namespace
{
// Turns a script wrapper into a reference to the native object of type T behind it. T and classID
// are given separately and nothing ties them together, so a caller has to name a matching pair, as
// the three Unwrap functions below do. A wrapper whose object is of another class ends in a null
// reference exception, so callers never need to test the result.
template<class T>
T& TextUnwrapAs(Wrapper self, int32_t classID)
{
    Object& object = UnwrapNativeObject(self);
    // A wrapper bound to another class's object has no object of this class behind it.
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowNullReference();
    // The cast does no checking of its own; it relies on the class ID test just above having
    // passed.
    return static_cast<T&>(object);
}

// These three pair each native type with its class ID once, so the bindings below can use the
// result directly. An instance binding should start from one of them rather than cast the wrapper
// itself.
TextRenderingPrivate::GUIText& UnwrapGUIText(Wrapper self) { return TextUnwrapAs<TextRenderingPrivate::GUIText>(self, ClassIDs::GUIText); }
TextRenderingPrivate::TextMesh& UnwrapTextMesh(Wrapper self) { return TextUnwrapAs<TextRenderingPrivate::TextMesh>(self, ClassIDs::TextMesh); }
TextRendering::Font& UnwrapFont(Wrapper self) { return TextUnwrapAs<TextRendering::Font>(self, ClassIDs::Font); }

// Booleans leave these bindings as integers, so each flag is brought to exactly 0 or 1 here.
int32_t TextFlag(bool value) { return value ? 1 : 0; }

// Each channel clamped to 0..1, x 255, + 0.5, truncated.
uint8_t TextPackChannel(float value)
{
    // The last test, value == value, is false only for NaN, which passes both range comparisons
    // and would otherwise reach the integer cast below, where its result is undefined. NaN
    // therefore packs as 0, just like a negative value.
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : (value == value ? value : 0.0f));
    // Adding 0.5 before truncating rounds to the nearest step: 0.25 gives 63.75 + 0.5 = 64.25 and
    // so 64, while 1.0 gives 255.5 and so 255. The clamp keeps the sum below 256, so it fits the
    // byte.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}
// Converts a script colour of four floats to four bytes, in the order r, g, b, a. It serves both
// the GUIText colour setter and TextGenerator_Populate, so both round in the same way.
ColorRGBA32 TextPackColor(const ColorRGBAf* color)
{
    // A null colour means opaque white and is not an error.
    if (color == nullptr)
        return ColorRGBA32(255, 255, 255, 255);
    return ColorRGBA32(TextPackChannel(color->r), TextPackChannel(color->g), TextPackChannel(color->b), TextPackChannel(color->a));
}

// ---- QuarnEngine.GUIText ----

std::string GUIText_GetText(Wrapper self) { return UnwrapGUIText(self).GetText(); }
// A null script string is stored as the empty string, so SetText is never handed a null pointer
// from here.
void GUIText_SetText(Wrapper self, const char* value) { UnwrapGUIText(self).SetText(value != nullptr ? value : ""); }

// Finds the material the text draws with, falls back to the built-in one, and hands the script a
// copy that belongs to this GUIText. Reading this property can therefore change the object:
// m_Material may point to the copy afterwards.
Wrapper GUIText_GetMaterial(Wrapper self)
{
    TextRenderingPrivate::GUIText& text = UnwrapGUIText(self);
    TextRendering::Font* font = nullptr;
    Material* material = nullptr;
    // Both locals are filled by reference. Only the material is used here; the font is asked for
    // because the call returns the two together.
    text.GetFontAndMaterial(font, material);
    // With no material from the text or its font, the default resource "Font.mat" stands in. The
    // dynamic_cast turns a missing resource, or one of another type, into null, which the next
    // test answers with a null result for the script.
    if (material == nullptr)
        material = dynamic_cast<Material*>(GetDefaultResourceTable().Find(ClassIDs::Material, "Font.mat"));
    if (material == nullptr)
        return nullptr;
    // The GUI text's own copy of the material, made on first use.
    Material* own = Material::Instantiate(material, &text);
    // The ID is written only when it differs, so reading the property again leaves m_Material
    // alone once it already refers to the copy.
    if (own != nullptr && own->GetInstanceID() != text.m_Material.GetInstanceID())
        text.m_Material.SetInstanceID(own->GetInstanceID());
    return GetOrCreateScriptingWrapper(own);
}

// Alignment and anchor are held in 16 bits, so only the low half of the script's integer survives:
// 65537 would be stored as 1. No range check is made here.
void GUIText_SetAlignment(Wrapper self, int32_t value) { UnwrapGUIText(self).m_Alignment = static_cast<int16_t>(value); }
void GUIText_SetAnchor(Wrapper self, int32_t value) { UnwrapGUIText(self).m_Anchor = static_cast<int16_t>(value); }
// The colour is stored packed to bytes, so a script value loses precision beyond 1/255 per
// channel. A null pointer sets opaque white through TextPackColor.
void GUIText_SetColor(Wrapper self, const ColorRGBAf* value) { UnwrapGUIText(self).m_Color = TextPackColor(value); }

// ---- QuarnEngine.TextMesh ----

std::string TextMesh_GetText(Wrapper self) { return UnwrapTextMesh(self).GetText(); }
void TextMesh_SetText(Wrapper self, const char* value) { UnwrapTextMesh(self).SetText(value != nullptr ? value : ""); }

// ---- QuarnEngine.Font ----

Wrapper Font_GetMaterial(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapFont(self).GetDefaultMaterial()); }
// Asks about the character at the font's own size and with style 0, so the answer does not speak
// for other sizes or styles. The parameter is a single UTF-16 unit, so a character that needs a
// surrogate pair cannot be asked about as a whole.
int32_t Font_HasCharacter(Wrapper self, char16_t character)
{
    TextRendering::Font& font = UnwrapFont(self);
    return TextFlag(font.HasCharacter(character, font.m_FontSize, 0));
}
int32_t Font_GetDynamic(Wrapper self) { return TextFlag(UnwrapFont(self).IsDynamic()); }
int32_t Font_GetFontSize(Wrapper self) { return UnwrapFont(self).m_FontSize; }

// ---- QuarnEngine.TextGenerator ----

HandleRecordSet& LiveTextGenerators()
{
    // The set is built on first use and shared by creation, lookup and disposal. A generator has
    // to be in it for as long as a script handle points to it, because Dispose frees only what it
    // finds here.
    static HandleRecordSet s_Generators;
    return s_Generators;
}

// Every TextGenerator binding except Init and Dispose reaches its native generator through this
// lookup, which checks the handle against the same set those two maintain. The result is
// dereferenced at once.
NativeTextGenerator& GeneratorOf(Wrapper self) { return *static_cast<NativeTextGenerator*>(ReadHandleRecord(self, LiveTextGenerators())); }

// Creates the native generator for a script object. The wrapper type is checked before anything is
// allocated, so a refused call leaves nothing behind. From here the script object owns the
// generator through handlePtr until TextGenerator_Dispose runs.
void TextGenerator_Init(Wrapper self)
{
    // The cast gives null both for a null wrapper and for one that is not a handle object, so a
    // single test covers both.
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    auto* generator = new NativeTextGenerator();
    // The generator must be entered in the set as well as stored in handlePtr. Without the entry,
    // Dispose would take the handle for one already released and would not free it.
    LiveTextGenerators().Add(generator);
    handle->handlePtr = generator;
}

// Frees the generator that TextGenerator_Init made. A handle that was never initialised is
// accepted quietly, but a wrapper of the wrong type still throws.
void TextGenerator_Dispose(Wrapper self)
{
    auto* handle = dynamic_cast<ScriptingHandleObject*>(self);
    if (handle == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    // Released once: a second call finds no record and does nothing.
    if (handle->handlePtr == nullptr || !LiveTextGenerators().Contains(handle->handlePtr))
        return;
    auto* generator = static_cast<NativeTextGenerator*>(handle->handlePtr);
    // The handle and the set entry are both cleared before the delete, so neither of them refers
    // to freed memory at any point.
    handle->handlePtr = nullptr;
    LiveTextGenerators().Remove(generator);
    delete generator;
}

// Gathers the script's arguments into a TextBoxSettings and lets the native generator lay out the
// text. The results stay in the generator, where the count, list and array bindings below read
// them; only success comes back, as 0 or 1.
int32_t TextGenerator_Populate(Wrapper self, const char* text, Wrapper font, const ColorRGBAf* color, int32_t fontSize, float sizeScale,
                               float lineSpacing, int32_t fontStyle, int32_t richText, int32_t bestFit, int32_t bestFitMinSize,
                               int32_t bestFitMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, int32_t boundsFromText,
                               int32_t anchor, float boxWidth, float boxHeight, float pivotX, float pivotY, int32_t generateOutOfBounds)
{
    NativeTextGenerator& generator = GeneratorOf(self);
    TextBoxSettings settings;
    Object* fontObject = GetWrapperCachedPtr(font);
    // A font argument with no native object, or with one of another class, becomes a null font
    // instead of an exception, unlike the font wrappers that go through UnwrapFont.
    settings.font = fontObject != nullptr && IsDerivedFrom(fontObject->GetClassID(), ClassIDs::Font) ? static_cast<TextRendering::Font*>(fontObject)
                                                                                                   : nullptr;
    settings.color = TextPackColor(color);
    settings.fontSize = fontSize;
    settings.sizeScale = sizeScale;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = fontStyle;
    settings.richText = richText != 0;
    settings.bestFit = bestFit != 0;
    settings.bestFitMinSize = bestFitMinSize;
    settings.bestFitMaxSize = bestFitMaxSize;
    // Vertical comes before horizontal in the parameter list. Both are plain integers, so swapping
    // them would still compile.
    settings.verticalLimitMode = verticalOverflow;
    settings.horizontalLimitMode = horizontalOverflow;
    settings.boundsFromText = boundsFromText != 0;
    settings.anchor = anchor;
    settings.boxWidth = boxWidth;
    settings.boxHeight = boxHeight;
    settings.pivotX = pivotX;
    settings.pivotY = pivotY;
    settings.generateBeyondLimits = generateOutOfBounds != 0;
    return TextFlag(generator.Populate(text != nullptr ? text : "", settings));
}

// Only the size is kept by the generator, so the rectangle handed out always starts at 0, 0.
void TextGenerator_GetRectExtents(Wrapper self, Rectf* out)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    *out = Rectf(0.0f, 0.0f, generator.rectExtents.x, generator.rectExtents.y);
}

int32_t TextGenerator_GetVertexCount(Wrapper self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    // A generator without a valid result reports 0 here, whatever its fields still hold. The
    // character and line counts follow the same rule.
    return generator.valid ? generator.vertexCount : 0;
}
int32_t TextGenerator_GetCharacterCount(Wrapper self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    return generator.valid ? int32_t(generator.characters.size()) : 0;
}
int32_t TextGenerator_GetLineCount(Wrapper self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    return generator.valid ? int32_t(generator.lines.size()) : 0;
}
int32_t TextGenerator_GetFontSizeUsedForBestFit(Wrapper self) { return GeneratorOf(self).bestFitSize; }

// Copies the records into the list (a list of the script-side record of the same size): exactly n items.
template<class Record>
void TextFillList(Wrapper list, const std::vector<Record>& records)
{
    // All checks in this function come before the resize, so a list that is refused keeps its
    // content.
    if (list == nullptr)
        ThrowArgumentException("The results list cannot be null");
    const scripting::ScriptClass* listClass = list->GetClass();
    const scripting::CollectionOps* ops = listClass != nullptr ? listClass->GetCollectionOps() : nullptr;
    // The order of the tests matters: the argument count is confirmed before element 0 is read.
    // Only value type and size are compared, not the fields, so the script-side record must keep
    // the same layout as Record for the byte copy below to make sense.
    const bool fits = listClass != nullptr && listClass->GetGenericArguments().size() == 1 &&
                      listClass->GetGenericArguments()[0]->IsValueType() &&
                      listClass->GetGenericArguments()[0]->GetInstanceSize() == sizeof(Record);
    if (ops == nullptr || ops->resize == nullptr || ops->elementAddress == nullptr || !fits)
        ThrowArgumentException("The results list does not hold records of this kind");
    const int32_t count = int32_t(records.size());
    // Resizing comes first because the loop writes into existing elements. It also drops surplus
    // items from an earlier fill, so a list of 10 filled with 4 records ends with 4.
    ops->resize(list, count);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(ops->elementAddress(list, i), &records[size_t(i)], sizeof(Record));
}

// Makes a new script array from the first count records. The count is separate from the vector's
// size so that callers can pass 0 for an invalid generator; it must not exceed records.size(),
// since the loop indexes without a check.
template<class Record>
ArrayRef TextNewArray(const scripting::ScriptClass* elementClass, const std::vector<Record>& records, int32_t count)
{
    ArrayRef array = NewManagedArray(elementClass, sizeof(Record), count);
    // When no array could be made, the empty reference goes back to the script before any element
    // is touched.
    if (array.Get() == nullptr)
        return array;
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(ManagedArrayElementAddress(array.Get(), i, sizeof(Record)), &records[size_t(i)], sizeof(Record));
    return array;
}

// Gives null when there is no scripting manager. The array getters test for that and pass on a
// null element class instead of reading through the pointer.
const CommonScriptingClasses* TextCommonClasses()
{
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void TextGenerator_GetVerticesInternal(Wrapper self, Wrapper list)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    TextFillList(list, generator.vertices);
}
void TextGenerator_GetCharactersInternal(Wrapper self, Wrapper list)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    TextFillList(list, generator.characters);
}
void TextGenerator_GetLinesInternal(Wrapper self, Wrapper list)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    TextFillList(list, generator.lines);
}

ArrayRef TextGenerator_GetVerticesArray(Wrapper self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    const CommonScriptingClasses* common = TextCommonClasses();
    // The vertex count is a field of its own beside the vector, so the smaller of the two is used:
    // a count of 400 with 396 stored vertices copies 396. This keeps TextNewArray inside the
    // vector.
    const int32_t count = generator.valid ? std::min(generator.vertexCount, int32_t(generator.vertices.size())) : 0;
    return TextNewArray(common != nullptr ? common->uiVertex : nullptr, generator.vertices, count);
}
ArrayRef TextGenerator_GetCharactersArray(Wrapper self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    const CommonScriptingClasses* common = TextCommonClasses();
    // Characters have no separate counter, so the vector's size is the count and needs no
    // clamping, unlike the vertices above.
    return TextNewArray(common != nullptr ? common->uiCharInfo : nullptr, generator.characters,
                        generator.valid ? int32_t(generator.characters.size()) : 0);
}
ArrayRef TextGenerator_GetLinesArray(Wrapper self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    const CommonScriptingClasses* common = TextCommonClasses();
    return TextNewArray(common != nullptr ? common->uiLineInfo : nullptr, generator.lines, generator.valid ? int32_t(generator.lines.size()) : 0);
}
} // namespace

// The type argument is the signature alias from TextBindings.h and the string is the script
// method's full name. The string has to match the script side exactly; the C++ function name plays
// no part in the lookup.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Font)
{
    RegisterBinding<GetObject>("QuarnEngine.Font::get_material", &Font_GetMaterial);
    RegisterBinding<HasCharacter>("QuarnEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterBinding<GetInt>("QuarnEngine.Font::get_dynamic", &Font_GetDynamic);
    RegisterBinding<GetInt>("QuarnEngine.Font::get_fontSize", &Font_GetFontSize);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GUIText)
{
    RegisterBinding<GetString>("QuarnEngine.GUIText::get_text", &GUIText_GetText);
    RegisterBinding<SetString>("QuarnEngine.GUIText::set_text", &GUIText_SetText);
    RegisterBinding<GetObject>("QuarnEngine.GUIText::get_material", &GUIText_GetMaterial);
    RegisterBinding<SetInt>("QuarnEngine.GUIText::set_alignment", &GUIText_SetAlignment);
    RegisterBinding<SetInt>("QuarnEngine.GUIText::set_anchor", &GUIText_SetAnchor);
    RegisterBinding<SetColor>("QuarnEngine.GUIText::INTERNAL_set_color", &GUIText_SetColor);
}

// Several names here carry INTERNAL_ prefixes or a _cpp suffix that the C++ functions lack, so
// renaming a function must leave its string alone. Init and Dispose_cpp share the Action
// signature, which takes only the wrapper.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_TextGenerator)
{
    RegisterBinding<Action>("QuarnEngine.TextGenerator::Init", &TextGenerator_Init);
    RegisterBinding<Action>("QuarnEngine.TextGenerator::Dispose_cpp", &TextGenerator_Dispose);
    RegisterBinding<Populate>("QuarnEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &TextGenerator_Populate);
    RegisterBinding<GetRect>("QuarnEngine.TextGenerator::INTERNAL_get_rectExtents", &TextGenerator_GetRectExtents);
    RegisterBinding<GetInt>("QuarnEngine.TextGenerator::get_vertexCount", &TextGenerator_GetVertexCount);
    RegisterBinding<FillList>("QuarnEngine.TextGenerator::GetVerticesInternal", &TextGenerator_GetVerticesInternal);
    RegisterBinding<GetArray>("QuarnEngine.TextGenerator::GetVerticesArray", &TextGenerator_GetVerticesArray);
    RegisterBinding<GetInt>("QuarnEngine.TextGenerator::get_characterCount", &TextGenerator_GetCharacterCount);
    RegisterBinding<FillList>("QuarnEngine.TextGenerator::GetCharactersInternal", &TextGenerator_GetCharactersInternal);
    RegisterBinding<GetArray>("QuarnEngine.TextGenerator::GetCharactersArray", &TextGenerator_GetCharactersArray);
    RegisterBinding<GetInt>("QuarnEngine.TextGenerator::get_lineCount", &TextGenerator_GetLineCount);
    RegisterBinding<FillList>("QuarnEngine.TextGenerator::GetLinesInternal", &TextGenerator_GetLinesInternal);
    RegisterBinding<GetArray>("QuarnEngine.TextGenerator::GetLinesArray", &TextGenerator_GetLinesArray);
    RegisterBinding<GetInt>("QuarnEngine.TextGenerator::get_fontSizeUsedForBestFit", &TextGenerator_GetFontSizeUsedForBestFit);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_TextMesh)
{
    RegisterBinding<GetString>("QuarnEngine.TextMesh::get_text", &TextMesh_GetText);
    RegisterBinding<SetString>("QuarnEngine.TextMesh::set_text", &TextMesh_SetText);
}
