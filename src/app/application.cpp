#include "app/application.h"

#include "app/launcher.h"

#include <QApplication>
#include <QFont>

int runApplication(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 10));
    Launcher launcher;
    launcher.show();
    return app.exec();
}
