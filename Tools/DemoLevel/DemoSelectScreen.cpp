#include "Tools/DemoLevel/DemoSelectScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Game/GuiMinimumWidth.h"
#include "Scripts/Game/SpriteShaderChoice.h"
#include "Scripts/Kits/Pelkari/LevelFlow/Examples/PelIconPointer.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelAnimTrigger.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelBackground.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconAnimTrigger.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLayoutInputControl.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelScene.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelIcon.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPageIndicator.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelPropertyAnims.h"
#include "Scripts/Kits/Pelkari/PelBitmapFont.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelText.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/SceneWriter/SceneWriter.h"

using Select = DemoSelectLayout;
using scripting::Ref;
namespace Pel = PelLevelManager;

namespace
{
bool DemoSelectFail(std::string& error, const std::string& what)
{
    error = "the level-selection screen cannot be made: " + what;
    return false;
}

// While the screen is written, the folder's script manager answers for the engine with the sprite
// GUI's libraries loaded, so that the components' fields are stored as the player reads them.
struct DemoSelectLibraryScope : DataFolderScriptScope
{
    explicit DemoSelectLibraryScope(DataFolderWriter& data)
        : DataFolderScriptScope(data, {"QuarnEngine.dll", Pel::kPelLibrary.assembly, Pel::kPelLevelFlowLibrary.assembly,
                                       FsmStoredNames::kGameScriptsLibrary.assembly})
    {
    }
};

template<class T>
T* DemoSelectInstance(Component* component)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(component);
    return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
}

template<class T>
Ref<T> DemoSelectWrap(Object* object)
{
    return Ref<T>(object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingWrapper(object)) : nullptr);
}

// ---- The digits font: 3 x 5 cells drawn kGlyphScale texels each, white on clear ----

