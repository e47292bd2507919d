/*
 * Checks that database tables and requests survive being written to a BitStream and read back, and
 * that damaged input is refused. One table with a filled and an empty row serves the round trip,
 * while the malformed tables are written field by field. Requests are written with a leading
 * message ID, which the tests skip before they call the matching read function.
 */
#include <gtest/gtest.h>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/MessageIdentifiers.h"

using namespace PeerKit;

namespace
{
// Gives one row with a cell of each column type and one row whose three cells are default-made, so
// that values and empty cells both go through the stream.
DatabaseTable DatabaseTestTable()
{
    DatabaseTable table;
    table.columns = {{"NAT", kDatabaseNumeric}, {"Game name", kDatabaseString}, {"IP address", kDatabaseBinary}};
    DatabaseTable::Row row;
    row.rowId = 9;
    // The binary cell is 32 zero bytes. The next line overwrites the first 8 with 8 characters, so
    // the size stays 32 and the zeros behind the text belong to the value.
    row.cells = {DatabaseCell::Number(1), DatabaseCell::Text("Arena"), DatabaseCell::Text(std::string(32, '\0'))};
    row.cells[2].bytes.replace(0, 8, "10.0.0.1");
    table.rows.push_back(row);
    DatabaseTable::Row empty;
    empty.rowId = 10;
    empty.cells.resize(3);
    table.rows.push_back(empty);
    return table;
}
} // namespace

TEST(PeerKitDatabase, TableRoundTrips)
{
    const DatabaseTable table = DatabaseTestTable();
    BitStream stream;
    stream.Write1(); // tables start wherever the stream stands
    table.Serialize(stream);
    bool bit = false;
    // Moves the read position past the bit written above. The table then starts at bit 1 for the
    // reader as it did for the writer.
    stream.Read(bit);
    DatabaseTable back;
    ASSERT_TRUE(back.Deserialize(stream));
    ASSERT_EQ(back.columns.size(), 3u);
    EXPECT_EQ(back.columns[1].name, "Game name");
    EXPECT_EQ(back.columns[2].type, kDatabaseBinary);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0].rowId, 9u);
    EXPECT_EQ(back.rows[0].cells[0].number, 1.0);
    EXPECT_EQ(back.rows[0].cells[1].bytes, "Arena");
    // Compares all 32 bytes, since std::string does not stop at the zeros.
    EXPECT_EQ(back.rows[0].cells[2].bytes, table.rows[0].cells[2].bytes);
    EXPECT_TRUE(back.rows[1].cells[1].isEmpty);
    EXPECT_EQ(back.ColumnIndex("IP address"), 2);
    EXPECT_EQ(back.ColumnIndex("GUID"), -1);
}

// The cases spell out the layout: column count, then for a column its name length, name and type,
// then the row count, and for a row its ID and cells. Each case breaks one field. A count has to
// be held against the bytes left before anything is sized by it, or a few bytes could ask for a
// huge allocation.
TEST(PeerKitDatabase, CountsBeyondTheBytesLeftAreRefused)
{
    struct Case
    {
        const char* what;
        void (*write)(BitStream&);
    };
    const Case cases[] = {
        {"column count", [](BitStream& s) { s.Write(static_cast<uint32_t>(1000000)); }},
        {"row count",
         [](BitStream& s) {
             // With no columns, the row count follows at once.
             s.Write(static_cast<uint32_t>(0));
             s.Write(static_cast<uint32_t>(0x7FFFFFFF));
         }},
        {"binary size",
         [](BitStream& s) {
             s.Write(static_cast<uint32_t>(1));
             s.Write(static_cast<uint16_t>(1));
             s.Write(static_cast<uint8_t>('b'));
             s.Write(static_cast<uint8_t>(kDatabaseBinary));
             s.Write(static_cast<uint32_t>(1));
             s.Write(static_cast<uint32_t>(5));
             s.Write1();
             // The cell announces 4000 bytes and only the four of the next line follow.
             s.Write(static_cast<uint32_t>(4000));
             s.Write(static_cast<uint32_t>(0));
         }},
        {"column type",
         [](BitStream& s) {
             s.Write(static_cast<uint32_t>(1));
             s.Write(static_cast<uint16_t>(1));
             s.Write(static_cast<uint8_t>('b'));
             // The name is sound and the type byte behind it is 9, which has to be refused even
             // though no row uses the column.
             s.Write(static_cast<uint8_t>(9));
             s.Write(static_cast<uint32_t>(0));
         }},
        {"cut row", [](BitStream& s) {
             s.Write(static_cast<uint32_t>(1));
             s.Write(static_cast<uint16_t>(1));
             s.Write(static_cast<uint8_t>('n'));
             s.Write(static_cast<uint8_t>(kDatabaseNumeric));
             s.Write(static_cast<uint32_t>(1));
             s.Write(static_cast<uint32_t>(5));
             s.Write1();
             // The row ends after 32 bits of its numeric value.
             s.Write(static_cast<uint32_t>(0));
         }}};
    for (const Case& c : cases)
    {
        BitStream stream;
        c.write(stream);
        DatabaseTable table;
        EXPECT_FALSE(table.Deserialize(stream)) << c.what;
        // Some cases fail only after a good column has been read. That column must be gone as
        // well, so a caller never sees half a table.
        EXPECT_TRUE(table.columns.empty() && table.rows.empty()) << c.what;
    }
}

