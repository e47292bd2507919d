#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2
{
class PadLayout;

// The custom gamepad layouts, most recently used first, kept in the player preferences as one XML
// text under the kit's fixed key.
class PadLayoutStore : public scripting::ScriptObject
{
public:
    using LayoutList = scripting::List<scripting::Ref<PadLayout>>;

    PadLayoutStore();

    int32_t GetCount() const;
    int32_t IndexOfSameMapping(const PadLayout* layout) const;
    bool HasSameMapping(const PadLayout* layout) const { return IndexOfSameMapping(layout) >= 0; }
    PadLayout* GetLayout(int32_t index) const;
    PadLayout* FindLayout(const std::string& joystickName) const;
    // Appends the matching layouts that result does not hold yet; a null result raises a null-reference
    // error as soon as one layout matches.
    void CollectMatchingLayouts(const std::string& joystickName, LayoutList* result) const;
    // A new mapping goes to the front. One equal to a stored layout moves the stored one to the front
    // instead and raises its upper engine-version bound; the stored one is returned.
    PadLayout* AddOrReplace(PadLayout* layout);

    // False when the text cannot be made or the preferences refuse it.
    bool Save();
    // False without a log line when the saved text cannot be read (the store keeps what it held) or
    // when nothing is saved. A text that reads takes the store's place, one log line per
    // layout.
    bool Load();

    // The stored form, and reading it back (System::Xml::XmlException or System::FormatException when
    // the text is not a list of layouts).
    std::string ToXml() const;
    static scripting::Ref<LayoutList> FromXml(const std::string& text);

    scripting::Ref<LayoutList> layouts;
};
} // namespace Ruskel2
