#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"

// What action classes and their parameters carry for the editing tools: categories, tooltips,
// hints, ranges, headings. Nothing in the running game reads them; every action class declares
// some, so they exist with these shapes. Each stores what it was made with and reads it back.
namespace Quarn::StateMachine
{
// The categories action classes are listed under. The codes are those stored data and the action
// libraries use: 12 the state-machine actions, 27 logic, 2 debugging, 4 game objects and so on.
enum class FsmActionCategory : int32_t
{
    Animation = 0,
    Audio = 1,
    Debug = 2,
    Quaternion = 3,
    GameObject = 4,
    GUI = 5,
    Input = 6,
    Math = 7,
    Movie = 8,
    Physics = 9,
    Renderer = 10,
    ScriptControl = 11,
    StateMachine = 12,
    Effects = 13,
    Transform = 14,
    Trigonometry = 15,
    String = 16,
    Convert = 17,
    GUIElement = 18,
    Vector3 = 19,
    Material = 20,
    Lights = 21,
    Camera = 22,
    RenderSettings = 23,
    Color = 24,
    Level = 25,
    GUILayout = 26,
    Logic = 27,
    Mobile = 28,
    Array = 29,
    Tween = 30,
    Time = 31,
    Character = 32,
    Device = 33,
    Events = 34,
    Physics2D = 35,
    Sprites = 36,
    AnimateVariables = 37,
    Scene = 38,
    Rect = 39,
    EngineObject = 40,
    Application = 41,
    Pool = 42,
    UI = 43,
    Network = 44,
    Vector2 = 45,
};

// How the editing tools offer a parameter's value. The codes are fixed by the action libraries.
enum class FsmUiHint : int32_t
{
    None = 0,
    TextArea = 1,
    Behaviour = 2,
    Script = 3,
    ScriptMethod = 4,
    Coroutine = 5,
    Animation = 6,
    Tag = 7,
    Layer = 8,
    Description = 9,
    Variable = 10,
    ScriptComponent = 11,
    Comment = 12,
    ShaderColorProperty = 13,
    ShaderTextureProperty = 14,
    MachineName = 15,
    MachineEvent = 16,
    MachineFloat = 17,
    MachineInt = 18,
    MachineBool = 19,
    MachineString = 20,
    MachineVector3 = 21,
    MachineGameObject = 22,
    MachineColor = 23,
    MachineRect = 24,
    MachineMaterial = 25,
    MachineTexture = 26,
    MachineQuaternion = 27,
    MachineObject = 28,
    MachineVector2 = 29,
};

#define FSM_TOOLTIP_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, text, )

// A description of an action class or a parameter.
class FsmTooltipAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmTooltipAttribute, FSM_TOOLTIP_ATTRIBUTE_FIELDS);
    explicit FsmTooltipAttribute(std::string textValue) : text(std::move(textValue)) {}
    ~FsmTooltipAttribute() override;
    const std::string& GetText() const { return text; }
};

// The parameter must be set.
class FsmRequiredFieldAttribute final : public System::Attribute
{
public:
    FsmRequiredFieldAttribute() = default;
    ~FsmRequiredFieldAttribute() override;
};

#define FSM_CATEGORY_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, category, )

// The category an action class is listed under; a category code is kept as its member name.
class FsmCategoryAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmCategoryAttribute, FSM_CATEGORY_ATTRIBUTE_FIELDS);
    explicit FsmCategoryAttribute(std::string categoryValue) : category(std::move(categoryValue)) {}
    explicit FsmCategoryAttribute(FsmActionCategory code);
    ~FsmCategoryAttribute() override;
    const std::string& GetCategory() const { return category; }
};

#define FSM_UI_HINT_ATTRIBUTE_FIELDS(FIELD)          \
    FIELD(private, FsmUiHint, hint, FsmUiHint::None)

// How the editing tools offer a parameter's value.
class FsmUiHintAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmUiHintAttribute, FSM_UI_HINT_ATTRIBUTE_FIELDS);
    explicit FsmUiHintAttribute(FsmUiHint hintValue) : hint(hintValue) {}
    ~FsmUiHintAttribute() override;
    FsmUiHint GetHint() const { return hint; }
};

#define FSM_CHECK_FOR_COMPONENT_ATTRIBUTE_FIELDS(FIELD)           \
    FIELD(private, const scripting::ScriptClass*, type0, nullptr) \
    FIELD(private, const scripting::ScriptClass*, type1, nullptr) \
    FIELD(private, const scripting::ScriptClass*, type2, nullptr)