TEST(PeerKitDatabase, RequestsCarryTheirVersionBytesAndRoundTrip)
{
    DatabaseUpdateRequest update;
    update.table = "Arena";
    update.hasRowId = true;
    update.rowId = 77;
    update.cells = {{"NAT", kDatabaseNumeric, DatabaseCell::Number(0)}, {"Comment", kDatabaseString, DatabaseCell::Text("hi")}};
    BitStream stream;
    WriteDatabaseUpdate(update, stream);
    EXPECT_EQ(stream.GetData()[0], kMsgDatabaseUpdateRow);
    // Three version bytes, 2, 0 and 0, stand between the message ID and the request's fields.
    EXPECT_EQ(stream.GetData()[1], 2);
    EXPECT_EQ(stream.GetData()[2], 0);
    EXPECT_EQ(stream.GetData()[3], 0);
    // The read functions expect the stream behind the message ID, so the ID is skipped first.
    stream.IgnoreBytes(1);
    DatabaseUpdateRequest back;
    ASSERT_TRUE(ReadDatabaseUpdate(stream, back));
    EXPECT_EQ(back.table, "Arena");
    // The test never sets updateMode, so this 1 comes from the request type or its writer.
    EXPECT_EQ(back.updateMode, 1);
    EXPECT_TRUE(back.hasRowId);
    EXPECT_EQ(back.rowId, 77u);
    ASSERT_EQ(back.cells.size(), 2u);
    EXPECT_EQ(back.cells[1].cell.bytes, "hi");

    DatabaseQueryRequest query;
    query.table = "Arena";
    BitStream queryStream;
    WriteDatabaseQuery(query, queryStream);
    EXPECT_EQ(queryStream.GetData()[0], kMsgDatabaseQuery);
    queryStream.IgnoreBytes(1);
    DatabaseQueryRequest queryBack;
    ASSERT_TRUE(ReadDatabaseQuery(queryStream, queryBack));
    EXPECT_EQ(queryBack.table, "Arena");
    EXPECT_FALSE(queryBack.hasPassword);
    // Empty lists have to arrive as empty lists, not as a failed read.
    EXPECT_TRUE(queryBack.columns.empty() && queryBack.rowIds.empty());

    DatabaseRemoveRequest remove;
    remove.table = "Arena";
    remove.rowId = 5;
    BitStream removeStream;
    WriteDatabaseRemove(remove, removeStream);
    removeStream.IgnoreBytes(1);
    DatabaseRemoveRequest removeBack;
    ASSERT_TRUE(ReadDatabaseRemove(removeStream, removeBack));
    EXPECT_EQ(removeBack.rowId, 5u);
    // Cut anywhere, a request is refused.
    for (size_t cut = 1; cut + 1 < removeStream.GetNumberOfBytesUsed(); ++cut)
    {
        // Starts behind the ID byte and keeps cut bytes. If the whole record had 20 bytes, the
        // body would have 19 and cut would run from 1 to 18, so even a body one byte short is
        // refused.
        BitStream partial(removeStream.GetData() + 1, cut, false);
        DatabaseRemoveRequest ignored;
        EXPECT_FALSE(ReadDatabaseRemove(partial, ignored)) << cut;
    }
}
