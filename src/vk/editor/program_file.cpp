#include "vk/editor/program_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ProgramFile {

QByteArray encode(const QVector<quint16> &words)
{
    QByteArray bytes;
    bytes.reserve(kHeaderSize + kSignatureSize + 2 * words.size());
    bytes.append(kHeader, kHeaderSize);
    bytes.append(kSignature, kSignatureSize);
    for (quint16 w : words) {
        bytes.append(char(w & 0xFF));
        bytes.append(char(w >> 8));
    }
    return bytes;
}

namespace {

QString notRegular(const QString &path)
{
    return QStringLiteral("Not a regular file: %1").arg(path);
}

// The system's own texts do not say which file they are about.
QString systemError(const QString &text, const QString &path)
{
    return QStringLiteral("%1: %2").arg(text, path);
}

// The file that replaces an existing one takes its owner and group where the
// process may set them, then its mode. Owner first: a change of owner clears
// the set-id bits. As cp -p does, those bits stay only with the old owner and
// group. Nothing to do when the file is rewritten in place.
void keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now {};
    if (fd < 0 || ::fstat(fd, &now) != 0 || (now.st_dev == old.st_dev && now.st_ino == old.st_ino))
        return;
    // Where neither may be set, the file stays the saving user's.
    bool kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!kept && ::fchown(fd, uid_t(-1), old.st_gid) == 0)
        kept = now.st_uid == old.st_uid;  // the group only, the owner being ours already
    ::fchmod(fd, old.st_mode & (kept ? 07777 : (0777 | S_ISVTX)));
}

}  // namespace

bool save(const QString &path, const QVector<quint16> &words, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Checked before opening: the rename into place would swap a named pipe, a
    // device or a link loop for a regular file, and opening a pipe would wait
    // for a reader. The check follows links, so a link to a regular file
    // updates its target.
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    if (exists ? !S_ISREG(old.st_mode) : errno == ELOOP)
        return fail(notRegular(path));
    // A file we may not write is refused here, in the system's words: the save
    // file's own refusal has a wording of its own.
    if (exists && ::access(name.constData(), W_OK) != 0)
        return fail(systemError(qt_error_string(errno), path));
    // Unbuffered, with every write checked: a buffered QSaveFile can commit a
    // file cut short by a write that failed part-way.
    QSaveFile file(path);
    // A folder that takes no temporary file may still hold a file that can be
    // written: that one is rewritten in place. Such a write is not atomic; if
    // it fails, what was written stays and the failure is reported as any other.
    file.setDirectWriteFallback(true);
    const QByteArray bytes = encode(words);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok && exists)
        keepOwnerAndMode(file.handle(), old);
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += qMax<qint64>(n, 0);
    }
    if (ok && file.commit())
        return true;
    const QString text = systemError(file.errorString(), path);
    file.cancelWriting();
    return fail(text);
}

namespace {

Loaded refuse(const QString &text)
{
    Loaded l;
    l.error = text;
    return l;
}

Loaded refuse(const QFile &file, const QString &path)
{
    return refuse(systemError(file.errorString(), path));
}

}  // namespace

Loaded load(const QString &path)
{
    // Checked before opening too: opening a named pipe would wait for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return refuse(notRegular(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file, path);
    if (file.isSequential() || !QFileInfo(path).isFile())
        return refuse(notRegular(path));

    if (file.read(kHeaderSize) != QByteArray(kHeader, kHeaderSize))
        return refuse(QStringLiteral("Invalid file format (wrong header)"));
    if (file.read(kSignatureSize) != QByteArray(kSignature, kSignatureSize))
        return refuse(QStringLiteral("Invalid file format (wrong signature)"));

    const qint64 rest = file.size() - kHeaderSize - kSignatureSize;
    if (rest % 2 != 0)
        return refuse(QStringLiteral("Invalid file format (a single byte after the last word)"));
    if (rest / 2 < kMinWords)
        return refuse(QStringLiteral("Invalid file format (%1 words, at least %2 needed)")
                          .arg(rest / 2)
                          .arg(kMinWords));

    const QByteArray data = file.read(2 * kMinWords);
    if (data.size() != 2 * kMinWords)
        return refuse(file, path);
    Loaded l;
    l.ok = true;
    l.words.resize(kMinWords);
    for (int i = 0; i < kMinWords; ++i)
        l.words[i] = quint16(quint8(data[2 * i])) | quint16(quint8(data[2 * i + 1]) << 8);
    return l;
}

}  // namespace ProgramFile
