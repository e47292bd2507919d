/*
 * Gives the records that describe a widget's look and navigation their out-of-line bodies, and
 * registers them with the script runtime. The colour, navigation and sprite records are plain
 * values: a widget holds its own copy, so editing a copy shows nothing until it is handed back
 * through the matching Selectable setter. Those setters act only on a value that differs, which is
 * what the equality operators here decide. The trigger names are the exception, an object that
 * widgets share by reference. The registrations at the end tie the fields to the names used for
 * stored data and the properties to the names scripts use.
 */
#include "Scripts/UI/SelectableRecords.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/UI/Selectable.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Exact comparison of the four channels with no tolerance, so the smallest difference in one
// channel makes the whole colour differ.
bool RecordsSameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Takes base-class references so that sprites and selectables share one comparison. Turning a
// Ref<Sprite> or Ref<Selectable> into a Ref<Object> needs the full class, hence the Sprite.h and
// Selectable.h includes above.
bool RecordsSameObject(const scripting::Ref<Object>& a, const scripting::Ref<Object>& b)
{
    return Object::OperatorEqual(a, b);
}
} // namespace

// The starting look of a new Selectable, whose m_Colors is initialised from this. On a 0 to 1
// scale 245 is about 0.961, 200 about 0.784 and 128 about 0.502.
ColorBlock ColorBlock::GetDefault()
{
    ColorBlock block;
    block.m_NormalColor = Color32::ToColor(Color32(255, 255, 255, 255));
    block.m_HighlightedColor = Color32::ToColor(Color32(245, 245, 245, 255));
    block.m_PressedColor = Color32::ToColor(Color32(200, 200, 200, 255));
    // The same grey as the pressed tint; only the alpha tells the two apart.
    block.m_DisabledColor = Color32::ToColor(Color32(200, 200, 200, 128));
    // The header's initialisers give a plain ColorBlock the same multiplier and fade time, so
    // changing the numbers here alone would make the two ways of building a block disagree.
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

// Stops at the first difference. The two floats are compared exactly as well, so a NaN multiplier
// or duration makes a block unequal even to itself, and a setter that compares first would then
// see a change every time.
bool ColorBlock::operator==(const ColorBlock& other) const
{
    return RecordsSameColor(m_NormalColor, other.m_NormalColor) && RecordsSameColor(m_HighlightedColor, other.m_HighlightedColor) &&
           RecordsSameColor(m_PressedColor, other.m_PressedColor) && RecordsSameColor(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

// Copying takes the four neighbour references, not the widgets behind them. A copied record
// therefore holds on to the same neighbours as its source until it is overwritten or destroyed.
SelectableNavigation::SelectableNavigation() = default;
SelectableNavigation::SelectableNavigation(const SelectableNavigation& other) = default;
SelectableNavigation::SelectableNavigation(SelectableNavigation&& other) noexcept = default;
SelectableNavigation& SelectableNavigation::operator=(const SelectableNavigation& other) = default;
SelectableNavigation& SelectableNavigation::operator=(SelectableNavigation&& other) noexcept = default;
SelectableNavigation::~SelectableNavigation() = default;

// The neighbour getters return a reference of their own, which stays usable after the record is
// changed. The setters only store: they don't look at the mode and don't link back, so making B
// the right neighbour of A leaves the left neighbour of B as it was.
scripting::Ref<Selectable> SelectableNavigation::GetSelectOnUp() const { return m_SelectOnUp; }
void SelectableNavigation::SetSelectOnUp(const scripting::Ref<Selectable>& value) { m_SelectOnUp = value; }
scripting::Ref<Selectable> SelectableNavigation::GetSelectOnDown() const { return m_SelectOnDown; }
void SelectableNavigation::SetSelectOnDown(const scripting::Ref<Selectable>& value) { m_SelectOnDown = value; }
scripting::Ref<Selectable> SelectableNavigation::GetSelectOnLeft() const { return m_SelectOnLeft; }
void SelectableNavigation::SetSelectOnLeft(const scripting::Ref<Selectable>& value) { m_SelectOnLeft = value; }
scripting::Ref<Selectable> SelectableNavigation::GetSelectOnRight() const { return m_SelectOnRight; }
void SelectableNavigation::SetSelectOnRight(const scripting::Ref<Selectable>& value) { m_SelectOnRight = value; }

// Relies wholly on the member initialisers in the header; changing the initial mode there changes
// this default too.
SelectableNavigation SelectableNavigation::GetDefault()
{
    return SelectableNavigation();
}

// The neighbours count whatever the mode is: two Automatic records that differ only in a stored
// left neighbour are unequal, although that neighbour has no effect in this mode.
bool SelectableNavigation::operator==(const SelectableNavigation& other) const
{
    return m_Mode == other.m_Mode && RecordsSameObject(m_SelectOnUp, other.m_SelectOnUp) && RecordsSameObject(m_SelectOnDown, other.m_SelectOnDown) &&
           RecordsSameObject(m_SelectOnLeft, other.m_SelectOnLeft) && RecordsSameObject(m_SelectOnRight, other.m_SelectOnRight);
}

// Copies the constants into strings owned by the object. Renaming a trigger on one object leaves
// other objects alone, but is seen by all widgets that share that object.
AnimationTriggers::AnimationTriggers()
    : m_NormalTrigger(kDefaultNormalTrigger),
      m_HighlightedTrigger(kDefaultHighlightedTrigger),
      m_PressedTrigger(kDefaultPressedTrigger),
      m_DisabledTrigger(kDefaultDisabledTrigger)
{
}

AnimationTriggers::~AnimationTriggers() = default;

// Starts with no sprites. Defaulted here because the header only forward-declares Sprite; copies
// refer to the same sprite objects.
SpriteState::SpriteState() = default;
SpriteState::SpriteState(const SpriteState& other) = default;
SpriteState::SpriteState(SpriteState&& other) noexcept = default;
SpriteState& SpriteState::operator=(const SpriteState& other) = default;
SpriteState& SpriteState::operator=(SpriteState&& other) noexcept = default;
SpriteState::~SpriteState() = default;

// As with the neighbours, the getters hand out a reference of their own and the setters only
// store. To change a widget's sprites, copy its SpriteState, edit the copy and pass it to
// SetSpriteState.
scripting::Ref<Sprite> SpriteState::GetHighlightedSprite() const { return m_HighlightedSprite; }
void SpriteState::SetHighlightedSprite(const scripting::Ref<Sprite>& value) { m_HighlightedSprite = value; }
scripting::Ref<Sprite> SpriteState::GetPressedSprite() const { return m_PressedSprite; }
void SpriteState::SetPressedSprite(const scripting::Ref<Sprite>& value) { m_PressedSprite = value; }
scripting::Ref<Sprite> SpriteState::GetDisabledSprite() const { return m_DisabledSprite; }
void SpriteState::SetDisabledSprite(const scripting::Ref<Sprite>& value) { m_DisabledSprite = value; }

bool SpriteState::operator==(const SpriteState& other) const
{
    return RecordsSameObject(m_HighlightedSprite, other.m_HighlightedSprite) && RecordsSameObject(m_PressedSprite, other.m_PressedSprite) &&
           RecordsSameObject(m_DisabledSprite, other.m_DisabledSprite);
}
} // namespace QuarnEngine::UI

// Script names for the enumerators. A new mode needs an entry here as well as in the header.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::NavigationMode, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "NavigationMode")
{
    using QuarnEngine::UI::NavigationMode;
    c.Item("None", NavigationMode::None);
    c.Item("Horizontal", NavigationMode::Horizontal);
    c.Item("Vertical", NavigationMode::Vertical);
    // The value 3 is Horizontal (1) plus Vertical (2), so a test of either bit also passes for
    // Automatic, while Explicit (4) has neither bit set.
    c.Item("Automatic", NavigationMode::Automatic);
    c.Item("Explicit", NavigationMode::Explicit);
}

// The fields are public in C++ but registered as private, which leaves scripts the properties
// below as their way in. SerializeField is what gets a private field stored.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ColorBlock, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ColorBlock")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::ColorBlock;
    c.Flags(scripting::kClassSerializable);
    // Data saved under the former name still loads into this field. Renaming the field again means
    // adding the current name to the former ones, or existing data loses its value.
    c.Field("m_NormalColor", &ColorBlock::m_NormalColor, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("normalColor");
    // There is no separate selected colour: a value saved as m_SelectedColor ends up here, as does
    // one saved as highlightedColor.
    c.Field("m_HighlightedColor", &ColorBlock::m_HighlightedColor, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("highlightedColor")
        .Attr<FormerlySerializedAsAttribute>("m_SelectedColor");
    c.Field("m_PressedColor", &ColorBlock::m_PressedColor, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("pressedColor");
    c.Field("m_DisabledColor", &ColorBlock::m_DisabledColor, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("disabledColor");
    // The range from 1 to 5 belongs to the field's registration only. SetColorMultiplier stores
    // what it is given, so code can set 0.5.
    c.Field("m_ColorMultiplier", &ColorBlock::m_ColorMultiplier, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldValueRangeAttribute>(1.0f, 5.0f);
    c.Field("m_FadeDuration", &ColorBlock::m_FadeDuration, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("fadeDuration");
    // The property names match the former field names but serve another purpose: these are what
    // scripts call, those are what old data is matched by. Both are needed.
    c.Property<&ColorBlock::GetNormalColor, &ColorBlock::SetNormalColor>("normalColor");
    c.Property<&ColorBlock::GetHighlightedColor, &ColorBlock::SetHighlightedColor>("highlightedColor");
    c.Property<&ColorBlock::GetPressedColor, &ColorBlock::SetPressedColor>("pressedColor");
    c.Property<&ColorBlock::GetDisabledColor, &ColorBlock::SetDisabledColor>("disabledColor");
    c.Property<&ColorBlock::GetColorMultiplier, &ColorBlock::SetColorMultiplier>("colorMultiplier");
    c.Property<&ColorBlock::GetFadeDuration, &ColorBlock::SetFadeDuration>("fadeDuration");
    // Static, so scripts call it on the type to get a filled-in block.
    c.Method<&ColorBlock::GetDefault>("GetDefault");
}

// Follows the same pattern as ColorBlock: private stored fields with a former name, and properties
// for scripts.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SelectableNavigation, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "SelectableNavigation")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::SelectableNavigation;
    c.Flags(scripting::kClassSerializable);
    c.Field("m_Mode", &SelectableNavigation::m_Mode, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("mode");
    // The neighbours are stored in every mode. SetMode leaves them alone, so switching from
    // Explicit to Automatic and back brings the same four into use again.
    c.Field("m_SelectOnUp", &SelectableNavigation::m_SelectOnUp, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("selectOnUp");
    c.Field("m_SelectOnDown", &SelectableNavigation::m_SelectOnDown, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("selectOnDown");
    c.Field("m_SelectOnLeft", &SelectableNavigation::m_SelectOnLeft, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("selectOnLeft");
    c.Field("m_SelectOnRight", &SelectableNavigation::m_SelectOnRight, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("selectOnRight");
    c.Property<&SelectableNavigation::GetMode, &SelectableNavigation::SetMode>("mode");
    c.Property<&SelectableNavigation::GetSelectOnUp, &SelectableNavigation::SetSelectOnUp>("selectOnUp");
    c.Property<&SelectableNavigation::GetSelectOnDown, &SelectableNavigation::SetSelectOnDown>("selectOnDown");
    c.Property<&SelectableNavigation::GetSelectOnLeft, &SelectableNavigation::SetSelectOnLeft>("selectOnLeft");
    c.Property<&SelectableNavigation::GetSelectOnRight, &SelectableNavigation::SetSelectOnRight>("selectOnRight");
    c.Method<&SelectableNavigation::GetDefault>("GetDefault");
}

// The default names come from the constructor, so this type registers no GetDefault.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::AnimationTriggers, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "AnimationTriggers")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::AnimationTriggers;
    c.Flags(scripting::kClassSerializable);
    c.Field("m_NormalTrigger", &AnimationTriggers::m_NormalTrigger, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("normalTrigger");
    // Takes over a trigger saved as m_SelectedTrigger, in line with the highlighted colour and
    // sprite.
    c.Field("m_HighlightedTrigger", &AnimationTriggers::m_HighlightedTrigger, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("highlightedTrigger")
        .Attr<FormerlySerializedAsAttribute>("m_SelectedTrigger");
    c.Field("m_PressedTrigger", &AnimationTriggers::m_PressedTrigger, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("pressedTrigger");
    c.Field("m_DisabledTrigger", &AnimationTriggers::m_DisabledTrigger, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("disabledTrigger");
    c.Property<&AnimationTriggers::GetNormalTrigger, &AnimationTriggers::SetNormalTrigger>("normalTrigger");
    c.Property<&AnimationTriggers::GetHighlightedTrigger, &AnimationTriggers::SetHighlightedTrigger>("highlightedTrigger");
    c.Property<&AnimationTriggers::GetPressedTrigger, &AnimationTriggers::SetPressedTrigger>("pressedTrigger");
    c.Property<&AnimationTriggers::GetDisabledTrigger, &AnimationTriggers::SetDisabledTrigger>("disabledTrigger");
}

// Three sprites for four states: the normal state has no field because the image's own sprite
// serves for it.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::SpriteState, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "SpriteState")
{
    using QuarnEngine::FormerlySerializedAsAttribute;
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::SpriteState;
    c.Flags(scripting::kClassSerializable);
    // A sprite saved as m_SelectedSprite loads as the highlighted one.
    c.Field("m_HighlightedSprite", &SpriteState::m_HighlightedSprite, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("highlightedSprite")
        .Attr<FormerlySerializedAsAttribute>("m_SelectedSprite");
    c.Field("m_PressedSprite", &SpriteState::m_PressedSprite, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("pressedSprite");
    c.Field("m_DisabledSprite", &SpriteState::m_DisabledSprite, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<FormerlySerializedAsAttribute>("disabledSprite");
    c.Property<&SpriteState::GetHighlightedSprite, &SpriteState::SetHighlightedSprite>("highlightedSprite");
    c.Property<&SpriteState::GetPressedSprite, &SpriteState::SetPressedSprite>("pressedSprite");
    c.Property<&SpriteState::GetDisabledSprite, &SpriteState::SetDisabledSprite>("disabledSprite");
}
