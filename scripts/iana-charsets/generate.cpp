// Writes the client's table of IANA charset names: every name and alias of
// registry.txt, in lower case and sorted, with the ICU converter of its
// record, or none. A record's converter is the one ICU files any of the
// record's names under as an IANA name; failing that, the one whose own
// aliases hold one of the record's names. ICU matches names loosely
// ("u*T@f08" finds UTF-8), so a name counts only where it is spelled the
// same, letter case aside. Whether this machine's ICU also has the
// converter's data is no concern here: the client asks ICU at run time.
//
// Usage: generate registry.txt > table.inc
#include <unicode/ucnv.h>
#include <unicode/uenum.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct record {
    std::string mib;
    std::vector<std::string> names;  // the record's name first, then its aliases
};

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool same_name(const std::string& a, const char* b) { return lowered(a) == lowered(b); }

struct registry {
    std::string updated;  // the edition's date
    std::vector<record> records;
};

registry read_registry(std::istream& in) {
    registry reg;
    const std::string updated = "# Updated: ";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(updated)) reg.updated = line.substr(updated.size());
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        record r;
        fields >> r.mib;
        for (std::string name; fields >> name;) {
            if (name.find_first_of("\"\\") != name.npos)
                throw std::runtime_error("name that a C++ literal cannot hold as it is: " + name);
            r.names.push_back(name);
        }
        if (r.names.empty()) throw std::runtime_error("record without a name: " + line);
        reg.records.push_back(std::move(r));
    }
    if (reg.updated.empty()) throw std::runtime_error("no \"" + updated + "\" line");
    return reg;
}

struct enum_closer {
    void operator()(UEnumeration* e) const { uenum_close(e); }
};

// The converter ICU files name under as an IANA name, spelled the same.
std::string iana_tagged(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    const char* converter = ucnv_getCanonicalName(name.c_str(), "IANA", &status);
    if (U_FAILURE(status) || converter == nullptr) return {};
    std::unique_ptr<UEnumeration, enum_closer> names(
        ucnv_openStandardNames(converter, "IANA", &status));
    while (const char* n = uenum_next(names.get(), nullptr, &status))
        if (same_name(name, n)) return converter;
    return {};
}

// The converter whose aliases hold name, spelled the same.
std::string any_alias(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    const char* converter = ucnv_getAlias(name.c_str(), 0, &status);
    if (U_FAILURE(status) || converter == nullptr) return {};
    const uint16_t count = ucnv_countAliases(converter, &status);
    for (uint16_t i = 0; i < count; ++i) {
        const char* alias = ucnv_getAlias(converter, i, &status);
        if (U_SUCCESS(status) && same_name(name, alias)) return converter;
    }
    return {};
}

std::string converter_of(const record& r) {
    for (auto* find : {iana_tagged, any_alias}) {
        std::set<std::string> found;
        for (const auto& name : r.names)
            if (auto c = find(name); !c.empty()) found.insert(c);
        if (found.size() > 1) {
            std::string list;
            for (const auto& c : found) list += " " + c;
            throw std::runtime_error("record " + r.mib + " " + r.names[0] +
                                     " has several converters:" + list);
        }
        if (!found.empty()) return *found.begin();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 2) {
        std::cerr << "usage: generate registry.txt > table.inc\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const auto [updated, records] = read_registry(in);

    std::map<std::string, std::string> table;  // lower-case name -> converter
    int without = 0;
    for (const auto& r : records) {
        const std::string converter = converter_of(r);
        if (converter.empty()) ++without;
        // A record may list its name among its aliases too (US-ASCII does).
        std::set<std::string> own;
        for (const auto& name : r.names) {
            const std::string key = lowered(name);
            if (!own.insert(key).second) continue;
            if (!table.emplace(key, converter).second)
                throw std::runtime_error("name of two records: " + name);
        }
    }

    std::cout << "// Generated by scripts/iana-charsets/generate from the IANA \"Character Sets\"\n"
                 "// registry, last updated "
              << updated
              << " (scripts/iana-charsets/registry.txt\n"
                 "// names its copy), with the converters of ICU "
              << U_ICU_VERSION
              << "'s alias table. Do not edit.\n"
                 "// Each row: a registry name or alias in lower case, and the ICU converter\n"
                 "// of its charset, or nullptr where ICU has none. Sorted by name.\n";
    for (const auto& [name, converter] : table) {
        std::cout << "{\"" << name << "\", ";
        if (converter.empty())
            std::cout << "nullptr";
        else
            std::cout << '"' << converter << '"';
        std::cout << "},\n";
    }
    std::cerr << records.size() << " records, " << table.size() << " names; " << without
              << " records without an ICU converter\n";
    return 0;
} catch (const std::exception& e) {
    std::cerr << "generate: " << e.what() << "\n";
    return 1;
}
