/*
 * Converts between the flat word list of a program image and the fields of one program line, and
 * picks a line box's colour from its status and active words. Reads go through wordAt, so a short
 * list decodes as zeros; writes go through safe_set, which grows the list up to the highest
 * address written.
 */
#include "vk/editor/program_image.h"

#include "link/register_pair.h"

namespace ProgramImage {

void safe_set(QVector<quint16> &words, int index, quint16 value)
{
    // resize fills the new words with zeros: a 668-word list set at 669 becomes 670 long, with
    // word 668 at 0.
    if (index >= words.size())
        words.resize(index + 1);
    words[index] = value;
}

Line decodeLine(const QVector<quint16> &words, int line)
{
    const int b = lineBase(line);
    Line l;
    // Only a word of exactly 1 reads as active or clockwise.
    l.active = wordAt(words, b) == 1;
    l.frequency = regs_to_int32(wordAt(words, b + 1), wordAt(words, b + 2));
    l.pulses = regs_to_int32(wordAt(words, b + 3), wordAt(words, b + 4));
    l.cw = wordAt(words, b + 5) == 1;
    l.acceleration = wordAt(words, b + 6);
    l.delay = wordAt(words, b + 7);
    return l;
}

void encodeLine(QVector<quint16> &words, int line, const Line &fields)
{
    const int b = lineBase(line);
    const auto frequency = int32_to_regs(fields.frequency);
    const auto pulses = int32_to_regs(fields.pulses);
    // High word first, as the fields are read; the list grows to the last address.
    safe_set(words, b + 2, frequency[1]);
    safe_set(words, b + 1, frequency[0]);
    safe_set(words, b + 4, pulses[1]);
    safe_set(words, b + 3, pulses[0]);
    safe_set(words, b + 6, fields.acceleration);
    safe_set(words, b + 7, fields.delay);
    safe_set(words, b + 5, fields.cw ? 1 : 0);
    safe_set(words, b, fields.active ? 1 : 0);
}

QString lineStyleSheet(quint16 status, quint16 active)
{
    // A status of 2 or 20 colours the box whatever the active word holds.
    if (status == 2)
        return QStringLiteral("background-color: rgb(0, 255, 127);");
    if (status == 20)
        return QStringLiteral("background-color: rgb(173, 216, 230);");
    if (active == 1)
        return QStringLiteral("background-color: rgb(255, 236, 153);");
    return QString();
}

}  // namespace ProgramImage
