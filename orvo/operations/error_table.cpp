#include "error_table.h"

#include "int_conversion.h"

namespace orvo::detail {

namespace {

constexpr std::u16string_view kRangeKey = u"-100..-199";
constexpr std::int32_t kRangeFirst = -199;
constexpr std::int32_t kRangeLast = -100;

struct error_entry {
    std::u16string_view key;
    std::u16string_view text;
};

// clang-format off
constexpr error_entry error_messages[] = {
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
    {u"-12", u"Значение cash меньше, чем расчетная итоговая сумма, может возникнуть если налог насчитывается поверх суммы"},
    {u"-13", u"банк или тара или скидка больше чем итоговая сумма, проверьте логику работы с API"},
    {u"-14", u"ошибка налога, указанный налог не найден"},
    {u"-15", u"нет наличности в кассе (возврат продажи, покупкка), проверьте передаваемые параметры"},
    {u"-16", u"операцию может проводить только старший кассир, проверить пользователя"},
    {u"-99", u"Ошибка ККМ, смотрите журнал событий на Orvo в меню состояние устройства"},
    {kRangeKey, u"ККМ заблокирован ОФД, см документацию ОФД (-100)"},
};
// clang-format on

}  // namespace

std::u16string explain_refusal(std::u16string_view body) {
    const std::int32_t code = to_int32(body);
    // The number picks the range; every other entry is found by the text as
    // sent, so " -7" or "-07" find nothing.
    const std::u16string_view key = (code >= kRangeFirst && code <= kRangeLast) ? kRangeKey : body;
    for (const auto& entry : error_messages)
        if (entry.key == key) return std::u16string(entry.text);
    return {};
}

}  // namespace orvo::detail
