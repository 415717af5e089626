#include "response_box.h"

#include <QStringView>

#include "exact_text_edit.h"

void show_response(exact_text_edit& box, const std::u16string& text) {
    const QStringView shown(text);
    if (box.has_text(shown)) return;
    box.set_text(shown);
}
