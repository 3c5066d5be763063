// Draws the editor's four button pictures and writes the resource tables that
// embed them. Run it by hand after changing a picture; the build only compiles
// its output (the .cxx suffix keeps it out of the library's source glob):
//
//   g++ -std=c++17 -fPIC src/vk/editor/icons/draw_icons.cxx
//       $(pkg-config --cflags --libs Qt5Gui) -o /tmp/draw_icons
//   /tmp/draw_icons src/vk/editor
//
// It writes icons/upload.png, icons/download.png, icons/open-folder.png,
// icons/floppy.png and icons_rc_data.cpp (the tables in resource formats 1
// and 2, files uncompressed, ordered as Qt's resource compiler orders them).

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Stamped into the format 2 tree as each file's modification time; fixed so
// that redrawing unchanged pictures gives unchanged tables.
constexpr quint64 kPicturesTime = 1765700000000ULL;

QImage canvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A polygon with its convex corners rounded by `radius` (the polygon grown by
// the radius, so draw it that much smaller).
QPainterPath rounded(const QPolygonF &poly, qreal radius)
{
    QPainterPath core;
    core.addPolygon(poly);
    core.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(2 * radius);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return core.united(stroker.createStroke(core)).simplified();
}

// Three box passes per direction approximate a Gaussian; the support is
// finite, so far from the shape the alpha stays exactly 0.
void boxBlur(std::vector<int> &a, int w, int h, int radius)
{
    std::vector<int> tmp(a.size());
    const int span = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            const int *row = &a[size_t(y) * w];
            int sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += (x >= 0 && x < w) ? row[x] : 0;
            for (int x = 0; x < w; ++x) {
                tmp[size_t(y) * w + x] = sum / span;
                const int out = x - radius, in = x + radius + 1;
                sum -= (out >= 0) ? row[out] : 0;
                sum += (in < w) ? row[in] : 0;
            }
        }
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += (y >= 0 && y < h) ? tmp[size_t(y) * w + x] : 0;
            for (int y = 0; y < h; ++y) {
                a[size_t(y) * w + x] = sum / span;
                const int out = y - radius, in = y + radius + 1;
                sum -= (out >= 0) ? tmp[size_t(out) * w + x] : 0;
                sum += (in < h) ? tmp[size_t(in) * w + x] : 0;
            }
        }
    }
}

// A soft shadow of `shape` in `color` (its alpha is the shadow's strength).
QImage softShadow(int size, const QPainterPath &shape, QColor color, int blurRadius)
{
    QImage mask = canvas(size);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, Qt::black);
    }
    std::vector<int> alpha(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < size; ++x)
            alpha[size_t(y) * size + x] = qAlpha(line[x]);
    }
    boxBlur(alpha, size, size, blurRadius);
    QImage out(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = qRgba(color.red(), color.green(), color.blue(),
                            alpha[size_t(y) * size + x] * color.alpha() / 255);
    }
    return out;
}

QImage drawUpload()
{
    const int size = 2000;
    QImage img = canvas(size);
    QPainterPath tile;
    const QRectF tileRect(330, 170, 1500, 1500);
    tile.addRoundedRect(tileRect, 300, 300);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, softShadow(size, tile.translated(-60, 80), QColor(0, 20, 60, 120), 28));

    QLinearGradient tileFill(tileRect.topLeft(), tileRect.bottomLeft());
    tileFill.setColorAt(0, QColor(104, 182, 252));
    tileFill.setColorAt(1, QColor(22, 86, 196));
    p.fillPath(tile, tileFill);
    p.setPen(QPen(QColor(12, 46, 112), 14));
    p.drawPath(tile);

    // Arrow: head and shaft in one outline, its corners rounded.
    const qreal cx = tileRect.center().x();
    const QPolygonF outline = QVector<QPointF>{{cx, 500},        {cx + 380, 930}, {cx + 150, 930},
                            {cx + 150, 1350}, {cx - 150, 1350}, {cx - 150, 930},
                            {cx - 380, 930}};
    const QPainterPath arrow = rounded(outline, 60);
    p.setClipPath(tile);
    p.drawImage(0, 0, softShadow(size, arrow.translated(0, 50), QColor(4, 30, 90, 130), 16));
    p.setClipping(false);
    QLinearGradient arrowFill(0, 440, 0, 1410);
    arrowFill.setColorAt(0, QColor(255, 255, 255));
    arrowFill.setColorAt(1, QColor(196, 226, 255));
    p.fillPath(arrow, arrowFill);
    p.end();
    return img;
}

QImage drawFolder()
{
    QImage img = canvas(512);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The back with its tab at the upper left.
    const QPolygonF back = QVector<QPointF>{{56, 92}, {186, 92}, {222, 128}, {446, 128}, {446, 420}, {56, 420}};
    p.fillPath(rounded(back, 18), QColor(26, 104, 196));
    // The front flap, its upper edge further right than its lower one.
    const QPolygonF flap = QVector<QPointF>{{118, 214}, {478, 214}, {424, 422}, {52, 422}};
    p.fillPath(rounded(flap, 16), QColor(92, 170, 246));
    p.end();
    return img;
}

