#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <functional>

class QFont;
class QGroupBox;
class QLCDNumber;
class QMainWindow;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QCommandLinkButton;
class QWidget;

// Parts that the KW and HN forms share: the "Temperature display" group with its
// four channel boxes, the "Help" link and the bars. Only the displays' place
// differs, and the KW boxes carry a type selector each.
namespace temperature_form {

constexpr int channelCount = 4;

template <typename T>
using PerChannel = std::array<T *, channelCount>;

// A font that sets only the point size; family and the rest come from the
// application font.
QFont pointSize(int points);

// A new widget under parent, carrying its object name.
template <typename W>
W *make(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QCommandLinkButton *makeHelpLink(QWidget *centralwidget);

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

// Installs the central widget, an empty menu bar and a status bar.
void finishWindow(QMainWindow *window, QWidget *centralwidget, QMenuBar *&menubar, QStatusBar *&statusbar);

// "Help", "Temperature display" and the box titles "CH1".."CH4"; boxTexts sets
// the texts a box carries besides its title.
void retranslateGroup(const char *context, QCommandLinkButton *help, const GroupRefs &refs,
                      const std::function<void(int channel)> &boxTexts);

}  // namespace temperature_form
