/*
 * Points a standard stream's file descriptor at an unlinked temporary file, and puts the saved
 * descriptor back on destruction. text() rereads the file from its start with pread, so reading
 * never moves the file offset that the redirected writes use.
 */
#include "support/stdout_capture.h"

#include <QStringList>

#include <cstdlib>
#include <unistd.h>

StdoutCapture::StdoutCapture(std::FILE *captured) : stream(captured), streamFd(::fileno(captured))
{
    // Flushed first, so output buffered before construction reaches the real stream and not the
    // capture.
    std::fflush(stream);
    char name[] = "/tmp/vok-capture-XXXXXX";
    fileFd = ::mkstemp(name);
    ::unlink(name);
    savedFd = ::dup(streamFd);
    ::dup2(fileFd, streamFd);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stream);
    ::dup2(savedFd, streamFd);
    ::close(savedFd);
    ::close(fileFd);
}

QString StdoutCapture::text() const
{
    std::fflush(stream);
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
