// The register's connection data as given at start. A field left out keeps
// the window's designed text.
#pragma once

#include <QString>

#include <optional>

struct connection_fields {
    std::optional<QString> host;
    std::optional<QString> port;
    std::optional<QString> key;
};
