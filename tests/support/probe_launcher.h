#pragma once

#include "app/launcher.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

// A launcher whose controllers can be made to fail, and which records what it
// saw when each controller was about to be constructed.
class ProbeLauncher : public Launcher {
public:
    QString failWith;
    QString failCode;  // empty: every kind fails while failWith is set
    QStringList built;
    QList<bool> visibleWhileBuilding;

protected:
    void beforeController(const QString &code) override
    {
        built << code;
        visibleWhileBuilding << isVisible();
        if (!failWith.isEmpty() && (failCode.isEmpty() || failCode == code))
            throw std::runtime_error(failWith.toStdString());
    }
};

// Runs the test body with the working directory in a fresh temporary folder
// (so no "logo.png" is found unless the test puts one there).
class InTempDir {
public:
    InTempDir() : old(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~InTempDir() { QDir::setCurrent(old); }
    QString path(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString old;
};
