#pragma once

#include <QString>
#include <QWidget>

// The 100 ms refreshes restyle dozens of widgets: an equal style sheet would
// still repolish the widget, so only a change is set.
inline void setStyleIfChanged(QWidget *w, const QString &style)
{
    if (w->styleSheet() != style)
        w->setStyleSheet(style);
}
