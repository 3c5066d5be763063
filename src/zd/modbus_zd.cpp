#include "zd/modbus_zd.h"

#include "link/console.h"
#include "link/widget_updates.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr int M = Ui_ZD::moduleCount;
constexpr int P = Ui_ZD::pointCount;

// A reply that carries at least `count` registers; anything else drops the link.
bool complete(const ModbusReply &reply, int count)
{
    return reply.ok() && reply.values.size() >= count;
}

// "Y0".."Y31" and "X0".."X31", made once: the refresh compares against them
// 320 times every 100 ms.
const QString &pointText(char series, int p)
{
    static const auto texts = [] {
        std::array<std::array<QString, P>, 2> t;
        for (int i = 0; i < P; ++i) {
            t[0][i] = QStringLiteral("Y%1").arg(i);
            t[1][i] = QStringLiteral("X%1").arg(i);
        }
        return t;
    }();
    return texts[series == 'Y' ? 0 : 1][p];
}

}  // namespace

const char *const ModbusZD::onStyle = "background-color: rgba(0, 255, 0, 80); color: black;";
const char *const ModbusZD::offStyle = "background-color: rgba(255, 0, 0, 80); color: black;";

ModbusZD::ModbusZD(Ui_ZD *form)
    : ui(form),
      panel(SerialLinkPanel::find(form->centralwidget),
            SerialLinkPanel::Options{false, [this](const ModbusClientPtr &) { outputsRead = false; }, {}})
{
    ui->centralwidget->window()->setWindowTitle(QStringLiteral("ZD Module"));

    QObject::connect(&timer, &QTimer::timeout, &context, [this] { LoopUpdatingWidgets(); });
    timer.start(100);
    QObject::connect(&timer2, &QTimer::timeout, &context, [this] { LoopUpdatingRegisters(); });
    timer2.start(300);

    QObject::connect(ui->pushButton_14, &QPushButton::clicked, &context, [this] { connecting_btn(); });
    setup_buttons();
    // Both run before the page paints: the tab widget has just shown the new
    // page, the scroll area has just moved its contents.
    QObject::connect(ui->tabWidget, &QTabWidget::currentChanged, &context, [this](int k) { applyLooks(k, false); });
    for (int k = 0; k < M; ++k) {
        for (QScrollBar *bar : {ui->pageScrollArea[k]->verticalScrollBar(),
                                ui->pageScrollArea[k]->horizontalScrollBar()}) {
            QObject::connect(bar, &QScrollBar::valueChanged, &context, [this, k] {
                if (k == ui->tabWidget->currentIndex())
                    applyLooks(k, false);
            });
        }
    }
}

void ModbusZD::setup_buttons()
{
    for (int k = 0; k < M; ++k) {
        for (int p = 0; p < P; ++p) {
            const int bit = P * k + p;
            QObject::connect(ui->outputButton[k][p], &QPushButton::clicked, &context,
                             [this, bit] { on_button_clicked(bit); });
        }
    }
}

void ModbusZD::on_button_clicked(int bit_index)
{
    // No link (a poll failed since the last refresh), or this connection has
    // not read the outputs yet: nothing is written.
    if (!panel.client || !outputsRead)
        return;
    const int reg = bit_index / 16;
    if (reg < 0 || reg >= 10)
        return;
    holdingRegisters[reg] ^= quint16(1u << (bit_index % 16));
    const ModbusReply reply =
        panel.client->writeMultipleRegisters(panel.settings.slaveID, reg, {holdingRegisters[reg]});
    // An error reply passes; the next poll reads the real states back.
    if (reply.isFailure())
        printLine(QStringLiteral("Modbus write error: ") + reply.error);
}

void ModbusZD::LoopUpdatingWidgets()
{
    ch = ui->tabWidget->currentIndex();
    panel.portList();
    panel.comboBoxesUpdate();
    IsConnected();
}

void ModbusZD::LoopUpdatingRegisters()
{
    if (!panel.client)
        return;
    const ModbusClientPtr client = panel.client;
    const int slave = panel.settings.slaveID;

    const ModbusReply holding = client->readHoldingRegisters(slave, 0, holdingCount);
    if (!complete(holding, holdingCount)) {
        panel.dropClient();
        return;
    }
    std::copy_n(holding.values.cbegin(), holdingCount, holdingRegisters.begin());
    outputsRead = true;
    printLine(bracketList(holdingRegisters));

    const ModbusReply input = client->readInputRegisters(slave, 0, countWords);
    if (!complete(input, countWords)) {
        panel.dropClient();
        return;
    }
    std::copy_n(input.values.cbegin(), countWords, inputRegisters.begin());
    std::array<int, countWords> outputs{}, inputs{};
    for (int k = 0; k < countWords; ++k) {
        outputs[k] = inputRegisters[k] >> 8;
        inputs[k] = inputRegisters[k] & 0xFF;
    }
    printLine(bracketList(outputs));
    printLine(bracketList(inputs));
}

