#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <functional>

class QGroupBox;
class QLCDNumber;
class QMainWindow;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QCommandLinkButton;
class QWidget;

// Parts that the KW and HN forms share: the "Temperature display" group with its
// four channel boxes and the texts around it. Only the displays' place
// differs, and the KW boxes carry a type selector each.
namespace temperature_form {

constexpr int channelCount = 4;

template <typename T>
using PerChannel = std::array<T *, channelCount>;

struct GroupRefs {
    QGroupBox *&groupBox;
    QScrollArea *&scrollArea_3;
    QWidget *&scrollAreaWidgetContents_3;
    PerChannel<QGroupBox> &channelBox;
    PerChannel<QLCDNumber> &display;
};

// Builds the group in centralwidget; for each channel in turn the box, its
// display at displayGeometry, then whatever fillBox adds to the box.
void setupGroup(QWidget *centralwidget, const QRect &displayGeometry, const GroupRefs &refs,
                const std::function<void(int channel, QGroupBox *box)> &fillBox);

// "Help", "Temperature display" and the box titles "CH1".."CH4"; boxTexts sets
// the texts a box carries besides its title.
void retranslateGroup(const char *context, QCommandLinkButton *help, const GroupRefs &refs,
                      const std::function<void(int channel)> &boxTexts);

}  // namespace temperature_form
