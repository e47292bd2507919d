#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/TextAnchor.h"
#include "Scripts/Engine/UIVertex.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
// Where the caret stands in front of a character, and the character's width.
struct UICharInfo
{
    Vector2 cursorPosition;
    float characterWidth = 0.0f;
};

// The first character and the height of one generated line.
struct UILineInfo
{
    int32_t startCharIndex = 0;
    int32_t height = 0;
};

// Everything a text generator lays a string out with. Copied whole wherever it is passed or stored.
struct TextGeneratorSettings
{
    scripting::Ref<Font> font;
    Color color;
    int32_t fontSize = 0;
    float lineSpacing = 0.0f;
    bool richText = false;
    float scaleFactor = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    bool updateBounds = false;
    int32_t verticalOverflow = 0;   // 0 bounded by the extents' height, 1 overflows
    int32_t horizontalOverflow = 0; // 0 wraps at the extents' width, 1 runs on
    Vector2 extents;
    Vector2 pivot;
    bool generateOutOfBounds = false;

    // The cache's test: colours as 8-bit colours, sizes and modes exactly, floats nearly, the font by
    // engine-object equality; generateOutOfBounds takes no part.
    bool Equals(const TextGeneratorSettings& other) const;
};

// Lays a string out in a box (through the native text generator) and hands back vertices, character
// positions and lines. The last generation is cached: a Populate with an equal string and settings
// costs nothing. Owns its native generator (handlePtr) until Dispose.
class TextGenerator : public ScriptingHandleObject
{
public:
    using VertexList = scripting::List<UIVertex>;
    using CharacterList = scripting::List<UICharInfo>;
    using LineList = scripting::List<UILineInfo>;

    TextGenerator();
    explicit TextGenerator(int32_t initialCapacity);
    ~TextGenerator() override;

    void Init();
    void Dispose();
    void Dispose_cpp();

    bool Populate(const std::string& text, TextGeneratorSettings settings);
    bool PopulateNow(const std::string& text, TextGeneratorSettings settings);
    float GetPreferredWidth(const std::string& text, TextGeneratorSettings settings);
    float GetPreferredHeight(const std::string& text, TextGeneratorSettings settings);
    void Invalidate() { hasGenerated = false; }

    static bool INTERNAL_CALL_Populate_Internal_cpp(const scripting::Ref<TextGenerator>& self, const std::string& text,
                                                    const scripting::Ref<Font>& font, Color& color, int32_t fontSize, float scaleFactor,
                                                    float lineSpacing, FontStyle style, bool richText, bool bestFit,
                                                    int32_t bestFitMinSize, int32_t bestFitMaxSize, int32_t verticalOverflow,
                                                    int32_t horizontalOverflow, bool updateBounds, TextAnchor anchor, float extentsX,
                                                    float extentsY, float pivotX, float pivotY, bool generateOutOfBounds);

    void INTERNAL_get_rectExtents(Rect& value);
    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_fontSizeUsedForBestFit();
    int32_t get_visibleCharacterCount();

    void GetVerticesInternal(scripting::Value list);
    void GetCharactersInternal(scripting::Value list);
    void GetLinesInternal(scripting::Value list);
    void GetVertices(const scripting::Ref<VertexList>& vertices);
    void GetCharacters(const scripting::Ref<CharacterList>& characters);
    void GetLines(const scripting::Ref<LineList>& lines);
    scripting::Ref<scripting::Array<UIVertex>> GetVerticesArray();
    scripting::Ref<scripting::Array<UICharInfo>> GetCharactersArray();
    scripting::Ref<scripting::Array<UILineInfo>> GetLinesArray();
    // The generator's own lists, refilled once after each generation when first read.
    scripting::Ref<VertexList> get_vertices();
    scripting::Ref<CharacterList> get_characters();
    scripting::Ref<LineList> get_lines();

    // Corrects what a font that is not dynamic cannot do (size, style, best fit), with warnings.
    static TextGeneratorSettings ValidateSettings(const TextGeneratorSettings& settings);

    std::string lastString;
    TextGeneratorSettings lastSettings;
    bool hasGenerated = false;
    bool lastValid = false;
    scripting::Ref<VertexList> vertices;
    scripting::Ref<CharacterList> characters;
    scripting::Ref<LineList> lines;
    bool verticesFetched = false;
    bool charactersFetched = false;
    bool linesFetched = false;
};
} // namespace QuarnEngine
