// Charsets that a document names inside itself.
#pragma once

#include <string>
#include <string_view>

namespace orvo::detail {

// The charset of the first <meta charset> or <meta http-equiv content> in the
// document head, comments aside; empty when none.
std::string html_meta_charset(std::string_view document);

// The charset from an XML document's byte-order mark or declaration; empty
// when it names none.
std::string xml_declared_charset(std::string_view document);

}  // namespace orvo::detail