void ModbusZD::IsConnected()
{
    const bool state = panel.IsConnected();
    setEnabledIfChanged(ui->tabWidget, state);
    updateZDButtons(state);
}

void ModbusZD::showPoint(QPushButton *button, bool shown, const QString &text, Qt::CursorShape cursor,
                         bool transparent)
{
    // Every setter below costs a relayout or a repaint even when nothing
    // changes, and this runs for 320 widgets every 100 ms.
    if (!shown) {
        if (!button->isHidden())
            button->hide();
        return;
    }
    setTextIfChanged(button, text);
    if (!button->testAttribute(Qt::WA_SetCursor) || button->cursor().shape() != cursor)
        button->setCursor(cursor);
    if (button->testAttribute(Qt::WA_TransparentForMouseEvents) != transparent)
        button->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    if (button->isHidden())
        button->show();
}

int ModbusZD::shownPoints(int k, bool outputs) const
{
    // A count above 32 shows all 32 points of its kind.
    return std::min(outputs ? inputRegisters[k] >> 8 : inputRegisters[k] & 0xFF, P);
}

const QString &ModbusZD::sheetOf(int k, int p, bool output) const
{
    static const QString onSheet = QString::fromLatin1(onStyle);
    static const QString offSheet = QString::fromLatin1(offStyle);
    static const QString plainSheet;
    if (p >= shownPoints(k, output))
        return plainSheet;
    const int word = (output ? 0 : 10) + 2 * k + p / 16;
    return (holdingRegisters[word] >> (p % 16)) & 1 ? onSheet : offSheet;
}

void ModbusZD::applyLooks(int k, bool inViewOnly)
{
    if (k < 0 || k >= M)
        return;
    const QWidget *contents = ui->pageScrollContents[k];
    const QRect view(-contents->pos(), ui->pageScrollArea[k]->viewport()->size());
    for (int p = 0; p < P; ++p) {
        QPushButton *output = ui->outputButton[k][p];
        if (!inViewOnly || output->geometry().intersects(view))
            setStyleIfChanged(output, sheetOf(k, p, true));
        QPushButton *input = ui->inputButton[k][p];
        if (!inViewOnly || input->geometry().intersects(view))
            setStyleIfChanged(input, sheetOf(k, p, false));
    }
}

void ModbusZD::updateZDButtons(bool state)
{
    if (!state) {
        // Texts, cursors and looks stay for the next connection.
        for (int k = 0; k < M; ++k) {
            for (int p = 0; p < P; ++p) {
                if (!ui->outputButton[k][p]->isHidden())
                    ui->outputButton[k][p]->hide();
                if (!ui->inputButton[k][p]->isHidden())
                    ui->inputButton[k][p]->hide();
            }
        }
        return;
    }
    const int shownModule = ui->tabWidget->currentIndex();
    for (int k = 0; k < M; ++k) {
        const int outputs = shownPoints(k, true);
        const int inputs = shownPoints(k, false);
        if (k == shownModule) {
            // Which points lie in the view can be told from their places only
            // on a page on screen whose grid stays as it is: a point that
            // appears or vanishes now moves others, perhaps into the view.
            bool moves = false;
            for (int p = 0; p < P; ++p) {
                moves = moves || ui->outputButton[k][p]->isHidden() == (p < outputs) ||
                        ui->inputButton[k][p]->isHidden() == (p < inputs);
            }
            // Sheets first: a point about to appear is re-polished while hidden.
            applyLooks(k, !moves && ui->pageScrollContents[k]->isVisible());
        }
        for (int p = 0; p < P; ++p)
            showPoint(ui->outputButton[k][p], p < outputs, pointText('Y', p), Qt::PointingHandCursor, false);
        for (int p = 0; p < P; ++p)
            showPoint(ui->inputButton[k][p], p < inputs, pointText('X', p), Qt::ArrowCursor, true);
    }
}
