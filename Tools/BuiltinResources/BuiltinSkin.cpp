#include "Tools/BuiltinResources/BuiltinResources.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Player/DefaultResourceTable.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// The skin's pictures: flat panels with a one-pixel rim, drawn stretched through their borders, so
// a few texels each are enough. Colours are straight alpha.
struct SkinPanel
{
    int width, height;
    ColorRGBA32 fill, rim;
    // The panel covers [left, right) x [bottom, top) of the texture; outside it is clear.
    int left = 0, right = -1, bottom = 0, top = -1;
    // A mark (the toggle's tick) covering the inner square of this many texels, 0 for none.
    int mark = 0;
    ColorRGBA32 markColor{0, 0, 0, 0};
};

ColorRGBA32 Grey(int value, int alpha = 255)
{
    return ColorRGBA32(uint8_t(value), uint8_t(value), uint8_t(value), uint8_t(alpha));
}

std::vector<ColorRGBA32> SkinPanelTexels(const SkinPanel& panel)
{
    const int right = panel.right < 0 ? panel.width : panel.right;
    const int top = panel.top < 0 ? panel.height : panel.top;
    std::vector<ColorRGBA32> texels(size_t(panel.width) * size_t(panel.height), ColorRGBA32(0, 0, 0, 0));
    const int markLeft = panel.left + (right - panel.left - panel.mark) / 2;
    const int markBottom = panel.bottom + (top - panel.bottom - panel.mark) / 2;
    for (int y = panel.bottom; y < top; ++y)
        for (int x = panel.left; x < right; ++x)
        {
            const bool rim = x == panel.left || x == right - 1 || y == panel.bottom || y == top - 1;
            const bool mark = panel.mark > 0 && x >= markLeft && x < markLeft + panel.mark && y >= markBottom && y < markBottom + panel.mark;
            texels[size_t(y) * size_t(panel.width) + size_t(x)] = mark ? panel.markColor : rim ? panel.rim : panel.fill;
        }
    return texels;
}

// The picture of each skin texture, by its name in the built-in table.
std::map<std::string, SkinPanel> SkinPanels()
{
    const ColorRGBA32 blue(64, 92, 150, 255), blueHover(80, 112, 176, 255), tick(230, 230, 230, 255);
    SkinPanel toggle{16, 16, Grey(40), Grey(110), 0, 14, 1, 15};
    SkinPanel toggleHover = toggle, toggleActive = toggle;
    toggleHover.rim = Grey(150);
    toggleActive.fill = Grey(24);
    SkinPanel toggleOn = toggle, toggleOnHover = toggleHover, toggleOnActive = toggleActive;
    for (SkinPanel* on : {&toggleOn, &toggleOnHover, &toggleOnActive})
    {
        on->mark = 6;
        on->markColor = tick;
    }
    return {
        {"GameSkin/box.png", {12, 12, Grey(38, 204), Grey(90, 230)}},
        {"GameSkin/button.png", {12, 12, Grey(84), Grey(140)}},
        {"GameSkin/button hover.png", {12, 12, Grey(106), Grey(170)}},
        {"GameSkin/button active.png", {12, 12, Grey(52), Grey(120)}},
        {"GameSkin/button on.png", {12, 12, blue, Grey(150)}},
        {"GameSkin/button on hover.png", {12, 12, blueHover, Grey(180)}},
        {"GameSkin/toggle.png", toggle},
        {"GameSkin/toggle hover.png", toggleHover},
        {"GameSkin/toggle active.png", toggleActive},
        {"GameSkin/toggle on.png", toggleOn},
        {"GameSkin/toggle on hover.png", toggleOnHover},
        {"GameSkin/toggle on active.png", toggleOnActive},
        {"GameSkin/horizontalslider.png", {12, 12, Grey(30), Grey(90), 0, -1, 4, 8}},
        {"GameSkin/verticalslider.png", {12, 12, Grey(30), Grey(90), 4, 8}},
        {"GameSkin/slider thumb.png", {10, 12, Grey(170), Grey(90)}},
        {"GameSkin/slidert humb hover.png", {10, 12, Grey(200), Grey(110)}},
        {"GameSkin/slider thumb active.png", {10, 12, Grey(140), Grey(70)}},
        {"GameSkin/horizontal scrollbar.png", {24, 15, Grey(30, 220), Grey(70, 230)}},
        {"GameSkin/horizontal scrollbar thumb.png", {16, 13, Grey(120), Grey(80)}},
        {"GameSkin/vertical scrollbar.png", {15, 24, Grey(30, 220), Grey(70, 230)}},
        {"GameSkin/vertical scrollbar thumb.png", {13, 16, Grey(120), Grey(80)}},
        {"GameSkin/window.png", {24, 24, Grey(44, 235), Grey(90)}},
        {"GameSkin/window on.png", {24, 24, Grey(44, 235), Grey(140)}},
        {"GameSkin/textfield.png", {8, 8, Grey(20), Grey(90)}},
        {"GameSkin/textfield hover.png", {8, 8, Grey(20), Grey(120)}},
        {"GameSkin/textfield on.png", {8, 8, Grey(20), ColorRGBA32(110, 140, 200, 255)}},
    };
}

