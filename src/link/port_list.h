#pragma once

#include <QStringList>

#include <functional>

// Names of the serial ports present, sorted: on Linux the device paths
// ("/dev/ttyUSB0"), plus every existing path listed in the environment variable
// VOK_EXTRA_PORTS (colon-separated), so that virtual ports made by socat show up.
// Cheap enough for every 100 ms refresh: the system scan is cached and redone
// only when /dev changes; extra paths are checked with one stat each.
// Call it on the UI thread.
QStringList availablePortNames();

// Tests only: replaces the system scan (an empty function restores it).
void setSystemPortSource(std::function<QStringList()> source);
