/*
 * OwnRegisters fills `read` with distinct values for the fields a poll of the given tab reads:
 * tabs 0 to 3 set channel fields, tab 4 sets the register image, and every tab sets the channel
 * enables, pulse counts and model. wrongFields() compares a snapshot field by field against `read`
 * and `fresh`, telling which fields a poll filled with this tab's values and which hold anything
 * else.
 */
#include "support/own_registers.h"

namespace {

template <typename T, size_t N>
QString listed(const std::array<T, N> &values)
{
    QStringList parts;
    for (const T &v : values)
        parts << QString::number(v);
    return parts.join(',');
}

}  // namespace

OwnRegisters::OwnRegisters(int tab)
{
    // Tab 2, for example, gives holdingRegisters 14 to 20, f_home from 730 and 731, and a_home
    // 732, so each tab's values differ.
    const bool channelTab = tab >= 0 && tab <= 3;
    read.enChannels = {false, true, false, true};
    for (int i = 0; i < 4; ++i)
        read.pulseCounted[size_t(i)] = regs_to_signed_int32(quint16(710 + 2 * i), quint16(711 + 2 * i));
    read.model = {10, 11, 12};
    if (channelTab) {
        for (int i = 0; i < 7; ++i)
            read.holdingRegisters[size_t(i)] = quint16(7 * tab + i);
        read.f_home = regs_to_int32(quint16(720 + 5 * tab), quint16(721 + 5 * tab));
        read.a_home = quint16(722 + 5 * tab);
        for (int i = 0; i < 8; ++i)
            read.DriLimit[size_t(i)] = quint16(800 + i);
    }
    if (tab == 4) {
        for (int i = 0; i < PollSnapshot::kImageWords; ++i)
            read.regs[i] = quint16(i);
        read.en = 28;
    }
}

QStringList OwnRegisters::wrongFields(const PollSnapshot &s, std::set<QString> *right) const
{
    QStringList wrong;
    // Fields equal to `fresh` are neither right nor wrong; a changed field is right when it equals
    // `read` and wrong otherwise, listed with its value.
    auto check = [&](const char *name, bool isDefault, bool isRead, const QString &shown) {
        if (isRead && !isDefault) {
            if (right)
                right->insert(QString::fromLatin1(name));
        } else if (!isDefault && !isRead) {
            wrong << QStringLiteral("%1 = %2").arg(QLatin1String(name), shown);
        }
    };
    check("enChannels", s.enChannels == fresh.enChannels, s.enChannels == read.enChannels, listed(s.enChannels));
    check("pulseCounted", s.pulseCounted == fresh.pulseCounted, s.pulseCounted == read.pulseCounted,
          listed(s.pulseCounted));
    check("holdingRegisters", s.holdingRegisters == fresh.holdingRegisters,
          s.holdingRegisters == read.holdingRegisters, listed(s.holdingRegisters));
    // Only the first three image words are shown.
    check("regs", s.regs == fresh.regs, s.regs == read.regs,
          QStringLiteral("%1,%2,%3,...").arg(s.regs[0]).arg(s.regs[1]).arg(s.regs[2]));
    check("en", s.en == fresh.en, s.en == read.en, QString::number(s.en));
    check("model", s.model == fresh.model, s.model == read.model, listed(s.model));
    check("f_home", s.f_home == fresh.f_home, s.f_home == read.f_home, QString::number(s.f_home));
    check("a_home", s.a_home == fresh.a_home, s.a_home == read.a_home, QString::number(s.a_home));
    // DIs is never counted as read, so any value present is reported wrong.
    check("DIs", !s.DIs.has_value(), false, QStringLiteral("present"));
    check("DriLimit", s.DriLimit == fresh.DriLimit, s.DriLimit == read.DriLimit, listed(s.DriLimit));
    return wrong;
}
