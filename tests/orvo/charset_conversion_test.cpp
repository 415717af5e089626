/*
 * Checks the way from a charset name to text in three steps. registry_converter looks a name up in
 * the registry table, iana_charset keeps the result only if a given predicate accepts the
 * converter, and decode_charset decodes with a converter named directly.
 */
#include "text/charset_conversion.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"

namespace {

using orvo::detail::decode_charset;
using orvo::detail::iana_charset;
using orvo::detail::registry_converter;

struct registry_case {
    std::string_view name;
    // Empty both for a name outside the registry and for a registered one without an ICU
    // converter; the lookup does not tell them apart.
    std::optional<std::string_view> converter;
};

// The generated table, whatever this machine's ICU has data for.
const registry_case kRegistry[] = {
    {"UTF-8", "UTF-8"},
    {"csUTF8", "UTF-8"},
    {"CSUTF8", "UTF-8"},
    {"windows-874", "windows-874-2000"},
    {"ISO-8859-16", "iso-8859_16-2001"},
    {"latin10", "iso-8859_16-2001"},
    {"TIS-620", "ibm-874_P100-1995"},  // ICU files it under IBM 874, not windows-874
    {"utf-16", "UTF-16"},
    {"JIS_C6229-1984-hand", std::nullopt},  // registered, no ICU converter
    {"UTF-7-IMAP", std::nullopt},
    {"utf8", std::nullopt},    // ICU's loose match, not a registered name
    {"cp1251", std::nullopt},  // an ICU alias, not a registered name
    {"", std::nullopt},
};

TEST(registry_converter_test, maps_registered_names_to_icu_converters) {
    for (const auto& c : kRegistry) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry_converter(c.name), c.converter);
    }
}

// Fixed answers for iana_charset's predicate, so its result does not depend on the ICU data
// installed here.
bool every_converter(std::string_view) { return true; }
bool no_converter(std::string_view) { return false; }

TEST(iana_charset_test, charset_without_installed_converter_counts_as_none) {
    EXPECT_EQ(iana_charset("ISO-8859-16", every_converter), "iso-8859_16-2001");
    EXPECT_EQ(iana_charset("ISO-8859-16", no_converter), std::nullopt);
    // The predicate can only turn a converter down: a name outside the registry stays unknown even
    // when every converter is accepted.
    EXPECT_EQ(iana_charset("utf8", every_converter), std::nullopt);
}

// Asks the real ICU, so this fails where its data lacks one of the two converters.
TEST(iana_charset_test, asks_icu_whether_the_converter_is_installed) {
    EXPECT_TRUE(orvo::detail::converter_installed("UTF-8"));
    EXPECT_TRUE(orvo::detail::converter_installed("ibm-5347_P100-1998"));
    EXPECT_FALSE(orvo::detail::converter_installed("no-such-converter"));
}

TEST(decode_charset_test, icu_failure_is_an_orvo_error) {
    // The first argument is a converter name and skips the registry, so an unknown one gets as far
    // as ICU, whose error name ends the message.
    EXPECT_THROW_MSG(decode_charset("no-such-converter", "x"), orvo::error,
                     "Cannot decode the answer from no-such-converter: U_FILE_ACCESS_ERROR");
}

}  // namespace
