#include "vk/editor/program_file.h"
#include "vk/editor/program_image.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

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

class TestProgramFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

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
        QCOMPARE(image.size(), 668);
        const QString path = dir.filePath("fresh.vok");
        QString error;
        QVERIFY(ProgramFile::save(path, image, &error));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 1347);

        QByteArray expected("MYAPPv1VOK!");
        expected.append(QByteArray(60, '\0'));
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
        QTest::newRow("1347 bytes") << fileBytes(668) << QString();
        QTest::newRow("1349 bytes") << fileBytes(669) << QString();
        QTest::newRow("1351 bytes, a whole polled image") << fileBytes(670) << QString();
        QTest::newRow("empty") << QByteArray() << "Invalid file format (wrong header)";
        QTest::newRow("short header") << QByteArray("MYAPP") << "Invalid file format (wrong header)";
        QTest::newRow("wrong header") << QByteArray("MYAPPv2VOK!") + QByteArray(1336, '\0')
                                      << "Invalid file format (wrong header)";
        QTest::newRow("both wrong reports the header")
            << QByteArray("XXXXXXXXXXX") + QByteArray(1336, '\0') << "Invalid file format (wrong header)";
        QTest::newRow("8-byte header") << QByteArray("MYAPPv1xVOK!") + QByteArray(1336, '\0')
                                       << "Invalid file format (wrong signature)";
        QTest::newRow("wrong signature") << QByteArray("MYAPPv1VOK?") + QByteArray(1336, '\0')
                                         << "Invalid file format (wrong signature)";
        QTest::newRow("header and signature only") << fileBytes(0)
                                                   << "Invalid file format (0 words, at least 668 needed)";
        QTest::newRow("1345 bytes") << fileBytes(667) << "Invalid file format (667 words, at least 668 needed)";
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
        const QString path = write("over.vok", QByteArray(5000, 'x'));
        QVERIFY(ProgramFile::save(path, freshImage(), nullptr));
        QCOMPARE(QFileInfo(path).size(), qint64(1347));
    }

    void failedSaveKeepsTheOldFile()
    {
        const QByteArray old = fileBytes(700, 0x1234);
        const QString path = write("keep.vok", old);
        // A file-size limit below the new file's size makes the write fail
        // part-way, as a full disk would (root included).
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 500;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = ProgramFile::save(path, freshImage(), &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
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
    }

    void saveRefusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir here;
        const QString pipe = here.filePath("pipe.vok");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QString path = pipe;
        if (kind == "link to pipe") {
            path = here.filePath("link.vok");
            QVERIFY(QFile::link(pipe, path));
        } else if (kind == "device") {
            // A node of our own where we may make one (a null device), so a
            // save that goes wrong cannot replace the system's.
            path = here.filePath("null.vok");
            if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                path = QStringLiteral("/dev/null");
        } else if (kind == "folder") {
            path = here.filePath("folder.vok");
            QVERIFY(QDir(here.path()).mkdir("folder.vok"));
        }
        const mode_t before = nodeType(path);
        const mode_t pipeBefore = nodeType(pipe);
        const QStringList entries = QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        QString error;
        QVERIFY(!ProgramFile::save(path, freshImage(), &error));
        QCOMPARE(error, "Not a regular file: " + path);
        QCOMPARE(nodeType(path), before);
        QCOMPARE(nodeType(pipe), pipeBefore);
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }

    void saveThroughALinkUpdatesItsTarget()
    {
        const QString target = write("target.vok", QByteArray(5000, 'x'));
        const QString link = dir.filePath("link-to-target.vok");
        QVERIFY(QFile::link(target, link));
        QVERIFY(ProgramFile::save(link, freshImage(), nullptr));
        QCOMPARE(nodeType(link), mode_t(S_IFLNK));
        QCOMPARE(readAll(target), ProgramFile::encode(freshImage()));
    }

    void hugeFileIsReadWithinBounds()
    {
        // 64 MiB of valid words: only the first 668 are read.
        const QString path = dir.filePath("huge.vok");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes(668, 7));
            QVERIFY(f.resize(64 * 1024 * 1024 + 11));
        }
        const ProgramFile::Loaded loaded = ProgramFile::load(path);
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.words.size(), 668);
        QCOMPARE(loaded.words.last(), quint16(7));
    }

    void devicesAndMissingFilesAreRefused()
    {
        const ProgramFile::Loaded device = ProgramFile::load("/dev/zero");
        QVERIFY(!device.ok);
        QVERIFY(!device.error.isEmpty());
        // A named pipe without a writer: refused at once, never waited on.
        const QByteArray fifo = dir.filePath("pipe.vok").toLocal8Bit();
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const ProgramFile::Loaded pipe = ProgramFile::load(QString::fromLocal8Bit(fifo));
        QVERIFY(!pipe.ok);
        QVERIFY(!pipe.error.isEmpty());
        const ProgramFile::Loaded folder = ProgramFile::load(dir.path());
        QVERIFY(!folder.ok);
        const ProgramFile::Loaded missing = ProgramFile::load(dir.filePath("missing.vok"));
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProgramFile)
#include "tst_program_file.moc"
