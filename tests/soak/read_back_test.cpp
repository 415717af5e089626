// The print text read back from the stand-in's own transaction JSON,
// whatever it holds.
#include <gtest/gtest.h>

#include "read_back.h"
#include "state/register_state.h"

namespace {

using orvo::soak::print_of;

class print_of_test : public testing::TestWithParam<std::string> {};

TEST_P(print_of_test, is_the_text_the_stand_in_recorded) {
    orvo::standin::register_state state;
    const auto& sale = state.record_sale(100, 150, GetParam());
    const auto json = state.transaction_json(sale.transaction);
    ASSERT_TRUE(json);
    EXPECT_EQ(print_of(*json), GetParam()) << *json;
}

INSTANTIATE_TEST_SUITE_P(read_back, print_of_test,
                         testing::Values("soak-l1-1", "", "line one\r\nline two", "\"quoted\"",
                                         "back\\slash\\", "tab\there", "\x01\x1f\x7f", "Продажа №5",
                                         "\"print\":\"inner\"", "ends with \\"));

// No member gives no value, unlike the empty text above, which gives an empty string.
TEST(read_back, a_transaction_without_print_has_none) {
    EXPECT_FALSE(print_of(R"({"number":1,"type":"sale"})"));
}

TEST(read_back, a_print_text_without_its_end_throws) {
    EXPECT_THROW(print_of(R"({"print":"soak-l1-1)"), std::runtime_error);
    // Here the JSON ends on a backslash, so at() throws std::out_of_range, which is not a
    // runtime_error; hence the wider type.
    EXPECT_THROW(print_of(R"({"print":"soak\)"), std::exception);
}

}  // namespace
