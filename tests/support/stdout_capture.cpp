#include "support/stdout_capture.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    std::fflush(stdout);
    char name[] = "/tmp/vok-stdout-XXXXXX";
    fileFd = ::mkstemp(name);
    ::unlink(name);
    savedFd = ::dup(1);
    ::dup2(fileFd, 1);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    ::dup2(savedFd, 1);
    ::close(savedFd);
    ::close(fileFd);
}

QString StdoutCapture::text() const
{
    std::fflush(stdout);
    QByteArray data;
    char buffer[4096];
    off_t offset = 0;
    ssize_t n;
    while ((n = ::pread(fileFd, buffer, sizeof buffer, offset)) > 0) {
        data.append(buffer, int(n));
        offset += n;
    }
    return QString::fromLocal8Bit(data);
}

QStringList StdoutCapture::lines() const
{
    return text().split('\n', Qt::SkipEmptyParts);
}
