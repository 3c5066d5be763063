// The editor's button pictures: registration before the application object,
// the tree in both formats, the pictures themselves and the version choice.

#include "vk/editor/icons_rc.h"
#include "vk/editor/icons_rc_tables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

namespace {

// Taken in main() before the QApplication exists.
bool g_resolvedBeforeApp = false;
QSize g_folderSizeBeforeApp;

struct Picture {
    const char *name;
    int size;
};
const Picture kPictures[] = {
    {"upload.png", 2000}, {"download.png", 2000}, {"open-folder.png", 512}, {"floppy.png", 512}};

// Reads the PNG as committed in the source tree, the reference the resource bytes must equal; if
// the file cannot be opened it returns an empty array, so a comparison fails instead of the test
// crashing.
QByteArray committedPicture(const QString &name)
{
    QFile f(QStringLiteral(VOK_SOURCE_DIR "/src/vk/editor/icons/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the first bytes of p, most significant first, as in the resource tables and PNG headers;
// for bytes 0x01 0x02 it shifts 0x01 up eight bits and gives 0x0102, that is 258. At most four
// bytes fit a quint32.
quint32 be(const unsigned char *p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

QString nameAt(quint32 offset)
{
    // A name entry holds a 2-byte character count, a 4-byte hash and then the UTF-16 characters,
    // all big-endian, so the first character sits 6 bytes past the offset.
    const unsigned char *p = icons_rc::qt_resource_name + offset;
    const int length = int(be(p, 2));
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar(ushort(be(p + 6 + 2 * i, 2)));
    return s;
}

void reregister(int format)
{
    // Unregisters first and picks the format next, so the following qInitResources registers the
    // tree of the chosen format.
    icons_rc::qCleanupResources();
    icons_rc::selectResourceFormat(format);
    icons_rc::qInitResources();
}

} // namespace

class TestEditorIcons : public QObject {
    Q_OBJECT

private slots:
    // The rows pin down the cut: numerically below 5.8.0 gives format 1, 5.8.0 and later give 2,
    // missing parts count as zero, text after the numbers is ignored, and an empty version gives
    // 1.
    void versionChoosesFormat_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("format");
        QTest::newRow("5.7.1") << "5.7.1" << 1;
        QTest::newRow("5.7.99") << "5.7.99" << 1;
        QTest::newRow("4.8.7") << "4.8.7" << 1;
        QTest::newRow("5.8.0") << "5.8.0" << 2;
        QTest::newRow("5.8.1") << "5.8.1" << 2;
        // Sorts before 5.8.0 as text; numerically it is later.
        QTest::newRow("5.15.2") << "5.15.2" << 2;
        QTest::newRow("5.10.0") << "5.10.0" << 2;
        QTest::newRow("6.0.0") << "6.0.0" << 2;
        QTest::newRow("short 5.8 equals 5.8.0") << "5.8" << 2;
        QTest::newRow("short 5.7") << "5.7" << 1;
        QTest::newRow("long 5.7.1.9") << "5.7.1.9" << 1;
        QTest::newRow("suffix is no number") << "5.8.0-rc1" << 2;
        QTest::newRow("empty") << "" << 1;
    }
    void versionChoosesFormat()
    {
        QFETCH(QString, version);
        QFETCH(int, format);
        QCOMPARE(icons_rc::resourceFormatFor(version), format);
    }

    void versionNumbersAndOrder()
    {
        QCOMPARE(icons_rc::versionNumbers("5.15.2"), (QVector<int>{5, 15, 2}));
        QCOMPARE(icons_rc::versionNumbers("10.0"), (QVector<int>{10, 0}));
        QVERIFY(icons_rc::versionLess({5, 7, 1}, {5, 8, 0}));
        QVERIFY(!icons_rc::versionLess({5, 15, 2}, {5, 8, 0}));
        QVERIFY(!icons_rc::versionLess({5, 8, 0}, {5, 8, 0}));
        // {5, 8} is not less than {5, 8, 0}, yet {5, 8, 0} is less than {5, 8, 0, 1}: a missing
        // part counts as zero.
        QVERIFY(!icons_rc::versionLess({5, 8}, {5, 8, 0}));
        QVERIFY(icons_rc::versionLess({5, 8, 0}, {5, 8, 0, 1}));
    }

    void registeredBeforeApplicationInFormat2()
    {
        // Both values were taken in main() before QApplication, so they show that the pictures
        // resolve from loading the program alone.
        QVERIFY(g_resolvedBeforeApp);
        QCOMPARE(g_folderSizeBeforeApp, QSize(512, 512));
        // The running Qt version must itself map to format 2, the format rccVersion reports as
        // registered.
        QCOMPARE(icons_rc::resourceFormatFor(QString::fromLatin1(qVersion())), 2);
        QCOMPARE(icons_rc::rccVersion(), 2);
        // The start-up hook is harmless once the module has registered itself.
        registerEditorIcons();
        QCOMPARE(icons_rc::rccVersion(), 2);
        // Still four entries after the extra call, so it neither removed nor duplicated the
        // registration.
        QCOMPARE(QDir(QStringLiteral(":/newPrefix")).entryList().size(), 4);
    }

    void prefixListsExactlyTheFour()
    {
        QCOMPARE(QDir(QStringLiteral(":/newPrefix")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"download.png", "floppy.png", "open-folder.png", "upload.png"}));
        QCOMPARE(icons_rc::uploadPath(), QStringLiteral(":/newPrefix/upload.png"));
        QCOMPARE(icons_rc::downloadPath(), QStringLiteral(":/newPrefix/download.png"));
        QCOMPARE(icons_rc::openFolderPath(), QStringLiteral(":/newPrefix/open-folder.png"));
        QCOMPARE(icons_rc::floppyPath(), QStringLiteral(":/newPrefix/floppy.png"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        for (const Picture &p : kPictures)
            QTest::newRow(p.name) << QString::fromLatin1(p.name) << p.size;
    }
    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QString path = QStringLiteral(":/newPrefix/") + name;

        // Stored uncompressed: the resource holds the committed PNG byte for byte.
        QFile res(path);
        QVERIFY(res.open(QIODevice::ReadOnly));
        const QByteArray bytes = res.readAll();
        QCOMPARE(bytes, committedPicture(name));
        // QFileInfo reports the stored size, which equals the read length only when the entry
        // holds the plain bytes.
        QCOMPARE(QFileInfo(path).size(), qint64(bytes.size()));

        // PNG, IHDR: size, 8 bits, colour type 6 (RGBA), not interlaced.
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        // The IHDR fields start at byte 16: 8 signature bytes, a 4-byte chunk length and the
        // 4-byte chunk type. Width is at 0, height at 4, bit depth at 8, colour type at 9 and
        // interlace method at 12.
        const auto *ihdr = reinterpret_cast<const unsigned char *>(bytes.constData()) + 16;
        QCOMPARE(int(be(ihdr, 4)), size);
        QCOMPARE(int(be(ihdr + 4, 4)), size);
        QCOMPARE(int(ihdr[8]), 8);
        QCOMPARE(int(ihdr[9]), 6);
        QCOMPARE(int(ihdr[12]), 0);

        const QImage img = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(img.size(), QSize(size, size));
        QVERIFY(img.hasAlphaChannel());
        // Transparent around the motif, opaque in the middle of it.
        for (int t = 0; t < size; ++t) {
            // Walks all four edges at once: for size 512, t runs to 511 and each step checks one
            // top, bottom, left and right pixel, corners twice.
            for (const QPoint &p : {QPoint(t, 0), QPoint(t, size - 1), QPoint(0, t), QPoint(size - 1, t)}) {
                if (qAlpha(img.pixel(p)) != 0)
                    QFAIL(qPrintable(QStringLiteral("opaque border pixel %1,%2").arg(p.x()).arg(p.y())));
            }
        }
        // The centre, for example 256,256 in a 512 picture, must be fully opaque.
        QCOMPARE(qAlpha(img.pixel(size / 2, size / 2)), 255);
    }

    void downloadIsUploadTurnedHalf()
    {
        // Converted to ARGB32 so each scan line can be read as QRgb values.
        const QImage up = QImage(icons_rc::uploadPath()).convertToFormat(QImage::Format_ARGB32);
        const QImage down = QImage(icons_rc::downloadPath()).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(up.size(), QSize(2000, 2000));
        QCOMPARE(down.size(), QSize(2000, 2000));
        for (int y = 0; y < 2000; ++y) {
            const auto *d = reinterpret_cast<const QRgb *>(down.constScanLine(y));
            // A half turn sends pixel x,y to 1999 - x, 1999 - y; for example download 10,3 must
            // equal upload 1989,1996.
            const auto *u = reinterpret_cast<const QRgb *>(up.constScanLine(1999 - y));
            for (int x = 0; x < 2000; ++x) {
                if (d[x] != u[1999 - x])
                    QFAIL(qPrintable(QStringLiteral("download pixel %1,%2 differs").arg(x).arg(y)));
            }
        }
        // Not trivially so: the picture is no half-turn symmetric one.
        QVERIFY(up != down);
    }

    void tree_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("format 1") << 1;
        QTest::newRow("format 2") << 2;
    }
    void tree()
    {
        QFETCH(int, format);
        // A format 1 record is 14 bytes and format 2 adds 8 more, so record r starts at r * 14 or
        // r * 22.
        const int record = format == 1 ? 14 : 22;
        const unsigned char *t = format == 1 ? icons_rc::qt_resource_struct_v1 : icons_rc::qt_resource_struct_v2;
        // at(r, off, bytes) reads a big-endian field of record r; in format 2, at(1, 6, 4) reads
        // bytes 28 to 31.
        auto at = [&](int r, int off, int bytes) { return be(t + r * record + off, bytes); };

        // root: a directory with one child, record 1
        QCOMPARE(at(0, 4, 2), 2u);
        QCOMPARE(at(0, 6, 4), 1u);
        QCOMPARE(at(0, 10, 4), 1u);
        // newPrefix: a directory with four children from record 2
        QCOMPARE(nameAt(at(1, 0, 4)), QStringLiteral("newPrefix"));
        QCOMPARE(at(1, 4, 2), 2u);
        QCOMPARE(at(1, 6, 4), 4u);
        QCOMPARE(at(1, 10, 4), 2u);
        if (format == 2) {
            // The eight bytes format 2 appends at offset 14 are zero in both directory records.
            QCOMPARE(be(t + 14, 4) | be(t + 18, 4), 0u);
            QCOMPARE(be(t + 22 + 14, 4) | be(t + 22 + 18, 4), 0u);
        }
        // files: ordered by name hash, uncompressed, any country, language C,
        // data and names laid out in the same order
        quint32 lastHash = 0, expectedData = 0;
        QStringList names;
        for (int r = 2; r < icons_rc::kTreeRecords; ++r) {
            const QString name = nameAt(at(r, 0, 4));
            // The hash follows the 2-byte length in the name entry and must match qt_hash of the
            // decoded name.
            const quint32 hash = be(icons_rc::qt_resource_name + at(r, 0, 4) + 2, 4);
            QCOMPARE(hash, qt_hash(name));
            // Hashes must strictly ascend from the first file record on, so no two siblings share
            // a hash and none is out of order.
            QVERIFY2(r == 2 || hash > lastHash, qPrintable(name));
            lastHash = hash;
            // Flags 0: a plain file, stored uncompressed.
            QCOMPARE(at(r, 4, 2), 0u);
            QCOMPARE(at(r, 6, 2), 0u);
            QCOMPARE(at(r, 8, 2), 1u);
            QCOMPARE(at(r, 10, 4), expectedData);
            const quint32 length = be(icons_rc::qt_resource_data + expectedData, 4);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(icons_rc::qt_resource_data) + expectedData + 4,
                                int(length)),
                     committedPicture(name));
            expectedData += 4 + length;
            names << name;
        }
        // Sorted first because the records follow hash order, not name order; the comparison also
        // requires exactly four file records.
        names.sort();
        QCOMPARE(names, (QStringList{"download.png", "floppy.png", "open-folder.png", "upload.png"}));
    }

