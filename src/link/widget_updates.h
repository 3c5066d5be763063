#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

// The 100 ms refreshes set the same looks on dozens of widgets pass after pass:
// each setter costs a repolish, a relayout or a repaint even when nothing
// changes, so only a change is set.

inline void setStyleIfChanged(QWidget *w, const QString &style)
{
    if (w->styleSheet() != style)
        w->setStyleSheet(style);
}

inline void setTextIfChanged(QAbstractButton *b, const QString &text)
{
    if (b->text() != text)
        b->setText(text);
}

// Compares the widget's own setting, not what it inherits from its parents.
inline void setEnabledIfChanged(QWidget *w, bool on)
{
    if (w->testAttribute(Qt::WA_Disabled) == on)
        w->setEnabled(on);
}