constexpr int kGlyphScale = 4;
constexpr int kGlyphWidth = 3 * kGlyphScale;
constexpr int kGlyphHeight = 5 * kGlyphScale;
constexpr int kGlyphAdvance = kGlyphWidth + kGlyphScale;
constexpr int kFontTextureWidth = 128;
constexpr int kFontTextureHeight = 32;
// Rows top to bottom, three bits each (left bit first).
constexpr uint8_t kDigitRows[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                       {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

int DemoSelectGlyphX(int digit) { return 1 + digit * (kGlyphWidth + 1); }

// The font description in the common text form: one glyph per digit and a space.
std::string DemoSelectFontDescription()
{
    std::string text = "info face=\"Demo Digits\" size=" + std::to_string(kGlyphHeight) +
                       " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 spacing=1,1\n"
                       "common lineHeight=" +
                       std::to_string(kGlyphHeight) + " base=" + std::to_string(kGlyphHeight) + " scaleW=" + std::to_string(kFontTextureWidth) +
                       " scaleH=" + std::to_string(kFontTextureHeight) +
                       " pages=1 packed=0\n"
                       "page id=0 file=\"digits.png\"\n"
                       "chars count=11\n";
    for (int digit = 0; digit < 10; ++digit)
        text += "char id=" + std::to_string('0' + digit) + " x=" + std::to_string(DemoSelectGlyphX(digit)) + " y=1 width=" + std::to_string(kGlyphWidth) +
                " height=" + std::to_string(kGlyphHeight) + " xoffset=0 yoffset=0 xadvance=" + std::to_string(kGlyphAdvance) + " page=0 chnl=15\n";
    text += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=" + std::to_string(kGlyphAdvance) + " page=0 chnl=15\n";
    return text;
}

Texture2D* DemoSelectFontTexture()
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    if (!texture->ResetSizeAndFormat(kFontTextureWidth, kFontTextureHeight, kTexFormatRGBA32, 0, 1, 0))
    {
        DestroyObjectNow(texture);
        return nullptr;
    }
    // Texel rows run bottom to top; the description counts y from the top.
    std::vector<ColorRGBA32> texels(static_cast<size_t>(kFontTextureWidth) * kFontTextureHeight, ColorRGBA32{255, 255, 255, 0});
    for (int digit = 0; digit < 10; ++digit)
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if ((kDigitRows[digit][row] >> (2 - column)) & 1)
                    for (int dy = 0; dy < kGlyphScale; ++dy)
                        for (int dx = 0; dx < kGlyphScale; ++dx)
                        {
                            const int x = DemoSelectGlyphX(digit) + column * kGlyphScale + dx;
                            const int yFromTop = 1 + row * kGlyphScale + dy;
                            texels[static_cast<size_t>(kFontTextureHeight - 1 - yFromTop) * kFontTextureWidth + x] = ColorRGBA32{255, 255, 255, 255};
                        }
    texture->SetPixels32(0, texels.data(), kFontTextureWidth * kFontTextureHeight);
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->SetName(Select::kFontName);
    return texture;
}

Shader* DemoSelectFindShader(const char* name)
{
    std::vector<Object*> shaders;
    FindObjectsOfClass(ClassIDs::Shader, &shaders, true);
    for (Object* shader : shaders)
        if (std::strcmp(shader->GetName(), name) == 0)
            return dynamic_cast<Shader*>(shader);
    return nullptr;
}

// ---- The configuration ----

bool DemoSelectAddConfiguration(DataFolderWriter& data, std::string& error)
{
    const scripting::ScriptLibrary& flow = Pel::kPelLevelFlowLibrary;
    ScriptBehaviour* asset = data.AddScriptableObject(flow.assembly, flow.nameSpace, "PelLevelConfiguration");
    auto* configuration = asset != nullptr ? dynamic_cast<Pel::PelLevelConfiguration*>(asset->GetInstance()) : nullptr;
    if (configuration == nullptr)
        return DemoSelectFail(error, "the level configuration cannot be made: " + data.GetError());
    asset->SetName(Select::kConfigurationName);
    configuration->active = true;
    configuration->priority = 0;
    int order = 0;
    const auto add = [&](const std::string& name, const std::string& scene, Pel::PelLevelType type, bool locked) {
        Ref<Pel::PelConfigurationLevel> level = configuration->AddLevel(name, type, 0);
        level->sceneName = scene;
        level->order = order;
        level->lockedByDefault = locked;
        order += 10;
    };
    add(Select::kMenuLevelName, Select::kSceneName, Pel::PelLevelType::Other, false);
    // Every offered level is one a player can finish and leave: each plays the demo level, behind the
    // loading scene; the data's other scenes are for the tests and are not offered.
    const Ref<Pel::PelLevelExtension> extension = scripting::MakeRef<Pel::PelLevelExtension>(Select::kExtensionName);
    extension->id = Select::kExtensionId;
    const Ref<Pel::PelLevelScene> loading = scripting::MakeRef<Pel::PelLevelScene>();
    loading->sceneName = Select::kLoadingSceneName;
    extension->scenesBefore->Add(loading);
    configuration->extensions->Add(extension);
    for (int i = 1; i <= Select::kPlayableLevels; ++i)
    {
        const std::string name = Select::kLevelPrefix + std::to_string(i);
        add(name, Select::kDemoLevelScene, Pel::PelLevelType::Level, i > 1);
        configuration->FindLevelByName(name)->extensionId = extension->id;
    }
    if (!data.AddResource(Select::kConfigurationResource, asset))
        return DemoSelectFail(error, data.GetError());
    return true;
}

// ---- The screen ----

// The screen's pictures and its font's material are stored in the screen's own scene file and read
// again with it whenever it is loaded (only the script fields of its sprites name them).
bool DemoSelectKeep(SceneWriter& scene, Object* object, std::string& error)
{
    if (object == nullptr)
    {
        error = "the level-selection screen cannot be made: an asset cannot be made";
        return false;
    }
    scene.AddObject(object);
    return true;
}

Texture2D* DemoSelectTexture(const char* name, ColorRGBA32 color)
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    if (!texture->ResetSizeAndFormat(4, 4, kTexFormatRGBA32, 0, 1, 0))
    {
        DestroyObjectNow(texture);
        return nullptr;
    }
    const std::vector<ColorRGBA32> texels(16, color);
    texture->SetPixels32(0, texels.data(), 16);
    texture->GetSettings().m_FilterMode = 0;
    texture->GetSettings().m_WrapMode = 1;
    texture->SetName(name);
    return texture;
}

// A texture of the size whose texels the function gives (x from the left, y from the bottom), filtered
// and wrapped as asked; null when it cannot be made.
template<class Texel>
Texture2D* DemoSelectPicture(const char* name, int width, int height, bool smooth, bool repeat, Texel texel)
{
    Texture2D* texture = DemoSelectTexture(name, ColorRGBA32{0, 0, 0, 0});
    if (texture == nullptr)
        return nullptr;
    if (!texture->ResetSizeAndFormat(width, height, kTexFormatRGBA32, 0, 1, 0))
    {
        DestroyObjectNow(texture);
        return nullptr;
    }
    std::vector<ColorRGBA32> texels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texels[static_cast<size_t>(y) * width + x] = texel(x, y);
    texture->SetPixels32(0, texels.data(), width * height);
    texture->GetSettings().m_FilterMode = smooth ? 1 : 0;
    texture->GetSettings().m_WrapMode = repeat ? 0 : 1;
    return texture;
}

