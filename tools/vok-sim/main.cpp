// vok-sim: a simulated VK, KW, HN or ZD module, a Modbus RTU slave on a serial
// device. Logs every request it takes, before replying, and is steered through
// control commands on standard input (see usage()).

#include "sim_state.h"

#include <modbus/modbus.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Written by signal handlers and by the control thread at end of input; stays
// readable once written, so every poll() on it wakes up.
int stopPipe[2] = {-1, -1};

void requestStop()
{
    const char c = 'x';
    // Nothing to do if the pipe is full: it is readable already.
    [[maybe_unused]] ssize_t n = write(stopPipe[1], &c, 1);
}

void onSignal(int)
{
    requestStop();
}

void usage(FILE *to)
{
    std::fputs(
        "usage: vok-sim --device PATH [--kind vk|kw|hn|zd] [--slave N] [--baud B] [--log FILE]\n"
        "Serves the module's coils, holding and input registers (8N1) at slave N.\n"
        "Log: one line per request before the reply: \"<fc> <address> <count>\" for reads,\n"
        "  \"<fc> <address> <count> <v1>,<v2>,...\" for writes.\n"
        "Commands on standard input, each answered with \"ok ...\" or \"error ...\":\n"
        "  set coil|holding|input <address> <value> [<value> ...]\n"
        "  get coil|holding|input <address> <count>\n"
        "  fault noreply|exception|delay|short [fc=N] [addr=A] [code=C] [ms=M]\n"
        "  clear faults\n",
        to);
}

// Reads control lines from standard input until end of input or stop.
void controlLoop(SimState *state)
{
    std::string pending;
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            return;
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        pending.append(buf, size_t(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos)
                continue;
            const std::string answer = state->command(line) + "\n";
            std::fputs(answer.c_str(), stdout);
            std::fflush(stdout);
        }
    }
    // End of input ends the simulator.
    requestStop();
}

// Sleeps ms milliseconds; false when a stop came first.
bool sleepUnlessStopped(int ms)
{
    pollfd fd = {stopPipe[0], POLLIN, 0};
    for (;;) {
        const int rc = poll(&fd, 1, ms);
        if (rc < 0 && errno == EINTR)
            continue;
        return rc == 0;
    }
}

constexpr int kByteTimeoutMs = 100; // silence that ends a broken frame

uint16_t crc16(const uint8_t *p, int n)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

// Reads exactly n more bytes into buf + *len, each within the byte time-out
// once a frame has begun. 1: done, 0: silence (frame broken), -1: stop.
int readBytes(int fd, uint8_t *buf, int *len, int n)
{
    const int end = *len + n;
    while (*len < end) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        const int rc = poll(fds, 2, kByteTimeoutMs);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0 || fds[1].revents)
            return -1;
        if (rc == 0)
            return 0;
        const ssize_t got = read(fd, buf + *len, size_t(end - *len));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return -1;
        *len += int(got);
    }
    return 1;
}

// Drops input until the line has been quiet for the byte time-out.
void drain(int fd)
{
    uint8_t junk[256];
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, kByteTimeoutMs) <= 0 || read(fd, junk, sizeof junk) <= 0)
            return;
    }
}

// Reads one request frame (the first byte is waiting). Gives its length with
// the CRC, 0 for a frame to drop (damaged, or for another slave), -1 to stop.
// Framing is done here rather than by modbus_receive(): after a request for
// another slave, libmodbus takes the next frame for that slave's reply and
// drops it, which loses our next request when no such slave answers.
int readFrame(int fd, int slave, uint8_t *buf, int size)
{
    int len = 0;
    int rc = readBytes(fd, buf, &len, 2);
    if (rc <= 0)
        return rc;
    int rest = 0;
    switch (buf[1]) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        rest = 4 + 2;
        break;
    case 15: case 16:
        rc = readBytes(fd, buf, &len, 5);
        if (rc <= 0)
            return rc;
        rest = buf[6] + 2;
        break;
    default: {
        // Unknown layout: the frame ends with the silence after it.
        for (;;) {
            rc = readBytes(fd, buf, &len, 1);
            if (rc < 0)
                return rc;
            if (rc == 0 || len >= size)
                break;
        }
        rest = 0;
        break;
    }
    }
    if (len + rest > size) {
        drain(fd);
        return 0;
    }
    if (rest > 0) {
        rc = readBytes(fd, buf, &len, rest);
        if (rc <= 0)
            return rc;
    }
    if (len < 4 || crc16(buf, len - 2) != (buf[len - 2] | (buf[len - 1] << 8))) {
        drain(fd);
        return 0;
    }
    if (buf[0] != slave && buf[0] != 0)
        return 0;
    return len;
}

