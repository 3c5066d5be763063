#pragma once

#include <QString>
#include <QVector>

// The editor's button pictures, embedded as a Qt resource set under the prefix
// "newPrefix". The set is registered once per process, before the application
// object exists; registerEditorIcons() is the start-up hook, and the editor
// form's code pulls this module in so that the set is also registered whenever
// the form is linked.
namespace icons_rc {

// Resource paths of the four pictures (defined out of line: a form that uses
// them links this module, whose loading registers the set).
QString uploadPath();
QString downloadPath();
QString openFolderPath();
QString floppyPath();

// "5.15.2" -> {5, 15, 2}. A part that is not a whole number counts as 0.
QVector<int> versionNumbers(const QString &version);

// Numeric, part by part; a missing part counts as 0 (5.8 equals 5.8.0).
bool versionLess(const QVector<int> &a, const QVector<int> &b);

// Resource tree format for a Qt version text: 1 before 5.8.0, 2 from 5.8.0 on
// (5.15.2 is later than 5.8.0, though it sorts before it as text).
int resourceFormatFor(const QString &qtVersion);

// Chooses the tree that qInitResources/qCleanupResources hand to Qt:
// format 1 or 2 (anything else is taken as 2).
void selectResourceFormat(int format);

// The format currently chosen (0 before any choice).
int rccVersion();

// Register / unregister the set with the chosen tree; the result of Qt's
// registration is not examined (pictures that do not resolve leave the
// buttons with their captions only).
void qInitResources();
void qCleanupResources();

} // namespace icons_rc

// Chooses the format for the running Qt and registers the set; only the first
// call does anything. Call it before the QApplication is created.
void registerEditorIcons();
