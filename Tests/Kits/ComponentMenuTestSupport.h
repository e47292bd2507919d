/*
 * Checks, for a list of pairs of script class and path, that the menu attribute of each class
 * holds exactly that path; a null class or a missing attribute ends the check there, leaving later
 * pairs unchecked.
 */
#pragma once
// The component-menu entries of a kit's components: each class carries its path.
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/Engine/EngineAttributes.h"

namespace kitmenutest
{
using MenuEntry = std::pair<const scripting::ScriptClass*, const char*>;

inline void ExpectMenuPaths(std::initializer_list<MenuEntry> entries)
{
    for (const MenuEntry& entry : entries)
    {
        ASSERT_NE(entry.first, nullptr) << entry.second;
        const auto* menu = entry.first->GetAttribute<QuarnEngine::ComponentMenuPathAttribute>();
        ASSERT_NE(menu, nullptr) << entry.first->GetName() << " is in no menu";
        EXPECT_EQ(menu->m_MenuPath, entry.second);
    }
}
} // namespace kitmenutest
