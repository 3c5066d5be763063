#pragma once

#include <modbus/modbus.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Size of each table (coils, holding and input registers): covers every
// address the module windows use, the VK program image and DI block included.
constexpr int kTableSize = 1000;

enum class ModuleKind { VK, KW, HN, ZD };

bool parseKind(const std::string &text, ModuleKind *kind);

// One request as it came off the line.
struct Request {
    int fc = 0;
    int address = -1;                // -1 for function codes we do not decode
    int count = 0;
    std::vector<unsigned> values;    // written values (coils as 0/1)
    bool decoded = false;

    // "<fc> <address> <count>" or "<fc> <address> <count> <v1>,<v2>,..."
    std::string logLine() const;
};

// Decodes the PDU of an RTU request (slave byte at req[0]).
Request decodeRequest(const uint8_t *req, int length);

struct Fault {
    enum class Kind { NoReply, Exception, Delay, Short };
    Kind kind = Kind::NoReply;
    int fc = -1;      // -1: any function code
    int address = -1; // -1: any address; else a request whose range covers it
    int code = 2;     // exception code
    int ms = 0;       // delay

    bool matches(const Request &r) const;
};

// What to do with one request, from the faults active when it arrived.
struct Plan {
    bool reply = true;
    int delayMs = 0;
    int exceptionCode = 0; // 0: none
    bool shortReply = false;
};

// Tables and faults, shared by the serial thread and the control thread.
class SimState {
public:
    explicit SimState(ModuleKind kind);
    ~SimState();
    SimState(const SimState &) = delete;
    SimState &operator=(const SimState &) = delete;

    // Runs one control command line; gives the answer line ("ok ..." or "error ...").
    std::string command(const std::string &line);

    Plan plan(const Request &r) const;

    // The mapping for modbus_reply(); hold lock() while it is used.
    modbus_mapping_t *mapping() { return map; }
    std::mutex &lock() { return mutex; }

private:
    std::string set(const std::vector<std::string> &args);
    std::string get(const std::vector<std::string> &args);
    std::string fault(const std::vector<std::string> &args);

    mutable std::mutex mutex;
    modbus_mapping_t *map = nullptr;
    std::vector<Fault> faults;
};

// Builds a well-formed reply with one value fewer than asked (reads) or a
// quantity one less than written (15, 16); empty when the request has none.
std::vector<uint8_t> shortReply(SimState &state, int slave, const Request &r);
