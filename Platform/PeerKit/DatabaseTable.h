#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace PeerKit
{
class BitStream;

// The small table database a master server keeps, and the messages that reach it: the query (75),
// the row update (76), the row removal (77), and the query's answer (78: a serialized table).
enum DatabaseColumnType : uint8_t
{
    kDatabaseNumeric = 0,
    kDatabaseString = 1,
    kDatabaseBinary = 2,
};

constexpr size_t kDatabaseNameBytes = 33;    // table, column and password texts: 32 bytes and the zero
constexpr size_t kDatabaseTextBytes = 4096;  // string cells
constexpr uint32_t kDatabaseMaxBinary = 16384; // binary cells
constexpr uint32_t kDatabaseMaxColumns = 64;

struct DatabaseCell
{
    bool isEmpty = true;
    double number = 0.0;
    // A string cell's text or a binary cell's bytes.
    std::string bytes;

    static DatabaseCell Number(double value);
    static DatabaseCell Text(const std::string& value);
};

struct DatabaseCellUpdate
{
    std::string columnName;
    DatabaseColumnType type = kDatabaseNumeric;
    DatabaseCell cell;
};

struct DatabaseTable
{
    struct Column
    {
        std::string name;
        DatabaseColumnType type = kDatabaseNumeric;
    };
    struct Row
    {
        uint32_t rowId = 0;
        std::vector<DatabaseCell> cells; // one per column
    };

    std::vector<Column> columns;
    std::vector<Row> rows;

    int ColumnIndex(const std::string& name) const;
    void Serialize(BitStream& stream) const;
    // Checks every count against what the stream still holds before it uses it; false (and the table
    // cleared) when the data is malformed.
    bool Deserialize(BitStream& stream);
};

struct DatabaseQueryRequest
{
    uint8_t version[3] = {2, 0, 0};
    std::string table;
    bool hasPassword = false;
    std::string password;
    std::vector<std::string> columns;
    std::vector<uint32_t> rowIds;
};

struct DatabaseUpdateRequest
{
    uint8_t version[3] = {2, 0, 0};
    std::string table;
    bool hasPassword = false;
    std::string password;
    uint8_t updateMode = 1;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<DatabaseCellUpdate> cells;
};

struct DatabaseRemoveRequest
{
    std::string table;
    bool hasPassword = false;
    std::string password;
    uint32_t rowId = 0;
};

// Each writes its message ID first; each reader starts behind the ID and answers false on bad data.
void WriteDatabaseQuery(const DatabaseQueryRequest& request, BitStream& stream);
bool ReadDatabaseQuery(BitStream& stream, DatabaseQueryRequest& request);
void WriteDatabaseUpdate(const DatabaseUpdateRequest& request, BitStream& stream);
bool ReadDatabaseUpdate(BitStream& stream, DatabaseUpdateRequest& request);
void WriteDatabaseRemove(const DatabaseRemoveRequest& request, BitStream& stream);
bool ReadDatabaseRemove(BitStream& stream, DatabaseRemoveRequest& request);
} // namespace PeerKit
