/*
 * Installs a message box hook that records each box's title, texts, icon, parent, modality and
 * custom pixmap, runs `during`, then returns Ok in place of showing the box.
 */
#include "support/box_recorder.h"

#include "link/message_box.h"

BoxRecorder::BoxRecorder()
{
    setMessageBoxHook([this](QMessageBox &box) {
        boxes.append({box.windowTitle(), box.text(), box.informativeText(), box.icon(),
                      box.parentWidget() != nullptr, box.windowModality(),
                      box.icon() == QMessageBox::NoIcon && !box.iconPixmap().isNull()});
        if (during)
            during(box);
        return int(QMessageBox::Ok);
    });
}

BoxRecorder::~BoxRecorder()
{
    setMessageBoxHook({});
}