QImage drawFloppy()
{
    QImage img = canvas(512);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF outline = QVector<QPointF>{{62, 62}, {372, 62}, {450, 140}, {450, 450}, {62, 450}};
    const QPainterPath body = rounded(outline, 18);
    p.fillPath(body, QColor(36, 112, 204));
    p.setClipPath(body);
    p.fillRect(QRectF(40, 40, 72, 170), QColor(18, 70, 150)); // strip at the upper left
    p.setClipping(false);
    QPainterPath shutter;
    shutter.addRoundedRect(QRectF(150, 44, 210, 160), 10, 10);
    p.fillPath(shutter, QColor(214, 220, 228));
    QPainterPath window;
    window.addRoundedRect(QRectF(292, 70, 44, 108), 6, 6);
    p.fillPath(window, QColor(36, 112, 204));
    QPainterPath label;
    label.addRoundedRect(QRectF(104, 262, 304, 188), 12, 12);
    p.fillPath(label, QColor(230, 234, 240));
    p.fillRect(QRectF(62, 420, 26, 26), QColor(14, 52, 120));
    p.fillRect(QRectF(424, 420, 26, 26), QColor(14, 52, 120));
    p.end();
    return img;
}

bool savePng(const QImage &img, const QString &path)
{
    // Quality 0 is the strongest compression; the pixels are lossless anyway.
    if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v));
}

void put64(QByteArray &b, quint64 v)
{
    put32(b, quint32(v >> 32));
    put32(b, quint32(v));
}

void putName(QByteArray &names, const QString &name)
{
    put16(names, quint16(name.size()));
    put32(names, qt_hash(name));
    for (QChar c : name)
        put16(names, c.unicode());
}

QString cArray(const char *name, const QByteArray &bytes)
{
    QString out = QStringLiteral("const unsigned char %1[] = {\n").arg(QLatin1String(name));
    for (int i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0)
            out += QLatin1Char(' ');
        out += QStringLiteral("%1,").arg(uchar(bytes[i]));
        if (i % 20 == 19 || i + 1 == bytes.size())
            out += QLatin1Char('\n');
    }
    out += QStringLiteral("};\n\n");
    return out;
}

bool writeTables(const QString &dir, const QStringList &files)
{
    struct Entry {
        QString name;
        QByteArray bytes;
    };
    QVector<Entry> entries;
    for (const QString &f : files) {
        QFile in(dir + QStringLiteral("/icons/") + f);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(in.fileName()));
            return false;
        }
        entries.push_back({f, in.readAll()});
    }
    // The resource compiler orders a directory's children by name hash.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return qt_hash(a.name) < qt_hash(b.name); });

    QByteArray data, names;
    QVector<quint32> nameOffsets, dataOffsets;
    putName(names, QStringLiteral("newPrefix"));
    for (const Entry &e : entries) {
        nameOffsets.push_back(quint32(names.size()));
        putName(names, e.name);
        dataOffsets.push_back(quint32(data.size()));
        put32(data, quint32(e.bytes.size()));
        data += e.bytes;
    }

    QByteArray tree[2];
    for (int v = 0; v < 2; ++v) {
        const bool withTime = v == 1;
        QByteArray &t = tree[v];
        // root: no name, a directory with one child at record 1
        put32(t, 0); put16(t, 2); put32(t, 1); put32(t, 1);
        if (withTime) put64(t, 0);
        // newPrefix: a directory with the four files from record 2 on
        put32(t, 0); put16(t, 2); put32(t, quint32(entries.size())); put32(t, 2);
        if (withTime) put64(t, 0);
        for (int i = 0; i < entries.size(); ++i) {
            put32(t, nameOffsets[i]); put16(t, 0); // uncompressed file
            put16(t, 0); put16(t, 1);              // any country, language C
            put32(t, dataOffsets[i]);
            if (withTime) put64(t, kPicturesTime);
        }
    }

    QString src = QStringLiteral(
        "// Generated by icons/draw_icons.cxx from the pictures in icons/; do not edit.\n"
        "// The editor's button pictures as Qt resource tables (icons_rc.cpp registers them).\n\n"
        "#include \"vk/editor/icons_rc_tables.h\"\n\n"
        "namespace icons_rc {\n\n");
    src += cArray("qt_resource_data", data);
    src += cArray("qt_resource_name", names);
    src += cArray("qt_resource_struct_v1", tree[0]);
    src += cArray("qt_resource_struct_v2", tree[1]);
    src += QStringLiteral("} // namespace icons_rc\n");

    QFile out(dir + QStringLiteral("/icons_rc_data.cpp"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(src.toLatin1()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <src/vk/editor>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QImage upload = drawUpload();
    // Download is Upload turned half a turn, pixel for pixel.
    const QImage download = upload.mirrored(true, true);
    const bool ok = savePng(upload, dir + QStringLiteral("/icons/upload.png"))
        && savePng(download, dir + QStringLiteral("/icons/download.png"))
        && savePng(drawFolder(), dir + QStringLiteral("/icons/open-folder.png"))
        && savePng(drawFloppy(), dir + QStringLiteral("/icons/floppy.png"))
        && writeTables(dir, {QStringLiteral("upload.png"), QStringLiteral("download.png"),
                             QStringLiteral("open-folder.png"), QStringLiteral("floppy.png")});
    return ok ? 0 : 1;
}
