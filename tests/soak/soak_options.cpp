/*
 * Turns the arguments into a soak_options in one walk from left to right, reading pairs of option
 * and value; --help and -h stand alone. Numbers pass through whole_number with the range of their
 * option, fault names through fault_kinds, which leaves the judgement to fault_menu. What is
 * refused leaves as a usage_error, so the caller gets complete options or none.
 */
#include "soak_options.h"

#include <charconv>

#include "fault_menu.h"

namespace orvo::soak {
namespace {

constexpr std::uint64_t kLongestRun = 24 * 60 * 60;
constexpr std::uint64_t kMostClients = 16;

// For an unsigned value from_chars takes no sign and no leading space. It stops at the first other
// character, so "12x" fails on the end check, and a number past 64 bits fails through ec.
std::uint64_t whole_number(const std::string& option, const std::string& text, std::uint64_t low,
                           std::uint64_t high) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < low ||
        value > high)
        throw usage_error(option + ": '" + text + "' is no whole number from " +
                          std::to_string(low) + " to " + std::to_string(high));
    return value;
}

// A name added here needs a branch in read_options too: the chain there ends in an else that reads
// what is left as --window.
bool takes_value(const std::string& option) {
    for (const char* known :
         {"--seconds", "--seed", "--faults", "--library", "--command", "--window"})
        if (option == known) return true;
    return false;
}

std::vector<std::string> fault_kinds(const std::string& text) {
    if (text == "none") return {};
    std::vector<std::string> kinds;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // For "cut,drip" the first round takes 0 to 3 and the second starts at 4; comma is npos
        // there, and substr cuts the huge length to the end of the text.
        kinds.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    try {
        // Built only for its constructor, which throws on a list it refuses.
        fault_menu check(kinds);
    } catch (const std::invalid_argument& e) {
        throw usage_error("--faults: " + std::string(e.what()));
    }
    return kinds;
}

}  // namespace

soak_options read_options(const std::vector<std::string>& args) {
    soak_options o;
    o.faults = all_fault_kinds();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            // Reading goes on, so a bad option after --help still throws.
            o.help = true;
            continue;
        }
        if (!takes_value(option)) throw usage_error(option + ": unknown option");
        if (i + 1 == args.size()) throw usage_error(option + ": needs a value");
        const std::string& value = args[++i];
        if (option == "--seconds")
            o.length = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(
                whole_number(option, value, 1, kLongestRun)));
        else if (option == "--seed")
            o.seed = whole_number(option, value, 0, UINT64_MAX);
        else if (option == "--faults")
            o.faults = fault_kinds(value);
        else if (option == "--library")
            o.library_clients = static_cast<int>(whole_number(option, value, 0, kMostClients));
        else if (option == "--command")
            o.command_clients = static_cast<int>(whole_number(option, value, 0, kMostClients));
        else
            o.window_clients = static_cast<int>(whole_number(option, value, 0, 1));
    }
    return o;
}

}  // namespace orvo::soak
