/*
 * Converts database tables and the query, update and remove requests to and from a BitStream.
 * Writers and readers come in pairs that must keep the same field order and widths, because the
 * stream carries no field names or tags. Passwords and cell values go through shared helpers, so a
 * change there affects several messages at once. The request writers begin with a message
 * identifier byte, while their readers start after it, so the caller has to consume that byte
 * first. Counts read from the stream are bounded before they size a container, and a reader's
 * output is meant for use only when it returns true.
 */
#include "Platform/PeerKit/DatabaseTable.h"

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/StringCompressor.h"

namespace PeerKit
{
namespace
{
// The fewest bits a compressed text takes: its 16-bit count.
constexpr size_t kSmallestTextBits = 16;

bool ReadPassword(BitStream& stream, bool& hasPassword, std::string& password)
{
    if (!stream.Read(hasPassword))
        return false;
    // Without a password only the single flag bit is on the wire, and the string keeps the value
    // it came in with.
    return !hasPassword || StringCompressor::DecodeString(password, kDatabaseNameBytes, stream);
}

void WritePassword(BitStream& stream, bool hasPassword, const std::string& password)
{
    stream.Write(hasPassword);
    if (hasPassword)
        StringCompressor::EncodeString(password, kDatabaseNameBytes, stream);
}

void WriteCellValue(BitStream& stream, DatabaseColumnType type, const DatabaseCell& cell)
{
    // An empty cell costs one bit. Its type is not consulted, so the reader too must stop at a
    // zero bit.
    stream.Write(!cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == kDatabaseNumeric)
        stream.Write(cell.number);
    else if (type == kDatabaseString)
        StringCompressor::EncodeString(cell.bytes, kDatabaseTextBytes, stream);
    else
    {
        // Binary data longer than kDatabaseMaxBinary is cut to that size, since ReadCellValue
        // refuses a larger count.
        const uint32_t size = cell.bytes.size() > kDatabaseMaxBinary ? kDatabaseMaxBinary : static_cast<uint32_t>(cell.bytes.size());
        stream.Write(size);
        stream.WriteAlignedBytes(cell.bytes.data(), size);
    }
}

bool ReadCellValue(BitStream& stream, DatabaseColumnType type, DatabaseCell& cell)
{
    // Starting from a fresh cell keeps an old number or text from surviving in a cell that arrives
    // empty.
    cell = DatabaseCell();
    bool present = false;
    if (!stream.Read(present))
        return false;
    if (!present)
        return true;
    cell.isEmpty = false;
    if (type == kDatabaseNumeric)
        return stream.Read(cell.number);
    if (type == kDatabaseString)
        return StringCompressor::DecodeString(cell.bytes, kDatabaseTextBytes, stream);
    // Numeric and text cells have returned by now, so a type other than binary has no known layout
    // and is refused.
    if (type != kDatabaseBinary)
        return false;
    uint32_t size = 0;
    if (!stream.Read(size) || size > kDatabaseMaxBinary)
        return false;
    // The writer pads to a whole byte even when size is 0, so the reader has to skip the padding
    // in that case as well, or the next field would be read from the wrong bit.
    stream.AlignReadToByteBoundary();
    // A size within the limit may still exceed what the stream holds; testing it here avoids
    // allocating for bytes that are not there.
    if (stream.GetNumberOfUnreadBits() / 8 < size)
        return false;
    cell.bytes.resize(size);
    return stream.ReadBytes(cell.bytes.data(), size);
}

// Accepts values from 0 up to kDatabaseBinary, so a column type added above that one would be
// refused by the readers until this changes.
bool IsColumnType(uint8_t type) { return type <= kDatabaseBinary; }
} // namespace

DatabaseCell DatabaseCell::Number(double value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.number = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(const std::string& value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.bytes = value;
    return cell;
}

int DatabaseTable::ColumnIndex(const std::string& name) const
{
    // The comparison is exact, including case, and with duplicate names the first column wins.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Column count (32 bits), each column's name and type byte; row count (32 bits), each row's ID (32
// bits) and its cells in column order, each a presence bit and the value.
void DatabaseTable::Serialize(BitStream& stream) const
{
    stream.Write(static_cast<uint32_t>(columns.size()));
    for (const Column& column : columns)
    {
        StringCompressor::EncodeString(column.name, kDatabaseNameBytes, stream);
        stream.Write(static_cast<uint8_t>(column.type));
    }
    stream.Write(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows)
    {
        stream.Write(row.rowId);
        // The reader expects one cell per column, so a short row is filled up with default cells
        // and cells beyond the last column are left out.
        for (size_t c = 0; c < columns.size(); ++c)
            WriteCellValue(stream, columns[c].type, c < row.cells.size() ? row.cells[c] : DatabaseCell());
    }
}

bool DatabaseTable::Deserialize(BitStream& stream)
{
    columns.clear();
    rows.clear();
    uint32_t columnCount = 0;
    // A column takes at least 24 bits, 16 for its name and 8 for its type, so a count of 3 needs
    // 72 unread bits. The test runs before resize, so a false count cannot cause a large
    // allocation.
    if (!stream.Read(columnCount) || columnCount > kDatabaseMaxColumns ||
        columnCount > stream.GetNumberOfUnreadBits() / (kSmallestTextBits + 8))
        return false;
    columns.resize(columnCount);
    for (Column& column : columns)
    {
        uint8_t type = 0;
        if (!StringCompressor::DecodeString(column.name, kDatabaseNameBytes, stream) || !stream.Read(type) || !IsColumnType(type))
        {
            columns.clear();
            return false;
        }
        column.type = static_cast<DatabaseColumnType>(type);
    }
    uint32_t rowCount = 0;
    // A row needs 32 bits for its ID and at least one presence bit per column. With 4 columns that
    // is 36 bits, so 360 unread bits allow at most 10 rows. The divisor stays at least 32 even for
    // a table without columns.
    if (!stream.Read(rowCount) || rowCount > stream.GetNumberOfUnreadBits() / (32 + columnCount))
    {
        columns.clear();
        return false;
    }
    rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        Row row;
        // Leaving the loop here makes rows shorter than rowCount, which the size check after the
        // loop turns into a failure.
        if (!stream.Read(row.rowId))
            break;
        row.cells.resize(columnCount);
        bool whole = true;
        for (uint32_t c = 0; c < columnCount && whole; ++c)
            whole = ReadCellValue(stream, columns[c].type, row.cells[c]);
        // A partly read table is not kept: columns and rows are both emptied, so the caller finds
        // no half-filled rows after a failure.
        if (!whole)
        {
            columns.clear();
            rows.clear();
            return false;
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() != rowCount)
    {
        columns.clear();
        rows.clear();
        return false;
    }
    return true;
}

void WriteDatabaseQuery(const DatabaseQueryRequest& request, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(kMsgDatabaseQuery));
    stream.WriteBytes(request.version, 3);
    StringCompressor::EncodeString(request.table, kDatabaseNameBytes, stream);
    WritePassword(stream, request.hasPassword, request.password);
    // The count is one byte, so names past the first 255 are dropped. The loop needs the same
    // limit, or the reader would take surplus names for the fields that follow.
    stream.Write(static_cast<uint8_t>(request.columns.size() > 255 ? 255 : request.columns.size()));
    for (size_t i = 0; i < request.columns.size() && i < 255; ++i)
        StringCompressor::EncodeString(request.columns[i], kDatabaseNameBytes, stream);
    // The byte is needed even without filters, as ReadDatabaseQuery expects it between the columns
    // and the row IDs and rejects a value other than 0.
    stream.Write(static_cast<uint8_t>(0)); // no filters
    stream.Write(static_cast<uint8_t>(request.rowIds.size() > 255 ? 255 : request.rowIds.size()));
    for (size_t i = 0; i < request.rowIds.size() && i < 255; ++i)
        stream.Write(request.rowIds[i]);
}

bool ReadDatabaseQuery(BitStream& stream, DatabaseQueryRequest& request)
{
    // Resetting the request clears fields from an earlier use, such as a password that this
    // message does not carry.
    request = DatabaseQueryRequest();
    uint8_t columnCount = 0, filterCount = 0, rowCount = 0;
    if (!stream.ReadBytes(request.version, 3) || !StringCompressor::DecodeString(request.table, kDatabaseNameBytes, stream) ||
        !ReadPassword(stream, request.hasPassword, request.password) || !stream.Read(columnCount))
        return false;
    // The count comes from one byte, so at most 255 empty strings are created before the names are
    // decoded.
    request.columns.resize(columnCount);
    for (std::string& column : request.columns)
        if (!StringCompressor::DecodeString(column, kDatabaseNameBytes, stream))
            return false;
    // Five row IDs need 160 unread bits. Once this holds, the reads in the loop below cannot run
    // short, which is why their results are not tested.
    if (!stream.Read(filterCount) || filterCount != 0 || !stream.Read(rowCount) || rowCount > stream.GetNumberOfUnreadBits() / 32)
        return false;
    request.rowIds.resize(rowCount);
    for (uint32_t& rowId : request.rowIds)
        stream.Read(rowId);
    return true;
}

void WriteDatabaseUpdate(const DatabaseUpdateRequest& request, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(kMsgDatabaseUpdateRow));
    stream.WriteBytes(request.version, 3);
    StringCompressor::EncodeString(request.table, kDatabaseNameBytes, stream);
    WritePassword(stream, request.hasPassword, request.password);
    stream.Write(request.updateMode);
    stream.Write(request.hasRowId);
    // The flag goes out before the ID so that the reader knows whether 32 more bits follow.
    if (request.hasRowId)
        stream.Write(request.rowId);
    const size_t count = request.cells.size() > 255 ? 255 : request.cells.size();
    stream.Write(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const DatabaseCellUpdate& cell = request.cells[i];
        StringCompressor::EncodeString(cell.columnName, kDatabaseNameBytes, stream);
        // An update carries no column list, so the type travels with the cell; the reader needs it
        // to choose the value's layout.
        stream.Write(static_cast<uint8_t>(cell.type));
        WriteCellValue(stream, cell.type, cell.cell);
    }
}

bool ReadDatabaseUpdate(BitStream& stream, DatabaseUpdateRequest& request)
{
    request = DatabaseUpdateRequest();
    uint8_t count = 0;
    // The || chain reads the fields in wire order and stops at the first failure. The row ID is
    // read only when its flag is set and otherwise keeps its default.
    if (!stream.ReadBytes(request.version, 3) || !StringCompressor::DecodeString(request.table, kDatabaseNameBytes, stream) ||
        !ReadPassword(stream, request.hasPassword, request.password) || !stream.Read(request.updateMode) ||
        !stream.Read(request.hasRowId) || (request.hasRowId && !stream.Read(request.rowId)) || !stream.Read(count))
        return false;
    request.cells.resize(count);
    for (DatabaseCellUpdate& cell : request.cells)
    {
        uint8_t type = 0;
        // The type is checked before the cast, so a byte outside the known range does not become a
        // column type.
        if (!StringCompressor::DecodeString(cell.columnName, kDatabaseNameBytes, stream) || !stream.Read(type) || !IsColumnType(type))
            return false;
        cell.type = static_cast<DatabaseColumnType>(type);
        if (!ReadCellValue(stream, cell.type, cell.cell))
            return false;
    }
    return true;
}

void WriteDatabaseRemove(const DatabaseRemoveRequest& request, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(kMsgDatabaseRemoveRow));
    // Unlike the query and update messages, this one has no version bytes: the table name follows
    // the identifier directly.
    StringCompressor::EncodeString(request.table, kDatabaseNameBytes, stream);
    WritePassword(stream, request.hasPassword, request.password);
    stream.Write(request.rowId);
}

bool ReadDatabaseRemove(BitStream& stream, DatabaseRemoveRequest& request)
{
    request = DatabaseRemoveRequest();
    // The && chain fixes the reading order and stops at the first failure, so fields after the
    // failing one keep their defaults.
    return StringCompressor::DecodeString(request.table, kDatabaseNameBytes, stream) &&
           ReadPassword(stream, request.hasPassword, request.password) && stream.Read(request.rowId);
}
} // namespace PeerKit
