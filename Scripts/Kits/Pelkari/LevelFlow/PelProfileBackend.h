#pragma once
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace PelLevelManager
{
// Where the profiles keep their data texts. Initialize runs once on a backend made from the
// backend configuration; the level flow never asks IsAvailable.
class PelProfileBackend : public scripting::ScriptInterface
{
public:
    virtual ~PelProfileBackend();
    virtual void Initialize() = 0;
    // The stored data text of the profile; empty when nothing is stored.
    virtual std::string LoadProfile(const std::string& profileName) = 0;
    virtual void SaveProfile(const std::string& profileName, const std::string& data) = 0;
    // Makes what was saved durable.
    virtual void Flush() = 0;
    virtual bool IsAvailable() = 0;
};

// The default backend: each profile's text is one player preference, under the profile's name
// followed by DataKeySuffix. A refused write raises the preference exception.
class PelPrefsBackend final : public scripting::ScriptObject, public PelProfileBackend
{
public:
    static const char* const DataKeySuffix;

    ~PelPrefsBackend() override;
    static std::string DataKeyOf(const std::string& profileName) { return profileName + DataKeySuffix; }

    void Initialize() override {}
    std::string LoadProfile(const std::string& profileName) override;
    void SaveProfile(const std::string& profileName, const std::string& data) override;
    void Flush() override;
    bool IsAvailable() override { return true; }
};

// Descriptions of backend classes for tools that list and configure them; nothing reads them while
// the game runs.
class PelBackendNameAttribute final : public System::Attribute
{
public:
    explicit PelBackendNameAttribute(std::string backendName = std::string()) : name(std::move(backendName)) {}
    ~PelBackendNameAttribute() override;
    const std::string& get_name() const { return name; }

private:
    std::string name;
};

class PelBackendLinkAttribute final : public System::Attribute
{
public:
    explicit PelBackendLinkAttribute(std::string documentationLink = std::string()) : link(std::move(documentationLink)) {}
    ~PelBackendLinkAttribute() override;
    const std::string& get_link() const { return link; }

private:
    std::string link;
};

// On a backend's field or property: the backend configuration may set it by name.
class PelBackendPropertyAttribute final : public System::Attribute
{
public:
    ~PelBackendPropertyAttribute() override;
};

class PelBackendMarkerAttribute final : public System::Attribute
{
public:
    ~PelBackendMarkerAttribute() override;
};
} // namespace PelLevelManager
