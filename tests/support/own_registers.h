#pragma once

#include "vk/modbus_worker.h"

#include <QStringList>

#include <set>

// What each field of the VK worker's snapshot holds once read from a module
// whose registers hold their own addresses (coil a: a % 2), polled on one tab.
// A field the tab does not read keeps its default.
class OwnRegisters {
public:
    explicit OwnRegisters(int tab);

    // The fields that hold something else than their default or their own
    // registers, with their values ("DriLimit = 710,711,..."). Adds the fields
    // that hold their own registers (and differ from the default) to *right.
    QStringList wrongFields(const PollSnapshot &s, std::set<QString> *right = nullptr) const;

private:
    PollSnapshot fresh;  // the defaults
    PollSnapshot read;
};
