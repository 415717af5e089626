/*
 * Pins down how an answer from the register turns into the text a caller sees. A status from 200
 * to 299 gives the decoded body, 400 gives the explanation of the number in its decoded body, and
 * the other statuses tried here give the status line itself. make_answer builds the input in
 * memory, so no connection is involved. explain_refusal is tested first on bare texts and then
 * through response_text, which reaches it with the body of a 400. The last test compares the
 * overload that writes to a text_sink with the one that returns a string.
 */
#include <string>

#include <gtest/gtest.h>

#include <orvo/errors.h>

#include "expect_failure.h"
#include "http/answer_reader.h"
#include "operations/error_table.h"
#include "operations/response_text.h"

namespace {

using orvo::detail::answer;
using orvo::detail::explain_refusal;
using orvo::detail::response_text;

// Must stay above the two tables: they copy it while they are initialised, and globals of one
// source file are initialised in the order of their definition.
const std::u16string kBlocked = u"ККМ заблокирован ОФД, см документацию ОФД (-100)";

// A body as explain_refusal gets it, with the text it must give back. An empty text means the
// number was read but has no explanation.
struct refusal_case {
    std::u16string body;
    std::u16string text;
};

// Every key with its text as the register's documentation words it.
const refusal_case kEveryKey[] = {
    {u"-1", u"Неверный web-api ключ, настроить новый ключ на ККМ"},
    {u"-2", u"Происходит регистрация, повторите запрос позже"},
    {u"-3", u"Смена привысила 24 часа, необходимо закрыть смену (выполняется на ККМ)"},
    {u"-4", u"Оффлайн период более 72 часов, решить проблему связи и разблокировать ККМ"},
    {u"-5", u"Низкий заряд батареи ккм, зарядить ККМ"},
    {u"-6", u"Принтер не готов, проверить бумагу"},
    {u"-7", u"Ошибка запроса, проверьте передаваемые параметры"},
    {u"-8", u"Ошибка метода, только /api или /apicheck"},
    {u"-9", u"Ошибка значений параметров, передавать только цифры (кроме параметра print)"},
    {u"-10", u"Значение cash меньше sale (buy...), проверьте логику работы с API"},
    {u"-11", u"Смена открыта другим кассиром, закрыть смену"},
    {u"-12",
     u"Значение cash меньше, чем расчетная итоговая сумма, может возникнуть если налог "
     u"насчитывается поверх суммы"},
    {u"-13", u"банк или тара или скидка больше чем итоговая сумма, проверьте логику работы с API"},
    {u"-14", u"ошибка налога, указанный налог не найден"},
    {u"-15",
     u"нет наличности в кассе (возврат продажи, покупкка), проверьте передаваемые параметры"},
    {u"-16", u"операцию может проводить только старший кассир, проверить пользователя"},
    {u"-99", u"Ошибка ККМ, смотрите журнал событий на Orvo в меню состояние устройства"},
    {u"-100", kBlocked},
};

TEST(explain_refusal_test, every_code_has_its_text) {
    for (const auto& c : kEveryKey) {
        // A u16string has no stream output of its own, so PrintToString makes the trace text.
        SCOPED_TRACE(testing::PrintToString(c.body));
        EXPECT_EQ(explain_refusal(c.body), c.text);
    }
}

// "$" starts a hexadecimal number. $FFFFFF9C wraps to -100 in 32 bits and -$64 is -100 as well, so
// both land in the range from -100 down to -199, while -99 and -200 are its outer neighbours.
// $FFFFFFF9 and "-07" both have the value -7 but are not spelled like the key "-7", so they give
// an empty text.
const refusal_case kLookupCases[] = {
    {u"-150", kBlocked},
    {u"-199", kBlocked},
    {u" -150", kBlocked},  // the number decides the range
    {u"$FFFFFF9C", kBlocked},
    {u"-$64", kBlocked},
    {u"-99", u"Ошибка ККМ, смотрите журнал событий на Orvo в меню состояние устройства"},
    {u"-98", u""},
    {u"-200", u""},
    {u"-17", u""},
    {u"0", u""},
    {u"1", u""},
    {u" -7", u""},  // the text decides the key
    {u"-07", u""},
    {u"$FFFFFFF9", u""},
};

TEST(explain_refusal_test, looks_up_range_by_number_and_keys_by_text) {
    for (const auto& c : kLookupCases) {
        SCOPED_TRACE(testing::PrintToString(c.body));
        EXPECT_EQ(explain_refusal(c.body), c.text);
    }
}

// A leading blank is accepted in the table above, but a trailing blank or line feed is an error,
// and so is an empty body. The message quotes the body unchanged, line feed included.
TEST(explain_refusal_test, body_that_is_no_integer_fails) {
    EXPECT_THROW_MSG(explain_refusal(u"abc"), orvo::conversion_error,
                     "'abc' is not a valid integer value");
    EXPECT_THROW_MSG(explain_refusal(u"-7\n"), orvo::conversion_error,
                     "'-7\n' is not a valid integer value");
    EXPECT_THROW_MSG(explain_refusal(u"-7 "), orvo::conversion_error,
                     "'-7 ' is not a valid integer value");
    EXPECT_THROW_MSG(explain_refusal(u""), orvo::conversion_error,
                     "'' is not a valid integer value");
}

// Leaves Content-Type out altogether when none is given, which is how the tests reach the case of
// an answer that names no charset. Content-Length is counted from the body, zero bytes included.
answer make_answer(int status, std::string status_line, std::string body,
                   std::string content_type = "") {
    answer a;
    a.status = status;
    a.status_line = std::move(status_line);
    if (!content_type.empty()) a.headers.push_back({"Content-Type", content_type});
    a.headers.push_back({"Content-Length", std::to_string(body.size())});
    a.set_body(body);
    return a;
}

// The bytes D0 A2 under application/json become one letter, so UTF-8 applies there without a named
// charset. 299 is the upper end of success.
TEST(response_text_test, success_shows_the_decoded_body) {
    EXPECT_EQ(response_text(make_answer(200, "HTTP/1.1 200 OK", "")), u"");
    EXPECT_EQ(response_text(make_answer(200, "HTTP/1.1 200 OK", "{\"a\":1}")), u"{\"a\":1}");
    EXPECT_EQ(response_text(make_answer(201, "HTTP/1.1 201 Created", "made")), u"made");
    EXPECT_EQ(response_text(make_answer(299, "HTTP/1.1 299 Odd", "odd")), u"odd");
    EXPECT_EQ(response_text(make_answer(204, "HTTP/1.1 204 No Content", "")), u"");
    EXPECT_EQ(response_text(make_answer(200, "HTTP/1.1 200 OK", "\xD0\xA2\xD0\xB5",
                                        "text/plain; charset=utf-8")),
              u"Те");
    EXPECT_EQ(response_text(make_answer(200, "HTTP/1.1 200 OK", "\xD0\xA2", "application/json")),
              u"Т");
}

// 199 and 300 are the neighbours of the success range. The body begins with a known key, so a
// lookup on these statuses would show up as a different text or an error.
TEST(response_text_test, refusal_other_than400_shows_its_status_line) {
    const std::string lines[] = {
        "HTTP/1.1 404 Not Found",    "HTTP/1.1 500 Internal Server Error",
        "HTTP/1.1 302 Found",        "HTTP/1.1 304 Not Modified",
        "HTTP/1.1 401 Unauthorized", "HTTP/1.1 407 Proxy Authentication Required",
        "HTTP/1.1 101 Switching",    "HTTP/1.1 199 Early",
        "HTTP/1.1 300 Multiple",     "HTTP/1.0 404 not here, really",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // "HTTP/1.1 " is nine characters long, so the three from index 9 are the status, such as
        // 404.
        int status = std::stoi(line.substr(9, 3));
        EXPECT_EQ(response_text(make_answer(status, line, "-7 body is ignored")),
                  std::u16string(line.begin(), line.end()));
    }
}

// The line holds two letters O where zeros would be. With status -1 the answer falls outside 200
// to 299 and is not 400, so its line is shown.
TEST(response_text_test, status_code_that_is_no_integer_is_a_refusal) {
    EXPECT_EQ(response_text(make_answer(-1, "HTTP/1.1 2OO OK", "body")), u"HTTP/1.1 2OO OK");
}

// The line is not decoded as UTF-8: two Cyrillic letters are four bytes, FF is a fifth, and each
// of the five becomes one U+FFFD.
TEST(response_text_test, status_line_bytes_above_ascii_show_as_replacement) {
    EXPECT_EQ(response_text(make_answer(404, "HTTP/1.1 404 \xD0\x9D\xD0\xB5\xFF", "")),
              u"HTTP/1.1 404 \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

// In the UTF-16 case the length 4 is passed because a zero byte would otherwise end the string,
// and the literal is split because \0 followed by 7 would be read as a single octal escape.
TEST(response_text_test, refusal400_explains_its_decoded_body) {
    EXPECT_EQ(response_text(make_answer(400, "HTTP/1.1 400 Bad Request", "-7")),
              u"Ошибка запроса, проверьте передаваемые параметры");
    EXPECT_EQ(response_text(make_answer(400, "HTTP/1.1 400 Bad Request", "-17")), u"");
    EXPECT_EQ(response_text(make_answer(400, "HTTP/1.1 400 Bad Request", " -150")), kBlocked);
    // These bytes read "-7" only through their charset.
    EXPECT_EQ(response_text(make_answer(400, "HTTP/1.1 400 Bad Request",
                                        std::string("-\0"
                                                    "7\0",
                                                    4),
                                        "text/plain; charset=utf-16le")),
              u"Ошибка запроса, проверьте передаваемые параметры");
}

// Decoding comes before the number is read, so the windows-1251 bytes appear in the message as the
// word they spell. The error leaves response_text; there is no fallback to the status line.
TEST(response_text_test, refusal400_with_text_body_fails) {
    EXPECT_THROW_MSG(
        response_text(make_answer(400, "HTTP/1.1 400 Bad Request", "\xCE\xF8\xE8\xE1\xEA\xE0",
                                  "text/plain; charset=windows-1251")),
        orvo::conversion_error, "'Ошибка' is not a valid integer value");
    EXPECT_THROW_MSG(response_text(make_answer(400, "HTTP/1.1 400 Bad Request", "-7\r\n")),
                     orvo::conversion_error, "'-7\r\n' is not a valid integer value");
}

// Refusals come through pieces as they come whole: the table's text, the
// status line, and nothing at all for a code without a text.
TEST(response_text_test, in_pieces_as_whole) {
    const answer answers[] = {
        make_answer(200, "HTTP/1.1 200 OK", "\xD0\xA2", "application/json"),
        make_answer(400, "HTTP/1.1 400 Bad Request", "-7"),
        make_answer(400, "HTTP/1.1 400 Bad Request", "-17"),
        make_answer(404, "HTTP/1.1 404 \xD0\x9D", "body"),
    };
    for (const answer& a : answers) {
        SCOPED_TRACE(a.status_line);
        std::u16string joined;
        std::size_t pieces = 0;
        orvo::detail::text_sink out(
            [&](std::u16string_view piece) {
                joined += piece;
                ++pieces;
            },
            4);
        response_text(a, out);
        // Called before joined is compared, so that a last piece shorter than four units has been
        // handed over by then.
        EXPECT_EQ(out.finish(), u"");
        EXPECT_EQ(joined, response_text(a));
        // Division rounded up: the 404 line has 15 units and makes (15 + 3) / 4 = 4 pieces, while
        // an empty text makes none, so the callback must not be called with an empty piece.
        EXPECT_EQ(pieces, (joined.size() + 3) / 4);
    }
}

}  // namespace
