/*
 * Empties the system port source and lists `path` through VOK_EXTRA_PORTS; the destructor undoes
 * both in reverse order.
 */
#include "support/listed_port.h"

#include "link/port_list.h"

#include <QStringList>

OnlyListedPort::OnlyListedPort(const QString &path)
{
    setSystemPortSource([] { return QStringList(); });
    qputenv("VOK_EXTRA_PORTS", path.toLocal8Bit());
}

OnlyListedPort::~OnlyListedPort()
{
    qunsetenv("VOK_EXTRA_PORTS");
    setSystemPortSource({});
}
