#pragma once
#include <string>

#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// Text drawn as a mesh in the world by the mesh renderer beside it.
class TextMesh : public Component
{
public:
    std::string get_text();
    // Regenerates the mesh only when the text changed.
    void set_text(const std::string& value);
};
} // namespace QuarnEngine
