#include "response_box.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

#include "text_boundary.h"

namespace {

// The document cannot tell CR LF from LF or CR, so the exact text last put in
// is kept beside it, valid while the document's revision has not moved on.
constexpr char shown_text[] = "orvo_shown_text";
constexpr char shown_revision[] = "orvo_shown_revision";

QString current_text(const QPlainTextEdit& box)
{
    const QVariant revision = box.property(shown_revision);
    if (revision.isValid() && revision.toInt() == box.document()->revision())
        return box.property(shown_text).toString();
    return lines_text(box);
}

}  // namespace

void show_response(QPlainTextEdit& box, const std::u16string& text)
{
    const QString shown = to_qstring(text);
    if (current_text(box) == shown)
        return;
    box.setPlainText(shown);
    box.setProperty(shown_text, shown);
    box.setProperty(shown_revision, box.document()->revision());
}
