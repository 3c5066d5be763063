/*
 * Holds the simulated module's tables and fault list, and turns requests and control lines into
 * actions. SimState owns a libmodbus mapping with kTableSize entries per table, preloaded for the
 * module kind. decodeRequest turns a raw RTU frame into a Request; plan() checks it against the
 * faults to give a Plan, and shortReply builds a truncated answer from the tables. command() sends
 * text lines to set, get and fault, which check every argument before taking the mutex, so a
 * rejected line changes nothing. The one mutex guards both tables and faults.
 */
#include "sim_state.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// Big-endian as on the wire: bytes 0x01 0x2C give 300.
int word(const uint8_t *p)
{
    return (p[0] << 8) | p[1];
}

bool parseInt(const std::string &text, long *out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    // Base 0 also takes "0x" hex and leading-zero octal ("010" is 8); out-of-range input sets
    // errno, and trailing text leaves end short of the terminator, so both are refused.
    const long v = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0')
        return false;
    *out = v;
    return true;
}

// Any run of spaces or tabs separates tokens, so extra blanks never produce empty arguments.
std::vector<std::string> split(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string token;
    while (in >> token)
        out.push_back(token);
    return out;
}

// Two registers, low word first.
void setPair(uint16_t *regs, int address, uint32_t value)
{
    // 100000 (0x186A0) gives regs[address] = 0x86A0 and regs[address + 1] = 0x0001.
    regs[address] = uint16_t(value & 0xFFFF);
    regs[address + 1] = uint16_t(value >> 16);
}

void loadVk(modbus_mapping_t *m)
{
    uint16_t *h = m->tab_registers;
    uint16_t *in = m->tab_input_registers;

    // Variant: four channels, position programs, four digital inputs.
    in[10] = 4;
    in[11] = 1;
    in[12] = 4;

    // Channel blocks: frequency, pulse count, direction, acceleration, spare.
    const uint32_t freq[4] = {1000, 100000, 5000, 20000};
    const uint32_t pulses[4] = {5000, 70000, 200, 1000000};
    const uint16_t dir[4] = {1, 0, 1, 0};
    const uint16_t accel[4] = {100, 250, 0, 60000};
    // Blocks are 7 registers apart, so channel 1's frequency 100000 lands in holding 7..8 and its
    // pulses 70000 in 9..10; the seventh register of each block stays zero.
    for (int ch = 0; ch < 4; ++ch) {
        setPair(h, 7 * ch, freq[ch]);
        setPair(h, 7 * ch + 2, pulses[ch]);
        h[7 * ch + 4] = dir[ch];
        h[7 * ch + 5] = accel[ch];
    }

    // Program mode 0; three lines of channel 1: the first running (2), the
    // second done (20), the third waiting.
    struct Line { uint32_t f, p; uint16_t dir, accel, delay, status; };
    const Line lines[3] = {{1000, 2000, 1, 100, 0, 2}, {2000, 4000, 0, 200, 500, 20}, {500, 100, 1, 0, 0, 0}};
    for (int l = 0; l < 3; ++l) {
        // Lines start at holding 30, 40 and 50; offset 8 of each line is left zero.
        const int b = 30 + 10 * l;
        h[b] = 1;
        setPair(h, b + 1, lines[l].f);
        setPair(h, b + 3, lines[l].p);
        h[b + 5] = lines[l].dir;
        h[b + 6] = lines[l].accel;
        h[b + 7] = lines[l].delay;
        h[b + 9] = lines[l].status;
    }

    // Pulse counters, signed pairs: in holding 710.. (VK window) and input 0..
    // (basic VK window).
    const int32_t counters[4] = {1000, -5, 70000, 0};
    for (int ch = 0; ch < 4; ++ch) {
        // The cast keeps two's complement, so -5 is stored as low word 0xFFFB, high word 0xFFFF.
        setPair(h, 710 + 2 * ch, uint32_t(counters[ch]));
        setPair(in, 2 * ch, uint32_t(counters[ch]));
    }

    // Homing frequency and acceleration per channel.
    for (int ch = 0; ch < 4; ++ch) {
        // Channel 3's homing frequency 4000 goes to holding 735..736 and its acceleration to 737.
        setPair(h, 720 + 5 * ch, uint32_t(1000 * (ch + 1)));
        h[722 + 5 * ch] = 100;
    }

    // Digital inputs: function, relay type, channel.
    const uint16_t di[5][3] = {{1, 0, 0}, {2, 1, 1}, {3, 2, 2}, {4, 3, 3}, {5, 0, 0}};
    // Five blocks at 750, 755, ... 770; only the first three words of each are set.
    for (int d = 0; d < 5; ++d)
        for (int k = 0; k < 3; ++k)
            h[750 + 5 * d + k] = di[d][k];

    // Channel 2 runs and has reached its CW limit.
    m->tab_bits[1] = 1;
    h[802] = 1;
}

