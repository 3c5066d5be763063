#pragma once

#include <QFont>
#include <QString>

class QWidget;

// Small builders every hand-written form uses.
namespace form_widgets {

// A font that sets only the point size; family and the rest come from the
// application font.
inline QFont pointSize(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

// A new widget under parent, carrying its object name.
template <typename W>
W *make(QWidget *parent, const QString &name)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

template <typename W>
W *make(QWidget *parent, const char *name)
{
    return make<W>(parent, QString::fromLatin1(name));
}

}  // namespace form_widgets
