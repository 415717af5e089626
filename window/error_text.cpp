#include "error_text.h"

QString application_title(const QString& executable_path)
{
    const qsizetype slash = executable_path.lastIndexOf(u'/');
    QString name = executable_path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString with_period(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}
