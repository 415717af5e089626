#include "platform/data_path.h"

#include "platform/data_folder.h"

namespace orvo::standin {

std::string quoted(std::string_view path) { return "'" + std::string(path) + "'"; }

void refuse(std::string_view path, const std::string& why) {
    throw refused_path(quoted(path) + ": " + why);
}

std::vector<std::string> names_in(std::string_view path) {
    std::vector<std::string> names;
    for (std::string_view rest = path;;) {
        const std::string_view name = rest.substr(0, rest.find('/'));
        if (name.empty() || name == "." || name == "..") refuse(path, "no path beneath the folder");
        names.emplace_back(name);
        if (name.size() == rest.size()) return names;
        rest.remove_prefix(name.size() + 1);
    }
}

}  // namespace orvo::standin
