/*
 * Checks decode_body, which turns a body's bytes into UTF-16 text by its content type, against
 * tables of bodies and the text expected from them. Each test passes one table to expect_decodes,
 * which decodes each row once as a whole and then again through a text_sink at several piece
 * sizes. The piecewise runs go through in_pieces, which checks each piece as it arrives and joins
 * them, so both ways must give the same text. The byte constants come before the tables because
 * the tables are built from them, and namespace-scope objects are initialized in the order they
 * are defined.
 */
#include "text/body_decoding.h"
#include "text/text.h"
#include "text/text_sink.h"

#include <span>
#include <string>

#include <gtest/gtest.h>

namespace {

using orvo::detail::decode_body;
using orvo::detail::text_sink;
using namespace std::string_literals;

// Each of the four letters takes two bytes, 8 in all, so four copies fill exactly 32 bytes, which
// a JSON row below relies on.
const std::string kTestUtf8 = "\xD0\xA2\xD0\xB5\xD1\x81\xD1\x82";  // "Тест"
// One byte a letter: windows-1251 puts the capitals from U+0410 on at 0xC0, so 0xD2 is U+0410 +
// 0x12 = U+0422. The bytes are not valid UTF-8, since 0xD2 needs a continuation byte after it and
// 0xE5 is none.
const std::string kTest1251 = "\xD2\xE5\xF1\xF2";
// The same word again in other bytes, so a mix-up of charsets shows in the text. Read one byte per
// character it gives U+00F4 U+00C5 U+00D3 U+00D4, which a row expects where a meta must not count.
const std::string kTestKoi8 = "\xF4\xC5\xD3\xD4";

// The length matters, not the content: at 32 bytes, a byte appended to it lands at offset 32, the
// first one after a full block. Keep the UTF-16 twin below in step with any change.
const std::string kAscii32 = "{\"name\":\"Rye bread\",\"price\":450}";
const std::u16string kAscii32Text = u"{\"name\":\"Rye bread\",\"price\":450}";

// What the UTF-8 bytes of "Тест" look like read one byte per character.
const std::u16string kTestUtf8AsLatin1 = u"\u00D0\u00A2\u00D0\u00B5\u00D1\u0081\u00D1\u0082";

// One row: the content type and the bytes that go in, and the text that must come out whichever
// way it is fetched.
struct decoding_case {
    const char* name;
    std::string content_type;
    // Raw bytes, which may include NUL. A plain literal would stop at its first NUL, so rows with
    // one give a length or use the s suffix: "\0\0\x04\x22"s has four bytes, without the s it
    // would be empty.
    std::string body;
    // Counted in UTF-16 units, so a character beyond U+FFFF, such as U+1F600, takes two.
    std::u16string text;
};

// The text handed over in pieces of at most piece_units (one more for a
// carried surrogate half), each checked as it comes.
std::u16string in_pieces(const decoding_case& c, std::size_t piece_units) {
    std::u16string joined;
    std::size_t pieces = 0;
    // Set when the latest piece ended in a high surrogate. It is judged only when another piece
    // follows, as only then has a pair been cut in two.
    bool ended_in_pair = false;
    text_sink out(
        [&](std::u16string_view piece) {
            // These are EXPECT checks, so the rest of the pieces are still collected after a
            // failure and the final comparison shows the whole text.
            EXPECT_FALSE(piece.empty());
            EXPECT_LE(piece.size(), piece_units + 1);
            EXPECT_FALSE(ended_in_pair) << "piece " << pieces << " ended inside a surrogate pair";
            // The test for an empty piece is repeated here because the failed EXPECT above does
            // not leave the lambda, and back() on an empty view is undefined.
            ended_in_pair = !piece.empty() && orvo::detail::is_high_surrogate(piece.back());
            // Copies the units, so nothing here depends on the piece's memory after the callback
            // returns.
            joined += piece;
            ++pieces;
        },
        piece_units);
    decode_body(c.content_type, c.body, out);
    // With a receiver set, the whole text has to come through the callback. Anything finish()
    // returned instead would be missing from joined.
    EXPECT_EQ(out.finish(), u"");
    return joined;
}

// Smallest pieces move every cut over every character; the default one
// over the large cases.
constexpr std::size_t kPieceSizes[] = {4, 5, 7, orvo::detail::kPieceUnits};

// Decodes each row five times: once whole and once for each of the four piece sizes. Failures do
// not stop the loop, so one run reports every row that is wrong.
void expect_decodes(std::span<const decoding_case> cases) {
    for (const auto& c : cases) {
        // Failures are reported at the same few lines for all rows, so this trace is what tells
        // which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_body(c.content_type, c.body), c.text);
        for (const std::size_t units : kPieceSizes) {
            SCOPED_TRACE("in pieces of " + std::to_string(units));
            // Compared with the expected text, not with the whole result above, so an error in one
            // way of decoding does not blur the verdict on the other.
            EXPECT_EQ(in_pieces(c, units), c.text);
        }
    }
}

// Takes a std::string so that units with NUL bytes repeat in full, provided the literal has the s
// suffix: "\xD8\x3D\xDE\x00\x04\x22"s is six bytes, without it three. Zero rounds give an empty
// string.
std::string times(std::size_t n, const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += bytes;
    return out;
}

// The UTF-16 twin for the expected text. The kind of literal picks the overload, so a row can
// write both sides with the same count.
std::u16string times(std::size_t n, const std::u16string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i) out += text;
    return out;
}

