#pragma once

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <array>

class QLCDNumber;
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

// Reads the four holding registers from address into out. A failure, an error
// reply or a reply without exactly four registers drops the panel's link and
// gives false; out is then left alone.
bool readFour(SerialLinkPanel &panel, int address, std::array<int, channelCount> *out);

// Each word as a signed 16-bit value, in place.
void makeSigned(std::array<int, channelCount> &words);

// A poll's reads: the temperatures, made signed, then the type codes; each
// list goes to the console once read. False when a read failed: that dropped
// the link and the rest of the poll is skipped.
bool readAll(SerialLinkPanel &panel, std::array<int, channelCount> *temperatures,
             std::array<int, channelCount> *types);

// Eight decimal digits on every display.
void setupDisplays(const std::array<QLCDNumber *, channelCount> &displays);

// Each channel's tenths on its display.
void showTemperatures(const std::array<QLCDNumber *, channelCount> &displays,
                      const std::array<int, channelCount> &tenths);

// Starts a controller's loops on the UI thread: `timer` refreshes the link row
// every 100 ms, `timer1` polls every 300 ms; the link row's button connects.
// Every connection is made on the context object the controller owns, so none
// outlives it.
template <typename Controller>
void startLoops(Controller *c, QObject *context)
{
    QObject::connect(&c->timer, &QTimer::timeout, context, [c] { c->LoopUpdatingWidgets(); });
    c->timer.start(100);
    QObject::connect(&c->timer1, &QTimer::timeout, context, [c] { c->LoopUpdatingRegisters(); });
    c->timer1.start(300);
    QObject::connect(c->ui->pushButton_14, &QPushButton::clicked, context, [c] { c->connecting_btn(); });
}

}  // namespace temperature_poll
