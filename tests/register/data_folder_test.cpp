// The one way into --data DIR, for reading and for a recording's writing:
// never out of DIR, and a file is replaced whole or not at all. And the
// answer file a recording keeps there.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "scratch_folder.h"
#include "special_files.h"
#include "state/answer_file.h"

namespace {

using namespace orvo::test;
using orvo::standin::answer;
using orvo::standin::bad_answer_file;
using orvo::standin::data_folder;
using orvo::standin::refused_path;
namespace fs = std::filesystem;

// The names in a folder, temporary ones included.
std::vector<std::string> names_in(const fs::path& folder) {
    // The order of a directory_iterator is unspecified, so the names are sorted before a test
    // compares them with a fixed list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new object of this class for each test, so each one starts with an empty
// data folder and an empty outside folder beside it. Since the two are siblings, "../outside"
// leads from one to the other.
class data_folder_test : public ::testing::Test {
protected:
    data_folder_test() {
        fs::create_directory(root_ / "data");
        fs::create_directory(root_ / "outside");
    }
    fs::path data() const { return root_ / "data"; }
    fs::path outside() const { return root_ / "outside"; }

    // Built before the constructor's body runs, which needs it: create_directory makes one level
    // only, so the root must be there first.
    scratch_folder root_;
};

TEST_F(data_folder_test, writes_beneath_the_folder_making_folders_on_the_way) {
    const data_folder folder(data().string());
    // The length is given because a string built from the bare literal would end at its first zero
    // byte. The 18 bytes are the 17 written out plus the literal's own closing zero, so the
    // content has a zero byte inside and another at its end.
    const std::string bytes("Status: 200\n\n\0\xff\r\n", 18);
    folder.write("dump/table/shifts/5/sales.answer", bytes);
    EXPECT_EQ(file_bytes(data() / "dump/table/shifts/5/sales.answer"), bytes);
    EXPECT_EQ(folder.read("dump/table/shifts/5/sales.answer"), bytes);
    folder.write("dump/table/shifts/5/sales.answer", "again");  // replaced, nothing left beside it
    EXPECT_EQ(folder.read("dump/table/shifts/5/sales.answer"), "again");
    // The listing includes temporary names, so anything a replacing write left behind would show
    // up as a second entry.
    EXPECT_EQ(names_in(data() / "dump/table/shifts/5"), std::vector<std::string>{"sales.answer"});
    // The shifts table's file beside the folder of a shift's answers.
    folder.write("dump/table/shifts.answer", "shifts");
    // The suffix keeps the two apart: "shifts" is a folder by now and "shifts.answer" a file next
    // to it, so both can be recorded.
    EXPECT_EQ(folder.read("dump/table/shifts.answer"), "shifts");
}

// Every case must end in refused_path, with the outside folder as it was. The reason is compared
// as well as the type, so that a case cannot pass by being refused for something else.
TEST_F(data_folder_test, never_writes_out_of_the_folder_nor_through_a_link) {
    write_file(outside() / "secret", "outside");
    const struct {
        const char* name;
        // Runs after the data folder has been emptied and before the write, to put the obstacle of
        // the case in place.
        std::function<void()> arrange;
        const char* path;
        const char* reason;  // part of the message
    } cases[] = {
        {"a link to a folder outside", [&] { make_link(outside(), data() / "dump"); },
         "dump/table/items.answer", "'dump' is a link"},
        {"a link to a folder inside",
         [&] {
             fs::create_directory(data() / "real");
             // The relative target is resolved from the folder holding the link, so it ends at
             // data()/real, inside. The write is refused all the same: on the way to a file a link
             // is not followed, wherever it leads.
             make_link("real", data() / "dump");
         },
         "dump/items.answer", "'dump' is a link"},
        {"dot dot", [] {}, "../outside/items.answer", "no path beneath"},
        {"dot dot further on", [] {}, "dump/../../outside/items.answer", "no path beneath"},
        {"an absolute path", [&] {}, "/tmp/items.answer", "no path beneath"},
        {"an empty name", [] {}, "dump//items.answer", "no path beneath"},
        {"a file where a folder must be", [&] { write_file(data() / "dump", "x"); },
         "dump/items.answer", "'dump' is no folder"},
        {"a folder where the file must be",
         [&] { fs::create_directories(data() / "dump/items.answer"); }, "dump/items.answer",
         "a folder is there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the name "dump" as a link, a file and a folder, so each needs a fresh
        // tree. After the first case "dump" still points at outside(), and the removal has to take
        // the link and leave its target, or "secret" would be gone at the next check.
        remove_tree(data());
        fs::create_directory(data());
        c.arrange();
        const data_folder folder(data().string());
        try {
            folder.write(c.path, "recorded");
            // ADD_FAILURE rather than FAIL: the test goes on, so the outside folder is still
            // checked for this case and the remaining cases still run.
            ADD_FAILURE() << "written";
        } catch (const refused_path& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // The message has to quote the path as it was asked for, besides the reason.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
        EXPECT_EQ(names_in(outside()), std::vector<std::string>{"secret"});
        EXPECT_EQ(file_bytes(outside() / "secret"), "outside");
    }
}

// A link where the file goes is replaced by the file; what it pointed at stays.
TEST_F(data_folder_test, replaces_a_link_in_the_files_place_without_following_it) {
    // Here the folder on the way is a real one and only the last name is a link. That is the
    // difference from the refused cases above, where the link stands in place of a folder.
    fs::create_directory(data() / "dump");
    write_file(outside() / "secret", "outside");
    make_link(outside() / "secret", data() / "dump/items.answer");
    const data_folder folder(data().string());
    folder.write("dump/items.answer", "recorded");
    // Reading alone could not tell: had the write gone through the link, file_bytes would follow
    // the same link and find "recorded" too. Only this check and the one on "secret" separate the
    // two outcomes.
    EXPECT_FALSE(is_link(data() / "dump/items.answer"));
    EXPECT_EQ(file_bytes(data() / "dump/items.answer"), "recorded");
    EXPECT_EQ(file_bytes(outside() / "secret"), "outside");
}

// A separator, a drive or a stream that only Windows reads as one, inside a
// name: never a way out, not even past the link that saving refuses (POSIX
// takes them as characters of a name).
TEST_F(data_folder_test, a_name_windows_reads_as_a_path_leads_nowhere_out) {
    write_file(outside() / "secret", "outside");
    make_link(outside(), data() / "dump");
    // On POSIX the backslash paths are single odd names, while on Windows the same bytes hold
    // separators. The fifth path puts a whole path behind "dump/", which gives an empty name in
    // the middle when that path starts with a slash.
    const std::string paths[] = {
        "dump\\items.answer",
        "..\\outside\\secret",
        "dump\\..\\..\\outside\\secret",
        (outside() / "secret").string(),
        "dump/" + (outside() / "secret").string(),
        "dump/x:stream",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const data_folder folder(data().string());
        try {
            // Both outcomes are accepted, no such file or a refusal, as they may differ between
            // platforms. Content coming back is what fails.
            EXPECT_EQ(folder.read(path), std::nullopt);
        } catch (const refused_path&) {
        }
        try {
            // This write may succeed, for instance as a file with a backslash in its name inside
            // the data folder. So success is no failure here, and the test judges by the outside
            // folder alone.
            folder.write(path, "recorded");
        } catch (const refused_path&) {
        }
        EXPECT_EQ(names_in(outside()), std::vector<std::string>{"secret"});
        EXPECT_EQ(file_bytes(outside() / "secret"), "outside");
    }
}

TEST(answer_file_test, keeps_status_content_type_and_body_exactly) {
    // The three cases stress the border between head and body: a body with line ends of its own, a
    // head without a type or body, and a body that starts like a head. The first empty line ends
    // the head, so "Status: 500" in the last one has to come back as body and the status stay 201.
    const answer cases[] = {
        {200,
         "application/json; charset=windows-1251",
         std::string("[\xca\xe2\xe0\xf1]\r\n\r\n\0", 10),
         {},
         {}},
        {204, "", "", {}, {}},
        {201, "text/plain", "Status: 500\n\n", {}, {}},  // a body that looks like a head
    };
    for (const answer& a : cases) {
        SCOPED_TRACE(a.status);
        // The text goes straight from the writer to the reader without touching a disk. "f" only
        // serves as the name for error messages.
        const answer back =
            orvo::standin::read_answer_file(orvo::standin::answer_file_text(a), "f");
        EXPECT_EQ(back.status, a.status);
        EXPECT_EQ(back.content_type, a.content_type);
        EXPECT_EQ(back.body, a.body);
    }
}

TEST(answer_file_test, reads_a_file_written_by_hand) {
    // The leeway given to a handwritten file: a missing Status means 200, header names may be in
    // either case and any order, words after the number are dropped, spaces around a value are
    // trimmed, and lines may end in LF or CR LF. The body gets no such treatment: "<p>\r\n" keeps
    // its line end.
    const struct {
        const char* text;
        unsigned status;
        const char* content_type;
        const char* body;
    } cases[] = {
        {"\n{}", 200, "", "{}"},
        {"Status: 200\n\n", 200, "", ""},
        {"Status: 599\n\n", 599, "", ""},
        {"status: 404 Not Found\r\ncontent-type:  text/html \r\n\r\n<p>\r\n", 404, "text/html",
         "<p>\r\n"},
        {"Content-Type: text/plain\nStatus: 400\n\n-6", 400, "text/plain", "-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const answer a = orvo::standin::read_answer_file(c.text, "f");
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.content_type, c.content_type);
        EXPECT_EQ(a.body, c.body);
    }
}

TEST(answer_file_test, refuses_what_it_cannot_serve) {
    // 199 and 600 lie just outside the range whose ends, 200 and 599, are read above. A line is
    // split at its first colon, so a JSON body without the leading empty line is reported by the
    // name '{"id"', and "[]", having no colon, as no header line.
    const struct {
        const char* text;
        const char* reason;  // part of the message
    } cases[] = {
        {"Status: 199\n\n", "line 1: Status '199' is no status from 200 to 599"},
        {"Status: 600\n\n", "'600'"},
        {"Status: 2000\n\n", "'2000'"},
        {"Status: 20x\n\n", "'20x'"},
        {"Status: 200\nStatus: 201\n\n", "line 2: a second Status"},
        {"Content-Type: a\nContent-Type: b\n\n", "a second Content-Type"},
        {"Server: x\n\n", "'Server' is neither Status nor Content-Type"},
        {"{\"id\":1}\n\n", "'{\"id\"' is neither Status nor Content-Type"},
        {"[]\n\n", "'[]' is no header line"},
        {"Status: 200\n", "ends before the empty line"},
        {"Content-Type: text/plain\rX: y\n\n", "control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            orvo::standin::read_answer_file(c.text, "dump/table/items.answer");
            ADD_FAILURE() << "read";
        } catch (const bad_answer_file& e) {
            // Each message must also say which file and which line, since the person who wrote the
            // file by hand has to find the place.
            EXPECT_NE(std::string(e.what()).find("'dump/table/items.answer', line "),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
