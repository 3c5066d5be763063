#pragma once

#include <QComboBox>
#include <QStringList>

// A combo box's item texts, in order.
inline QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}
