/*
 * Runs the serialized file writer as a separate program and checks its exit status, its printed
 * text and the files it leaves. The fixture gives each test a fresh temporary folder, turns "@/"
 * arguments into paths inside it and removes it afterwards. Tests mostly write a file first and
 * then list, cut or overwrite it, comparing raw bytes where a file must stay the same. One test
 * also calls the writer library directly to make a write fail halfway, and the last runs the demo
 * data program twice and compares the two folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Tells only whether the path can be found, so a folder counts as well as a file.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class WriterProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
        // place, so it needs a writable string and not a literal.
        std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/quarn-writer-XXXXXX";
        m_Folder = mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        // The quotes keep a folder path with spaces together as one shell argument.
        std::string command = "rm -rf '" + m_Folder + "'";
        std::system(command.c_str());
    }
    // Only a leading "@/" is replaced, and its slash is kept: "@/out" becomes the folder's path
    // followed by "/out", while "1:1:00" passes unchanged. The arguments are taken by value, so
    // the tables of cases keep their short form.
    ProgramResult Writer(std::vector<std::string> arguments)
    {
        for (std::string& argument : arguments)
            if (argument.rfind("@/", 0) == 0)
                argument = m_Folder + argument.substr(1);
        return RunProgram(QUARN_WRITER_PROGRAM, arguments);
    }
    // No temporary left beside the files.
    bool FolderHoldsOnly(size_t count) const
    {
        // The -A option counts hidden entries too, so a temporary whose name starts with a dot is
        // noticed. A subfolder counts as one entry whatever it holds.
        std::string command = "test $(ls -A '" + m_Folder + "' | wc -l) -eq " + std::to_string(count);
        return std::system(command.c_str()) == 0;
    }
    std::string m_Folder;
};
}

// "@/" stands for the test's temporary folder.
TEST_F(WriterProgramTest, RefusesBadArgumentsAndSaysWhy)
{
    // Status 2 goes with a command line the program cannot accept, status 1 with objects that
    // parse well but that the writer refuses.
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // Several values sit just past a rule: "12x" begins with a number but does not end as one,
    // "0g" has an even number of digits but one is not hexadecimal, 4294967296 is 2 to the power
    // of 32 and so needs a 33rd bit, and 70000 exceeds 65535, the largest 16-bit value.
    const Case cases[] = {
        {{"-o", "@/out", "-v", "abc"}, 2, "-v abc: not a number"},
        {{"-o", "@/out", "-v", "12x"}, 2, "-v 12x: not a number"},
        {{"-o", "@/out", "-v", ""}, 2, "-v : not a number"},
        {{"-o", "@/out", "-v", "99"}, 2, "format version 99 is not one the reader supports"},
        {{"-o", "@/out", "-v", "-1"}, 2, "format version -1 is not one the reader supports"},
        {{"-o", "@/out", "--no-type-trees", "--object", "x:1:00"}, 2, "path ID x: not a number"},
        {{"-o", "@/out", "--no-type-trees", "--object", "1:y:00"}, 2, "class ID y: not a number"},
        {{"-o", "@/out", "--no-type-trees", "--object", "1:1:0g"}, 2, "not pairs of hexadecimal digits"},
        {{"-o", "@/out", "--no-type-trees", "--object", "1-1-00"}, 2, "expected PATHID:CLASSID:HEXBYTES"},
        {{"-o", "@/out", "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"-o", "@/out", "stray"}, 2, "unexpected argument 'stray'"},
        {{"-o"}, 2, "-o needs a value"},
        {{}, 2, "no output file"},
        // Objects the writer refuses are each told, and the file is not written.
        {{"-o", "@/out", "-v", "9", "--no-type-trees", "--object", "4294967296:1:00"}, 1,
         "--object 4294967296:1:00: path ID 4294967296 does not fit the 32 bits of format version 9"},
        {{"-o", "@/out", "--no-type-trees", "--object", "1:70000:00"}, 1, "class ID 70000 does not fit 16 bits"},
        {{"-o", "@/out", "--no-type-trees", "--object", "1:1:00", "--object", "1:2:01"}, 1, "path ID 1 is used twice"},
    };
    for (const Case& c : cases)
    {
        ProgramResult result = Writer(c.arguments);
        std::string trace;
        for (const std::string& argument : c.arguments)
            trace += argument + " ";
        EXPECT_EQ(result.status, c.status) << trace << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << trace << "\n" << result.output;
        // All cases share one output path, so a file left by one case would also fail the cases
        // after it.
        EXPECT_FALSE(Exists(m_Folder + "/out")) << trace;
    }
    // Misuse shows the usage; two refused objects are both told.
    EXPECT_NE(Writer({"--frobnicate"}).output.find("usage:"), std::string::npos);
    // Both class IDs are too large for 16 bits. Finding both numbers shows that the program goes
    // on to the second object after refusing the first.
    ProgramResult two = Writer({"-o", "@/out", "--no-type-trees", "--object", "1:70000:00", "--object", "2:80000:00"});
    EXPECT_NE(two.output.find("70000"), std::string::npos);
    EXPECT_NE(two.output.find("80000"), std::string::npos);
}

TEST_F(WriterProgramTest, HelpListsEveryOptionAndSucceeds)
{
    for (const char* flag : {"--help", "-h"})
    {
        ProgramResult result = Writer({flag});
        EXPECT_EQ(result.status, 0) << flag;
        // The names are listed by hand, so a new option is covered only once it is added here.
        for (const char* option : {"-o OUT", "-v VERSION", "--big-endian", "--no-type-trees", "--engine-version",
                                   "--external", "--object", "--list", "--help"})
            EXPECT_NE(result.output.find(option), std::string::npos) << flag << " " << option;
    }
}

TEST_F(WriterProgramTest, FailuresGiveTheReason)
{
    mkdir((m_Folder + "/folder").c_str(), 0755);
    // Both streams are temporaries: the garbage file is closed at the end of its statement, so its
    // bytes are on disk before the program starts. The paths "missing" and "no/such" are left
    // uncreated on purpose for their cases.
    std::ofstream(m_Folder + "/empty").close();
    std::ofstream(m_Folder + "/garbage") << "this is not a serialized file at all, not even close";
    struct Case
    {
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"--list", "@/missing"}, "@/missing: No such file or directory"},
        {{"--list", "@/folder"}, "@/folder: is a folder"},
        {{"--list", "@/empty"}, "@/empty: is empty"},
        {{"--list", "@/garbage"}, "@/garbage: not a serialized file this reader accepts (it has a damaged header: it gives format version "},
        {{"-o", "@/folder"}, "'@/folder' is a folder"},
        {{"-o", "@/no/such/out"}, "could not write '@/no/such/out': No such file or directory"},
    };
    for (const Case& c : cases)
    {
        ProgramResult result = Writer(c.arguments);
        std::string reason = c.reason;
        // Only the "@" is replaced, so "@/empty" becomes the folder's path followed by "/empty",
        // the form Writer passes to the program. The loop handles every occurrence in the text.
        for (size_t at = reason.find("@/"); at != std::string::npos; at = reason.find("@/"))
            reason.replace(at, 1, m_Folder);
        EXPECT_EQ(result.status, 1) << reason << "\n" << result.output;
        EXPECT_NE(result.output.find(reason), std::string::npos) << reason << "\n" << result.output;
    }
}

TEST_F(WriterProgramTest, WritesAndListsAFile)
{
    // An object argument reads as path ID, class ID and data: 7:1:00000000 is object 7 of class 1
    // with four zero bytes. Class 9999 is written although the listing has no name for it.
    ProgramResult written = Writer({"-o", "@/out", "--no-type-trees", "--external", "library/other", "--object", "7:1:00000000",
                                    "--object", "8:4:00000000", "--object", "9:9999:00"});
    ASSERT_EQ(written.status, 0) << written.output;
    ProgramResult listed = Writer({"--list", "@/out"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("external library/other"), std::string::npos) << listed.output;
    // Each class number comes with the class's name, where the data format knows the class.
    EXPECT_NE(listed.output.find("object 7 class 1 GameObject at "), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("object 8 class 4 Transform at "), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("object 9 class 9999 (unknown class) at "), std::string::npos) << listed.output;
    // This has to come before the cut copy is made, while the output is still the only entry.
    EXPECT_TRUE(FolderHoldsOnly(1));

    // A file cut short is named as such.
    const std::string bytes = FileBytes(m_Folder + "/out");
    // Dropping three bytes at the end leaves the header untouched, so it still gives the full
    // length. For a file of 1000 bytes the message would read 997 bytes where its header gives
    // 1000.
    std::ofstream(m_Folder + "/cut", std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    ProgramResult cut = Writer({"--list", "@/cut"});
    EXPECT_EQ(cut.status, 1) << cut.output;
    EXPECT_NE(cut.output.find("(it is truncated: " + std::to_string(bytes.size() - 3) + " bytes where its header gives " +
                              std::to_string(bytes.size()) + ")"),
              std::string::npos)
        << cut.output;
}

// The texts a file stores are printed escaped: an escape sequence, a bell or a byte that is not UTF-8
// in a name reaches the terminal as \xNN, never as itself, and the line still tells the bytes.
TEST_F(WriterProgramTest, ListingPrintsStoredTextsEscaped)
{
    // Newlines are let through because they end the listing's own lines. The cast makes the last
    // comparison work where char is signed and bytes from 0x80 up are negative.
    auto rawUnprintable = [](const std::string& text) {
        for (const char byte : text)
            if (byte != '\n' && (byte < 0x20 || byte == 0x7f || static_cast<unsigned char>(byte) >= 0x80))
                return true;
        return false;
    };
    // Each name carries a different kind of byte: a bell, an escape character, a byte that is
    // never valid in UTF-8, and a valid two-byte character. The file needs no object to be
    // written.
    ProgramResult written = Writer({"-o", "@/names", "--engine-version", "5.1.2p3\a", "--external", "sh\x1b[31mared\xff.assets",
                                    "--external", "caf\xc3\xa9"});
    ASSERT_EQ(written.status, 0) << written.output;
    ProgramResult listed = Writer({"--list", "@/names"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_NE(listed.output.find("engine '5.1.2p3\\x07'\n"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("external sh\\x1b[31mared\\xff.assets\n"), std::string::npos) << listed.output;
    // Printable UTF-8 stays as it is.
    EXPECT_NE(listed.output.find("external caf\xc3\xa9\n"), std::string::npos) << listed.output;
    // The check stops before the last name, because its accented letter is legitimately printed as
    // raw bytes from 0x80 up and would count as unprintable.
    EXPECT_FALSE(rawUnprintable(listed.output.substr(0, listed.output.find("external caf")))) << listed.output;

    // A file the reader refuses for its engine version names the version escaped.
    written = Writer({"-o", "@/refused", "--no-type-trees", "--engine-version", "\x1b]0;title\a", "--object", "1:1:00000000"});
    ASSERT_EQ(written.status, 0) << written.output;
    ProgramResult refused = Writer({"--list", "@/refused"});
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("(it was written by another engine version (\\x1b]0;title\\x07))"), std::string::npos)
        << refused.output;
    EXPECT_FALSE(rawUnprintable(refused.output)) << refused.output;
}

TEST_F(WriterProgramTest, FailedOverwriteLeavesTheOldFiles)
{
    ASSERT_EQ(Writer({"-o", "@/out", "--no-type-trees", "--object", "1:1:00000000"}).status, 0);
    const std::string before = FileBytes(m_Folder + "/out");

    // Through the program: a refused object writes nothing.
    ProgramResult refused = Writer({"-o", "@/out", "--no-type-trees", "--object", "2:1:00", "--object", "2:1:00"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(FileBytes(m_Folder + "/out"), before);

    // Through the library: the file's resource image cannot be written, so neither file is replaced
    // and no temporary stays behind.
    ASSERT_EQ(mkdir((m_Folder + "/out.resS").c_str(), 0755), 0);
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    writer.EnableResourceImage(2);
    ASSERT_TRUE(writer.AddObjectData(5, 1, std::vector<uint8_t>(4, 1), nullptr));
    // The folder made at the image's path, the output path plus ".resS", stands in the way of the
    // second file. The main file must not be replaced on its own, or it would no longer match its
    // image.
    EXPECT_FALSE(writer.WriteFile(m_Folder + "/out"));
    EXPECT_NE(writer.GetError().find("is a folder"), std::string::npos) << writer.GetError();
    EXPECT_EQ(FileBytes(m_Folder + "/out"), before);
    // The two entries are the old output file and the folder blocking the image; a temporary left
    // behind would make three.
    EXPECT_TRUE(FolderHoldsOnly(2));
}

// The demo's data folder is written from code on every build: two runs give the same files, byte for
// byte, so a rebuild changes nothing a player or a package compares.
TEST_F(WriterProgramTest, DemoDataComesOutTheSameOnEveryRun)
{
    for (const char* run : {"/first", "/second"})
    {
        ProgramResult written = RunProgram(QUARN_DATA_PROGRAM, {m_Folder + run});
        ASSERT_EQ(written.status, 0) << written.output;
    }
    // diff exits with 0 only when nothing differs. With -r it descends into subfolders, and a file
    // present in just one of the folders counts as a difference.
    ProgramResult compared = RunProgram("/usr/bin/diff", {"-r", "-q", m_Folder + "/first", m_Folder + "/second"});
    EXPECT_EQ(compared.status, 0) << compared.output;
    // Two empty folders would also compare equal, so one expected file is looked for to show that
    // the runs wrote something.
    EXPECT_TRUE(Exists(m_Folder + "/first/sharedassets0.assets"));
}
