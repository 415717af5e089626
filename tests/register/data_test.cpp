// Recorded answers from --data: byte for byte after the key check, never
// from outside the folder; an answer file with its status and Content-Type.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "special_files.h"
#include "standin_fixture.h"

namespace {

using namespace orvo::test;
namespace fs = std::filesystem;

const std::string kKeyField = "key=k3y+%2B%26%3D%D0%9A%D0%BB%D1%8E%D1%87";
const char kRecordedBytes[] = "[{\"id\":7,\"name\":\"Квас\"}]\r\n\0\xff";
// The size comes from the array less its closing zero. A string made from the pointer alone would
// stop at the zero byte before \xff and lose the end that the byte-for-byte test is about.
const std::string kRecorded(kRecordedBytes, sizeof kRecordedBytes - 1);

class standin_data_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<scratch_folder>();
        root_ = scratch_->path();
        const fs::path data = root_ / "data";
        fs::create_directories(data / "dump/table/shifts/5");
        fs::create_directories(data / "dump/transaction");
        write(data / "apicheck", "{\"state\":\"recorded\"}");
        write(data / "dump/table/items", kRecorded);
        write(data / "dump/table/shifts/5/sales", "[]");
        // Lies beside the data folder. Its content, "outside", is the word the tests look for in
        // answers to notice a leak, so no recorded file here may contain it.
        write(root_ / "secret", "outside");
        make_link(root_ / "secret", data / "dump/table/taxes");
        // Resolved from the folder of the link, dump/table: one step up is dump, two is data,
        // three is the root, so it ends at the root's "secret". The "items" link below stays in
        // dump/table and is therefore served.
        make_link("../../../secret", data / "dump/table/cashiers");
        make_link("items", data / "dump/table/catalog");
        fs::create_directory(root_ / "elsewhere");
        make_link(root_ / "elsewhere", data / "dump/transaction/1");  // a folder outside
        // Made only where the platform has named pipes; the test that asks for it skips itself
        // under the same condition.
        if (!fifo_unavailable()) make_fifo(data / "dump/transaction/2");
        // Answer files, as a recording keeps them or written by hand.
        write(data / "dump/transaction/3.answer",
              "Status: 404 Not Found\r\nContent-Type: text/html\r\n\r\n<p>gone</p>");
        // The bare file and the answer file record the same path. The test expects the content of
        // the answer file, so "bare" must not turn up.
        write(data / "dump/table/shifts/5/cheques", "bare");
        write(data / "dump/table/shifts/5/cheques.answer",
              "Status: 200\nContent-Type: application/json; charset=windows-1251\n\n[\xca]");
        fs::create_directories(data / "dump/table/shifts/6");
        write(data / "dump/table/shifts/6/cheques.answer", "Status: 201\n\n[]");
        // A header that an answer file may not have, to see the reader's message reach the client
        // as a 500.
        write(data / "dump/transaction/4.answer", "Server: x\n\n{}");
        make_link(root_ / "secret", data / "dump/transaction/5.answer");
        // Port 0 lets the system choose a free port, so runs side by side do not collide. The real
        // number is asked of the process afterwards.
        standin_ = std::make_unique<standin_process>(std::vector<std::string>{
            "--port", "0", "--key", kKeyArg, "--quiet", "--data", data.string()});
        port_ = standin_->port();
    }
    static void TearDownTestSuite() {
        // The process goes first: it was given a folder inside scratch_, which is to be there as
        // long as the process runs.
        standin_.reset();
        scratch_.reset();
    }
    static void write(const fs::path& path, const std::string& bytes) {
        // Binary, or Windows would write each LF as CR LF and change the recorded bytes. The
        // stream is a temporary, so the file is flushed and closed by the end of the statement.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Returns the raw response, head and body together, so that a test can look at header lines
    // too. The default body carries the right key.
    static std::string ask(const std::string& path, const std::string& body = kKeyField) {
        return raw_exchange(port_, form_post(path, body)).bytes;
    }

    static inline std::unique_ptr<scratch_folder> scratch_;
    static inline fs::path root_;
    static inline std::unique_ptr<standin_process> standin_;
    static inline std::uint16_t port_ = 0;
};

