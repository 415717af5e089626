// Every rule set the soak may draw is one the stand-in takes: a rule it
// refused would end the soak midway.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fault_menu.h"
#include "faults/fault_rules.h"

namespace {

using namespace orvo::soak;

// The fixed seed gives the same 5000 draws in each run, so a failure repeats.
TEST(fault_menu, every_drawn_rule_is_the_stand_ins) {
    const fault_menu menu(all_fault_kinds());
    seeded_random random(1, 0);
    std::set<std::string> kinds_seen;
    for (int i = 0; i < 5000; ++i)
        for (const std::string& rule : menu.draw(random)) {
            const orvo::standin::fault_rule parsed = orvo::standin::parse_fault_rule(rule);
            EXPECT_EQ(parsed.text(), rule);
            const std::size_t eq = rule.find('=');
            // The kind lies between '=' and the ':' after it: in api/=delay:1.50 eq is 4 and the
            // colon is at 10, so 5 characters are taken. Without an argument find gives npos, and
            // substr cuts the huge length at the rule's end.
            kinds_seen.insert(rule.substr(eq + 1, rule.find(':', eq) - eq - 1));
            // A stop or limit of at most 3 s ends every delay.
            if (parsed.kind == "delay") {
                EXPECT_LE(std::stod(*parsed.arg), 3.0);
            }
        }
    EXPECT_EQ(kinds_seen.size(), all_fault_kinds().size());
}

TEST(fault_menu, draws_only_the_kinds_given) {
    const fault_menu menu({"refuse", "delay"});
    seeded_random random(7, 0);
    for (int i = 0; i < 1000; ++i)
        for (const std::string& rule : menu.draw(random))
            EXPECT_TRUE(rule.find("=refuse:") != std::string::npos ||
                        rule.find("=delay:") != std::string::npos)
                << rule;
}

// With no kinds draw() returns before it picks from the empty list; 100 tries rule out the
// one-in-five chance of an empty set.
TEST(fault_menu, none_given_draws_no_rule) {
    const fault_menu menu({});
    seeded_random random(7, 0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(menu.draw(random).empty());
}

// a and b share both numbers; c differs only in the second, which is how clients under one seed
// get draws of their own.
TEST(fault_menu, the_same_seed_draws_the_same) {
    const fault_menu menu(all_fault_kinds());
    seeded_random a(42, 3), b(42, 3), c(42, 4);
    std::vector<std::vector<std::string>> from_a, from_b, from_c;
    for (int i = 0; i < 50; ++i) {
        from_a.push_back(menu.draw(a));
        from_b.push_back(menu.draw(b));
        from_c.push_back(menu.draw(c));
    }
    EXPECT_EQ(from_a, from_b);
    EXPECT_NE(from_a, from_c);
}

// One unknown kind refuses the whole list, although reset is known.
TEST(fault_menu, an_unknown_kind_is_refused) {
    EXPECT_THROW(fault_menu({"reset", "size"}), std::invalid_argument);
}

}  // namespace
