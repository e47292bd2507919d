/*
 * Keeps the player's custom gamepad layouts in one list, ordered by last use, and turns that list
 * into XML text and back. Lookups walk from the front, so the order AddOrReplace sets decides
 * which of several matching layouts wins. Save writes the ToXml text into the player preferences;
 * Load reads it, has FromXml build a whole new list and then swaps that in. The file-local Store
 * functions form a write half and a read half that share element names, and the read half throws
 * on a damaged value, naming the place where it sits.
 */
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutStore.h"

#include <cerrno>
#include <cstdlib>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/XmlText.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
namespace
{
using System::Xml::XmlElement;
using StoreSource = PadLayout::GamepadSource;
using StoreMapping = PadLayout::GamepadStickMapping;

// The stored form: the list element holds one element per layout; the generic layout is marked with its
// type. Each layout lists its fields in declaration order; a source is its button, axis and flag.
constexpr const char* kStoreRoot = "ArrayOfPadLayout";
constexpr const char* kStoreLayout = "PadLayout";
constexpr const char* kStoreGenericType = "GenericPadLayout";
constexpr const char* kStoreInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// The position counts: ToXml hands the same index to GetStickMapping, and StoreReadLayout pairs it
// with its own member table, so all of them must keep one order.
constexpr const char* kStoreMappingFields[3] = {"stick", "secondStick", "dpad"};
// The key sources in declaration order, with the key each holds.
constexpr struct
{
    // Index i pairs this name with the member pointer keys[i] in StoreReadLayout, while key is
    // what ToXml passes to GetKeySource. Entry 0 is "key2" with 2: it is written from
    // GetKeySource(2) and read back through keys[0] into the member key2. Reordering one table
    // alone would load sources into the wrong keys.
    const char* field;
    int32_t key;
} kStoreKeyFields[PadLayout::kKeyCount] = {{"key2", 2}, {"key1", 1}, {"key0", 0},  {"key3", 3},  {"key4", 4},   {"key5", 5},
                                             {"key6", 6}, {"key7", 7}, {"key8", 8},  {"key9", 9},  {"key10", 10}, {"key11", 11}};
// The raw ranges of a source; -1 is none.
constexpr int32_t kStoreMaxButton = 19;
// The error texts in StoreReadSource spell out 19 and 9 by hand, so a change of either bound needs
// one there too.
constexpr int32_t kStoreMaxAxis = 9;

void StoreWriteSource(System::Xml::XmlTextWriter& writer, const char* field, const StoreSource* source)
{
    // A null source is written as a default-made one, so the element keeps its full shape. On
    // reading it comes back as an object, not as null.
    static const StoreSource kEmpty;
    const StoreSource& s = source != nullptr ? *source : kEmpty;
    writer.WriteStartElement(field);
    writer.WriteElementString("button", std::to_string(s.button));
    writer.WriteElementString("axis", std::to_string(s.axis));
    writer.WriteElementString("axisPositive", s.axisPositive ? "true" : "false");
    writer.WriteEndElement();
}

void StoreWriteMapping(System::Xml::XmlTextWriter& writer, const char* field, const StoreMapping* mapping)
{
    static const StoreMapping kEmpty;
    const StoreMapping& m = mapping != nullptr ? *mapping : kEmpty;
    writer.WriteStartElement(field);
    StoreWriteSource(writer, "up", m.up.Get());
    StoreWriteSource(writer, "down", m.down.Get());
    StoreWriteSource(writer, "right", m.right.Get());
    StoreWriteSource(writer, "left", m.left.Get());
    writer.WriteEndElement();
}

// Since this does not return, StoreReadBool may end on the call without a value, and
// StoreReadLayout can use layout after its type branches knowing that one was made.
[[noreturn]] void StoreBad(const std::string& what) { throw System::FormatException("The saved gamepad layouts are damaged: " + what + "."); }

int32_t StoreReadInt(const XmlElement& element, const std::string& path)
{
    const std::string& text = element.text;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // condemn a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // An empty text needs its own test: strtol converts nothing and leaves end on the terminating
    // zero, which looks like a full read. The bounds matter where long has 64 bits: 2147483648
    // fits there and is caught by INT32_MAX, while a 32-bit long reports ERANGE. A text such as
    // "12a" stops at the a and fails.
    if (text.empty() || end == nullptr || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        StoreBad(path + " is not a whole number (\"" + text.substr(0, 32) + "\")");
    return static_cast<int32_t>(value);
}

bool StoreReadBool(const XmlElement& element, const std::string& path)
{
    if (element.text == "true" || element.text == "1")
        return true;
    if (element.text == "false" || element.text == "0")
        return false;
    StoreBad(path + " is neither true nor false");
}

PadLayout::SourceRef StoreReadSource(const XmlElement& element, const std::string& path)
{
    PadLayout::SourceRef source = StoreSource::Empty();
    if (const XmlElement* button = element.FindChild("button"))
        source->button = StoreReadInt(*button, path + ".button");
    if (const XmlElement* axis = element.FindChild("axis"))
        source->axis = StoreReadInt(*axis, path + ".axis");
    if (const XmlElement* positive = element.FindChild("axisPositive"))
        source->axisPositive = StoreReadBool(*positive, path + ".axisPositive");
    if (source->button < -1 || source->button > kStoreMaxButton)
        StoreBad(path + ".button " + std::to_string(source->button) + " is not a joystick button (0 to 19, or -1 for none)");
    if (source->axis < -1 || source->axis > kStoreMaxAxis)
        StoreBad(path + ".axis " + std::to_string(source->axis) + " is not a joystick axis (0 to 9, or -1 for none)");
    return source;
}

PadLayout::MappingRef StoreReadMapping(const XmlElement& element, const std::string& path)
{
    PadLayout::MappingRef mapping = StoreMapping::Empty();
    // fields and names run in parallel; a direction without an element keeps what the empty
    // mapping gave it. The path grows with each level, so a bad value is reported as, for example,
    // layout 0.stick.up.button.
    PadLayout::SourceRef StoreMapping::*fields[4] = {&StoreMapping::up, &StoreMapping::down, &StoreMapping::right, &StoreMapping::left};
    const char* names[4] = {"up", "down", "right", "left"};
    for (int i = 0; i < 4; ++i)
        if (const XmlElement* child = element.FindChild(names[i]))
            (*mapping).*fields[i] = StoreReadSource(*child, path + "." + names[i]);
    return mapping;
}

scripting::Ref<PadLayout> StoreReadLayout(const XmlElement& element, const std::string& path)
{
    if (element.name != kStoreLayout)
        StoreBad(path + " is a " + element.name + ", not a gamepad layout");
    // Fields the text leaves out keep what the layout's class gives them.
    scripting::Ref<PadLayout> layout;
    // ToXml writes a type for the generic layout alone, so a missing type means a plain layout.
    // The object must exist before the first field is read, because each field found overwrites
    // the class's value in place.
    const std::string* type = element.FindAttribute("type");
    if (type == nullptr || *type == kStoreLayout)
        layout = scripting::MakeRef<PadLayout>();
    else if (*type == kStoreGenericType)
        layout = scripting::MakeRef<GenericPadLayout>();
    else
        StoreBad(path + " has the unknown type " + type->substr(0, 64));
    if (const XmlElement* e = element.FindChild("name"))
        layout->name = e->text;
    if (const XmlElement* e = element.FindChild("deviceNameText"))
        layout->deviceNameText = e->text;
    if (const XmlElement* e = element.FindChild("matchMode"))
        layout->matchMode = StoreReadInt(*e, path + ".matchMode");
    if (const XmlElement* e = element.FindChild("minEngineVersion"))
        layout->minEngineVersion = e->text;
    if (const XmlElement* e = element.FindChild("maxEngineVersion"))
        layout->maxEngineVersion = e->text;
    PadLayout::MappingRef PadLayout::*mappings[3] = {&PadLayout::stick, &PadLayout::secondStick, &PadLayout::dpad};
    for (int i = 0; i < 3; ++i)
        if (const XmlElement* e = element.FindChild(kStoreMappingFields[i]))
            (*layout).*mappings[i] = StoreReadMapping(*e, path + "." + kStoreMappingFields[i]);
    PadLayout::SourceRef PadLayout::*keys[PadLayout::kKeyCount] = {&PadLayout::key2, &PadLayout::key1, &PadLayout::key0,  &PadLayout::key3,
                                                                   &PadLayout::key4, &PadLayout::key5, &PadLayout::key6,  &PadLayout::key7,
                                                                   &PadLayout::key8, &PadLayout::key9, &PadLayout::key10, &PadLayout::key11};
    for (int i = 0; i < PadLayout::kKeyCount; ++i)
        if (const XmlElement* e = element.FindChild(kStoreKeyFields[i].field))
            (*layout).*keys[i] = StoreReadSource(*e, path + "." + kStoreKeyFields[i].field);
    return layout;
}
} // namespace

PadLayoutStore::PadLayoutStore() : layouts(LayoutList::New()) {}

int32_t PadLayoutStore::GetCount() const { return layouts->Count(); }

// The first hit from the front is returned, and null entries are passed over. A null argument
// throws instead of giving -1, which would read as a new mapping.
int32_t PadLayoutStore::IndexOfSameMapping(const PadLayout* layout) const
{
    if (layout == nullptr)
        throw System::NullReferenceException("");
    for (int32_t i = 0; i < layouts->Count(); ++i)
    {
        const scripting::Ref<PadLayout>& stored = (*layouts)[i];
        if (stored && stored->HasSameMapping(*layout))
            return i;
    }
    return -1;
}

PadLayout* PadLayoutStore::GetLayout(int32_t index) const
{
    return index >= 0 && index < layouts->Count() ? (*layouts)[index].Get() : nullptr;
}

PadLayout* PadLayoutStore::FindLayout(const std::string& joystickName) const
{
    for (int32_t i = 0; i < layouts->Count(); ++i)
    {
        PadLayout* layout = (*layouts)[i].Get();
        if (layout != nullptr && layout->Matches(joystickName))
            return layout;
    }
    return nullptr;
}

void PadLayoutStore::CollectMatchingLayouts(const std::string& joystickName, LayoutList* result) const
{
    for (int32_t i = 0; i < layouts->Count(); ++i)
    {
        const scripting::Ref<PadLayout>& layout = (*layouts)[i];
        if (!layout || !layout->Matches(joystickName))
            continue;
        if (result == nullptr)
            throw System::NullReferenceException("");
        if (!result->Contains(layout))
            result->Add(layout);
    }
}

// Changes the list in memory; Save writes it out. The caller should go on with the returned
// pointer, since on a match the argument is not stored and its name and device text are dropped.
PadLayout* PadLayoutStore::AddOrReplace(PadLayout* layout)
{
    if (layout == nullptr)
        return nullptr;
    const int32_t index = IndexOfSameMapping(layout);
    if (index < 0)
    {
        layouts->Insert(0, scripting::Ref<PadLayout>(layout));
        return layout;
    }
    // With A, B, C stored and an argument mapped like C, index is 2 and the list becomes C, A, B.
    // The local reference keeps C alive between RemoveAt, which drops the list's reference, and
    // Insert.
    scripting::Ref<PadLayout> stored = (*layouts)[index];
    layouts->RemoveAt(index);
    layouts->Insert(0, stored);
    stored->RaiseMaxEngineVersion(layout->maxEngineVersion);
    return stored.Get();
}

std::string PadLayoutStore::ToXml() const
{
    System::Xml::XmlTextWriter writer;
    writer.WriteStartElement(kStoreRoot);
    writer.WriteAttributeString("xmlns:xsi", kStoreInstanceNamespace);
    for (int32_t i = 0; i < layouts->Count(); ++i)
    {
        const PadLayout* layout = (*layouts)[i].Get();
        if (layout == nullptr)
        {
            // A null entry becomes a nil element, which FromXml skips, so it is gone after a save
            // and a load, and the layouts behind it move up by one.
            writer.WriteStartElement(kStoreLayout);
            writer.WriteAttributeString("xsi:nil", "true");
            writer.WriteEndElement();
            continue;
        }
        writer.WriteStartElement(kStoreLayout);
        // The attribute has to come before the child elements, while the start tag is still open.
        // Layouts without it are read back as plain PadLayout objects.
        if (dynamic_cast<const GenericPadLayout*>(layout) != nullptr)
            writer.WriteAttributeString("xsi:type", kStoreGenericType);
        writer.WriteElementString("name", layout->name);
        writer.WriteElementString("deviceNameText", layout->deviceNameText);
        writer.WriteElementString("matchMode", std::to_string(layout->matchMode));
        writer.WriteElementString("minEngineVersion", layout->minEngineVersion);
        writer.WriteElementString("maxEngineVersion", layout->maxEngineVersion);
        for (int m = 0; m < 3; ++m)
            StoreWriteMapping(writer, kStoreMappingFields[m], layout->GetStickMapping(m));
        for (const auto& key : kStoreKeyFields)
            StoreWriteSource(writer, key.field, layout->GetKeySource(key.key));
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
    return writer.Finish();
}

scripting::Ref<PadLayoutStore::LayoutList> PadLayoutStore::FromXml(const std::string& text)
{
    const XmlElement root = System::Xml::XmlTextReader::Parse(text);
    if (root.name != kStoreRoot)
        throw System::InvalidCastException("The saved gamepad layouts are a " + root.name.substr(0, 64) + ", not a list of layouts.");
    // Everything goes into a fresh list, and one damaged layout throws away the whole result
    // rather than leaving a partial one.
    scripting::Ref<LayoutList> result = LayoutList::New();
    // i counts skipped nil elements too, so the number in an error text is the zero-based place in
    // the XML, not in the resulting list.
    for (size_t i = 0; i < root.children.size(); ++i)
    {
        const XmlElement& child = root.children[i];
        const std::string* nil = child.FindAttribute("nil");
        if (nil != nullptr && *nil == "true")
            continue;
        result->Add(StoreReadLayout(child, "layout " + std::to_string(i)));
    }
    return result;
}

bool PadLayoutStore::Save()
{
    // The preferences' answer is passed on: a write they refused is no saved layout, and reporting it
    // as one would lose the remapping without a word.
    try
    {
        return QuarnEngine::PlayerPrefs::TrySetSetString(Texts::kPadLayoutStoreKey, ToXml());
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool PadLayoutStore::Load()
{
    std::string text;
    scripting::Ref<LayoutList> loaded;
    try
    {
        text = QuarnEngine::PlayerPrefs::GetString(Texts::kPadLayoutStoreKey, "");
        if (text.empty())
            return false;
        loaded = FromXml(text);
    }
    catch (const std::exception&)
    {
        return false;
    }
    for (int32_t i = 0; i < loaded->Count(); ++i)
    {
        const PadLayout& layout = *(*loaded)[i];
        QuarnEngine::Debug::Log(std::string(Texts::kPadLayoutLogPrefix) + std::to_string(i) + Texts::kPadLayoutLogIndexEnd + layout.name +
                                Texts::kPadLayoutLogDeviceStart + layout.deviceNameText + Texts::kPadLayoutLogEnd);
    }
    // What was read takes the store's place: reading the saved layouts only to report them would lose
    // every remapping at the next start.
    layouts = loaded;
    // A saved list with no layouts in it also gives true and leaves the store empty. The list
    // object itself is replaced, so a reference taken from layouts earlier still shows the old
    // entries.
    return true;
}
} // namespace Ruskel2

// Gives the script runtime the list and the two preference calls by name; the remaining methods
// get no script name here.
SCRIPT_REGISTER_CLASS(Ruskel2::PadLayoutStore, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "PadLayoutStore")
{
    using Ruskel2::PadLayoutStore;
    c.Field("layouts", &PadLayoutStore::layouts);
    c.Method<&PadLayoutStore::Save>("Save");
    c.Method<&PadLayoutStore::Load>("Load");
}
