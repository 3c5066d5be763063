#pragma once

#include <QString>

#include <cstdio>

// Redirects a standard stream of the process (stdout by default, or stderr) into
// a temporary file for its lifetime, so tests can check the console lines a
// controller wrote.
class StdoutCapture {
public:
    explicit StdoutCapture(std::FILE *stream = stdout);
    ~StdoutCapture();

    // Everything written since construction (flushes the stream first).
    QString text() const;
    QStringList lines() const;

private:
    std::FILE *stream;
    int streamFd = -1;
    int savedFd = -1;
    int fileFd = -1;
};
