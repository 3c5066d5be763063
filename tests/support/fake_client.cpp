/*
 * FakeClient turns each Modbus call into a logged request line and passes it through handle(),
 * which refuses it when closed or when the gate says no, then lets the script answer or falls back
 * to the in-memory coil, holding and input tables. Two locks split the work: requestLock is held
 * for a whole request and by close(), while dataLock guards the log, tables, script and flags for
 * every accessor. FakeClientFactory replaces the process-wide client factory while it lives,
 * noting the settings of each open and handing out prepared clients.
 */
#include "support/fake_client.h"

#include "link/serial_link_panel.h"



namespace {

QString joinValues(const QVector<quint16> &values)
{
    QStringList parts;
    for (quint16 v : values)
        parts << QString::number(v);
    return parts.join(',');
}

// Builds "fc address count", plus the comma-joined values for a write; writeSingleCoil(…, 4, true)
// gives "5 4 1 1".
QString line(int fc, int address, int count, const QVector<quint16> &written = {}, bool isWrite = false)
{
    QString s = QStringLiteral("%1 %2 %3").arg(fc).arg(address).arg(count);
    if (isWrite)
        s += ' ' + joinValues(written);
    return s;
}

}  // namespace

ModbusReply FakeClient::handle(int slave, const QString &request, std::function<ModbusReply()> normal,
                               const SendGate &gate)
{
    // Held to the end of the call, so requests run one at a time and close() waits for one in
    // progress.
    std::lock_guard<RequestLock> requestLocker(requestLock);
    Script s;
    {
        std::lock_guard<std::mutex> locker(dataLock);
        // A closed client or a refused gate returns before logging, so neither shows up in log()
        // or slaves().
        if (closed)
            return ModbusReply::failure(ModbusReply::Fault::Closed, QStringLiteral("client closed"));
        if (gate && !gate())
            return ModbusReply::failure(ModbusReply::Fault::NotSent, QStringLiteral("read dropped before it was sent"));
        requests << request;
        requestSlaves << slave;
        // The script is copied and run without dataLock held, so a script may call setHolding()
        // and the other accessors, which take that lock, without deadlocking.
        s = script;
    }
    if (s) {
        // A scripted reply skips normal(), so a scripted write leaves the tables unchanged while
        // the request stays logged.
        if (auto r = s(request))
            return *r;
    }
    // normal() reads or writes the tables, so it runs under dataLock.
    std::lock_guard<std::mutex> locker(dataLock);
    return normal();
}

ModbusReply FakeClient::read(int slave, int fc, const QMap<int, quint16> &table, int address, int count,
                              const SendGate &gate)
{
    // The lambda captures by reference; handle() calls it before read() returns.
    return handle(
        slave, line(fc, address, count),
        [&] {
            QVector<quint16> v;
            for (int i = 0; i < count; ++i)
                v << table.value(address + i, 0);
            return ModbusReply::success(v);
        },
        gate);
}

ModbusReply FakeClient::readCoils(int slave, int address, int count, const SendGate &gate)
{
    return read(slave, 1, coils, address, count, gate);
}

ModbusReply FakeClient::readHoldingRegisters(int slave, int address, int count, const SendGate &gate)
{
    return read(slave, 3, holdings, address, count, gate);
}

ModbusReply FakeClient::readInputRegisters(int slave, int address, int count, const SendGate &gate)
{
    return read(slave, 4, inputs, address, count, gate);
}

ModbusReply FakeClient::writeSingleCoil(int slave, int address, bool on)
{
    return handle(slave, line(5, address, 1, {quint16(on ? 1 : 0)}, true), [&] {
        coils[address] = on ? 1 : 0;
        return ModbusReply::success();
    });
}

ModbusReply FakeClient::writeSingleRegister(int slave, int address, quint16 value)
{
    return handle(slave, line(6, address, 1, {value}, true), [&] {
        holdings[address] = value;
        return ModbusReply::success();
    });
}

ModbusReply FakeClient::writeMultipleCoils(int slave, int address, const QVector<bool> &values)
{
    // Coils become 0/1 words, used both in the logged line and in the table.
    QVector<quint16> bits;
    for (bool b : values)
        bits << quint16(b ? 1 : 0);
    return handle(slave, line(15, address, values.size(), bits, true), [&] {
        for (int i = 0; i < bits.size(); ++i)
            coils[address + i] = bits[i];
        return ModbusReply::success();
    });
}

ModbusReply FakeClient::writeMultipleRegisters(int slave, int address, const QVector<quint16> &values)
{
    return handle(slave, line(16, address, values.size(), values, true), [&] {
        for (int i = 0; i < values.size(); ++i)
            holdings[address + i] = values[i];
        return ModbusReply::success();
    });
}

void FakeClient::close()
{
    // Same lock order as handle(), requestLock then dataLock, so the two cannot deadlock against
    // each other.
    std::lock_guard<RequestLock> requestLocker(requestLock);
    std::lock_guard<std::mutex> locker(dataLock);
    closed = true;
    // Counts every call, including calls on a client already closed.
    ++closes;
}

bool FakeClient::isClosed() const
{
    std::lock_guard<std::mutex> locker(dataLock);
    return closed;
}

QStringList FakeClient::log() const
{
    std::lock_guard<std::mutex> locker(dataLock);
    return requests;
}

void FakeClient::clearLog()
{
    std::lock_guard<std::mutex> locker(dataLock);
    requests.clear();
    requestSlaves.clear();
}

QList<int> FakeClient::slaves() const
{
    std::lock_guard<std::mutex> locker(dataLock);
    return requestSlaves;
}

void FakeClient::setCoil(int address, bool on)
{
    std::lock_guard<std::mutex> locker(dataLock);
    coils[address] = on ? 1 : 0;
}

void FakeClient::setHolding(int address, quint16 value)
{
    std::lock_guard<std::mutex> locker(dataLock);
    holdings[address] = value;
}

void FakeClient::setInput(int address, quint16 value)
{
    std::lock_guard<std::mutex> locker(dataLock);
    inputs[address] = value;
}

quint16 FakeClient::holding(int address) const
{
    std::lock_guard<std::mutex> locker(dataLock);
    return holdings.value(address, 0);
}

bool FakeClient::coil(int address) const
{
    std::lock_guard<std::mutex> locker(dataLock);
    return coils.value(address, 0) != 0;
}

void FakeClient::setScript(Script s)
{
    std::lock_guard<std::mutex> locker(dataLock);
    script = std::move(s);
}

int FakeClient::closeCount() const
{
    std::lock_guard<std::mutex> locker(dataLock);
    return closes;
}

FakeClientFactory::FakeClientFactory()
{
    setClientFactory([this](const LinkSettings &settings, QString *error) -> ModbusClientPtr {
        // Recorded even when the open then fails.
        openedWith << settings;
        if (!openError.isEmpty()) {
            if (error)
                *error = openError;
            return nullptr;
        }
        auto client = std::make_shared<FakeClient>();
        // prepare runs before the client is stored or returned, so its tables and script are in
        // place before first use.
        if (prepare)
            prepare(*client);
        clients << client;
        return client;
    });
}

FakeClientFactory::~FakeClientFactory()
{
    // An empty function removes this factory's hook.
    setClientFactory({});
}

QStringList writeRequests(const QStringList &log)
{
    QStringList out;
    for (const QString &line : log) {
        // The function code is the first space-separated field; a line not starting with a number
        // gives 0 and is dropped.
        const int fc = line.section(' ', 0, 0).toInt();
        if (fc == 5 || fc == 6 || fc == 15 || fc == 16)
            out << line;
    }
    return out;
}
