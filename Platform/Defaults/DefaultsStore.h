#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The application's entry in the system defaults store: a typed key-value table kept in one file per
// application. Numbers keep the type code they were written with ('i' int, 'q' long long, 'f' float,
// 'd' double, 'c' char/bool, ...) because typed reads depend on it. Writes are visible at once and
// reach the file on Synchronize (temporary file, then rename), so a crash mid-write keeps the old file.
class DefaultsStore
{
public:
    struct Value
    {
        enum Kind : uint8_t { kNumber = 'n', kString = 's' };
        Kind kind = kNumber;
        char typeCode = 'i'; // numbers only
        int64_t integer = 0;  // integer type codes
        double real = 0.0;    // 'f' and 'd'
        std::string text;     // strings only

        int32_t IntValue() const;
        float FloatValue() const;
        bool IsIntegerCode() const;
        bool IsFloatCode() const;
    };

    explicit DefaultsStore(std::string path);
    ~DefaultsStore();

    // The shared store of this process; its file comes from QUARN_PREFS_PATH, else
    // $XDG_CONFIG_HOME (or $HOME/.config)/quarn3d/<application>/prefs.bin.
    static DefaultsStore& Standard();
    // Points the shared store at another file (tests, the command line); unsaved values are flushed first.
    static void SetStandardPath(const std::string& path);

    const std::string& GetPath() const { return m_Path; }

    bool Get(const std::string& key, Value& out);
    void SetInteger(const std::string& key, int64_t value, char typeCode = 'q');
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    bool Has(const std::string& key);
    void Remove(const std::string& key);
    std::vector<std::string> Keys();

    // Writes the table to its file now; false when the file could not be written.
    bool Synchronize();

private:
    void LoadLocked();
    void SetLocked(const std::string& key, Value value);

    std::mutex m_Lock;
    std::string m_Path;
    std::map<std::string, Value> m_Values;
    bool m_Loaded = false;
    bool m_Dirty = false;
};
