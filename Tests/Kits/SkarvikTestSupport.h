#pragma once
// The breakable-sprite kit on the headless player: textures made pixel by pixel, destructibles over
// them, alpha images written as text, and notes of the events a destructible raises.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Tests/Harness/SceneHarness.h"

namespace skarviktest
{
using AlphaOf = std::function<uint8_t(int32_t x, int32_t y)>;

// A readable RGBA texture, white, with the alpha the function gives each pixel (row 0 at the bottom).
scripting::Ref<QuarnEngine::Texture2D> MakeTexture(int32_t width, int32_t height, const AlphaOf& alpha,
                                                   QuarnEngine::Color rgb = QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
scripting::Ref<QuarnEngine::Texture2D> MakeSolidTexture(int32_t width, int32_t height, uint8_t alpha = 255);
// An image given as rows of text, the first row at the top: '#' 255, '.' 0, a digit d gives d × 28.
// Rows must be of one length.
AlphaOf AlphaFromRows(const std::vector<std::string>& rowsTopDown);
scripting::Ref<Skarvik::K2KByteArray> BytesFromRows(const std::vector<std::string>& rowsTopDown);
scripting::Ref<Skarvik::K2KByteArray> Bytes(const std::vector<uint8_t>& values);

// A destructible on a new game object that shows the texture (one unit per pixel, centred on it).
scripting::Ref<Skarvik::K2KDestructible> MakeDestructible(const std::string& name, const scripting::Ref<QuarnEngine::Texture2D>& texture,
                                                          QuarnEngine::Vector3 position = QuarnEngine::Vector3());
// One over raw alpha bytes of the size (no main texture), its AlphaRect one unit per pixel from (0, 0).
scripting::Ref<Skarvik::K2KDestructible> MakeAlphaOnly(const std::string& name, const scripting::Ref<Skarvik::K2KByteArray>& bytes,
                                                       int32_t width, int32_t height);
// The image's pixels as rows of text, top row first, in the notation of AlphaFromRows ('#' 255,
// '.' 0, '+' anything else).
std::vector<std::string> RowsOf(Skarvik::K2KDestructible& destructible);

// "MinX MaxX MinY MaxY".
std::string RectText(const Skarvik::K2KRect& rect);

// What a destructible raised, in order: "replaced", "modified MinX MaxX MinY MaxY", "subset ...",
// "damage old new", "start split", "end split N".
class EventNotes
{
public:
    explicit EventNotes(Skarvik::K2KDestructible& destructible);
    const std::vector<std::string>& Lines() const { return *m_Lines; }
    int32_t Count(const std::string& prefix) const;
    void Clear() { m_Lines->clear(); }

private:
    // Shared with the listeners, which may outlive the notes.
    std::shared_ptr<std::vector<std::string>> m_Lines = std::make_shared<std::vector<std::string>>();
};

// Starts the player on an empty scene; the kit's registry of enabled destructibles is empty again
// when the harness stops.
class SkarvikSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    SceneHarness harness;
};
} // namespace skarviktest