// "GameSkin/box.png" -> "box".
std::string SkinTextureObjectName(const std::string& name)
{
    std::string base = name.substr(name.rfind('/') + 1);
    return base.substr(0, base.rfind('.'));
}

Texture2D* SkinMakeTexture(const std::string& name, const SkinPanel& panel, std::string& error)
{
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
    {
        error = "\"" + name + "\" cannot be made: the Texture2D class is not registered";
        return nullptr;
    }
    texture->ResetToDefaults();
    if (!texture->ResetSizeAndFormat(panel.width, panel.height, kTexFormatRGBA32, 0, 1))
    {
        DestroyObjectNow(texture);
        error = "\"" + name + "\" cannot be made: no pixel storage";
        return nullptr;
    }
    const std::vector<ColorRGBA32> texels = SkinPanelTexels(panel);
    texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    texture->GetSettings().m_WrapMode = 1;
    texture->GetSettings().m_FilterMode = 0; // point: the rims stay one pixel wide however stretched
    texture->SetName(SkinTextureObjectName(name).c_str());
    return texture;
}

RectOffset Offset(int left, int right, int top, int bottom) { return RectOffset{left, right, top, bottom}; }

// The standard styles, filled into the records the skin instance holds. Textures by name.
struct SkinStyleSetup
{
    const std::map<std::string, int32_t>& textures;

    int32_t Texture(const char* file) const
    {
        const auto found = textures.find(std::string("GameSkin/") + file);
        return found != textures.end() ? found->second : 0;
    }
    static void Colors(GUIStyle& style, float normal, float hover, float active)
    {
        for (int on = 0; on < 2; ++on)
        {
            style.GetState(on * 4 + 0).m_TextColor = ColorRGBAf(normal, normal, normal, 1.0f);
            style.GetState(on * 4 + 1).m_TextColor = ColorRGBAf(hover, hover, hover, 1.0f);
            style.GetState(on * 4 + 2).m_TextColor = ColorRGBAf(active, active, active, 1.0f);
            style.GetState(on * 4 + 3).m_TextColor = ColorRGBAf(hover, hover, hover, 1.0f);
        }
    }

