// The dispatch: for each request, the route found once and the fault rule
// chosen once; the control paths for this machine, the register for the
// rest (while recording, the real register but for the sale); and the
// exchange written to the records when it ends.
#pragma once

#include <memory>

#include "faults/rule_list.h"
#include "recording/recorder.h"
#include "records/exchange_records.h"
#include "session/exchange.h"
#include "state/api_service.h"

namespace orvo::standin {

struct stand_in {
    api_service& service;
    rule_list& faults;
    exchange_records& records;
    recorder* recording = nullptr;  // with --record-from
};

class dispatch final : public exchange_source {
public:
    explicit dispatch(stand_in parts) : parts_(parts) {}
    std::unique_ptr<exchange> open(const boost::asio::ip::tcp::endpoint& peer) override;
    // From now on the register behind r answers the served paths but the sale.
    void record_through(recorder& r) { parts_.recording = &r; }

private:
    stand_in parts_;
};

}  // namespace orvo::standin