    // Same two format rows as tree.
    void registersAndUnregistersInEitherFormat_data() { tree_data(); }
    void registersAndUnregistersInEitherFormat()
    {
        QFETCH(int, format);
        icons_rc::qCleanupResources();
        // After cleanup neither a picture nor the prefix resolves, so the tree really was
        // unregistered before a format is chosen.
        QVERIFY(!QFile::exists(icons_rc::floppyPath()));
        QVERIFY(!QDir(QStringLiteral(":/newPrefix")).exists());

        icons_rc::selectResourceFormat(format);
        icons_rc::qInitResources();
        QCOMPARE(icons_rc::rccVersion(), format);
        QCOMPARE(QDir(QStringLiteral(":/newPrefix")).entryList().size(), 4);
        for (const Picture &p : kPictures) {
            const QString path = QStringLiteral(":/newPrefix/") + QLatin1String(p.name);
            QCOMPARE(QImage(path).size(), QSize(p.size, p.size));
        }
        // Leaves the pictures registered in format 2, the state main() saw at start-up.
        reregister(2);
        QVERIFY(QFile::exists(icons_rc::floppyPath()));
    }
};

int main(int argc, char *argv[])
{
    // Nothing but loading the program has run so far.
    g_resolvedBeforeApp = QFile::exists(QStringLiteral(":/newPrefix/floppy.png"))
        && QFile::exists(QStringLiteral(":/newPrefix/upload.png"));
    g_folderSizeBeforeApp = QImage(QStringLiteral(":/newPrefix/open-folder.png")).size();

    // Built only after both checks above, so they cannot depend on the application object.
    QApplication app(argc, argv);
    TestEditorIcons test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_icons.moc"