void loadTemperature(modbus_mapping_t *m)
{
    uint16_t *h = m->tab_registers;
    // Stored as two's complement in holding 0..3: -15 reads back as 65521. KW and HN share this
    // image.
    const int16_t temps[4] = {253, -15, 7, 1000};
    for (int i = 0; i < 4; ++i)
        h[i] = uint16_t(temps[i]);
    // Thermocouple types K, J, S, B.
    const uint16_t types[4] = {1, 2, 5, 8};
    for (int i = 0; i < 4; ++i)
        h[10 + i] = types[i];
}

void loadZd(modbus_mapping_t *m)
{
    uint16_t *h = m->tab_registers;
    uint16_t *in = m->tab_input_registers;
    // Count words: outputs in the high byte, inputs in the low byte.
    in[0] = 0x2010; // 32 outputs, 16 inputs
    in[1] = 0x1010;
    in[2] = 0x0808;
    in[3] = 0x0000;
    in[4] = 0x2020;
    // Outputs (0-9) and inputs (10-19), two words per module.
    h[0] = 0x0005;  // Y0, Y2
    h[1] = 0x8000;  // Y31
    h[2] = 0x00F0;
    h[10] = 0x0003; // X0, X1
    h[12] = 0x0101;
    h[18] = 0xFFFF;
}

}  // namespace

// Matches lower case only; on failure *kind keeps its old value.
bool parseKind(const std::string &text, ModuleKind *kind)
{
    if (text == "vk")
        *kind = ModuleKind::VK;
    else if (text == "kw")
        *kind = ModuleKind::KW;
    else if (text == "hn")
        *kind = ModuleKind::HN;
    else if (text == "zd")
        *kind = ModuleKind::ZD;
    else
        return false;
    return true;
}

// A write of 7 and 8 to holding 100 logs "16 100 2 7,8"; an undecoded request logs only its
// function code.
std::string Request::logLine() const
{
    std::ostringstream out;
    out << fc;
    if (!decoded)
        return out.str();
    out << ' ' << address << ' ' << count;
    if (!values.empty()) {
        out << ' ';
        for (size_t i = 0; i < values.size(); ++i)
            out << (i ? "," : "") << values[i];
    }
    return out.str();
}

Request decodeRequest(const uint8_t *req, int length)
{
    Request r;
    if (length < 2)
        return r;
    r.fc = req[1];
    const uint8_t *pdu = req + 2;
    // PDU bytes after the function code: 4 for an 8-byte read frame, so any shorter frame leaves
    // the request undecoded.
    const int n = length - 2 - 2; // without slave, function and CRC
    switch (r.fc) {
    case 1: case 2: case 3: case 4:
        if (n < 4)
            break;
        r.address = word(pdu);
        r.count = word(pdu + 2);
        r.decoded = true;
        break;
    case 5: {
        if (n < 4)
            break;
        r.address = word(pdu);
        r.count = 1;
        const int v = word(pdu + 2);
        // 0xFF00 is logged as 1 and 0 as 0; any other value is kept as sent.
        r.values.push_back(v == 0xFF00 ? 1u : v == 0 ? 0u : unsigned(v));
        r.decoded = true;
        break;
    }
    case 6:
        if (n < 4)
            break;
        r.address = word(pdu);
        r.count = 1;
        r.values.push_back(unsigned(word(pdu + 2)));
        r.decoded = true;
        break;
    case 15: {
        if (n < 5)
            break;
        r.address = word(pdu);
        r.count = word(pdu + 2);
        const int bytes = pdu[4];
        // Coils are packed lowest bit first; the loop stops at the quantity, the declared byte
        // count or the end of the data, whichever comes first, so a short frame gives fewer
        // values.
        for (int i = 0; i < r.count && i / 8 < bytes && 5 + i / 8 < n; ++i)
            r.values.push_back((pdu[5 + i / 8] >> (i % 8)) & 1);
        r.decoded = true;
        break;
    }
    case 16: {
        if (n < 5)
            break;
        r.address = word(pdu);
        r.count = word(pdu + 2);
        // Takes word i only when both its bytes lie before the CRC.
        for (int i = 0; i < r.count && 5 + 2 * i + 1 < n; ++i)
            r.values.push_back(unsigned(word(pdu + 5 + 2 * i)));
        r.decoded = true;
        break;
    }
    default:
        break;
    }
    return r;
}