// The colour with its alpha scaled by the coverage (0..1).
ColorRGBA32 DemoSelectCovered(ColorRGBA32 color, float coverage)
{
    const float a = std::clamp(coverage, 0.0f, 1.0f) * static_cast<float>(color.a);
    return ColorRGBA32{color.r, color.g, color.b, static_cast<uint8_t>(std::lround(a))};
}

// Two-tone vertical stripes repeating every period texels, kDemoSelectStripeRows rows high: the picture
// repeats across its layer, so that the stripes run over the whole band.
constexpr int kDemoSelectStripeRows = 2;
Texture2D* DemoSelectStripes(const char* name, const ColorRGBA32 (&colors)[2], int period)
{
    return DemoSelectPicture(name, period, kDemoSelectStripeRows, false, true, [&](int x, int) { return colors[x < period / 2 ? 0 : 1]; });
}

// Coverage of the point by a segment from a to b, half the stroke thick, smoothed over one texel.
float DemoSelectStroke(float x, float y, const float (&a)[2], const float (&b)[2], float stroke)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float distance = std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
    return stroke * 0.5f - distance + 0.5f;
}

// A chevron pointing right (or left, mirrored), on a clear picture of the arrow's size.
Texture2D* DemoSelectChevron(const char* name, bool pointsLeft)
{
    const float w = static_cast<float>(Select::kArrowSize[0]), h = static_cast<float>(Select::kArrowSize[1]);
    // The stroke's middle line, well inside the picture so that the arrow stands clear of the screen's edge.
    const float back = w * 0.3f, tip = w * 0.65f;
    const float top[2] = {back, h * 0.8f}, point[2] = {tip, h * 0.5f}, bottom[2] = {back, h * 0.2f};
    return DemoSelectPicture(name, Select::kArrowSize[0], Select::kArrowSize[1], true, false, [&](int x, int y) {
        const float px = (pointsLeft ? w - 1 - x : x) + 0.5f, py = y + 0.5f;
        const float coverage = std::max(DemoSelectStroke(px, py, top, point, Select::kArrowStroke),
                                        DemoSelectStroke(px, py, point, bottom, Select::kArrowStroke));
        return DemoSelectCovered(Select::kArrowColor, coverage);
    });
}

// A round dot filling a clear square picture of the dot's size.
Texture2D* DemoSelectDot(const char* name, ColorRGBA32 color)
{
    const float centre = Select::kDotSize * 0.5f;
    return DemoSelectPicture(name, Select::kDotSize, Select::kDotSize, true, false, [&](int x, int y) {
        return DemoSelectCovered(color, centre - 0.5f - std::hypot(x + 0.5f - centre, y + 0.5f - centre) + 0.5f);
    });
}

struct DemoSelectParts
{
    DataFolderWriter& data;
    SceneWriter& scene;
    Ref<Pel::PelPanel> panel;
    std::string& error;

    // A flat texture of the colour, kept in the screen's scene file; null with the reason in error.
    Ref<QuarnEngine::Texture2D> Flat(const char* name, ColorRGBA32 color) { return Keep(DemoSelectTexture(name, color)); }
    // The texture kept in the screen's scene file; null with the reason in error.
    Ref<QuarnEngine::Texture2D> Keep(Texture2D* texture)
    {
        return DemoSelectKeep(scene, texture, error) ? DemoSelectWrap<QuarnEngine::Texture2D>(texture) : nullptr;
    }
};

// A sprite of the class on a new object under the parent at the GUI position, its panel the screen's
// panel; null when it cannot be added.
template<class T>
T* DemoSelectSprite(DemoSelectParts& parts, GameObject& object, const Ref<QuarnEngine::Texture2D>& texture, float width, float height)
{
    const scripting::ScriptLibrary& library = std::is_same_v<T, Pel::PelLevelIcon> ? Pel::kPelLevelFlowLibrary : Pel::kPelLibrary;
    const char* className = std::is_same_v<T, Pel::PelLevelIcon> ? "PelLevelIcon" : std::is_same_v<T, Pel::PelText> ? "PelText" : "PelSprite";
    T* sprite = DemoSelectInstance<T>(parts.scene.AddScript(object, library.assembly, library.nameSpace, className));
    if (sprite == nullptr)
        return nullptr;
    sprite->panel = parts.panel;
    sprite->texture = texture;
    sprite->set_size(QuarnEngine::Vector2(width, height));
    return sprite;
}

GameObject& DemoSelectObject(SceneWriter& scene, const char* name, GameObject* parent, float x, float y)
{
    GameObject& object = scene.AddGameObject(name, parent);
    SceneWriter::TransformOf(object).SetLocalPosition(Vector3f(x, y, 0.0f));
    return object;
}

