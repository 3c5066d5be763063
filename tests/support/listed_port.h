#pragma once

#include <QString>

// While it lives, the port list shows `path` (a simulator's application side)
// and nothing of the machine's own serial ports.
class OnlyListedPort {
public:
    explicit OnlyListedPort(const QString &path);
    ~OnlyListedPort();
    OnlyListedPort(const OnlyListedPort &) = delete;
    OnlyListedPort &operator=(const OnlyListedPort &) = delete;
};
