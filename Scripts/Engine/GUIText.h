#pragma once
#include <string>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUIElement.h"
#include "Scripts/Engine/TextAnchor.h"

namespace QuarnEngine
{
class Material;

// Text drawn flat on the screen at its transform's viewport position.
class GUIText : public GUIElement
{
public:
    std::string get_text();
    void set_text(const std::string& value);
    // The GUI text's own copy of the material it draws with (made on first use).
    scripting::Ref<Material> get_material();
    void set_alignment(TextAlignment value);
    void set_anchor(TextAnchor value);
    void INTERNAL_set_color(Color& value);
    void set_color(Color value);
};
} // namespace QuarnEngine
