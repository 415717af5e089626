/*
 * Builds a small HTML page that shows a status and its reason phrase, or an answer with neither
 * type nor body where HTTP allows no body.
 */
#include "state/answer.h"

#include <ostream>  // status.hpp of Boost 1.74 needs it first

#include <boost/beast/http/status.hpp>

namespace orvo::standin {

answer status_page(unsigned status) {
    namespace http = boost::beast::http;
    if (status == 204 || status == 304 || status < 200) return {status, {}, {}, {}, {}};
    // 404 gives "404 Not Found", used both as title and as heading.
    const std::string title = std::to_string(status) + " " +
                              std::string(http::obsolete_reason(http::int_to_status(status)));
    return {status,
            "text/html",
            "<html><head><title>" + title + "</title></head><body><h1>" + title +
                "</h1></body></html>\n",
            {},
            {}};
}

}  // namespace orvo::standin
