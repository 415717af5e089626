// Print texts that no two sales share and that the register never wraps,
// and what a user saw kept short.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "sale_ledger.h"

namespace {

using namespace orvo::soak;

TEST(sale_ledger, print_texts_are_unique_across_threads) {
    sale_ledger ledger;
    std::vector<std::vector<std::string>> made(4);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 2000; ++i)
                    made[static_cast<std::size_t>(t)].push_back(
                        ledger.new_sale(client_kind::library, t).print);
            });
    }
    std::set<std::string> all;
    for (const auto& texts : made) all.insert(texts.begin(), texts.end());
    EXPECT_EQ(all.size(), 8000u);
}

// Sixteen clients and a day of sales still go unwrapped at 32 characters.
TEST(sale_ledger, print_texts_fit_one_printed_line) {
    sale_ledger ledger;
    sale_entry last;
    for (int i = 0; i < 100; ++i) last = ledger.new_sale(client_kind::command, 16);
    EXPECT_EQ(last.print, "soak-c16-100");
    EXPECT_LE(std::string("soak-c16-9999999999").size(), 32u);
    EXPECT_EQ(ledger.new_sale(client_kind::window, 1).print, "soak-w1-101");
    EXPECT_EQ(ledger.new_sale(client_kind::library, 2).print, "soak-l2-102");
}

TEST(sale_ledger, shortened_at_160_bytes) {
    const std::string exact(160, 'a');
    EXPECT_EQ(shortened(exact), exact);
    EXPECT_EQ(shortened(exact + "b"), exact + "...");
    EXPECT_EQ(shortened("Socket Error # 10054\r\nConnection reset by peer.\r\n"),
              "Socket Error # 10054  Connection reset by peer.");
}

// A cut never falls inside a character.
TEST(sale_ledger, shortened_keeps_utf8_whole) {
    const std::string text = std::string(159, 'a') + "Ж" + "tail";
    EXPECT_EQ(shortened(text), std::string(159, 'a') + "...");
}

}  // namespace