QuarnEngine::Color DemoSelectColor(ColorRGBA32 color)
{
    return QuarnEngine::Color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// The icon's focus decoration: a tint and a scale animation for each of the two focus events of its
// sprite, played by the icon's animation trigger.
bool DemoSelectAddFocus(SceneWriter& scene, GameObject& iconObject, Pel::PelIconAnimTrigger& trigger, std::string& error)
{
    const scripting::ScriptLibrary& flow = Pel::kPelLevelFlowLibrary;
    const QuarnEngine::Color focused = DemoSelectColor(Select::kFocusColor);
    const QuarnEngine::Vector3 grown(Select::kFocusScale, Select::kFocusScale, 1.0f);
    for (const bool gaining : {true, false})
    {
        const char* name = gaining ? Select::kFocusName : Select::kUnfocusName;
        auto* tint = DemoSelectInstance<Pel::PelAnimTint>(scene.AddScript(iconObject, flow.assembly, flow.nameSpace, "PelAnimTint"));
        auto* scale = DemoSelectInstance<Pel::PelAnimScale>(scene.AddScript(iconObject, flow.assembly, flow.nameSpace, "PelAnimScale"));
        if (tint == nullptr || scale == nullptr)
            return DemoSelectFail(error, "the icons' focus animations cannot be made: " + scene.GetError());
        tint->animationName = name;
        tint->duration = Select::kFocusSeconds;
        tint->fromType = Pel::PelAnimTintValue::Current;
        tint->toType = gaining ? Pel::PelAnimTintValue::Value : Pel::PelAnimTintValue::Origin;
        tint->toValue = focused;
        scale->animationName = name;
        scale->duration = Select::kFocusSeconds;
        scale->fromType = Pel::PelAnimScaleValue::Current;
        scale->toType = gaining ? Pel::PelAnimScaleValue::OriginMultiplied : Pel::PelAnimScaleValue::Origin;
        scale->toValue = grown;
        // A run that starts stops the other one of its kind, so a quick change of focus eases from where it is.
        (gaining ? trigger.onFocus : trigger.onFocusLost)->playAnimations->Add(scripting::MakeRef<Pel::PelAnimRef>(name, true));
    }
    return true;
}

// What both screens stand on: the camera, two world units tall, and the root with its panel.
struct DemoSelectStage
{
    GameObject* rootObject = nullptr;
    GameObject* panelObject = nullptr;
    Pel::PelPanel* panel = nullptr;
};

bool DemoSelectAddStage(SceneWriter& scene, DemoSelectStage& stage, std::string& error)
{
    const scripting::ScriptLibrary& gui = Pel::kPelLibrary;
    GameObject& cameraObject = scene.AddGameObject(Select::kCameraName);
    SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, Select::kCameraZ));
    auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
    if (camera == nullptr)
        return DemoSelectFail(error, scene.GetError());
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.1f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    const ColorRGBA32 back = Select::kBackgroundColor;
    camera->SetBackgroundColor(ColorRGBAf(back.r / 255.0f, back.g / 255.0f, back.b / 255.0f, 1.0f));
    GameObject& rootObject = scene.AddGameObject(Select::kRootName);
    GameObject& panelObject = scene.AddGameObject(Select::kPanelName, &rootObject);
    if (scene.AddScript(rootObject, gui.assembly, gui.nameSpace, "PelGuiRoot") == nullptr)
        return DemoSelectFail(error, scene.GetError());
    auto* panel = DemoSelectInstance<Pel::PelPanel>(scene.AddScript(panelObject, gui.assembly, gui.nameSpace, "PelPanel"));
    // The components a panel requires, which adding it at run time would bring along.
    if (panel == nullptr || scene.AddScript(panelObject, gui.assembly, gui.nameSpace, "PelMaterialCache") == nullptr ||
        scene.AddScript(panelObject, gui.assembly, gui.nameSpace, "PelMeshBatcher") == nullptr)
        return DemoSelectFail(error, "the panel cannot be added: " + scene.GetError());
    // The GUI keeps its width on narrow screens, on the selection screen and the loading screen alike:
    // its script fits the root to the screen when it wakes, before the grid lays its pages out a
    // screen's width apart.
    const scripting::ScriptLibrary& game = FsmStoredNames::kGameScriptsLibrary;
    auto* fit =
        DemoSelectInstance<Quarn::Game::GuiMinimumWidth>(scene.AddScript(rootObject, game.assembly, game.nameSpace, "GuiMinimumWidth"));
    if (fit == nullptr)
        return DemoSelectFail(error, "the GUI's width fit cannot be added: " + scene.GetError());
    fit->height = static_cast<int32_t>(Select::kGuiHeight);
    fit->minimumWidth = static_cast<int32_t>(Select::kGuiMinimumWidth);
    stage = DemoSelectStage{&rootObject, &panelObject, panel};
    return true;
}
} // namespace

