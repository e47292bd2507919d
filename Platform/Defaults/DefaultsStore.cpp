#include "Platform/Defaults/DefaultsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char kMagic[4] = {'Q', 'D', 'F', '1'};
constexpr uint32_t kMaxEntries = 1u << 20;

void AppendU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads the file format with every size checked against what is left.
class Reader
{
public:
    explicit Reader(const std::string& data) : m_Data(data) {}
    bool U8(uint8_t& v)
    {
        if (m_Pos + 1 > m_Data.size())
            return false;
        v = static_cast<uint8_t>(m_Data[m_Pos++]);
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (m_Pos + 4 > m_Data.size())
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(m_Data[m_Pos + i])) << (8 * i);
        m_Pos += 4;
        return true;
    }
    bool U64(uint64_t& v)
    {
        if (m_Pos + 8 > m_Data.size())
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(static_cast<uint8_t>(m_Data[m_Pos + i])) << (8 * i);
        m_Pos += 8;
        return true;
    }
    bool Text(std::string& v)
    {
        uint32_t length = 0;
        if (!U32(length) || length > m_Data.size() - m_Pos)
            return false;
        v.assign(m_Data, m_Pos, length);
        m_Pos += length;
        return true;
    }
    bool AtEnd() const { return m_Pos == m_Data.size(); }
    size_t Left() const { return m_Data.size() - m_Pos; }

private:
    const std::string& m_Data;
    size_t m_Pos = 4;
};

bool ReadWholeFile(const std::string& path, std::string& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.append(buffer, n);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

void CreateParentFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

std::string DefaultStandardPath()
{
    if (const char* forced = std::getenv("QUARN_PREFS_PATH"); forced != nullptr && *forced != '\0')
        return forced;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    const char* application = std::getenv("QUARN_APPLICATION_ID");
    return base + "/quarn3d/" + (application != nullptr && *application != '\0' ? application : "Quarn") + "/prefs.bin";
}

std::mutex g_StandardLock;
std::unique_ptr<DefaultsStore> g_Standard;
}

bool DefaultsStore::Value::IsIntegerCode() const
{
    return kind == kNumber && std::strchr("cCiIsSlLqQ", typeCode) != nullptr && typeCode != '\0';
}

bool DefaultsStore::Value::IsFloatCode() const
{
    return kind == kNumber && (typeCode == 'f' || typeCode == 'd');
}

int32_t DefaultsStore::Value::IntValue() const
{
    return IsFloatCode() ? static_cast<int32_t>(real) : static_cast<int32_t>(integer);
}

float DefaultsStore::Value::FloatValue() const
{
    return IsFloatCode() ? static_cast<float>(real) : static_cast<float>(integer);
}

DefaultsStore::DefaultsStore(std::string path) : m_Path(std::move(path)) {}

DefaultsStore::~DefaultsStore()
{
    Synchronize();
}

DefaultsStore& DefaultsStore::Standard()
{
    std::lock_guard<std::mutex> lock(g_StandardLock);
    if (!g_Standard)
        g_Standard = std::make_unique<DefaultsStore>(DefaultStandardPath());
    return *g_Standard;
}

void DefaultsStore::SetStandardPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_StandardLock);
    g_Standard = std::make_unique<DefaultsStore>(path);
}

void DefaultsStore::LoadLocked()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    std::string data;
    if (!ReadWholeFile(m_Path, data))
        return;
    bool valid = data.size() >= 8 && std::memcmp(data.data(), kMagic, 4) == 0;
    std::map<std::string, Value> values;
    if (valid)
    {
        Reader reader(data);
        uint32_t count = 0;
        valid = reader.U32(count) && count <= kMaxEntries && count <= reader.Left() / 6;
        for (uint32_t i = 0; valid && i < count; ++i)
        {
            std::string key;
            uint8_t kind = 0;
            Value value;
            valid = reader.Text(key) && reader.U8(kind);
            if (!valid)
                break;
            if (kind == Value::kString)
            {
                value.kind = Value::kString;
                valid = reader.Text(value.text);
            }
            else if (kind == Value::kNumber)
            {
                uint8_t code = 0;
                uint64_t bits = 0;
                valid = reader.U8(code) && reader.U64(bits);
                value.typeCode = static_cast<char>(code);
                if (value.IsFloatCode())
                    std::memcpy(&value.real, &bits, sizeof(bits));
                else
                    value.integer = static_cast<int64_t>(bits);
            }
            else
                valid = false;
            if (valid)
                values[key] = std::move(value);
        }
        valid = valid && reader.AtEnd();
    }
    if (!valid)
    {
        // Keep the damaged file for inspection rather than overwriting it on the next save.
        std::string aside = m_Path + ".corrupt";
        std::rename(m_Path.c_str(), aside.c_str());
        std::fprintf(stderr, "Player preferences file '%s' is damaged; moved to '%s' and starting empty.\n", m_Path.c_str(), aside.c_str());
        return;
    }
    m_Values = std::move(values);
}

bool DefaultsStore::Get(const std::string& key, Value& out)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked();
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    out = it->second;
    return true;
}

void DefaultsStore::SetLocked(const std::string& key, Value value)
{
    LoadLocked();
    m_Values[key] = std::move(value);
    m_Dirty = true;
}

void DefaultsStore::SetInteger(const std::string& key, int64_t v, char typeCode)
{
    Value value;
    value.typeCode = typeCode;
    value.integer = v;
    std::lock_guard<std::mutex> lock(m_Lock);
    SetLocked(key, std::move(value));
}

void DefaultsStore::SetFloat(const std::string& key, float v)
{
    Value value;
    value.typeCode = 'f';
    value.real = v;
    std::lock_guard<std::mutex> lock(m_Lock);
    SetLocked(key, std::move(value));
}

void DefaultsStore::SetDouble(const std::string& key, double v)
{
    Value value;
    value.typeCode = 'd';
    value.real = v;
    std::lock_guard<std::mutex> lock(m_Lock);
    SetLocked(key, std::move(value));
}

void DefaultsStore::SetString(const std::string& key, const std::string& v)
{
    Value value;
    value.kind = Value::kString;
    value.text = v;
    std::lock_guard<std::mutex> lock(m_Lock);
    SetLocked(key, std::move(value));
}

bool DefaultsStore::Has(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked();
    return m_Values.count(key) != 0;
}

void DefaultsStore::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked();
    if (m_Values.erase(key) != 0)
        m_Dirty = true;
}

std::vector<std::string> DefaultsStore::Keys()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    LoadLocked();
    std::vector<std::string> keys;
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

bool DefaultsStore::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Dirty)
        return true;
    std::string data(kMagic, 4);
    AppendU32(data, static_cast<uint32_t>(m_Values.size()));
    for (const auto& [key, value] : m_Values)
    {
        AppendU32(data, static_cast<uint32_t>(key.size()));
        data += key;
        data.push_back(static_cast<char>(value.kind));
        if (value.kind == Value::kString)
        {
            AppendU32(data, static_cast<uint32_t>(value.text.size()));
            data += value.text;
        }
        else
        {
            data.push_back(value.typeCode);
            uint64_t bits = static_cast<uint64_t>(value.integer);
            if (value.IsFloatCode())
                std::memcpy(&bits, &value.real, sizeof(bits));
            AppendU64(data, bits);
        }
    }

    CreateParentFolders(m_Path);
    // One temporary name per process: two players sharing a file never write into each other's copy.
    const std::string temporary = m_Path + ".tmp." + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < data.size())
    {
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool ok = written == data.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    m_Dirty = false;
    return true;
}
