#pragma once

#include <QString>

// Redirects the process's standard output (file descriptor 1) into a temporary
// file for its lifetime, so tests can check the console lines a controller wrote.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();

    // Everything written since construction (flushes stdout first).
    QString text() const;
    QStringList lines() const;

private:
    int savedFd = -1;
    int fileFd = -1;
};
