#include "state/api_paths.h"

#include <charconv>

namespace orvo::standin {
namespace {

struct fixed_path {
    std::string_view path;
    api_path what;
};

constexpr fixed_path kFixed[] = {
    {"apicheck", api_path::check_state},
    {"api/", api_path::sale},
    {"api", api_path::sale},
    {"dump/table/catalog", api_path::catalog},
    {"dump/table/items", api_path::items},
    {"dump/table/taxes", api_path::taxes},
    {"dump/table/cashiers", api_path::cashiers},
    {"dump/table/shifts", api_path::shifts},
};

std::optional<std::uint64_t> number(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxNumberDigits ||
        digits.find_first_not_of("0123456789") != digits.npos)
        return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// "prefix" NUMBER "suffix"
std::optional<std::uint64_t> numbered(std::string_view path, std::string_view prefix,
                                      std::string_view suffix) {
    if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) ||
        !path.ends_with(suffix))
        return std::nullopt;
    return number(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
}

}  // namespace

std::string_view bare_path(std::string_view target) {
    target = target.substr(0, target.find('?'));
    if (target.starts_with('/')) target.remove_prefix(1);
    return target;
}

std::optional<route> find_route(std::string_view target) {
    if (!target.starts_with('/')) return std::nullopt;
    const std::string_view path = bare_path(target);
    for (const fixed_path& f : kFixed)
        if (path == f.path)
            return route{f.what, 0, f.what == api_path::sale ? "api/" : std::string(path)};
    if (const auto n = numbered(path, "dump/table/shifts/", "/cheques"))
        return route{api_path::shift_cheques, *n, std::string(path)};
    if (const auto n = numbered(path, "dump/table/shifts/", "/sales"))
        return route{api_path::shift_sales, *n, std::string(path)};
    if (const auto n = numbered(path, "dump/transaction/", ""))
        return route{api_path::transaction, *n, std::string(path)};
    return std::nullopt;
}

}  // namespace orvo::standin
