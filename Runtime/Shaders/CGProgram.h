#pragma once
#include <string>

#include "Runtime/Scripting/TextAsset.h"

// A program text asset, stored exactly as a text asset, with two texts that are not stored.
class CGProgram : public TextAsset
{
    QUARN_DECLARE_OBJECT_CLASS(CGProgram, TextAsset)
    explicit CGProgram(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~CGProgram() override;

    // The second of the unstored texts.
    const std::string& GetScriptClassName() const override { return m_ProgramPath; }
    const std::string& GetProgramText() const { return m_ProgramText; }
    void SetProgramTexts(std::string text, std::string path)
    {
        m_ProgramText = std::move(text);
        m_ProgramPath = std::move(path);
    }

private:
    std::string m_ProgramText;
    std::string m_ProgramPath;
};
