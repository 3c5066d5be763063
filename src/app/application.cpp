#include "app/application.h"

#include "app/launcher.h"
#include "vk/editor/icons_rc.h"

#include <QApplication>
#include <QFont>

int runApplication(int argc, char *argv[])
{
    // The editor's pictures are registered before the application object exists.
    registerEditorIcons();
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 10));
    Launcher launcher;
    launcher.show();
    return app.exec();
}
