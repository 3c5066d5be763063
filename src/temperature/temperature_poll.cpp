#include "temperature/temperature_poll.h"

#include "link/serial_link_panel.h"

#include <QStringList>
#include <QTextStream>

#include <cstdlib>

namespace temperature_poll {

int signedWord(int word)
{
    const int w = word & 0xFFFF;
    return w < 0x8000 ? w : w - 0x10000;
}

QString displayText(int tenths)
{
    // Not via double: "-0.1" must keep its sign and every tenth must be exact.
    const int magnitude = std::abs(tenths);
    return QStringLiteral("%1%2.%3")
        .arg(tenths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

int selectorIndex(int code)
{
    return code >= 1 && code <= typeCount ? code - 1 : -1;
}

QString registerList(const std::array<int, channelCount> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

bool readFour(SerialLinkPanel &panel, int address, std::array<int, channelCount> *out)
{
    const ModbusReply reply = panel.client->readHoldingRegisters(panel.settings.slaveID, address, channelCount);
    if (!reply.ok() || reply.values.size() != channelCount) {
        panel.dropClient();
        return false;
    }
    for (int c = 0; c < channelCount; ++c)
        (*out)[c] = reply.values[c];
    return true;
}

void printLine(const QString &line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

}  // namespace temperature_poll
