#pragma once
#include <string>

#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// A text file among the assets.
class TextAsset : public Object
{
public:
    // The asset's bytes as UTF-8 text, up to the first zero byte.
    std::string get_text();
    std::string ToString() override { return get_text(); }
};
} // namespace QuarnEngine
