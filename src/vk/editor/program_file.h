#pragma once

#include <QString>
#include <QVector>

// The VOK program file: "MYAPPv1", "VOK!", then the program image from address
// 0 as little-endian 16-bit words (668 words as the editor writes it).
namespace ProgramFile {

constexpr char kHeader[] = "MYAPPv1";   // 7 bytes, no terminator in the file
constexpr char kSignature[] = "VOK!";   // 4 bytes
constexpr int kHeaderSize = 7;
constexpr int kSignatureSize = 4;
constexpr int kMinWords = 668;

QByteArray encode(const QVector<quint16> &words);

// Writes the file through a temporary file renamed into place only when
// complete, so a failed save leaves an existing file as it was; the new file
// keeps the old one's mode, and its owner and group where the process may set
// them. Where the folder takes no temporary file, a writable file is rewritten
// in place. Refuses anything but a regular file (or a link to one), a link
// loop included. The system's errors are given with the path.
bool save(const QString &path, const QVector<quint16> &words, QString *error);

struct Loaded {
    bool ok = false;
    QVector<quint16> words;  // the first 668 words; later ones are not used
    QString error;
};

// Checks header, signature and length (from the file's size) and reads only the
// words the editor uses; a huge file is never read whole, a device is refused.
// The system's errors are given with the path.
Loaded load(const QString &path);

}  // namespace ProgramFile
