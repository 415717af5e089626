// What GET /_requests answers: the exchanges on the served paths since the
// start or the last reset, oldest first, each as its journal object. A long
// soak must not grow it without end: it keeps the most recent kMaxListed,
// and of them no more than kMaxListedBytes of JSON (the newest always),
// and counts the ones it dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace orvo::standin {

inline constexpr std::size_t kMaxListed = 1000;
inline constexpr std::size_t kMaxListedBytes = 16u << 20;

class request_list {
public:
    void add(std::string object);
    void clear();
    // A JSON array of the objects kept.
    std::string json() const;
    std::uint64_t dropped() const { return dropped_; }

private:
    std::deque<std::string> objects_;
    std::size_t bytes_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace orvo::standin