    void Fill(const std::string& name, GUIStyle& style) const
    {
        style.m_Name = name;
        Colors(style, 0.9f, 1.0f, 0.9f);
        if (name == "box")
        {
            style.m_Normal.m_Background = Texture("box.png");
            style.m_Border = Offset(6, 6, 6, 6);
            style.m_Margin = Offset(4, 4, 4, 4);
            style.m_Padding = Offset(4, 4, 4, 4);
            style.m_Alignment = 1; // upper centre
        }
        else if (name == "button")
        {
            style.m_Normal.m_Background = Texture("button.png");
            style.m_Hover.m_Background = Texture("button hover.png");
            style.m_Active.m_Background = Texture("button active.png");
            style.m_OnNormal.m_Background = Texture("button on.png");
            style.m_OnHover.m_Background = Texture("button on hover.png");
            style.m_OnActive.m_Background = Texture("button active.png");
            style.m_Border = Offset(4, 4, 4, 4);
            style.m_Margin = Offset(4, 4, 4, 4);
            style.m_Padding = Offset(6, 6, 3, 4);
            style.m_Alignment = 4; // middle centre
        }
        else if (name == "toggle")
        {
            style.m_Normal.m_Background = Texture("toggle.png");
            style.m_Hover.m_Background = Texture("toggle hover.png");
            style.m_Active.m_Background = Texture("toggle active.png");
            style.m_OnNormal.m_Background = Texture("toggle on.png");
            style.m_OnHover.m_Background = Texture("toggle on hover.png");
            style.m_OnActive.m_Background = Texture("toggle on active.png");
            style.m_Border = Offset(15, 1, 8, 7);
            style.m_Margin = Offset(4, 4, 4, 4);
            style.m_Padding = Offset(18, 0, 1, 2);
        }
        else if (name == "label")
        {
            style.m_Padding = Offset(3, 3, 3, 3);
            style.m_WordWrap = true;
        }
        else if (name == "window")
        {
            style.m_Normal.m_Background = Texture("window.png");
            style.m_OnNormal.m_Background = Texture("window on.png");
            style.m_Border = Offset(8, 8, 18, 8);
            style.m_Margin = Offset(0, 0, 0, 0);
            style.m_Padding = Offset(8, 8, 20, 8);
            style.m_Alignment = 1;
            style.m_ContentOffset = Vector2f(0.0f, -18.0f);
        }
        else if (name == "textField" || name == "textArea")
        {
            style.m_Normal.m_Background = Texture("textfield.png");
            style.m_Hover.m_Background = Texture("textfield hover.png");
            style.m_Focused.m_Background = Texture("textfield on.png");
            style.m_OnNormal.m_Background = Texture("textfield on.png");
            style.m_Border = Offset(3, 3, 3, 3);
            style.m_Margin = Offset(4, 4, 4, 4);
            style.m_Padding = Offset(3, 3, 3, 3);
            style.m_TextClipping = 1;
            style.m_WordWrap = name == "textArea";
        }
        else if (name == "horizontalSlider")
        {
            style.m_Normal.m_Background = Texture("horizontalslider.png");
            style.m_Border = Offset(3, 3, 0, 0);
            style.m_Margin = Offset(4, 4, 4, 4);
            style.m_Padding = Offset(-1, -1, 0, 0);
            style.m_FixedHeight = 12.0f;
        }
        else if (name == "verticalSlider")
        {
            style.m_Normal.m_Background = Texture("verticalslider.png");
            style.m_Border = Offset(0, 0, 3, 3);
            style.m_Margin = Offset(4, 4, 4, 4);
            style.m_Padding = Offset(0, 0, -1, -1);
            style.m_FixedWidth = 12.0f;
            style.m_StretchWidth = false;
            style.m_StretchHeight = true;
        }
        else if (name == "horizontalSliderThumb" || name == "verticalSliderThumb")
        {
            style.m_Normal.m_Background = Texture("slider thumb.png");
            style.m_Hover.m_Background = Texture("slidert humb hover.png");
            style.m_Active.m_Background = Texture("slider thumb active.png");
            style.m_FixedWidth = name == "horizontalSliderThumb" ? 10.0f : 12.0f;
            style.m_FixedHeight = name == "horizontalSliderThumb" ? 12.0f : 10.0f;
        }
        else if (name == "horizontalScrollbar")
        {
            style.m_Normal.m_Background = Texture("horizontal scrollbar.png");
            style.m_Border = Offset(9, 9, 0, 0);
            style.m_Margin = Offset(4, 4, 1, 4);
            style.m_Padding = Offset(1, 1, 1, 1);
            style.m_FixedHeight = 15.0f;
        }
        else if (name == "horizontalScrollbarThumb")
        {
            style.m_Normal.m_Background = Texture("horizontal scrollbar thumb.png");
            style.m_Border = Offset(6, 6, 0, 0);
            style.m_Padding = Offset(6, 6, 0, 0);
            style.m_FixedHeight = 13.0f;
        }
        else if (name == "verticalScrollbar")
        {
            style.m_Normal.m_Background = Texture("vertical scrollbar.png");
            style.m_Border = Offset(0, 0, 9, 9);
            style.m_Margin = Offset(1, 4, 4, 4);
            style.m_Padding = Offset(1, 1, 1, 1);
            style.m_FixedWidth = 15.0f;
            style.m_StretchWidth = false;
            style.m_StretchHeight = true;
        }
        else if (name == "verticalScrollbarThumb")
        {
            style.m_Normal.m_Background = Texture("vertical scrollbar thumb.png");
            style.m_Border = Offset(0, 0, 6, 6);
            style.m_Padding = Offset(0, 0, 6, 6);
            style.m_FixedWidth = 13.0f;
            style.m_StretchWidth = false;
            style.m_StretchHeight = true;
        }
        else if (name == "scrollView")
        {
            style.m_StretchHeight = true;
        }
        // The scrollbars' arrow buttons stay empty styles: no buttons are drawn or hit.
    }
};

