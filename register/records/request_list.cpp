/*
 * Keeps JSON objects in arrival order, drops the oldest past a bound on count or bytes, and joins
 * the rest into an array.
 */
#include "records/request_list.h"

namespace orvo::standin {

void request_list::add(std::string object) {
    bytes_ += object.size();
    objects_.push_back(std::move(object));
    // The size check spares the newest: a 20 MiB object pushes out all others but stays itself.
    while (objects_.size() > kMaxListed || (bytes_ > kMaxListedBytes && objects_.size() > 1)) {
        bytes_ -= objects_.front().size();
        objects_.pop_front();
        ++dropped_;
    }
}

void request_list::clear() {
    objects_.clear();
    bytes_ = 0;
    dropped_ = 0;
}

std::string request_list::json() const {
    std::string out;
    out.reserve(bytes_ + objects_.size() + 2);
    out += '[';
    for (const std::string& object : objects_) {
        if (out.size() > 1) out += ',';
        out += object;
    }
    return out + ']';
}

}  // namespace orvo::standin
