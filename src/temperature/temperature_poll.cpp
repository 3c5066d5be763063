/*
 * Turns the modules' raw holding registers into display values. A poll reads two blocks of four
 * registers through the panel's client: temperatures converted to signed tenths, then type codes
 * left raw. It echoes each block to the console and, on any failed read, drops the link. Helpers
 * format tenths exactly, map a type code to a selector row, and prepare and fill the four LCD
 * displays.
 */
#include "temperature/temperature_poll.h"

#include "link/console.h"
#include "link/serial_link_panel.h"

#include <QLCDNumber>

#include <cstdlib>

namespace temperature_poll {

int signedWord(int word)
{
    // Keeps only the low 16 bits, so anything above `0xFFFF` is ignored.
    const int w = word & 0xFFFF;
    // For example `0xFFF1` (65521) gives 65521 − 65536 = −15.
    return w < 0x8000 ? w : w - 0x10000;
}

QString displayText(int tenths)
{
    // Not via double: "-0.1" must keep its sign and every tenth must be exact.
    const int magnitude = std::abs(tenths);
    // Each `.arg` fills the lowest remaining marker; −15 gives magnitude 15, then "-", "1", "5",
    // producing "-1.5".
    return QStringLiteral("%1%2.%3")
        .arg(tenths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

int selectorIndex(int code)
{
    // Code 3 gives row 2; 0, 9 or a negative code give −1.
    return code >= 1 && code <= typeCount ? code - 1 : -1;
}

bool readFour(SerialLinkPanel &panel, int address, std::array<int, channelCount> *out)
{
    const ModbusReply reply = panel.client->readHoldingRegisters(panel.settings.slaveID, address, channelCount);
    // A short or long reply counts as a failure, so `out` is never partly written.
    if (!reply.ok() || reply.values.size() != channelCount) {
        panel.dropClient();
        return false;
    }
    for (int c = 0; c < channelCount; ++c)
        (*out)[c] = reply.values[c];
    return true;
}

void makeSigned(std::array<int, channelCount> &words)
{
    for (int &w : words)
        w = signedWord(w);
}

bool readAll(SerialLinkPanel &panel, std::array<int, channelCount> *temperatures,
             std::array<int, channelCount> *types)
{
    if (!readFour(panel, temperatureAddress, temperatures))
        return false;
    // Only the temperatures are made signed; type codes stay as read.
    makeSigned(*temperatures);
    printLine(bracketList(*temperatures));
    // On this failure the temperatures are already filled and signed, yet the result is false.
    if (!readFour(panel, typeAddress, types))
        return false;
    printLine(bracketList(*types));
    return true;
}

void setupDisplays(const std::array<QLCDNumber *, channelCount> &displays)
{
    for (QLCDNumber *d : displays) {
        d->setDigitCount(8);
        d->setMode(QLCDNumber::Dec);
    }
}

void showTemperatures(const std::array<QLCDNumber *, channelCount> &displays,
                      const std::array<int, channelCount> &tenths)
{
    for (int c = 0; c < channelCount; ++c)
        displays[c]->display(displayText(tenths[c]));
}

}  // namespace temperature_poll
