#include "faults/fault.h"

namespace orvo::standin {

// Each defined in its own file under kinds/.
extern const fault_kind refuse_kind, status_kind, delay_kind, silent_kind, reset_kind, cut_kind,
    chunked_kind, close_kind, drip_kind, charset_kind, size_kind;

namespace {

constexpr const fault_kind* kKinds[] = {
    &refuse_kind,  &status_kind, &delay_kind, &silent_kind,  &reset_kind, &cut_kind,
    &chunked_kind, &close_kind,  &drip_kind,  &charset_kind, &size_kind,
};

}  // namespace

std::span<const fault_kind* const> fault_kinds() { return kKinds; }

}  // namespace orvo::standin