bool Fault::matches(const Request &r) const
{
    if (fc >= 0 && fc != r.fc)
        return false;
    if (address >= 0) {
        if (!r.decoded)
            return false;
        // A request with count 0 still covers its start: addr=10 matches a read of 8 from 5
        // (5..12) but not one from 11.
        const int count = r.count > 0 ? r.count : 1;
        if (address < r.address || address >= r.address + count)
            return false;
    }
    return true;
}

SimState::SimState(ModuleKind kind)
{
    // 1000 coils, no discrete inputs, 1000 holding and 1000 input registers; a failed allocation
    // throws, so no SimState exists with a null map.
    map = modbus_mapping_new(kTableSize, 0, kTableSize, kTableSize);
    if (!map)
        throw std::bad_alloc();
    switch (kind) {
    case ModuleKind::VK:
        loadVk(map);
        break;
    case ModuleKind::KW:
    case ModuleKind::HN:
        loadTemperature(map);
        break;
    case ModuleKind::ZD:
        loadZd(map);
        break;
    }
}

SimState::~SimState()
{
    modbus_mapping_free(map);
}

Plan SimState::plan(const Request &r) const
{
    // Every matching fault applies in list order: delays add up, the last matching exception code
    // wins, and noreply and short only set flags, which main checks in the order reply, delay,
    // exception, short.
    std::lock_guard<std::mutex> locker(mutex);
    Plan p;
    for (const Fault &f : faults) {
        if (!f.matches(r))
            continue;
        switch (f.kind) {
        case Fault::Kind::NoReply:
            p.reply = false;
            break;
        case Fault::Kind::Exception:
            p.exceptionCode = f.code;
            break;
        case Fault::Kind::Delay:
            p.delayMs += f.ms;
            break;
        case Fault::Kind::Short:
            p.shortReply = true;
            break;
        }
    }
    return p;
}

std::string SimState::command(const std::string &line)
{
    const std::vector<std::string> t = split(line);
    if (t.empty())
        return "error empty command";
    if (t[0] == "set")
        return set(t);
    if (t[0] == "get")
        return get(t);
    if (t[0] == "fault")
        return fault(t);
    // Only the fault list is emptied; table values stay as they are.
    if (t[0] == "clear" && t.size() == 2 && t[1] == "faults") {
        std::lock_guard<std::mutex> locker(mutex);
        faults.clear();
        return "ok";
    }
    return "error unknown command: " + t[0];
}

std::string SimState::set(const std::vector<std::string> &t)
{
    if (t.size() < 4)
        return "error usage: set coil|holding|input <address> <value> [<value> ...]";
    const std::string &table = t[1];
    if (table != "coil" && table != "holding" && table != "input")
        return "error unknown table: " + table;
    long address = 0;
    if (!parseInt(t[2], &address) || address < 0)
        return "error bad address: " + t[2];
    // n values fill address..address+n-1, so "set holding 998 1 2 3" is refused because 998 + 3
    // exceeds 1000.
    const long n = long(t.size()) - 3;
    if (address + n > kTableSize)
        return "error address out of range";
    std::vector<uint16_t> values;
    for (size_t i = 3; i < t.size(); ++i) {
        long v = 0;
        // Registers take -32768..65535 (negative as two's complement).
        if (!parseInt(t[i], &v) || v < -32768 || v > 65535)
            return "error bad value: " + t[i];
        if (table == "coil" && v != 0 && v != 1)
            return "error bad coil value: " + t[i];
        // Negative values wrap: -1 is stored as 0xFFFF.
        values.push_back(uint16_t(v));
    }
    // Writes happen only after every value has passed, so a bad value leaves the table untouched.
    std::lock_guard<std::mutex> locker(mutex);
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t a = size_t(address) + i;
        if (table == "coil")
            map->tab_bits[a] = uint8_t(values[i]);
        else if (table == "holding")
            map->tab_registers[a] = values[i];
        else
            map->tab_input_registers[a] = values[i];
    }
    return "ok";
}