bool AddDemoSelectScreen(DataFolderWriter& data, const std::string& scenePath, std::string& error)
{
    DemoSelectLibraryScope scripts(data);
    if (!scripts.IsReady())
        return DemoSelectFail(error, "the data folder has no script manager");
    Shader* textured = DemoSelectFindShader(Pel::PelSprite::kTexturedShader);
    if (textured == nullptr || DemoSelectFindShader(Select::kBackgroundShader) == nullptr)
        return DemoSelectFail(error, "the built-in resources were not added first");
    if (!DemoSelectAddConfiguration(data, error))
        return false;
    // The player starts here, where no canvas is drawn: the shaders the first scene's shared assets
    // keep (the UI's among them) must stay loaded for the levels that look them up by name later.
    if (auto* mapper = dynamic_cast<ScriptMapper*>(data.GetManager(kScriptMapperSlot)))
        mapper->SetPreloadShaders(true);
    SceneWriter& scene = data.AddScene(scenePath);
    const scripting::ScriptLibrary& gui = Pel::kPelLibrary;
    const scripting::ScriptLibrary& flow = Pel::kPelLevelFlowLibrary;
    const scripting::ScriptLibrary& game = FsmStoredNames::kGameScriptsLibrary;

    // The camera, two world units tall, and the root with its panel.
    DemoSelectStage stage;
    if (!DemoSelectAddStage(scene, stage, error))
        return false;
    GameObject& rootObject = *stage.rootObject;
    GameObject& panelObject = *stage.panelObject;
    Pel::PelPanel* panel = stage.panel;
    DemoSelectParts parts{data, scene, Ref<Pel::PelPanel>(panel), error};
    // The digits font.
    Texture2D* fontTexture = DemoSelectFontTexture();
    if (!DemoSelectKeep(scene, fontTexture, error))
        return false;
    Material* fontMaterial = Material::NewForShader(textured, 0);
    if (!DemoSelectKeep(scene, fontMaterial, error))
        return false;
    fontMaterial->SetName(Select::kFontName);
    fontMaterial->SetTexture(PropertyIDForName("_MainTex"), fontTexture);
    GameObject& fontObject = scene.AddGameObject(Select::kFontName, &rootObject);
    auto* font = DemoSelectInstance<Pel::PelBitmapFont>(scene.AddScript(fontObject, gui.assembly, gui.nameSpace, "PelBitmapFont"));
    if (font == nullptr)
        return DemoSelectFail(error, "the font cannot be added: " + scene.GetError());
    font->description = DemoSelectFontDescription();
    font->texture = DemoSelectWrap<QuarnEngine::Texture2D>(fontTexture);
    font->material = DemoSelectWrap<QuarnEngine::Material>(fontMaterial);

    // The icon template: the icon with its collider, its number, its lock and its completion mark.
    GameObject& templateObject = DemoSelectObject(scene, Select::kTemplateName, &panelObject, Select::kTemplateAt[0], Select::kTemplateAt[1]);
    if (scene.AddComponent(templateObject, "BoxCollider") == nullptr)
        return DemoSelectFail(error, scene.GetError());
    auto* icon = DemoSelectSprite<Pel::PelLevelIcon>(parts, templateObject, parts.Flat("Level Icon", ColorRGBA32{255, 255, 255, 255}),
                                                     Select::kIconSize, Select::kIconSize);
    GameObject& numberObject = DemoSelectObject(scene, Select::kNumberName, &templateObject, 0.0f, Select::kNumberY);
    auto* number = DemoSelectSprite<Pel::PelText>(parts, numberObject, nullptr, 0.0f, 0.0f);
    GameObject& lockObject = DemoSelectObject(scene, Select::kLockName, &templateObject, 0.0f, Select::kLockY);
    auto* lock = DemoSelectSprite<Pel::PelSprite>(parts, lockObject, parts.Flat("Level Lock", Select::kLockColor), Select::kLockSize[0],
                                                  Select::kLockSize[1]);
    GameObject& doneObject = DemoSelectObject(scene, Select::kDoneName, &templateObject, Select::kDoneAt[0], Select::kDoneAt[1]);
    auto* done = DemoSelectSprite<Pel::PelSprite>(parts, doneObject, parts.Flat("Level Done", Select::kDoneColor), Select::kDoneSize,
                                                  Select::kDoneSize);
    if (icon == nullptr || number == nullptr || lock == nullptr || done == nullptr)
        return DemoSelectFail(error, "the icon template cannot be made: " + scene.GetError());
    number->font = Ref<Pel::PelBitmapFont>(font);
    number->align = Pel::PelTextAlign::Center;
    number->textSize = Select::kNumberSize;
    number->text = "0";
    number->depth = 2;
    lock->depth = 1;
    done->depth = 1;
    icon->tint = DemoSelectColor(Select::kIconColor);
    icon->levelNumber = Ref<Pel::PelText>(number);
    icon->showWhenLocked->Add(DemoSelectWrap<QuarnEngine::GameObject>(&lockObject));
    icon->showWhenCompleted->Add(DemoSelectWrap<QuarnEngine::GameObject>(&doneObject));
    // Each icon appears growing a little, later the further it is in the order.
    auto* appear = DemoSelectInstance<Pel::PelAnimScale>(scene.AddScript(templateObject, flow.assembly, flow.nameSpace, "PelAnimScale"));
    auto* appearTrigger = DemoSelectInstance<Pel::PelIconAnimTrigger>(scene.AddScript(templateObject, flow.assembly, flow.nameSpace, "PelIconAnimTrigger"));
    if (appear == nullptr || appearTrigger == nullptr)
        return DemoSelectFail(error, "the icons' appearing animation cannot be made: " + scene.GetError());
    appear->animationName = Select::kAppearName;
    appear->duration = Select::kAppearSeconds;
    appear->fromType = Pel::PelAnimScaleValue::Value;
    appear->fromValue = QuarnEngine::Vector3(Select::kAppearFrom, Select::kAppearFrom, 1.0f);
    appear->toType = Pel::PelAnimScaleValue::Origin;
    const Ref<Pel::PelIconAnimModifier> stagger = scripting::MakeRef<Pel::PelIconAnimModifier>();
    stagger->animationName = Select::kAppearName;
    stagger->factor = Select::kAppearStagger;
    appearTrigger->delayModifiers->Add(stagger);
    appearTrigger->onLocked->playAnimations->Add(scripting::MakeRef<Pel::PelAnimRef>(Select::kAppearName, true));
    appearTrigger->onUnlocked->playAnimations->Add(scripting::MakeRef<Pel::PelAnimRef>(Select::kAppearName, true));
    // The focused icon lights up and grows a little; losing the focus takes both back.
    if (!DemoSelectAddFocus(scene, templateObject, *appearTrigger, error))
        return false;

    // The arrows' templates, out of sight and not drawn (the grid shows the arrows it makes from them).
    // They stay active: the references of a script component on an object stored inactive are not
    // read back when the screen is loaded again after its assets were unloaded.
    GameObject& nextObject = DemoSelectObject(scene, Select::kNextArrowTemplateName, &panelObject, Select::kTemplateAt[0], Select::kTemplateAt[1]);
    GameObject& previousObject =
        DemoSelectObject(scene, Select::kPreviousArrowTemplateName, &panelObject, Select::kTemplateAt[0], Select::kTemplateAt[1]);
    if (scene.AddComponent(nextObject, "BoxCollider") == nullptr || scene.AddComponent(previousObject, "BoxCollider") == nullptr)
        return DemoSelectFail(error, scene.GetError());
    const float arrowWidth = static_cast<float>(Select::kArrowSize[0]), arrowHeight = static_cast<float>(Select::kArrowSize[1]);
    auto* next = DemoSelectSprite<Pel::PelSprite>(parts, nextObject, parts.Keep(DemoSelectChevron("Next Page Arrow", false)), arrowWidth,
                                                  arrowHeight);
    auto* previous = DemoSelectSprite<Pel::PelSprite>(parts, previousObject, parts.Keep(DemoSelectChevron("Previous Page Arrow", true)),
                                                      arrowWidth, arrowHeight);
    if (next == nullptr || previous == nullptr)
        return DemoSelectFail(error, "the arrows cannot be made: " + scene.GetError());
    next->visible = false;
    previous->visible = false;

    // The grid over the active configuration, with the page carrier it fills made here so that the
    // indicator can name it.
    GameObject& layoutObject = scene.AddGameObject(Pel::PelLevelFlowTexts::kLayoutMarkerObject, &panelObject);
    auto* grid = DemoSelectInstance<Pel::PelPagedGridLayout>(scene.AddScript(layoutObject, flow.assembly, flow.nameSpace, "PelPagedGridLayout"));
    GameObject& carrierObject = scene.AddGameObject(Pel::PelPagedGridLayout::kDraggableName, &layoutObject);
    auto* carrier = DemoSelectInstance<Pel::PelPagedLayout>(scene.AddScript(carrierObject, gui.assembly, gui.nameSpace, "PelPagedLayout"));
    if (grid == nullptr || carrier == nullptr)
        return DemoSelectFail(error, "the grid cannot be made: " + scene.GetError());
    carrier->swipeSpeedFactor = Select::kSwipeSpeedFactor;
    carrier->onePagePerSwipe = true;
    grid->iconTemplate = Ref<Pel::PelLevelIcon>(icon);
    grid->pixelWidth = static_cast<int32_t>(Select::kColumnSpacing * static_cast<float>(grid->columns + 1));
    grid->useActiveConfiguration = true;
    grid->twoStepActivation = Pel::PelIconTwoStepActivation::Always;
    grid->nextArrowTemplate = Ref<Pel::PelSprite>(next);
    grid->previousArrowTemplate = Ref<Pel::PelSprite>(previous);

    GameObject& indicatorObject = DemoSelectObject(scene, Select::kIndicatorName, &panelObject, 0.0f, Select::kIndicatorY);
    auto* indicator = DemoSelectInstance<Pel::PelPageIndicator>(scene.AddScript(indicatorObject, flow.assembly, flow.nameSpace, "PelPageIndicator"));
    if (indicator == nullptr)
        return DemoSelectFail(error, "the page indicator cannot be made: " + scene.GetError());
    indicator->draggable = Ref<Pel::PelPagedLayout>(carrier);
    indicator->dotTexture = parts.Keep(DemoSelectDot("Page Dot", Select::kDotColor));
    indicator->currentDotTexture = parts.Keep(DemoSelectDot("Current Page Dot", Select::kCurrentDotColor));
    indicator->spacing = QuarnEngine::Vector2(Select::kDotSpacing, 0.0f);

    // The keys.
    GameObject& keysObject = scene.AddGameObject(Select::kKeysName);
    auto* keys = DemoSelectInstance<Pel::PelLayoutInputControl>(scene.AddScript(keysObject, flow.assembly, flow.nameSpace, "PelLayoutInputControl"));
    if (keys == nullptr)
        return DemoSelectFail(error, "the keys cannot be added: " + scene.GetError());
    // Each press is one step: a held arrow does not walk on through the icons.
    keys->repeatWhileHeld = false;

    // The background's two layers, following the grid's carrier.
    GameObject& backgroundObject = scene.AddGameObject(Select::kBackgroundName, &panelObject);
    auto* background = DemoSelectInstance<Pel::PelBackground>(scene.AddScript(backgroundObject, flow.assembly, flow.nameSpace, "PelBackground"));
    if (background == nullptr)
        return DemoSelectFail(error, "the background cannot be made: " + scene.GetError());
    background->positionSource = Ref<QuarnEngine::Component>(carrier);
    background->ignoreVerticalMovement = true;
    // Each layer is a band of the screen's width (its picture repeated across it) and of its height in
    // units (the picture's two rows stretched to it), its bottom that far above the screen's.
    const struct
    {
        const char* name;
        const ColorRGBA32 (&colors)[2];
        int period;
        float followSpeed;
        float height;
        float bottom;
    } layers[] = {{Select::kFarLayerName, Select::kFarStripeColors, Select::kFarStripePeriod, Select::kFarFollowSpeed, Select::kFarBandHeight,
                   Select::kNearBandHeight},
                  {Select::kNearLayerName, Select::kNearStripeColors, Select::kNearStripePeriod, Select::kNearFollowSpeed, Select::kNearBandHeight,
                   0.0f}};
    for (const auto& entry : layers)
    {
        Texture2D* stripes = DemoSelectStripes(entry.name, entry.colors, entry.period);
        if (!DemoSelectKeep(scene, stripes, error))
            return false;
        GameObject& layerObject = scene.AddGameObject(entry.name, &backgroundObject);
        const float rows = static_cast<float>(kDemoSelectStripeRows);
        auto* sprite = DemoSelectSprite<Pel::PelSprite>(parts, layerObject, DemoSelectWrap<QuarnEngine::Texture2D>(stripes),
                                                        static_cast<float>(entry.period), entry.height);
        auto* layer = DemoSelectInstance<Pel::PelBackgroundLayer>(scene.AddScript(layerObject, flow.assembly, flow.nameSpace, "PelBackgroundLayer"));
        if (sprite == nullptr || layer == nullptr)
            return DemoSelectFail(error, "a background layer cannot be made: " + scene.GetError());
        layer->texture = sprite->texture;
        layer->scaleMode = Pel::PelLayerScaleMode::Manual;
        layer->align = Pel::PelLayerAlign::Bottom;
        layer->offset = QuarnEngine::Vector2(0.0f, entry.bottom);
        layer->scale = QuarnEngine::Vector2(1.0f, entry.height / rows);
        layer->repeatX = true;
        layer->repeatY = false;
        layer->followSpeed = entry.followSpeed;
        // The bands are opaque and fill the screen: drawn without blending, they cost a software
        // rasteriser far less.
        auto* choice = DemoSelectInstance<Quarn::Game::SpriteShaderChoice>(
            scene.AddScript(layerObject, game.assembly, game.nameSpace, "SpriteShaderChoice"));
        if (choice == nullptr)
            return DemoSelectFail(error, "a background layer's shader cannot be chosen: " + scene.GetError());
        choice->shaderName = Select::kBackgroundShader;
    }

    // The pointer beside the frontier icon, drawn over the icons: the icon pointer follows the icon's
    // centre, and its square stands beside it in GUI units, which keep their share of the icons on a
    // GUI of any height (world units do not).
    GameObject& pointerObject = DemoSelectObject(scene, Select::kPointerName, &panelObject, Select::kTemplateAt[0], Select::kTemplateAt[1]);
    GameObject& squareObject = DemoSelectObject(scene, Select::kPointerSquareName, &pointerObject, Select::kPointerAt, 0.0f);
    auto* pointerSprite = DemoSelectSprite<Pel::PelSprite>(parts, squareObject, parts.Flat("Frontier Pointer", Select::kPointerColor), Select::kPointerSize,
                                                           Select::kPointerSize);
    auto* pointer = DemoSelectInstance<Pel::PelIconPointer>(scene.AddScript(pointerObject, flow.assembly, flow.nameSpace, "PelIconPointer"));
    if (pointerSprite == nullptr || pointer == nullptr)
        return DemoSelectFail(error, "the frontier pointer cannot be made: " + scene.GetError());
    pointer->offset = QuarnEngine::Vector3(0.0f, 0.0f, 0.0f);
    pointer->amplitude = Select::kPointerSwing;
    pointerSprite->depth = 5;
    return true;
}

