#pragma once

#include <QMessageBox>
#include <QString>
#include <QList>

// Answers every modal box at once (as if OK was pressed) and records it.
class BoxRecorder {
public:
    struct Box {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon;
        bool hasParent;
        Qt::WindowModality modality;
        bool hasIconPixmap;
    };

    BoxRecorder();
    ~BoxRecorder();

    QList<Box> boxes;
    // Runs inside each box, after it was recorded (for example to check state).
    std::function<void(QMessageBox &)> during;
};
