/*
 * Tests the editor's program file format end to end: ProgramImage::encodeLine builds a word image,
 * ProgramFile::encode and ProgramFile::save turn it into bytes on disk, and ProgramFile::load
 * reads them back into a Loaded result with ok, words and error. Byte-level cases pin the exact
 * layout and show which format check is reported first when several fail. Save cases check that
 * the old file survives a failed write, that special nodes and links are handled, and that mode
 * and owner are kept. Permission cases run in a child dropped to nobody when the suite runs as
 * root, and skip when that child cannot run.
 */
#include "vk/editor/program_file.h"
#include "vk/editor/program_image.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// User and group id that the root-only cases give files to and that asUnprivileged switches the
// child to.
constexpr uid_t kNobody = 65534;

// Runs `work` in a process that folder and file permissions apply to: here,
// unless the test runs as root, who passes them all; then in a child that has
// dropped to nobody. Gives what `work` returned, or nothing with *why set when
// it could not run. The child only does file work and leaves by _exit.
std::optional<QString> asUnprivileged(const std::function<QString()> &work, QString *why)
{
    if (::geteuid() != 0)
        return work();
    int fds[2];
    // The pipe carries work's text from the child back to the parent.
    if (::pipe(fds) != 0) {
        *why = QStringLiteral("no pipe");
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Exit code 3 means dropping privileges failed, and 4 means the text did not fit in one
        // write; either is turned into a refusal by the waitpid check below.
        int code = 3;
        // Supplementary groups and the group must go before the user id, because once the uid is
        // nobody the process may no longer change them.
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
            const QByteArray out = work().toUtf8();
            code = ::write(fds[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 4;
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[512];
    // Reads until end of file, which comes only after the child exits, since the parent has
    // already closed its own write end.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, int(n));
    ::close(fds[0]);
    int status = 0;
    // A failed fork is caught here as well: the read above saw end of file at once because no
    // writer was left.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = QStringLiteral("no child running as nobody (uid %1)").arg(kNobody);
        return std::nullopt;
    }
    return QString::fromUtf8(out);
}

// Lets nobody reach what lies in a temporary folder (made 0700).
bool openToOthers(const QTemporaryDir &folder)
{
    // Mode 0755 lets nobody enter and list the folder; files inside still follow their own modes.
    return ::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0;
}

// Returns a marker in place of the contents when the file cannot be opened, so a comparison with
// expected bytes (even empty ones) fails instead of passing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Uses lstat, so a link reports S_IFLNK and is not followed; only the type bits are kept, and 0
// means the path could not be examined.
mode_t nodeType(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The image the editor builds from a freshly opened window: every field at its
// minimum, every CW radio checked, nothing active.
QVector<quint16> freshImage()
{
    QVector<quint16> words;
    for (int line = 0; line < ProgramImage::kLines; ++line) {
        ProgramImage::Line l;
        l.frequency = 5;
        l.pulses = 2;
        l.cw = true;
        ProgramImage::encodeLine(words, line, l);
    }
    return words;
}

// Builds a file of the 11-byte header followed by `words` little-endian copies of fill; for
// example fileBytes(668) is 11 + 1336 = 1347 bytes, and fill 7 adds the bytes 07 00 per word.
QByteArray fileBytes(int words, quint16 fill = 0)
{
    QByteArray b("MYAPPv1VOK!");
    for (int i = 0; i < words; ++i) {
        b.append(char(fill & 0xFF));
        b.append(char(fill >> 8));
    }
    return b;
}

}  // namespace

// Each private slot is one test case; rows come from the matching _data slot, and QTest runs the
// slots in order.
class TestProgramFile : public QObject {
    Q_OBJECT

private:
    // Shared folder for the cases that do not need their own; it and everything in it are removed
    // when the test object is destroyed.
    QTemporaryDir dir;

    // Writes a fixture into dir and gives its path; qFatal ends the whole run, because no case can
    // go on without its fixture.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return path;
    }

private slots:
    void freshSaveHasTheExactBytePattern()
    {
        const QVector<quint16> image = freshImage();
        // 668 words are 30 leading words plus 64 lines of 8 words, with 2 spare words between
        // lines and none after the last: 30 + 512 + 126.
        QCOMPARE(image.size(), 668);
        const QString path = dir.filePath("fresh.vok");
        QString error;
        QVERIFY(ProgramFile::save(path, image, &error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 11 header bytes plus 668 words of 2 bytes each: 11 + 1336 = 1347.
        QCOMPARE(bytes.size(), 1347);

        QByteArray expected("MYAPPv1VOK!");
        expected.append(QByteArray(60, '\0'));
        // One fresh line as little-endian words: 5 sits in the second word, 2 in the fourth and 1
        // in the sixth.
        const QByteArray line = QByteArray::fromHex("0000" "0500" "0000" "0200" "0000" "0100" "0000" "0000");
        for (int i = 0; i < 64; ++i) {
            expected.append(line);
            if (i != 63)
                expected.append(QByteArray(4, '\0'));
        }
        QCOMPARE(bytes, expected);
    }

    void fieldEncodingsInBytes()
    {
        QVector<quint16> words = freshImage();
        ProgramImage::Line l;
        l.frequency = 100000;
        l.pulses = 2147483647;
        ProgramImage::encodeLine(words, 0, l);
        const QByteArray bytes = ProgramFile::encode(words);
        QCOMPARE(bytes.mid(11 + 2 * 31, 4), QByteArray::fromHex("A0860100"));
        QCOMPARE(bytes.mid(11 + 2 * 33, 4), QByteArray::fromHex("FFFFFF7F"));
    }

    void loadAcceptsOrRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");  // empty: accepted
        // Longer whole-word files are accepted too: 669 or 670 words load, and only 668 words come
        // back.
        QTest::newRow("1347 bytes") << fileBytes(668) << QString();
        QTest::newRow("1349 bytes") << fileBytes(669) << QString();
        QTest::newRow("1351 bytes, a whole polled image") << fileBytes(670) << QString();
        QTest::newRow("empty") << QByteArray() << "Invalid file format (wrong header)";
        QTest::newRow("short header") << QByteArray("MYAPP") << "Invalid file format (wrong header)";
        // 11 + 1336 = 1347 bytes, so the size would pass and only the header is at fault.
        QTest::newRow("wrong header") << QByteArray("MYAPPv2VOK!") + QByteArray(1336, '\0')
                                      << "Invalid file format (wrong header)";
        // When header and signature both differ, only the header is named, so the header is
        // checked first.
        QTest::newRow("both wrong reports the header")
            << QByteArray("XXXXXXXXXXX") + QByteArray(1336, '\0') << "Invalid file format (wrong header)";
        // The first seven bytes match, but bytes 7 to 10 read "xVOK", so the signature check
        // fails; the 1348-byte size is not reported, so the signature is checked before the
        // length.
        QTest::newRow("8-byte header") << QByteArray("MYAPPv1xVOK!") + QByteArray(1336, '\0')
                                       << "Invalid file format (wrong signature)";
        QTest::newRow("wrong signature") << QByteArray("MYAPPv1VOK?") + QByteArray(1336, '\0')
                                         << "Invalid file format (wrong signature)";
        QTest::newRow("header and signature only") << fileBytes(0)
                                                   << "Invalid file format (0 words, at least 668 needed)";
        QTest::newRow("1345 bytes") << fileBytes(667) << "Invalid file format (667 words, at least 668 needed)";
        // 668 words plus one stray byte: an odd length is refused even though enough words are
        // present.
        QTest::newRow("1348 bytes") << fileBytes(668) + QByteArray(1, '\0')
                                    << "Invalid file format (a single byte after the last word)";
    }

    void loadAcceptsOrRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const ProgramFile::Loaded loaded = ProgramFile::load(write("case.vok", bytes));
        QCOMPARE(loaded.ok, error.isEmpty());
        QCOMPARE(loaded.error, error);
        if (loaded.ok)
            QCOMPARE(loaded.words.size(), 668);
    }

    void saveThenLoadGivesTheWordsBack()
    {
        QVector<quint16> words = freshImage();
        // Words from 30 on get values that differ between neighbours, e.g. word 31 becomes 3007,
        // so a swapped or shifted word would show up.
        for (int i = 30; i < 668; ++i)
            words[i] = quint16(i * 97);
        const QString path = dir.filePath("round.vok");
        QVERIFY(ProgramFile::save(path, words, nullptr));
        const ProgramFile::Loaded loaded = ProgramFile::load(path);
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.words, words);
    }

    void savingReplacesTheWholeFile()
    {
        // The old file is 5000 bytes, so a save that writes over it without truncating would leave
        // it at 5000 instead of 1347.
        const QString path = write("over.vok", QByteArray(5000, 'x'));
        QVERIFY(ProgramFile::save(path, freshImage(), nullptr));
        QCOMPARE(QFileInfo(path).size(), qint64(1347));
    }

    void failedSaveKeepsTheOldFile()
    {
        // 700 words of 0x1234 make a 1411-byte old file whose contents differ from anything save
        // writes.
        const QByteArray old = fileBytes(700, 0x1234);
        const QString path = write("keep.vok", old);
        // A file-size limit below the new file's size makes the write fail
        // part-way, as a full disk would (root included).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // 500 bytes is below the 1347 a save writes, so the write stops part-way.
        small.rlim_cur = 500;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = ProgramFile::save(path, freshImage(), &error);
        // The limit is restored before any check, so a failing check cannot leave it in force for
        // later cases.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // Exactly one entry, hidden ones included, mentions "keep": no temporary file is left
        // beside the old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("keep").size(), 1);
    }

    void failedSaveIntoAMissingFolderReportsTheError()
    {
        QString error;
        QVERIFY(!ProgramFile::save(dir.filePath("no/such/folder/x.vok"), freshImage(), &error));
        QVERIFY(!error.isEmpty());
    }

    // The rename into place would swap such a node for a regular file, and
    // opening a pipe would wait for a reader: each is refused untouched.
    void saveRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a named pipe") << "link to pipe";
        QTest::newRow("device node") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to itself") << "self link";
        QTest::newRow("two links in a loop") << "link loop";
    }

    void saveRefusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir here;
        const QString pipe = here.filePath("pipe.vok");
        // Every row makes the pipe, so each one can check that the pipe itself was not touched.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QString path = pipe;
        if (kind == "link to pipe") {
            path = here.filePath("link.vok");
            QVERIFY(QFile::link(pipe, path));
        } else if (kind == "device") {
            // A node of our own where we may make one (a null device), so a
            // save that goes wrong cannot replace the system's.
            path = here.filePath("null.vok");
            // When making a node is not allowed, the system's null device is used as the target
            // instead.
            if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                path = QStringLiteral("/dev/null");
        } else if (kind == "folder") {
            path = here.filePath("folder.vok");
            QVERIFY(QDir(here.path()).mkdir("folder.vok"));
        } else if (kind == "self link") {
            path = here.filePath("self.vok");
            // Linking a path to itself gives a link that never resolves.
            QVERIFY(QFile::link(path, path));
        } else if (kind == "link loop") {
            path = here.filePath("one.vok");
            QVERIFY(QFile::link(here.filePath("two.vok"), path));
            QVERIFY(QFile::link(path, here.filePath("two.vok")));
        }
        // Type, link target and folder listing are recorded first, so any change made by the
        // refused save shows up.
        const mode_t before = nodeType(path);
        const QString linkBefore = QFile::symLinkTarget(path);
        const mode_t pipeBefore = nodeType(pipe);
        const QStringList entries = QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        QString error;
        QVERIFY(!ProgramFile::save(path, freshImage(), &error));
        QCOMPARE(error, "Not a regular file: " + path);
        QCOMPARE(nodeType(path), before);
        QCOMPARE(QFile::symLinkTarget(path), linkBefore);
        QCOMPARE(nodeType(pipe), pipeBefore);
        if (kind == "link loop")
            QCOMPARE(nodeType(here.filePath("two.vok")), mode_t(S_IFLNK));
        // The listing, hidden and system entries included, is unchanged, so no temporary file is
        // left behind.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }

    void saveThroughALinkUpdatesItsTarget()
    {
        const QString target = write("target.vok", QByteArray(5000, 'x'));
        const QString link = dir.filePath("link-to-target.vok");
        QVERIFY(QFile::link(target, link));
        QVERIFY(ProgramFile::save(link, freshImage(), nullptr));
        // The link stays a link, and the 5000-byte target is replaced by exactly the encoded
        // image.
        QCOMPARE(nodeType(link), mode_t(S_IFLNK));
        QCOMPARE(readAll(target), ProgramFile::encode(freshImage()));
    }

    // The file put in place of an old one keeps the old one's mode, owner and
    // group; through a link the target keeps them and the link stays.
    void saveKeepsModeAndOwner_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("nobodys");  // owned by nobody and nobody's group
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("0640") << 0640 << false << false;
        QTest::newRow("0666 through a link") << 0666 << false << true;
        QTest::newRow("0444 written by root") << 0444 << false << false;
        QTest::newRow("nobody's 0640") << 0640 << true << false;
        QTest::newRow("nobody's 0444 through a link") << 0444 << true << true;
        QTest::newRow("nobody's set-user-id 04755") << 04755 << true << false;
    }

    void saveKeepsModeAndOwner()
    {
        QFETCH(int, mode);
        QFETCH(bool, nobodys);
        QFETCH(bool, throughLink);
        // Giving a file away and writing over a file without owner write permission are both done
        // as root, so these rows skip for other users.
        if ((nobodys || !(mode & S_IWUSR)) && ::geteuid() != 0)
            QSKIP("only root may give a file away or write over one without write permission");
        QTemporaryDir here;
        const QString target = here.filePath("data.vok");
        const QByteArray targetName = QFile::encodeName(target);
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(QByteArray(5000, 'x')), qint64(5000));
        }
        if (nobodys)
            QCOMPARE(::chown(targetName.constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(targetName.constData(), mode_t(mode)), 0);  // after chown, which drops set-id bits
        struct stat before {};
        QCOMPARE(::stat(targetName.constData(), &before), 0);
        QString path = target;
        if (throughLink) {
            path = here.filePath("link.vok");
            QVERIFY(QFile::link(target, path));
        }

        QString error;
        // QVERIFY2 shows save's own error text when the save fails.
        QVERIFY2(ProgramFile::save(path, freshImage(), &error), qPrintable(error));
        QCOMPARE(readAll(target), ProgramFile::encode(freshImage()));
        struct stat after {};
        // The target is a regular file, so lstat reads the file itself even in the link rows.
        QCOMPARE(::lstat(targetName.constData(), &after), 0);
        // Compared as octal text so a mismatch prints a readable mode, set-user-id bit included.
        QCOMPARE(QString::number(after.st_mode, 8), QString::number(before.st_mode, 8));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        if (throughLink) {
            QCOMPARE(nodeType(path), mode_t(S_IFLNK));
            QCOMPARE(QFile::symLinkTarget(path), target);
        }
        // Only the target, plus the link in link rows, remain: no temporary file is left.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 throughLink ? QStringList({"data.vok", "link.vok"}) : QStringList{"data.vok"});
    }

    // A folder that takes no new file (so no temporary one either): a file in
    // it that may be written is rewritten in place, anything else is refused.
    void saveInAReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<qint64>("sizeLimit");  // 0: none
        QTest::addColumn<bool>("saved");
        QTest::newRow("writable file") << true << 0666 << qint64(0) << true;
        QTest::newRow("read-only file") << true << 0444 << qint64(0) << false;
        QTest::newRow("no file yet") << false << 0 << qint64(0) << false;
        QTest::newRow("writable file, write cut short") << true << 0666 << qint64(500) << false;
    }

    void saveInAReadOnlyFolder()
    {
        QFETCH(bool, exists);
        QFETCH(int, fileMode);
        QFETCH(qint64, sizeLimit);
        QFETCH(bool, saved);
        QTemporaryDir here;
        // The child running as nobody has to get through here to reach the read-only folder.
        QVERIFY(openToOthers(here));
        const QString folder = here.filePath("ro");
        QVERIFY(QDir(here.path()).mkdir("ro"));
        const QString path = folder + "/data.vok";
        const QByteArray old(5000, 'x');
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), qint64(old.size()));
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
        }
        const QByteArray folderName = QFile::encodeName(folder);
        // 0555 forbids new entries even to the folder's owner, so no temporary file can be made
        // beside the file.
        QCOMPARE(::chmod(folderName.constData(), 0555), 0);
        // Write permission is restored on scope exit so QTemporaryDir can delete the folder's
        // contents.
        const auto reopen = qScopeGuard([&] { ::chmod(folderName.constData(), 0755); });

        const QVector<quint16> words = freshImage();
        QString why;
        const std::optional<QString> result = asUnprivileged(
            [&]() -> QString {
                // If the child can still write into the folder, the row cannot show anything, so
                // this text makes the comparison fail.
                if (::access(folderName.constData(), W_OK) == 0)
                    return QStringLiteral("the folder takes new files");
                // A size limit makes the write fail part-way, as a full disk would.
                rlimit limit{};
                if (sizeLimit) {
                    std::signal(SIGXFSZ, SIG_IGN);
                    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
                        return QStringLiteral("no size limit");
                    rlimit small = limit;
                    small.rlim_cur = rlim_t(sizeLimit);
                    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                        return QStringLiteral("no size limit");
                }
                QString error;
                const bool ok = ProgramFile::save(path, words, &error);
                if (sizeLimit)
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                if (ok)
                    return QStringLiteral("saved");
                // A refusal with an empty error is kept apart from a proper one, so a silent
                // refusal fails the comparison.
                return error.isEmpty() ? QStringLiteral("refused without a reason") : QStringLiteral("refused");
            },
            &why);
        if (!result)
            QSKIP(qPrintable("the folder's permissions cannot be tested: " + why));
        QCOMPARE(*result, saved ? QString("saved") : QString("refused"));

        const QByteArray now = exists ? readAll(path) : QByteArray();
        if (saved)
            QCOMPARE(now, ProgramFile::encode(words));
        else if (sizeLimit)  // what was written before the failure stays
            QCOMPARE(now, ProgramFile::encode(words).left(int(sizeLimit)));
        else if (exists)
            QCOMPARE(now, old);
        QCOMPARE(QFileInfo::exists(path), exists);
        // The folder holds only the original file, or nothing: a refused save creates no new
        // entry.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                 exists ? 1 : 0);
    }

    // Save's errors of the system name the file, as Open's do.
    void saveErrorsNameThePath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");  // followed by ": " and the path
        QTest::newRow("new file in a read-only folder") << "read-only folder" << "Permission denied";
        QTest::newRow("read-only file") << "read-only file" << "Permission denied";
        QTest::newRow("write cut short") << "size limit" << "File too large";
        QTest::newRow("missing folder") << "missing folder" << "No such file or directory";
    }

    void saveErrorsNameThePath()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir here;
        // The folder named "no" is never made, so opening the file fails with ENOENT.
        QString path = here.filePath(kind == "missing folder" ? "no/data.vok" : "data.vok");
        const QByteArray old(5000, 'x');
        if (kind == "read-only file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(old), qint64(old.size()));
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        }
        // The folder takes new files from the saver, but for the read-only one.
        const QByteArray folderName = QFile::encodeName(here.path());
        // 0777 lets nobody create the temporary file here; only the read-only row withholds that.
        QCOMPARE(::chmod(folderName.constData(), kind == "read-only folder" ? 0555 : 0777), 0);
        const auto reopen = qScopeGuard([&] { ::chmod(folderName.constData(), 0755); });

        const QVector<quint16> words = freshImage();
        QString why;
        const std::optional<QString> error = asUnprivileged(
            [&]() -> QString {
                // A size limit makes the write fail part-way, as a full disk would.
                rlimit limit{};
                if (kind == "size limit") {
                    std::signal(SIGXFSZ, SIG_IGN);
                    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
                        return QStringLiteral("no size limit");
                    rlimit small = limit;
                    small.rlim_cur = 500;
                    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                        return QStringLiteral("no size limit");
                }
                QString e;
                const bool ok = ProgramFile::save(path, words, &e);
                if (kind == "size limit")
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                // On success the text "saved" comes back, which never matches an expected "text:
                // path".
                return ok ? QStringLiteral("saved") : e;
            },
            &why);
        if (!error)
            QSKIP(qPrintable("the folder's permissions cannot be tested: " + why));
        // Each error is the system's message, then ": " and the path as given to save.
        QCOMPARE(*error, text + ": " + path);
        // Nothing is left behind, and a file that was there is as it was.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 kind == "read-only file" ? QStringList{"data.vok"} : QStringList{});
        if (kind == "read-only file")
            QCOMPARE(readAll(path), old);
    }

    // Errors of the system name the file, as the refusals of a file do.
    void loadErrorsNameThePath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");  // followed by ": " and the path
        QTest::newRow("missing file") << "missing" << "No such file or directory";
        QTest::newRow("unreadable file") << "unreadable" << "Permission denied";
        QTest::newRow("folder") << "folder" << "Not a regular file";
    }

    void loadErrorsNameThePath()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir here;
        // The child running as nobody must reach the file, so that the file's own mode is what
        // refuses it.
        QVERIFY(openToOthers(here));
        const QString path = here.filePath(kind == "folder" ? "folder.vok" : "data.vok");
        if (kind == "unreadable") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes(668));
            f.close();
            // Only the owner write bit is left, so neither the owner nor nobody may read the file.
            QVERIFY(f.setPermissions(QFile::WriteOwner));
        } else if (kind == "folder") {
            QVERIFY(QDir(here.path()).mkdir("folder.vok"));
        }
        QString why;
        // Only the error text crosses back from the child; an empty string means the load
        // succeeded.
        const std::optional<QString> error = asUnprivileged([&] { return ProgramFile::load(path).error; }, &why);
        if (!error)
            QSKIP(qPrintable("the file's permissions cannot be tested: " + why));
        QCOMPARE(*error, text + ": " + path);
    }

    void hugeFileIsReadWithinBounds()
    {
        // 64 MiB of valid words: only the first 668 are read.
        const QString path = dir.filePath("huge.vok");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes(668, 7));
            // Growing the file adds zero bytes; 64 MiB is an even count, so every word is whole
            // and the file passes the length check.
            QVERIFY(f.resize(64 * 1024 * 1024 + 11));
        }
        const ProgramFile::Loaded loaded = ProgramFile::load(path);
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.words.size(), 668);
        // The last loaded word is 7, so the words came from the start of the file and not from the
        // zero tail.
        QCOMPARE(loaded.words.last(), quint16(7));
    }

    void devicesAndMissingFilesAreRefused()
    {
        // A character device never ends when read, so it has to be refused instead of read.
        const ProgramFile::Loaded device = ProgramFile::load("/dev/zero");
        QVERIFY(!device.ok);
        QVERIFY(!device.error.isEmpty());
        // A named pipe without a writer: refused at once, never waited on.
        const QByteArray fifo = dir.filePath("pipe.vok").toLocal8Bit();
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const ProgramFile::Loaded pipe = ProgramFile::load(QString::fromLocal8Bit(fifo));
        QVERIFY(!pipe.ok);
        QVERIFY(!pipe.error.isEmpty());
        // Only the refusal of a folder is checked here; its error text is covered by
        // loadErrorsNameThePath.
        const ProgramFile::Loaded folder = ProgramFile::load(dir.path());
        QVERIFY(!folder.ok);
        const ProgramFile::Loaded missing = ProgramFile::load(dir.filePath("missing.vok"));
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
    }
};

// Runs the slots under a core application with no GUI.
QTEST_GUILESS_MAIN(TestProgramFile)
#include "tst_program_file.moc"