// The components a game-object parameter's object needs.
class FsmCheckForComponentAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmCheckForComponentAttribute, FSM_CHECK_FOR_COMPONENT_ATTRIBUTE_FIELDS);
    explicit FsmCheckForComponentAttribute(const scripting::ScriptClass* type0Value) : type0(type0Value) {}
    FsmCheckForComponentAttribute(const scripting::ScriptClass* type0Value, const scripting::ScriptClass* type1Value) : type0(type0Value), type1(type1Value) {}
    FsmCheckForComponentAttribute(const scripting::ScriptClass* type0Value, const scripting::ScriptClass* type1Value, const scripting::ScriptClass* type2Value) : type0(type0Value), type1(type1Value), type2(type2Value) {}
    ~FsmCheckForComponentAttribute() override;
    const scripting::ScriptClass* GetType0() const { return type0; }
    const scripting::ScriptClass* GetType1() const { return type1; }
    const scripting::ScriptClass* GetType2() const { return type2; }
};

#define FSM_SECTION_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, heading, )

// A heading above the first parameter of a group.
class FsmSectionAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmSectionAttribute, FSM_SECTION_ATTRIBUTE_FIELDS);
    explicit FsmSectionAttribute(std::string headingValue) : heading(std::move(headingValue)) {}
    ~FsmSectionAttribute() override;
    const std::string& GetHeading() const { return heading; }
};

#define FSM_FLOAT_RANGE_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, float, minimum, 0.0f)        \
    FIELD(private, float, maximum, 0.0f)

// A float parameter edited with a slider over this range.
class FsmFloatRangeAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmFloatRangeAttribute, FSM_FLOAT_RANGE_ATTRIBUTE_FIELDS);
    FsmFloatRangeAttribute(float minimumValue, float maximumValue) : minimum(minimumValue), maximum(maximumValue) {}
    ~FsmFloatRangeAttribute() override;
    float GetMinimum() const { return minimum; }
    float GetMaximum() const { return maximum; }
};

#define FSM_HELP_URL_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, url, )

// Where an action class's help lives.
class FsmHelpUrlAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmHelpUrlAttribute, FSM_HELP_URL_ATTRIBUTE_FIELDS);
    explicit FsmHelpUrlAttribute(std::string urlValue) : url(std::move(urlValue)) {}
    ~FsmHelpUrlAttribute() override;
    const std::string& GetUrl() const { return url; }
};

#define FSM_COMPOUND_ARRAY_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, name, )            \
    FIELD(private, std::string, firstArrayName, )  \
    FIELD(private, std::string, secondArrayName, )

// Two parallel array parameters edited as one list.
class FsmCompoundArrayAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmCompoundArrayAttribute, FSM_COMPOUND_ARRAY_ATTRIBUTE_FIELDS);
    FsmCompoundArrayAttribute(std::string nameValue, std::string firstArrayNameValue, std::string secondArrayNameValue) : name(std::move(nameValue)), firstArrayName(std::move(firstArrayNameValue)), secondArrayName(std::move(secondArrayNameValue)) {}
    ~FsmCompoundArrayAttribute() override;
    const std::string& GetName() const { return name; }
    const std::string& GetFirstArrayName() const { return firstArrayName; }
    const std::string& GetSecondArrayName() const { return secondArrayName; }
};

#define FSM_TITLE_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, title, )

// A parameter's shown title.
class FsmTitleAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmTitleAttribute, FSM_TITLE_ATTRIBUTE_FIELDS);
    explicit FsmTitleAttribute(std::string titleValue) : title(std::move(titleValue)) {}
    ~FsmTitleAttribute() override;
    const std::string& GetTitle() const { return title; }
};

#define FSM_OBJECT_TYPE_ATTRIBUTE_FIELDS(FIELD)                        \
    FIELD(private, const scripting::ScriptClass*, objectType, nullptr)

// The engine-object type an object parameter accepts.
class FsmObjectTypeAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmObjectTypeAttribute, FSM_OBJECT_TYPE_ATTRIBUTE_FIELDS);
    explicit FsmObjectTypeAttribute(const scripting::ScriptClass* objectTypeValue) : objectType(objectTypeValue) {}
    ~FsmObjectTypeAttribute() override;
    const scripting::ScriptClass* GetObjectType() const { return objectType; }
};

// The parameter holds a variable of any kind.
class FsmAnyKindMarkerAttribute final : public System::Attribute
{
public:
    FsmAnyKindMarkerAttribute() = default;
    ~FsmAnyKindMarkerAttribute() override;
};

#define FSM_NOTE_ATTRIBUTE_FIELDS(FIELD) \
    FIELD(private, std::string, note, )

// A note on an action class.
class FsmNoteAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FsmNoteAttribute, FSM_NOTE_ATTRIBUTE_FIELDS);
    explicit FsmNoteAttribute(std::string noteValue) : note(std::move(noteValue)) {}
    ~FsmNoteAttribute() override;
    const std::string& GetNote() const { return note; }
};

// A mark kept for data that carries it; nothing is marked with it.
class FsmSpareMarkerAttribute final : public System::Attribute
{
public:
    FsmSpareMarkerAttribute() = default;
    ~FsmSpareMarkerAttribute() override;
};

} // namespace Quarn::StateMachine
