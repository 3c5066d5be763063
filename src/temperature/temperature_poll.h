#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

class SerialLinkPanel;

// What the KW and HN controllers share: the register map of both modules and
// how a poll reads and shows it.
namespace temperature_poll {

constexpr int channelCount = 4;
constexpr int temperatureAddress = 0;  // holding 0..3, signed tenths
constexpr int typeAddress = 10;        // holding 10..13, thermocouple type code 1..8
constexpr int typeCount = 8;

// A holding register as a signed 16-bit value (the module's two's complement).
int signedWord(int word);

// Tenths with one decimal, in integer arithmetic: -15 -> "-1.5", -1 -> "-0.1".
QString displayText(int tenths);

// Selector item of a type code: code - 1 for codes 1..8, otherwise -1 (none).
int selectorIndex(int code);

// "[253, -15, 0, 1000]", the console form of a register list.
QString registerList(const std::array<int, channelCount> &values);

// Reads the four holding registers from address into out. A failure, an error
// reply or a reply without exactly four registers drops the panel's link and
// gives false; out is then left alone.
bool readFour(SerialLinkPanel &panel, int address, std::array<int, channelCount> *out);

void printLine(const QString &line);

}  // namespace temperature_poll