bool AddDemoLoadingScene(DataFolderWriter& data, const std::string& scenePath, std::string& error)
{
    DemoSelectLibraryScope scripts(data);
    if (!scripts.IsReady())
        return DemoSelectFail(error, "the data folder has no script manager");
    SceneWriter& scene = data.AddScene(scenePath);
    const scripting::ScriptLibrary& flow = Pel::kPelLevelFlowLibrary;

    // The camera and the GUI as on the selection screen.
    DemoSelectStage stage;
    if (!DemoSelectAddStage(scene, stage, error))
        return false;
    GameObject& panelObject = *stage.panelObject;
    Pel::PelPanel* panel = stage.panel;
    // The bar's pictures are kept in this scene's own file, like the selection screen's, and read with
    // it each time the demo level starts.
    DemoSelectParts parts{data, scene, Ref<Pel::PelPanel>(panel), error};

    GameObject& barBackObject = DemoSelectObject(scene, Select::kBarBackName, &panelObject, 0.0f, 0.0f);
    auto* barBack = DemoSelectSprite<Pel::PelSprite>(parts, barBackObject, parts.Flat("Loading Bar Back", Select::kBarBackColor), Select::kBarSize[0],
                                                     Select::kBarSize[1]);
    GameObject& barObject = DemoSelectObject(scene, Select::kBarName, &panelObject, 0.0f, 0.0f);
    auto* bar = DemoSelectSprite<Pel::PelSprite>(parts, barObject, parts.Flat("Loading Bar", Select::kBarColor), Select::kBarSize[0], Select::kBarSize[1]);
    if (barBack == nullptr || bar == nullptr || scene.AddScript(barObject, flow.assembly, flow.nameSpace, "PelSceneLoaderBar") == nullptr)
        return DemoSelectFail(error, "the loading bar cannot be made: " + scene.GetError());
    bar->depth = 1;
    bar->fillType = Pel::PelFillType::LeftToRight;
    bar->fillValue = 0.0f;

    GameObject& loaderObject = scene.AddGameObject(Select::kLoaderName);
    auto* loader = DemoSelectInstance<Pel::PelSceneLoader>(scene.AddScript(loaderObject, flow.assembly, flow.nameSpace, "PelSceneLoader"));
    if (loader == nullptr)
        return DemoSelectFail(error, "the scene loader cannot be added: " + scene.GetError());
    loader->loadAsynchronously = true;
    return true;
}