TEST_F(standin_data_test, serves_the_recorded_bytes) {
    const struct {
        const char* path;
        std::string body;
    } cases[] = {
        {"/dump/table/items", kRecorded},
        {"/apicheck", "{\"state\":\"recorded\"}"},
        {"/dump/table/shifts/5/sales", "[]"},
        {"/dump/table/catalog", kRecorded},  // a link inside the folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string answer = ask(c.path);
        EXPECT_EQ(status_of(answer), 200);
        EXPECT_EQ(body_of(answer), c.body);
        // The length counts bytes, not characters: with "Квас" as 8 bytes of UTF-8, kRecorded is
        // 32 bytes long, the line end, the zero byte and \xff included.
        EXPECT_NE(answer.find("Content-Length: " + std::to_string(c.body.size()) + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(standin_data_test, serves_answer_files_with_their_status_and_type) {
    const struct {
        const char* path;
        int status;
        const char* content_type;  // none: no Content-Type line
        const char* body;
    } cases[] = {
        {"/dump/transaction/3", 404, "text/html", "<p>gone</p>"},
        {"/dump/table/shifts/5/cheques", 200, "application/json; charset=windows-1251", "[\xca]"},
        {"/dump/table/shifts/6/cheques", 201, nullptr, "[]"},
        {"/dump/transaction/4", 500, "text/plain; charset=utf-8",
         "'dump/transaction/4.answer', line 1: 'Server' is neither Status nor Content-Type\n"},
        {"/dump/transaction/5", 403, "text/html", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string answer = ask(c.path);
        EXPECT_EQ(status_of(answer), c.status);
        const std::string type_line =
            c.content_type ? std::string("\r\nContent-Type: ") + c.content_type + "\r\n" : "";
        // This line is what checks a missing Content-Type. With no type expected, type_line is
        // empty and the search for it below succeeds in any answer.
        EXPECT_EQ(answer.find("Content-Type") != std::string::npos, c.content_type != nullptr);
        EXPECT_NE(answer.find(type_line), std::string::npos) << answer;
        if (c.body) {
            EXPECT_EQ(body_of(answer), c.body);
        }
        // Matters most for the linked answer file, whose body is not compared: the refusal must
        // not carry the content of the file it points at.
        EXPECT_EQ(answer.find("outside"), std::string::npos);
    }
}

TEST_F(standin_data_test, checks_the_key_first) {
    // The path has a recording, so "-1" in its place shows that a recording does not get round the
    // key check.
    EXPECT_EQ(body_of(ask("/dump/table/items", "key=wrong")), "-1");
}

TEST_F(standin_data_test, what_is_not_recorded_is_the_example) {
    // In the data folder "shifts" is only a directory, and there is no shift 4 at all. Neither
    // counts as a recording, and the answer is a built-in JSON array rather than an error.
    for (const char* path : {"/dump/table/shifts", "/dump/table/shifts/4/sales"}) {
        SCOPED_TRACE(path);
        const std::string answer = ask(path);
        EXPECT_EQ(status_of(answer), 200);
        EXPECT_TRUE(body_of(answer).starts_with("[")) << answer;
    }
}

TEST_F(standin_data_test, never_serves_from_outside_the_folder) {
    // Two kinds of refusal: a path that is well formed but meets a link leading out gets 403,
    // while a path that is itself malformed gets 400 and the code -8. The escaped "%2F" must end
    // like the plain slashes.
    const struct {
        const char* name;
        const char* path;
        int status;
        const char* body;  // part of it
    } cases[] = {
        {"absolute link", "/dump/table/taxes", 403, "403 Forbidden"},
        {"relative link upwards", "/dump/table/cashiers", 403, "403 Forbidden"},
        {"link to a folder outside", "/dump/transaction/1", 403, "403 Forbidden"},
        {"dot dot in the path", "/dump/table/../../../secret", 400, "-8"},
        {"escaped dot dot", "/dump/transaction/..%2F..%2Fsecret", 400, "-8"},
        {"absolute path", "//etc/passwd", 400, "-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = ask(c.path);
        EXPECT_EQ(status_of(answer), c.status);
        EXPECT_NE(body_of(answer).find(c.body), std::string::npos) << answer;
        EXPECT_EQ(answer.find("outside"), std::string::npos);
    }
}

TEST_F(standin_data_test, a_named_pipe_is_no_regular_file) {
    if (const char* why = fifo_unavailable()) GTEST_SKIP() << why;
    const std::string answer = ask("/dump/transaction/2");
    EXPECT_EQ(status_of(answer), 403);
    EXPECT_NE(body_of(answer).find("403 Forbidden"), std::string::npos) << answer;
}

}  // namespace
