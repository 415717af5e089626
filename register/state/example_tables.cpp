/*
 * Keeps the fixed example answers as JSON text and hands out views of them. The views point into
 * string literals, so they stay valid for the whole run and callers copy them only to build an
 * answer.
 */
#include "state/example_tables.h"

namespace orvo::standin {
namespace {

constexpr std::string_view kCatalog =
    R"([{"id":1,"name":"Напитки"},{"id":2,"name":"Выпечка"},{"id":3,"name":"Молочные продукты"}])";

// catalog and tax hold ids from kCatalog and kTaxes and must change along with them: item 3 is in
// catalog 2 with tax 2, the 10% rate. The literals are joined as they stand, so the commas between
// items belong inside them.
constexpr std::string_view kItems =
    R"([{"id":1,"catalog":1,"name":"Чай чёрный","price":8000,"tax":1},)"
    R"({"id":2,"catalog":1,"name":"Кофе американо","price":15000,"tax":1},)"
    R"({"id":3,"catalog":2,"name":"Пирожок с капустой","price":6500,"tax":2},)"
    R"({"id":4,"catalog":2,"name":"Булочка с маком","price":5500,"tax":2},)"
    R"({"id":5,"catalog":3,"name":"Молоко 3,2% 1 л","price":9900,"tax":2}])";

constexpr std::string_view kTaxes =
    R"([{"id":1,"name":"НДС 20%","rate":20},{"id":2,"name":"НДС 10%","rate":10},)"
    R"({"id":3,"name":"Без НДС","rate":0}])";

constexpr std::string_view kCashiers =
    R"([{"id":1,"name":"Иванова Анна Петровна","senior":true},)"
    R"({"id":2,"name":"Петров Сергей Иванович","senior":false}])";

// The shift number is part of the constant; recorded sales do not change it.
constexpr std::string_view kCheckState =
    R"({"state":0,"text":"ККМ готова к работе","serial":"00106700001234","shift":2})";

}  // namespace

std::string_view catalog_table() { return kCatalog; }
std::string_view items_table() { return kItems; }
std::string_view taxes_table() { return kTaxes; }
std::string_view cashiers_table() { return kCashiers; }
std::string_view check_state_answer() { return kCheckState; }

}  // namespace orvo::standin