// Shows which source of the charset wins. A meta in an HTML head beats the header, application/xml
// goes by its own declaration or UTF-8 and passes over the header, and text/xml obeys the header,
// else reads as US-ASCII. With no usable name, bytes map one to one, so 0xE9 becomes U+00E9, while
// bytes invalid in a known charset become U+FFFD. Literals such as "a\xA0" "b" are split because a
// hex escape takes in all hex digits that follow, and b is one.
const decoding_case kCases[] = {
    {"empty body", "text/plain; charset=utf-8", "", u""},
    {"charset utf-8", "text/plain; charset=utf-8", kTestUtf8, u"Тест"},
    {"charset name in any case", "application/json; charset=UTF-8", kTestUtf8, u"Тест"},
    {"parameter name in any case", "text/plain; Charset=utf-8", kTestUtf8, u"Тест"},
    {"quoted charset", "text/plain; charset=\"utf-8\"", kTestUtf8, u"Тест"},
    {"charset windows-1251", "application/json; charset=windows-1251", kTest1251, u"Тест"},
    {"charset koi8-r", "text/plain; charset=koi8-r", kTestKoi8, u"Тест"},
    {"IANA alias", "text/plain; charset=cp866", "\x92\xA5\xE1\xE2", u"Тест"},
    {"utf8 is no charset name, text", "text/plain; charset=utf8", kTestUtf8, kTestUtf8AsLatin1},
    {"Windows name that IANA does not list", "application/json; charset=cp1251", kTest1251,
     u"\u00D2\u00E5\u00F1\u00F2"},
    {"unknown charset", "application/json; charset=no-such-charset", "\xE9", u"é"},
    {"no content type", "", std::string("a\0\x7F\x80\xFF", 5),
     std::u16string(u"a\0\x7F\u0080\u00FF", 5)},
    {"octet stream", "application/octet-stream", "\x01\xC0", u"\u0001\u00C0"},
    {"text default ISO-8859-1", "text/plain", "caf\xE9 \x80", u"caf\u00E9 \u0080"},
    {"text type in any case", "TEXT/Plain", "\xE9", u"\u00E9"},
    {"text/xml as US-ASCII", "text/xml", "<a>\xE9</a>", u"<a>\uFFFD</a>"},
    {"text +xml as US-ASCII", "text/foo+xml", "\xD0\xA2x", u"\uFFFD\uFFFDx"},
    {"text/xml-external-parsed-entity as US-ASCII", "text/xml-external-parsed-entity", "\xE9",
     u"\uFFFD"},
    {"text/xml with charset", "text/xml; charset=utf-8", kTestUtf8, u"Тест"},
    {"html meta charset", "text/html",
     "<html><head><meta charset=\"windows-1251\"></head><body>" + kTest1251 + "</body></html>",
     u"<html><head><meta charset=\"windows-1251\"></head><body>Тест</body></html>"},
    {"html meta charset over header", "text/html; charset=iso-8859-1",
     "<html><head><meta charset=utf-8><title>" + kTestUtf8 + "</title></head></html>",
     u"<html><head><meta charset=utf-8><title>Тест</title></head></html>"},
    {"html http-equiv meta", "text/html",
     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
     "</head><body>" +
         kTestKoi8 + "</body></html>",
     u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
     u"</head><body>Тест</body></html>"},
    {"html meta outside the head ignored", "text/html",
     "<html><head></head><body><meta charset=utf-8>\xE9</body></html>",
     u"<html><head></head><body><meta charset=utf-8>\u00E9</body></html>"},
    {"html without meta uses the header", "text/html; charset=windows-1251",
     "<p>" + kTest1251 + "</p>", u"<p>Тест</p>"},
    {"xhtml meta charset", "application/xhtml+xml",
     "<html><head><meta charset=\"windows-1251\"/></head><body>" + kTest1251 + "</body></html>",
     u"<html><head><meta charset=\"windows-1251\"/></head><body>Тест</body></html>"},
    {"xml declaration", "application/xml",
     "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>" + kTest1251 + "</a>",
     u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>Тест</a>"},
    {"xml default UTF-8 over header", "application/xml; charset=windows-1251",
     "<a>" + kTestUtf8 + "</a>", u"<a>Тест</a>"},
    {"xml UTF-8 byte-order mark kept", "application/xml", "\xEF\xBB\xBF<a/>", u"\uFEFF<a/>"},
    {"xml UTF-16LE byte-order mark kept", "application/xml",
     std::string("\xFF\xFE<\0a\0/\0>\0", 10), u"\uFEFF<a/>"},
    {"other xml type", "application/rss+xml", "<a>" + kTestUtf8 + "</a>", u"<a>Тест</a>"},
    {"byte-order mark kept", "text/plain; charset=utf-8", "\xEF\xBB\xBFhi", u"\uFEFFhi"},
    {"nothing trimmed", "text/plain; charset=utf-8", " \t x \r\n", u" \t x \r\n"},
    {"invalid UTF-8 byte replaced, rest kept", "text/plain; charset=utf-8", "ab\xFF" + kTestUtf8,
     u"ab\uFFFDТест"},
    {"cut UTF-8 sequence at the end", "application/json; charset=utf-8", "ab\xD0", u"ab\uFFFD"},
    {"invalid UTF-8 byte after 32 ASCII bytes", "text/plain; charset=utf-8", kAscii32 + "\xFF!",
     kAscii32Text + u"\uFFFD!"},
    {"invalid byte of a multibyte charset", "text/plain; charset=Shift_JIS",
     "a\xA0"
     "b",
     u"a\uFFFDb"},
    {"byte outside US-ASCII", "text/plain; charset=us-ascii",
     "a\xE9"
     "b",
     u"a\uFFFDb"},
};

// The array converts to a span with its own length, so a row added to the table is run with no
// other change.
TEST(body_decoding_test, decodes_the_table) { expect_decodes(kCases); }

// Names from the IANA registry that ICU files under no IANA name, or only
// loosely; and names outside the registry that ICU would take.
const decoding_case kRegistryNames[] = {
    {"cs alias", "text/plain; charset=csUTF8", kTestUtf8, u"Тест"},
    {"cs alias in any case", "text/plain; charset=CSutf8", kTestUtf8, u"Тест"},
    {"windows-874", "text/plain; charset=windows-874", "\x80\xB9", u"\u20AC\u0E19"},
    {"cswindows874", "text/plain; charset=cswindows874", "\x80\xB9", u"\u20AC\u0E19"},
    {"alias ICU lists untagged", "text/plain; charset=UNICODE-1-1-UTF-7", "+BCIENQRBBEI-", u"Тест"},
    {"alias of another record's name", "text/plain; charset=ISO-8859-11", "\xB9", u"\u0E19"},
    {"longest registered name", "text/plain; charset=Extended_UNIX_Code_Packed_Format_for_Japanese",
     "\xA4\xA2", u"\u3042"},
    {"one letter longer than any registered name",
     "text/plain; charset=Extended_UNIX_Code_Packed_Format_for_Japanesex", "\xA4\xA2",
     u"\u00A4\u00A2"},
    {"ICU's loose spelling is no charset name", "text/plain; charset=UTF_8", kTestUtf8,
     kTestUtf8AsLatin1},
    {"registered name without an ICU converter", "text/plain; charset=JIS_C6229-1984-hand", "\xE9",
     u"\u00E9"},
    // Found by fuzzing: "UK" is an alias of BS_4730, which ICU cannot decode.
    {"unclosed quote", "text/plain; charset=\"UK", "caf\xE9", u"caf\u00E9"},
};

// A name either leads to a converter or counts as no charset, and then each byte becomes one
// character. The two longest names show the border: the 45-letter one decodes A4 A2 to the single
// U+3042, and one more letter gives U+00A4 U+00A2. A registered name that ICU cannot decode falls
// back the same way and raises no error.
TEST(body_decoding_test, looks_charsets_up_in_the_iana_registry) { expect_decodes(kRegistryNames); }

// The byte-order mark, when there is one, stays in the text as U+FEFF.
const decoding_case kUnicodeForms[] = {
    {"utf-16 without mark is big-endian", "text/plain; charset=utf-16", "\x04\x22\x04\x35", u"Те"},
    {"utf-16 big-endian mark", "text/plain; charset=utf-16", "\xFE\xFF\x04\x22", u"\uFEFFТ"},
    {"utf-16 little-endian mark", "text/plain; charset=utf-16", "\xFF\xFE\x22\x04", u"\uFEFFТ"},
    {"utf-16 surrogate pair", "text/plain; charset=utf-16", "\xD8\x3D\xDE\x00"s, u"\U0001F600"},
    {"utf-16le", "text/plain; charset=utf-16le", "\x22\x04", u"Т"},
    {"utf-16le with mark", "text/plain; charset=utf-16le", "\xFF\xFE\x22\x04", u"\uFEFFТ"},
    {"utf-16be", "text/plain; charset=utf-16be", "\x04\x22", u"Т"},
    {"utf-16be with mark", "text/plain; charset=utf-16be", "\xFE\xFF\x04\x22", u"\uFEFFТ"},
    {"utf-16 odd byte at the end", "text/plain; charset=utf-16", "\x04\x22\x04", u"Т\uFFFD"},
    {"utf-32 without mark is big-endian", "text/plain; charset=utf-32", "\0\0\x04\x22"s, u"Т"},
    {"utf-32 big-endian mark", "text/plain; charset=utf-32", "\0\0\xFE\xFF\0\0\x04\x22"s,
     u"\uFEFFТ"},
    {"utf-32 little-endian mark", "text/plain; charset=utf-32", "\xFF\xFE\0\0\x22\x04\0\0"s,
     u"\uFEFFТ"},
    {"utf-32le", "text/plain; charset=utf-32le", "\x22\x04\0\0"s, u"Т"},
    {"utf-32le with mark", "text/plain; charset=utf-32le", "\xFF\xFE\0\0\x22\x04\0\0"s, u"\uFEFFТ"},
    {"utf-32be", "text/plain; charset=utf-32be", "\0\0\x04\x22"s, u"Т"},
    {"utf-32be with mark", "text/plain; charset=utf-32be", "\0\0\xFE\xFF\0\0\x04\x22"s, u"\uFEFFТ"},
    {"ISO-10646-UCS-2 reads as utf-16", "text/plain; charset=ISO-10646-UCS-2", "\xFF\xFE\x22\x04",
     u"\uFEFFТ"},
};

// A mark stays in the text whether it chose the byte order or the charset name had already fixed
// it. Without a mark 04 22 reads as U+0422. After FF FE the same letter is 22 04. A lone last byte
// is not dropped: 04 22 04 gives U+0422 and then U+FFFD.
TEST(body_decoding_test, unicode_forms_keep_the_byte_order_mark) { expect_decodes(kUnicodeForms); }

// JSON is UTF-8 by its standard: without a listed charset a body that is
// UTF-8 reads as UTF-8, any other body one character per byte.
const decoding_case kJson[] = {
    {"utf-8", "application/json", kTestUtf8, u"Тест"},
    {"+json type", "application/problem+json", kTestUtf8, u"Тест"},
    {"type in any case", "Application/JSON", kTestUtf8, u"Тест"},
    {"unlisted charset counts as none", "application/json; charset=utf8", kTestUtf8, u"Тест"},
    {"pure ASCII", "application/json", "{\"a\":1}", u"{\"a\":1}"},
    {"empty", "application/json", "", u""},
    {"byte-order mark kept", "application/json", "\xEF\xBB\xBF{}", u"\uFEFF{}"},
    {"last code point", "application/json", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"one invalid byte", "application/json", kTestUtf8 + "\xFF", kTestUtf8AsLatin1 + u"\u00FF"},
    {"overlong form", "application/json", "\xC0\xAF", u"\u00C0\u00AF"},
    {"surrogate in UTF-8", "application/json", "\xED\xA0\x80", u"\u00ED\u00A0\u0080"},
    {"beyond the last code point", "application/json", "\xF4\x90\x80\x80",
     u"\u00F4\u0090\u0080\u0080"},
    {"cut at the end", "application/json", kTestUtf8 + "\xD0", kTestUtf8AsLatin1 + u"\u00D0"},
    // ASCII goes 32 bytes at a time before the rest goes to ICU.
    {"32 ASCII bytes", "application/json", kAscii32, kAscii32Text},
    {"32 ASCII bytes and 32 of utf-8", "application/json",
     kAscii32 + kTestUtf8 + kTestUtf8 + kTestUtf8 + kTestUtf8, kAscii32Text + u"ТестТестТестТест"},
    {"character across the first 32 bytes", "application/json", kAscii32.substr(1) + kTestUtf8,
     kAscii32Text.substr(1) + u"Тест"},
    {"invalid byte after 32 ASCII bytes", "application/json", kAscii32 + "\xFF",
     kAscii32Text + u"\u00FF"},
    {"listed charset wins", "application/json; charset=iso-8859-1", kTestUtf8, kTestUtf8AsLatin1},
    {"not json", "application/jsonl", kTestUtf8, kTestUtf8AsLatin1},
};

// The choice covers the whole body: the 8 bytes of the test word plus 0xFF give nine characters,
// not four letters and a U+FFFD. A piece handed over cannot be taken back, so the body must be
// known to be valid UTF-8 before the first piece goes out. Rows around offset 32 check the step
// from the ASCII blocks to the rest. With kAscii32.substr(1), 31 bytes long, the first letter has
// 0xD0 at offset 31 and 0xA2 at 32.
TEST(body_decoding_test, json_without_charset_is_utf8_when_it_can_be) {
    // The block-edge rows would still pass with another length but no longer test the edge, so
    // stop here if the constant has changed.
    ASSERT_EQ(kAscii32.size(), 32u);
    expect_decodes(kJson);
}

// The meta search skips comments as the HTML standard's prescan does.
const decoding_case kHtmlComments[] = {
    {"meta in a comment is no meta", "text/html",
     "<head><!-- <meta charset=utf-8> --></head>" + kTestUtf8,
     u"<head><!-- <meta charset=utf-8> --></head>" + kTestUtf8AsLatin1},
    {"meta after a comment counts", "text/html",
     "<head><!-- <meta charset=utf-8> --><meta charset=koi8-r></head>" + kTestKoi8,
     u"<head><!-- <meta charset=utf-8> --><meta charset=koi8-r></head>Тест"},
    {"unclosed comment hides the rest", "text/html",
     "<head><!-- <meta charset=koi8-r> <meta charset=utf-8>" + kTestUtf8,
     u"<head><!-- <meta charset=koi8-r> <meta charset=utf-8>" + kTestUtf8AsLatin1},
    {"dashes of the opening count: <!-->", "text/html",
     "<head><!--><meta charset=koi8-r>" + kTestKoi8, u"<head><!--><meta charset=koi8-r>Тест"},
    {"dashes of the opening count: <!--->", "text/html",
     "<head><!---><meta charset=koi8-r>" + kTestKoi8, u"<head><!---><meta charset=koi8-r>Тест"},
    {"-- > does not close", "text/html", "<head><!-- -- > <meta charset=koi8-r>" + kTestKoi8,
     u"<head><!-- -- > <meta charset=koi8-r>\u00F4\u00C5\u00D3\u00D4"},
    {"</head> in a comment does not end the head", "text/html",
     "<head><!-- </head> --><meta charset=koi8-r>" + kTestKoi8,
     u"<head><!-- </head> --><meta charset=koi8-r>Тест"},
    {"comment start in a meta value is no comment", "text/html",
     "<head><meta name=\"<!--\"><meta charset=koi8-r>" + kTestKoi8,
     u"<head><meta name=\"<!--\"><meta charset=koi8-r>Тест"},
};

// The text tells which meta was taken. Where koi8-r counts, F4 C5 D3 D4 reads as the test word;
// where no meta counts, the bytes come out one character each. The comment itself stays in the
// text, since skipping it concerns only the search for a charset.
TEST(body_decoding_test, html_meta_in_a_comment_is_no_meta) { expect_decodes(kHtmlComments); }

// Texts longer than a piece, with characters of every length, stateful
// charsets, invalid bytes and surrogate pairs where a piece may end.
const std::size_t kOver = orvo::detail::kPieceUnits / 3 + 7;
// Integer division drops at most 2, so 3 * kOver is at least kPieceUnits + 19, and a round of
// three or more units overruns the default piece. The first row has 10 bytes and 5 units a round:
// one each for the one-, two- and three-byte characters and two for the pair. In the invalid row
// F0 9F 98, cut short by x, gives one U+FFFD, each of the five stray 0x80 gives one, and the
// unfinished E2 82 gives one more.
const decoding_case kAcrossPieces[] = {
    {"utf-8 of every length", "text/plain; charset=utf-8",
     times(kOver, "a\xD0\xA2\xE2\x82\xAC\xF0\x9F\x98\x80"), times(kOver, u"aТ€\U0001F600")},
    {"utf-8 with invalid bytes", "text/plain; charset=utf-8",
     times(kOver, "\xF0\x9F\x98x\x80\x80\x80\x80\x80\xE2\x82"),
     times(kOver, u"\uFFFDx\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")},
    {"continuation bytes only", "text/plain; charset=utf-8", std::string(3 * kOver, '\x80'),
     std::u16string(3 * kOver, u'\uFFFD')},
    {"json that is utf-8", "application/json", times(kOver, "\xF0\x9F\x98\x80\xD0\xA2"),
     times(kOver, u"\U0001F600Т")},
    {"json with one invalid byte at its end", "application/json", times(kOver, "\xD0\xA2") + "\xFF",
     times(kOver, u"\u00D0\u00A2") + u"\u00FF"},
    {"windows-1251", "text/plain; charset=windows-1251", times(kOver, kTest1251),
     times(kOver, u"Тест")},
    {"utf-16 pairs", "text/plain; charset=utf-16", times(kOver, "\xD8\x3D\xDE\x00\x04\x22"s),
     times(kOver, u"\U0001F600Т")},
    {"utf-7, stateful", "text/plain; charset=utf-7", times(kOver, "+BCIENQRBBEI-a"),
     times(kOver, u"Тестa")},
    {"iso-2022-jp, stateful", "text/plain; charset=iso-2022-jp", times(kOver, "\x1B$B$\"$$\x1B(Ba"),
     times(kOver, u"\u3042\u3044a")},
    {"no charset", "", times(kOver, "\xE9\x80"), times(kOver, u"\u00E9\u0080")},
    {"xml text", "text/xml", times(kOver, "\xD0<"), times(kOver, u"\uFFFD<")},
    {"html meta", "text/html", "<head><meta charset=koi8-r></head>" + times(kOver, kTestKoi8),
     u"<head><meta charset=koi8-r></head>" + times(kOver, u"Тест")},
};

// A cut must lose nothing the converter remembers. In iso-2022-jp the escape ESC $ B governs all
// bytes up to ESC ( B, and in UTF-7 the letters between + and - share bits across bytes, so
// starting afresh at a piece would garble what follows.
TEST(body_decoding_test, text_in_pieces_is_the_whole_text) { expect_decodes(kAcrossPieces); }

}  // namespace
