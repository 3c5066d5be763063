#pragma once

#include <QtGlobal>

#include <array>

// A 32-bit quantity in two consecutive registers, low word first.
struct RegisterPair {
    quint16 low = 0;
    quint16 high = 0;

    quint32 toUnsigned() const { return (quint32(high) << 16) | low; }
    qint32 toSigned() const { return qint32(toUnsigned()); }
};

// Words of the pair in the order low, high; a negative value gives the words of
// its two's complement.
inline std::array<quint16, 2> int32_to_regs(qint64 value)
{
    const quint32 bits = quint32(value);
    return {quint16(bits & 0xFFFF), quint16((bits >> 16) & 0xFFFF)};
}

// high * 2^16 + low, unsigned.
inline quint32 regs_to_int32(quint16 low, quint16 high)
{
    return RegisterPair{low, high}.toUnsigned();
}

// The signed reading of a pair (two's complement over the 32 bits).
inline qint32 regs_to_signed_int32(quint16 low, quint16 high)
{
    return RegisterPair{low, high}.toSigned();
}
