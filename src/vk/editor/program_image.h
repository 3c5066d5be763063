#pragma once

#include <QString>
#include <QVector>

// The VK module's position program as the PC sees it: one word per holding
// register 0..669; mode at 28, download flag at 29, and 64 lines (4 channels x
// 16) of ten words from address 30 on.
namespace ProgramImage {

constexpr int kWords = 670;       // the polled image, addresses 0..669
constexpr int kFieldWords = 668;  // an image built from the editor's fields ends at 667
constexpr int kModeAddress = 28;
constexpr int kDownloadFlagAddress = 29;
constexpr int kChannels = 4;
constexpr int kLinesPerChannel = 16;
constexpr int kLines = kChannels * kLinesPerChannel;

// First word of line i = 16 * channel + line index.
constexpr int lineBase(int line) { return 30 + 10 * line; }

// One program line as the editor's fields hold it.
struct Line {
    bool active = false;
    quint32 frequency = 0;
    quint32 pulses = 0;
    bool cw = false;
    quint16 acceleration = 0;
    quint16 delay = 0;
};

// A word of the list, 0 past its end: a file or an image may hold fewer words
// than a reader looks at.
inline quint16 wordAt(const QVector<quint16> &words, int address)
{
    return address >= 0 && address < words.size() ? words[address] : 0;
}

// Stores value at index, first extending the list with zeros when it is short.
void safe_set(QVector<quint16> &words, int index, quint16 value);

Line decodeLine(const QVector<quint16> &words, int line);
void encodeLine(QVector<quint16> &words, int line, const Line &fields);

// Style sheet of a line's group box from its status and active words.
QString lineStyleSheet(quint16 status, quint16 active);

}  // namespace ProgramImage
