// Each outcome against each count of records: what the soak must call lost,
// doubled, or recorded but not flagged, and what it must let pass.
#include <gtest/gtest.h>

#include "reconciler.h"

namespace {

using namespace orvo::soak;

sale_entry sale(const std::string& print, outcome seen) {
    sale_entry s;
    s.print = print;
    s.seen = seen;
    return s;
}

struct reconcile_case {
    const char* name;
    outcome seen;
    int recorded;
    std::size_t lost, doubled, unflagged;
};

class reconcile_test : public testing::TestWithParam<reconcile_case> {};

TEST_P(reconcile_test, one_sale) {
    const reconcile_case& c = GetParam();
    const std::vector<std::string> recorded(static_cast<std::size_t>(c.recorded), "soak-l1-1");
    const reconciliation r = reconcile({sale("soak-l1-1", c.seen)}, recorded);
    EXPECT_EQ(r.lost.size(), c.lost);
    EXPECT_EQ(r.doubled.size(), c.doubled);
    EXPECT_EQ(r.unflagged.size(), c.unflagged);
    EXPECT_TRUE(r.unknown.empty());
    EXPECT_EQ(r.passed(), c.lost + c.doubled + c.unflagged == 0);
    for (const auto* problems : {&r.lost, &r.doubled, &r.unflagged})
        for (const sale_problem& p : *problems) EXPECT_EQ(p.recorded, c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    reconciler, reconcile_test,
    testing::Values(
        // name                       outcome                recorded lost doubled unflagged
        reconcile_case{"ack_once", outcome::acknowledged, 1, 0, 0, 0},
        reconcile_case{"ack_never", outcome::acknowledged, 0, 1, 0, 0},
        reconcile_case{"ack_twice", outcome::acknowledged, 2, 0, 1, 0},
        reconcile_case{"flagged_never", outcome::flagged, 0, 0, 0, 0},
        reconcile_case{"flagged_once", outcome::flagged, 1, 0, 0, 0},
        reconcile_case{"flagged_twice", outcome::flagged, 2, 0, 1, 0},
        reconcile_case{"failed_never", outcome::failed, 0, 0, 0, 0},
        reconcile_case{"failed_once", outcome::failed, 1, 0, 0, 1},
        reconcile_case{"failed_twice", outcome::failed, 2, 0, 1, 1}),
    [](const testing::TestParamInfo<reconcile_case>& row) { return std::string(row.param.name); });

TEST(reconciler, counts_every_outcome_by_client) {
    std::vector<sale_entry> sales = {sale("a", outcome::acknowledged), sale("b", outcome::flagged),
                                     sale("c", outcome::failed), sale("d", outcome::failed)};
    sales[2].client = client_kind::window;
    sales[3].client = client_kind::command;
    const reconciliation r = reconcile(sales, {"a"});
    EXPECT_EQ(r.total.acknowledged, 1u);
    EXPECT_EQ(r.total.flagged, 1u);
    EXPECT_EQ(r.total.failed, 2u);
    EXPECT_EQ(r.by_client.at(client_kind::library).acknowledged, 1u);
    EXPECT_EQ(r.by_client.at(client_kind::library).flagged, 1u);
    EXPECT_EQ(r.by_client.at(client_kind::window).failed, 1u);
    EXPECT_EQ(r.by_client.at(client_kind::command).failed, 1u);
    EXPECT_TRUE(r.passed());
}

// The example sales carry no text; anything else no client sent is counted,
// as often as it was recorded, and a text is matched whole.
TEST(reconciler, recorded_texts_no_client_sent) {
    const reconciliation r =
        reconcile({sale("soak-l1-1", outcome::acknowledged)},
                  {"", "", "soak-l1-1", "soak-l1-10", "soak-l1-10", "soak-l1-", ""});
    EXPECT_EQ(r.unknown, (std::vector<std::string>{"soak-l1-10", "soak-l1-10", "soak-l1-"}));
    EXPECT_TRUE(r.lost.empty());
    EXPECT_FALSE(r.passed());
}

// Records of one sale do not count for another whose text begins alike.
TEST(reconciler, each_sale_by_its_own_text) {
    const reconciliation r =
        reconcile({sale("soak-c1-1", outcome::acknowledged), sale("soak-c1-11", outcome::failed)},
                  {"soak-c1-11"});
    ASSERT_EQ(r.lost.size(), 1u);
    EXPECT_EQ(r.lost[0].sale.print, "soak-c1-1");
    ASSERT_EQ(r.unflagged.size(), 1u);
    EXPECT_EQ(r.unflagged[0].sale.print, "soak-c1-11");
}

}  // namespace