constexpr const char* kSkinStandardStyles[] = {
    "box",
    "button",
    "toggle",
    "label",
    "textField",
    "textArea",
    "window",
    "horizontalSlider",
    "horizontalSliderThumb",
    "verticalSlider",
    "verticalSliderThumb",
    "horizontalScrollbar",
    "horizontalScrollbarThumb",
    "horizontalScrollbarLeftButton",
    "horizontalScrollbarRightButton",
    "verticalScrollbar",
    "verticalScrollbarThumb",
    "verticalScrollbarUpButton",
    "verticalScrollbarDownButton",
    "scrollView",
};

// The native record of a style field of the skin instance, made when the field is empty.
GUIStyle* SkinStyleRecord(const scripting::ScriptClass& skinClass, scripting::ScriptObject& instance, const std::string& fieldName)
{
    const scripting::ScriptField* field =
        skinClass.GetField(fieldName, scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic);
    if (field == nullptr || field->GetType() == nullptr)
        return nullptr;
    scripting::ScriptObject* style = field->GetValue(&instance).GetObject();
    if (style == nullptr)
    {
        scripting::Value made = field->GetType()->CreateInstance();
        field->SetValue(&instance, made);
        style = field->GetValue(&instance).GetObject();
    }
    auto* handle = dynamic_cast<ScriptingHandleObject*>(style);
    return handle != nullptr ? static_cast<GUIStyle*>(handle->handlePtr) : nullptr;
}
} // namespace

bool AddBuiltinSkin(DataFolderWriter& data, Object* font, std::string& error)
{
    const std::span<const char* const> names = GetBuiltinSkinTextureNames();
    const std::map<std::string, SkinPanel> panels = SkinPanels();
    std::map<std::string, int32_t> textures;
    for (size_t i = 0; i < names.size(); ++i)
    {
        const auto panel = panels.find(names[i]);
        if (panel == panels.end())
        {
            error = std::string("the skin texture \"") + names[i] + "\" has no picture";
            return false;
        }
        Texture2D* texture = SkinMakeTexture(names[i], panel->second, error);
        if (texture == nullptr)
            return false;
        if (!data.AddBuiltinResource(DefaultResourceTable::kFirstSkinTextureLocalID + static_cast<int64_t>(i), texture))
        {
            DestroyObjectNow(texture);
            error = data.GetError();
            return false;
        }
        textures[names[i]] = texture->GetInstanceID();
    }

    // The skin is a script object: without the script runtime or the skin's class the program draws
    // no skinned GUI, and the file holds only the textures.
    if (!scripting::IsScriptRuntimeInitialized() || scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", "GUISkin") == nullptr)
        return true;
    ScriptBehaviour* skin = data.AddBuiltinScriptableObject(DefaultResourceTable::kSkinScriptLocalID, DefaultResourceTable::kDefaultSkinLocalID,
                                                            "QuarnEngine.dll", "QuarnEngine", "GUISkin");
    if (skin == nullptr)
    {
        error = data.GetError();
        return false;
    }
    skin->SetName("GameSkin");
    scripting::ScriptObject* instance = skin->GetInstance();
    const scripting::ScriptClass* skinClass = skin->GetScriptClass();
    const SkinStyleSetup setup{textures};
    for (const char* name : kSkinStandardStyles)
    {
        GUIStyle* style = SkinStyleRecord(*skinClass, *instance, std::string("m_") + name);
        if (style == nullptr)
        {
            error = std::string("the default skin has no style field \"m_") + name + "\"";
            return false;
        }
        *style = GUIStyle();
        setup.Fill(name, *style);
    }
    if (const scripting::ScriptField* fontField = skinClass->GetField("m_Font", scripting::kBindingInstance | scripting::kBindingNonPublic |
                                                                                    scripting::kBindingPublic);
        fontField != nullptr && font != nullptr)
        if (scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(font))
            fontField->SetValue(instance, scripting::Value(scripting::Ref<scripting::ScriptObject>(wrapper)));
    return true;
}
