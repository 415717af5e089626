// Where an ended exchange is written: its line on standard output and, with
// --journal, its journal line.
#pragma once

#include "records/exchange_log.h"
#include "records/exchange_record.h"
#include "records/journal.h"

namespace orvo::standin {

class exchange_records {
public:
    exchange_records(exchange_log& log, journal* journal_file)
        : log_(log), journal_file_(journal_file) {}

    void ended(const exchange_record& record) {
        log_.exchange(record);
        if (journal_file_) journal_file_->write(record);
    }

private:
    exchange_log& log_;
    journal* journal_file_;  // none without --journal
};

}  // namespace orvo::standin
