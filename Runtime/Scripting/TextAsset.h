#pragma once
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"

// A block of text or raw bytes read from a serialized file, with the path name recorded for it. Script
// assets and shaders keep their source text in the same field.
class TextAsset : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit TextAsset(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TextAsset() override;

    void PostLoad(int32_t loadMode) override;

    // Stores the text and answers true; the flag is for subclasses that handle new source text.
    virtual bool SetScript(const std::string& text, bool flag);
    bool SetScript(const std::string& text) { return SetScript(text, false); }
    const std::string& GetScript() const { return m_Script; }
    // Empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(std::string pathName) { m_PathName = std::move(pathName); }

protected:
    std::string m_Script;
    std::string m_PathName;
};
