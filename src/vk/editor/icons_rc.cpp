/*
 * Registers an embedded set of four button pictures with Qt's resource system, choosing one of two
 * resource tree layouts by the running Qt version. versionNumbers turns version text into numbers,
 * versionLess compares two such lists, and resourceFormatFor maps the result to format 1 or 2.
 * selectResourceFormat stores the format and its matching tree in file-level state, which
 * qInitResources and qCleanupResources hand to Qt. registerEditorIcons makes the choice and
 * registers the set once per process, and a namespace-scope initializer calls it when the module
 * loads.
 */
#include "vk/editor/icons_rc.h"

#include "vk/editor/icons_rc_tables.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <mutex>

// Qt's resource registration entry points, declared at global scope with Qt's own signatures.
bool qRegisterResourceData(int, const unsigned char *, const unsigned char *, const unsigned char *);
bool qUnregisterResourceData(int, const unsigned char *, const unsigned char *, const unsigned char *);

namespace icons_rc {

namespace {
// Shared by selectResourceFormat and the init and cleanup calls; a null tree means no format has
// been chosen yet.
int rcc_version = 0;
const unsigned char *qt_resource_struct = nullptr;
} // namespace

QString uploadPath() { return QStringLiteral(":/newPrefix/upload.png"); }
QString downloadPath() { return QStringLiteral(":/newPrefix/download.png"); }
QString openFolderPath() { return QStringLiteral(":/newPrefix/open-folder.png"); }
QString floppyPath() { return QStringLiteral(":/newPrefix/floppy.png"); }

QVector<int> versionNumbers(const QString &version)
{
    QVector<int> numbers;
    const auto parts = version.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        bool ok = false;
        // Surrounding spaces are ignored, so " 8" gives 8; "rc1" or "-3" gives 0.
        const int n = part.trimmed().toInt(&ok);
        numbers.push_back(ok && n >= 0 ? n : 0);
    }
    return numbers;
}

bool versionLess(const QVector<int> &a, const QVector<int> &b)
{
    // The longer list sets the length, so {5, 8} against {5, 8, 0} compares three parts, finds no
    // difference and returns false.
    const int n = std::max(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const int x = i < a.size() ? a[i] : 0;
        const int y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

int resourceFormatFor(const QString &qtVersion)
{
    // "5.15.2" gives {5, 15, 2}: 5 equals 5, then 15 > 8, so it is not less and the format is 2;
    // "5.7.1" stops at 7 < 8 and gives 1.
    return versionLess(versionNumbers(qtVersion), {5, 8, 0}) ? 1 : 2;
}

void selectResourceFormat(int format)
{
    if (format == 1) {
        rcc_version = 1;
        qt_resource_struct = qt_resource_struct_v1;
    } else {
        rcc_version = 2;
        qt_resource_struct = qt_resource_struct_v2;
    }
}

int rccVersion() { return rcc_version; }

void qInitResources()
{
    // A direct call without a prior choice still picks the format for the running Qt.
    if (!qt_resource_struct)
        selectResourceFormat(resourceFormatFor(QString::fromLatin1(qVersion())));
    qRegisterResourceData(rcc_version, qt_resource_struct, qt_resource_name, qt_resource_data);
}

void qCleanupResources()
{
    // Passes the same format and tree as registration; before any choice these are 0 and null.
    qUnregisterResourceData(rcc_version, qt_resource_struct, qt_resource_name, qt_resource_data);
}

} // namespace icons_rc

void registerEditorIcons()
{
    static std::once_flag once;
    // The lambda runs on the first call only; later calls, from any thread, return once it has
    // finished.
    std::call_once(once, [] {
        icons_rc::selectResourceFormat(icons_rc::resourceFormatFor(QString::fromLatin1(qVersion())));
        icons_rc::qInitResources();
    });
}

namespace {
// Loading this module registers the set, before main() and so before the
// application object.
[[maybe_unused]] const bool registeredAtLoad = (registerEditorIcons(), true);
} // namespace
