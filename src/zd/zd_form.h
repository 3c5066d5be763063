#pragma once

#include <array>

class QComboBox;
class QCommandLinkButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QWidget;

// The ZD window: the serial link row, one tab per module of the unit
// ("Module 1" .. "Module 5"), each a scrolling 8 x 8 grid of 32 output buttons
// (rows 0-3) and 32 input indicators (rows 4-7), and a "Help" link. It builds
// and names widgets only; the controller gives them their behaviour.
//
// Per-module arrays are indexed by module index k = m - 1 (page index), point
// arrays by k and point index p = d - 1: outputButton[k][p] is O<k + 1>_<p + 1>
// and shows "Y<p>", inputButton[k][p] is I<k + 1>_<p + 1> and shows "X<p>".
// Every widget carries its object name, so a lookup by name finds it as well.
class Ui_ZD {
public:
    static constexpr int moduleCount = 5;
    static constexpr int pointCount = 32;  // outputs, and inputs, per module
    static constexpr int gridColumns = 8;
    static constexpr int inputFirstRow = pointCount / gridColumns;  // 4

    template <typename T>
    using PerModule = std::array<T *, moduleCount>;
    using PointButtons = std::array<std::array<QPushButton *, pointCount>, moduleCount>;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

    // Grid cell of point index p (0..31): outputs fill rows 0-3, inputs rows 4-7.
    static int outputRow(int p) { return p / gridColumns; }
    static int inputRow(int p) { return inputFirstRow + p / gridColumns; }
    static int column(int p) { return p % gridColumns; }

    // Window
    QWidget *centralwidget = nullptr;
    QMenuBar *menubar = nullptr;
    QStatusBar *statusbar = nullptr;
    QCommandLinkButton *commandLinkButton = nullptr;

    // Serial link row
    QScrollArea *scrollArea_2 = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QWidget *horizontalLayoutWidget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *comboBox_3 = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *comboBox_2 = nullptr;
    QPushButton *pushButton_14 = nullptr;

    QTabWidget *tabWidget = nullptr;

    // Module pages under their object names; the same widgets as modulePage[0..4].
    QWidget *tab = nullptr;
    QWidget *Parameters = nullptr;
    QWidget *tab_2 = nullptr;
    QWidget *tab_3 = nullptr;
    QWidget *tab_4 = nullptr;

    // Containers of each page; their object names do not follow the module
    // number (see the name table in zd_form.cpp).
    PerModule<QWidget> modulePage{};
    PerModule<QScrollArea> pageScrollArea{};       // scrollArea_8, _5, _4, _6, _7
    PerModule<QWidget> pageScrollContents{};       // scrollAreaWidgetContents_12, _11, _8, _9, _10
    PerModule<QGridLayout> pageGrid{};             // gridLayout_9, _8, _5, _6, _7

    PointButtons outputButton{};
    PointButtons inputButton{};

private:
    void setupModulePage(int k);
};