struct Options {
    std::string device;
    std::string kind = "vk";
    int slave = 1;
    int baud = 9600;
    std::string log;
};

// Gives an error text, empty when the options are good.
std::string parseOptions(int argc, char **argv, Options *o, ModuleKind *kind)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
            return "missing value for " + a;
        const std::string v = argv[++i];
        if (a == "--device")
            o->device = v;
        else if (a == "--kind")
            o->kind = v;
        else if (a == "--slave")
            o->slave = std::atoi(v.c_str());
        else if (a == "--baud")
            o->baud = std::atoi(v.c_str());
        else if (a == "--log")
            o->log = v;
        else
            return "unknown option " + a;
    }
    if (o->device.empty())
        return "--device is required";
    if (!parseKind(o->kind, kind))
        return "unknown kind " + o->kind + " (vk, kw, hn or zd)";
    if (o->slave < 1 || o->slave > 247)
        return "slave id must be 1 to 247";
    if (o->baud <= 0)
        return "bad baud rate";
    return {};
}

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    ModuleKind kind = ModuleKind::VK;
    const std::string bad = parseOptions(argc, argv, &opt, &kind);
    if (!bad.empty()) {
        std::fprintf(stderr, "vok-sim: %s (see vok-sim --help)\n", bad.c_str());
        return 2;
    }

    if (pipe(stopPipe) != 0) {
        std::perror("vok-sim: pipe");
        return 1;
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    FILE *log = nullptr;
    if (!opt.log.empty()) {
        log = std::fopen(opt.log.c_str(), "a");
        if (!log) {
            std::fprintf(stderr, "vok-sim: %s: %s\n", opt.log.c_str(), std::strerror(errno));
            return 1;
        }
    }

    modbus_t *ctx = modbus_new_rtu(opt.device.c_str(), opt.baud, 'N', 8, 1);
    if (!ctx) {
        std::fprintf(stderr, "vok-sim: %s\n", modbus_strerror(errno));
        return 1;
    }
    modbus_set_slave(ctx, opt.slave);
    if (modbus_connect(ctx) == -1) {
        std::fprintf(stderr, "vok-sim: %s: %s\n", opt.device.c_str(), modbus_strerror(errno));
        modbus_free(ctx);
        return 1;
    }
    const int fd = modbus_get_socket(ctx);

    int exitCode = 0;
    {
        SimState state(kind);
        // Commands are taken only once the device is open, so a first answer
        // tells the caller the module is listening.
        std::thread control(controlLoop, &state);

        uint8_t req[MODBUS_RTU_MAX_ADU_LENGTH];  // request frame, CRC included
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                std::perror("vok-sim: poll");
                exitCode = 1;
                break;
            }
            if (fds[1].revents)
                break;
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                std::fprintf(stderr, "vok-sim: %s hung up\n", opt.device.c_str());
                exitCode = 1;
                break;
            }
            const int len = readFrame(fd, opt.slave, req, int(sizeof req));
            if (len < 0)
                break;
            if (len == 0)
                continue;

            const Request r = decodeRequest(req, len);
            if (log) {
                std::fprintf(log, "%s\n", r.logLine().c_str());
                std::fflush(log);
            }
            // A broadcast is carried out and never answered.
            const Plan p = req[0] == 0 ? Plan{} : state.plan(r);
            if (!p.reply)
                continue;
            if (p.delayMs > 0 && !sleepUnlessStopped(p.delayMs))
                break;
            if (p.exceptionCode) {
                // Built here: modbus_reply_exception() refuses codes it does not know.
                const uint8_t frame[3] = {req[0], uint8_t(req[1] | 0x80), uint8_t(p.exceptionCode)};
                modbus_send_raw_request(ctx, frame, 3);
                continue;
            }
            if (p.shortReply) {
                const std::vector<uint8_t> frame = shortReply(state, req[0], r);
                if (!frame.empty()) {
                    modbus_send_raw_request(ctx, frame.data(), int(frame.size()));
                    continue;
                }
            }
            std::lock_guard<std::mutex> locker(state.lock());
            modbus_reply(ctx, req, len, state.mapping());
        }

        requestStop();
        control.join();
    }

    modbus_close(ctx);
    modbus_free(ctx);
    if (log)
        std::fclose(log);
    return exitCode;
}
