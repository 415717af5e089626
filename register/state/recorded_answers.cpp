#include "state/recorded_answers.h"

namespace orvo::standin {

std::optional<answer> recorded_answers::find(std::string_view path) const {
    const std::string file = std::string(path) + std::string(kAnswerFileSuffix);
    if (std::optional<std::string> recorded = folder_.read(file))
        return read_answer_file(*recorded, file);
    if (std::optional<std::string> by_hand = folder_.read(path))
        return json_answer(std::move(*by_hand));
    return std::nullopt;
}

void recorded_answers::save(std::string_view path, const answer& a) const {
    folder_.write(std::string(path) + std::string(kAnswerFileSuffix), answer_file_text(a));
}

}  // namespace orvo::standin
