#pragma once

#include <QString>

// The console lines every window writes (poll results, failures).

// One write per line, flushed at once, so lines from the UI thread and the
// polling thread never interleave.
void printLine(const QString &line);

// "[a, b, c]": how the console shows a list of register values.
template <typename Values>
QString bracketList(const Values &values)
{
    QString s = QStringLiteral("[");
    bool first = true;
    for (auto v : values) {
        if (!first)
            s += QStringLiteral(", ");
        s += QString::number(v);
        first = false;
    }
    return s + QLatin1Char(']');
}
