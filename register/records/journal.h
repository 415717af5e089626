// The journal: one JSON object per line for every exchange, appended to a
// file, the key's value written as "***".
#pragma once

#include <string>

#include "platform/append_file.h"
#include "records/exchange_record.h"

namespace orvo::standin {

class journal {
public:
    // Throws usage_error when the file cannot be opened for appending.
    explicit journal(const std::string& path);
    void write(const exchange_record& record);

private:
    append_file file_;
    bool failed_ = false;  // told once on standard error
};

// The record as one JSON object, as the journal and GET /_requests write it.
std::string journal_object(const exchange_record& record);

}  // namespace orvo::standin
