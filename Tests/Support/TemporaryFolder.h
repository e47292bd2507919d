#pragma once
#include <string>

// A fresh folder under the system's temporary folder ($TMPDIR or /tmp), removed with everything in
// it when the object goes. Creation failing throws, so a test never works in, or removes, a folder
// it did not make.
class TemporaryFolder
{
public:
    // The name starts with "quarn-<purpose>-".
    explicit TemporaryFolder(const std::string& purpose = "test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // A path inside the folder.
    std::string Path(const std::string& name) const { return m_Path + "/" + name; }
    std::string operator/(const std::string& name) const { return Path(name); }

private:
    std::string m_Path;
};
