/*
 * Matches a request's target against the client's table of operations and returns the first entry
 * that fits, with the number in the path if it has one. The operand kind of the entry picks the
 * comparison: the whole path, the sale's path with or without its last slash, or a start and an
 * end around a number. A target that fits no entry gives nothing.
 */
#include "state/api_paths.h"

#include <algorithm>
#include <charconv>

namespace orvo::standin {
namespace {

// The table's paths are ASCII in UTF-16; a request's path is bytes.
bool same_text(std::string_view bytes, std::u16string_view ascii) {
    // With both ends given, equal also compares the lengths, so a mere prefix does not match.
    return std::equal(bytes.begin(), bytes.end(), ascii.begin(), ascii.end(),
                      [](char b, char16_t a) { return static_cast<unsigned char>(b) == a; });
}

std::string bytes_of(std::u16string_view ascii) { return {ascii.begin(), ascii.end()}; }

std::optional<std::uint64_t> number(std::string_view digits) {
    // Eighteen digits stay below 2^64, so the conversion below cannot overflow and its result
    // needs no check.
    if (digits.empty() || digits.size() > kMaxNumberDigits ||
        digits.find_first_not_of("0123456789") != digits.npos)
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// start NUMBER end
std::optional<std::uint64_t> numbered(std::string_view path, std::u16string_view start,
                                      std::u16string_view end) {
    // At least one character must be left between start and end. The test also keeps the two from
    // overlapping and the subtractions below from wrapping. With start "a/" and end "/b", "a/5/b"
    // gives 5 and "a//b" nothing.
    if (path.size() <= start.size() + end.size() ||
        !same_text(path.substr(0, start.size()), start) ||
        !same_text(path.substr(path.size() - end.size()), end))
        return std::nullopt;
    return number(path.substr(start.size(), path.size() - start.size() - end.size()));
}

// The sale's path ends with "/", which a client may leave out.
bool is_sale_path(std::string_view path, std::u16string_view sale) {
    return same_text(path, sale) ||
           (sale.ends_with(u'/') && same_text(path, sale.substr(0, sale.size() - 1)));
}

}  // namespace

std::string_view bare_path(std::string_view target) {
    target = target.substr(0, target.find('?'));
    if (target.starts_with('/')) target.remove_prefix(1);
    return target;
}

std::optional<route> find_route(std::string_view target) {
    // bare_path takes a target with or without the slash, so its presence is checked here first.
    if (!target.starts_with('/')) return std::nullopt;
    const std::string_view path = bare_path(target);
    for (const orvo::operation_entry& op : orvo::kOperations) {
        switch (op.operand) {
        case orvo::operand_kind::none:
            if (same_text(path, op.path_start)) return route{op.id, 0, std::string(path)};
            break;
        case orvo::operand_kind::sale:
            // The path comes from the table and not from the request, so both spellings give the
            // same route.
            if (is_sale_path(path, op.path_start)) return route{op.id, 0, bytes_of(op.path_start)};
            break;
        case orvo::operand_kind::shift:
        case orvo::operand_kind::transaction:
            // A failed match goes on to the next entry, as another may have the same start with a
            // different end.
            if (const auto n = numbered(path, op.path_start, op.path_end))
                return route{op.id, *n, std::string(path)};
            break;
        }
    }
    return std::nullopt;
}

}  // namespace orvo::standin
