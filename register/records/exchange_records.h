// Where an ended exchange is written: its line on standard output, with
// --journal its journal line, and, unless it was a control request, the
// list that GET /_requests answers.
#pragma once

#include "records/exchange_log.h"
#include "records/exchange_record.h"
#include "records/journal.h"
#include "records/request_list.h"

namespace orvo::standin {

class exchange_records {
public:
    exchange_records(exchange_log& log, journal* journal_file)
        : log_(log), journal_file_(journal_file) {}

    void ended(const exchange_record& record, bool listed) {
        log_.exchange(record);
        if (journal_file_) journal_file_->write(record);
        if (listed) requests_.add(journal_object(record));
    }
    request_list& requests() { return requests_; }

private:
    exchange_log& log_;
    journal* journal_file_;  // none without --journal
    request_list requests_;
};

}  // namespace orvo::standin