std::string SimState::get(const std::vector<std::string> &t)
{
    if (t.size() != 4)
        return "error usage: get coil|holding|input <address> <count>";
    const std::string &table = t[1];
    if (table != "coil" && table != "holding" && table != "input")
        return "error unknown table: " + table;
    long address = 0, count = 0;
    if (!parseInt(t[2], &address) || address < 0)
        return "error bad address: " + t[2];
    if (!parseInt(t[3], &count) || count < 1)
        return "error bad count: " + t[3];
    // "get input 990 10" reads 990..999 and passes; "get input 991 10" is refused.
    if (address + count > kTableSize)
        return "error address out of range";
    std::ostringstream out;
    out << "ok";
    std::lock_guard<std::mutex> locker(mutex);
    for (long i = 0; i < count; ++i) {
        const size_t a = size_t(address + i);
        // Any nonzero coil byte is shown as 1.
        if (table == "coil")
            out << ' ' << int(map->tab_bits[a] ? 1 : 0);
        else if (table == "holding")
            out << ' ' << map->tab_registers[a];
        else
            out << ' ' << map->tab_input_registers[a];
    }
    return out.str();
}

std::string SimState::fault(const std::vector<std::string> &t)
{
    if (t.size() < 2)
        return "error usage: fault noreply|exception|delay|short [fc=N] [addr=A] [code=C] [ms=M]";
    Fault f;
    if (t[1] == "noreply")
        f.kind = Fault::Kind::NoReply;
    else if (t[1] == "exception")
        f.kind = Fault::Kind::Exception;
    else if (t[1] == "delay")
        f.kind = Fault::Kind::Delay;
    else if (t[1] == "short")
        f.kind = Fault::Kind::Short;
    else
        return "error unknown fault: " + t[1];
    bool haveMs = false;
    for (size_t i = 2; i < t.size(); ++i) {
        const std::string &opt = t[i];
        const size_t eq = opt.find('=');
        if (eq == std::string::npos)
            return "error bad option: " + opt;
        const std::string key = opt.substr(0, eq);
        long v = 0;
        // Every key refuses negative or partly numeric values.
        if (!parseInt(opt.substr(eq + 1), &v) || v < 0)
            return "error bad value: " + opt;
        // A known key with a value outside its range falls through to "bad option"; a repeated key
        // overwrites the earlier one.
        if (key == "fc" && v >= 1 && v <= 127)
            f.fc = int(v);
        else if (key == "addr" && v <= 65535)
            f.address = int(v);
        else if (key == "code" && v >= 1 && v <= 255)
            f.code = int(v);
        else if (key == "ms" && v <= 60000) {
            f.ms = int(v);
            haveMs = true;
        } else
            return "error bad option: " + opt;
    }
    // Other kinds accept ms= too, but plan() reads ms only for delay faults.
    if (f.kind == Fault::Kind::Delay && !haveMs)
        return "error delay needs ms=M";
    std::lock_guard<std::mutex> locker(mutex);
    faults.push_back(f);
    return "ok";
}

std::vector<uint8_t> shortReply(SimState &state, int slave, const Request &r)
{
    std::vector<uint8_t> out;
    // Also keeps every table read below kTableSize; an empty result makes main send the normal
    // reply.
    if (!r.decoded || r.count < 1 || r.address + r.count > kTableSize)
        return out;
    out.push_back(uint8_t(slave));
    out.push_back(uint8_t(r.fc));
    std::lock_guard<std::mutex> locker(state.lock());
    modbus_mapping_t *m = state.mapping();
    switch (r.fc) {
    case 1: {
        // One data byte fewer than the coils need.
        const int bytes = (r.count + 7) / 8 - 1;
        out.push_back(uint8_t(bytes));
        for (int b = 0; b < bytes; ++b) {
            uint8_t v = 0;
            for (int i = 0; i < 8; ++i)
                if (m->tab_bits[r.address + 8 * b + i])
                    v |= uint8_t(1 << i);
            out.push_back(v);
        }
        break;
    }
    case 3:
    case 4: {
        const uint16_t *regs = r.fc == 3 ? m->tab_registers : m->tab_input_registers;
        // Count 1 gives byte count 0 and no register data.
        const int n = r.count - 1;
        out.push_back(uint8_t(2 * n));
        for (int i = 0; i < n; ++i) {
            out.push_back(uint8_t(regs[r.address + i] >> 8));
            out.push_back(uint8_t(regs[r.address + i] & 0xFF));
        }
        break;
    }
    case 15:
    case 16:
        // Echoes the address with quantity count-1; a write of 1 echoes quantity 0.
        out.push_back(uint8_t(r.address >> 8));
        out.push_back(uint8_t(r.address & 0xFF));
        out.push_back(uint8_t((r.count - 1) >> 8));
        out.push_back(uint8_t((r.count - 1) & 0xFF));
        break;
    // Function codes 2, 5 and 6 have no short form; clearing drops the slave and function bytes
    // already added so the caller sees an empty reply.
    default:
        out.clear();
        break;
    }
    return out;
}
