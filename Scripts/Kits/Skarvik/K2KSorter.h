#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Skarvik
{
#define K2K_SORTER_FIELDS(FIELD) FIELD(private, scripting::Ref<QuarnEngine::Renderer>, cachedRenderer, )

// The sibling renderer's sorting order and sorting layer as properties (a destructible made from a
// sprite keeps the sprite's sorting through it). Menu: "Shardel/K2K Sorter".
class K2KSorter final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(K2KSorter, K2K_SORTER_FIELDS);
    K2KSorter();
    ~K2KSorter() override;

    int32_t get_SortingOrder();
    void set_SortingOrder(int32_t value);
    int32_t get_SortingLayerID();
    void set_SortingLayerID(int32_t value);
    std::string get_SortingLayerName();
    void set_SortingLayerName(const std::string& value);

private:
    QuarnEngine::Renderer& SiblingRenderer();
};
} // namespace Skarvik
