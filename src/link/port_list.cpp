#include "link/port_list.h"

#include <QFileSystemWatcher>
#include <QSerialPortInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

// QSerialPortInfo::availablePorts() costs tens of milliseconds, far too much for
// every 100 ms refresh of every window. Device nodes of serial ports appear and
// vanish in /dev (and /dev/serial), so the scan is cached and redone only when
// one of those directories changes.
class SystemPortCache {
public:
    SystemPortCache()
    {
        watcher.addPath(QStringLiteral("/dev"));
        watcher.addPath(QStringLiteral("/dev/serial"));
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged,
                         [this](const QString &) { stale = true; });
    }

    const QStringList &names()
    {
        if (stale) {
            stale = false;
            // /dev/serial comes and goes with the first USB serial adapter.
            if (!watcher.directories().contains(QStringLiteral("/dev/serial")))
                watcher.addPath(QStringLiteral("/dev/serial"));
            cached.clear();
            for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
                cached << info.systemLocation();
        }
        return cached;
    }

private:
    QFileSystemWatcher watcher;
    QStringList cached;
    bool stale = true;
};

bool exists(const QString &path)
{
    struct stat st;
    return ::stat(path.toLocal8Bit().constData(), &st) == 0;
}

// Read on every call: a test or a script may set it after start-up.
QStringList extraPortPaths()
{
    return QString::fromLocal8Bit(qgetenv("VOK_EXTRA_PORTS")).split(':', Qt::SkipEmptyParts);
}

std::function<QStringList()> &systemSource()
{
    static std::function<QStringList()> source;
    return source;
}

}  // namespace

void setSystemPortSource(std::function<QStringList()> source)
{
    systemSource() = std::move(source);
}

QStringList availablePortNames()
{
    static SystemPortCache cache;
    QStringList names = systemSource() ? systemSource()() : cache.names();
    for (const QString &path : extraPortPaths()) {
        if (!names.contains(path) && exists(path))
            names << path;
    }
    std::sort(names.begin(), names.end());
    return names;
}
