/*
 * Tests the serial link panel on a placeholder window, with fake ports made as files in a
 * temporary folder and the machine's own ports hidden. FakePorts lists every name in
 * VOK_EXTRA_PORTS, but a port shows up only while its file exists. Host builds the window and the
 * panel, and its refresh plays the panel's update steps in a fixed order. FakeClientFactory
 * records each open and StdoutCapture collects diagnostics, so the tests check the port list, the
 * button's look, connect and disconnect clicks, and failures raised in the option hooks.
 */
#include "support/placeholder_window.h"
#include "link/port_list.h"
#include "link/serial_link_panel.h"
#include "support/combo_items.h"
#include "support/fake_client.h"
#include "support/stdout_capture.h"

#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {

// Virtual ports made as plain files in a temporary folder, listed in VOK_EXTRA_PORTS.
class FakePorts {
public:
    // Every name goes into the variable as a full path, joined by ':', whether it is plugged or
    // not, so plugging later needs no change to the environment.
    explicit FakePorts(const QStringList &names) : all(names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << path(n);
        qputenv("VOK_EXTRA_PORTS", paths.join(':').toLocal8Bit());
    }
    // Unsetting the variable keeps one test's ports from leaking into the next test's lists.
    ~FakePorts() { qunsetenv("VOK_EXTRA_PORTS"); }

    QString path(const QString &name) const { return dir.path() + '/' + name; }
    // Opening for writing creates an empty file, which is enough for the port to count as present.
    // A failed QVERIFY here leaves only this helper, though the failure is still recorded.
    void plug(const QString &name)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Only the file goes; the variable still names the port, so plugging it again brings it back.
    void unplug(const QString &name) { QFile::remove(path(name)); }

    // Built before the constructor body runs path(), because members are built in declaration
    // order and dir comes before all.
    QTemporaryDir dir;
    QStringList all;
};

// A window carrying only the link row, and a panel driving it.
struct Host {
    // The panel works on the widgets that find returns for this window, so setupUi must run first.
    explicit Host(SerialLinkPanel::Options o = {}) : form("Host", "Host"), options(std::move(o))
    {
        form.setupUi(&window);
        panel = std::make_unique<SerialLinkPanel>(SerialLinkPanel::find(&window), options);
    }
    // Stands in for one panel update: scan the ports, sync the combo boxes with the settings, then
    // repaint the connect button from the link state.
    void refresh()
    {
        panel->portList();
        panel->comboBoxesUpdate();
        panel->IsConnected();
    }

    QMainWindow window;
    PlaceholderForm form;
    SerialLinkPanel::Options options;
    // Declared last, so it is destroyed first and never outlives the widgets it drives.
    std::unique_ptr<SerialLinkPanel> panel;
};

}  // namespace

class TestSerialLinkPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Clears any value left in the environment, so only the tests' FakePorts define extra
        // ports.
        qunsetenv("VOK_EXTRA_PORTS");
        // The machine's own serial ports would make the tables depend on it.
        setSystemPortSource([] { return QStringList(); });
    }

    // An empty function puts the normal port source back.
    void cleanupTestCase() { setSystemPortSource({}); }

    // Before any refresh the button is yellow, the port list is empty and the settings keep their
    // built-in values.
    void buildTimeLookUntilFirstRefresh()
    {
        Host host;
        QCOMPARE(host.form.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(host.form.pushButton_14->styleSheet(), QString("background-color: rgb(255, 255, 0);"));
        QCOMPARE(host.form.comboBox_3->count(), 0);
        QCOMPARE(host.panel->settings.port, QString("COM6"));
        QCOMPARE(host.panel->settings.baudrate, 9600);
        QCOMPARE(host.panel->settings.slaveID, 1);
    }

    // The ports are plugged as B then A, yet the list comes out sorted. The first refresh selects
    // its first entry and fills the settings from the widgets, which here gives baud 4800. The
    // button turns red.
    void firstRefreshTakesThePanelsChoices()
    {
        FakePorts ports({"ttyA", "ttyB"});
        ports.plug("ttyB");
        ports.plug("ttyA");
        Host host;
        host.refresh();
        const QStringList expected{ports.path("ttyA"), ports.path("ttyB")};
        QCOMPARE(itemsOf(host.form.comboBox_3), expected);
        QCOMPARE(host.panel->settings.port, expected.first());
        QCOMPARE(host.panel->settings.baudrate, 4800);
        QCOMPARE(host.panel->settings.slaveID, 1);
        QCOMPARE(host.form.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(host.form.pushButton_14->styleSheet(), QString("background-color: rgb(255, 0, 0);"));
    }

    // With no port listed, the selected port is empty, so a click opens nothing and prints
    // nothing.
    void noPortMeansNoConnect()
    {
        FakeClientFactory factory;
        StdoutCapture out;
        Host host;
        host.refresh();
        QCOMPARE(host.panel->settings.port, QString());
        host.panel->connecting_btn();
        QVERIFY(factory.openedWith.isEmpty());
        QVERIFY(!host.panel->connected());
        QCOMPARE(out.text(), QString());
    }

    // The settings still name COM6 here, yet a click before the first refresh opens nothing.
    void clickBeforeFirstRefreshDoesNothing()
    {
        FakePorts ports({"ttyA"});
        ports.plug("ttyA");
        FakeClientFactory factory;
        Host host;
        host.panel->connecting_btn();
        QVERIFY(factory.openedWith.isEmpty());
    }

    // A selection made by hand is kept across a refresh while the number of ports stays the same.
    // Any change in that number rebuilds the list, sorts it, selects the first entry and points
    // the settings at it.
    void plugAndUnplugRebuildTheListAndSelectTheFirst()
    {
        FakePorts ports({"ttyB", "ttyC", "ttyA"});
        ports.plug("ttyB");
        ports.plug("ttyC");
        Host host;
        host.refresh();
        host.form.comboBox_3->setCurrentText(ports.path("ttyC"));
        host.refresh();
        QCOMPARE(host.panel->settings.port, ports.path("ttyC"));

        ports.plug("ttyA");  // count grows: rebuilt, sorted, first selected
        host.refresh();
        QVERIFY(itemsOf(host.form.comboBox_3).contains(ports.path("ttyA")));
        QCOMPARE(host.form.comboBox_3->currentIndex(), 0);
        QStringList sorted = itemsOf(host.form.comboBox_3);
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(itemsOf(host.form.comboBox_3), sorted);

        host.form.comboBox_3->setCurrentText(ports.path("ttyC"));
        ports.unplug("ttyC");  // count shrinks: rebuilt
        host.refresh();
        QVERIFY(!itemsOf(host.form.comboBox_3).contains(ports.path("ttyC")));
        QCOMPARE(host.form.comboBox_3->currentIndex(), 0);
        QCOMPARE(host.panel->settings.port, host.form.comboBox_3->itemText(0));
    }

    // Swapping one port for another keeps the count at 1, so the old list stays, including the
    // unplugged ttyA.
    void sameCountSwapKeepsTheList()
    {
        FakePorts ports({"ttyA", "ttyB"});
        ports.plug("ttyA");
        Host host;
        host.refresh();
        const QStringList before = itemsOf(host.form.comboBox_3);
        ports.unplug("ttyA");
        ports.plug("ttyB");
        host.refresh();
        QCOMPARE(itemsOf(host.form.comboBox_3), before);
    }

    // The slave ID from comboBox_2 reaches the settings on the refresh before the click. The
    // opened client gets the chosen baud with 8, N, 1 and timeout 1. While connected, the three
    // combo boxes are locked and only the button stays enabled.
    void connectAndDisconnect()
    {
        FakePorts ports({"ttyA"});
        ports.plug("ttyA");
        FakeClientFactory factory;
        Host host;
        host.refresh();
        host.form.comboBox->setCurrentText("115200");
        host.form.comboBox_2->setCurrentText("5");
        host.refresh();

        host.panel->connecting_btn();
        QVERIFY(host.panel->connected());
        QCOMPARE(factory.openedWith.size(), 1);
        const LinkSettings used = factory.openedWith.first();
        QCOMPARE(used.port, ports.path("ttyA"));
        QCOMPARE(used.baudrate, 115200);
        QCOMPARE(used.bytesize, 8);
        QCOMPARE(used.parity, 'N');
        QCOMPARE(used.stopbits, 1);
        QCOMPARE(used.timeout, 1);
        // The click itself does not repaint; the next refresh does.
        QCOMPARE(host.form.pushButton_14->text(), QString("Disconnected"));
        host.refresh();
        QCOMPARE(host.form.pushButton_14->text(), QString("Connected"));
        QCOMPARE(host.form.pushButton_14->styleSheet(), QString("background-color: rgb(0, 255, 0);"));
        QVERIFY(!host.form.comboBox_3->isEnabled());
        QVERIFY(!host.form.comboBox->isEnabled());
        QVERIFY(!host.form.comboBox_2->isEnabled());
        QVERIFY(host.form.pushButton_14->isEnabled());
        QCOMPARE(host.panel->settings.slaveID, 5);

        auto client = factory.last();
        host.panel->connecting_btn();
        QVERIFY(!host.panel->connected());
        QVERIFY(client->isClosed());
        host.refresh();
        QCOMPARE(host.form.pushButton_14->text(), QString("Disconnected"));
        QVERIFY(host.form.comboBox_3->isEnabled());
        QVERIFY(host.form.comboBox->isEnabled());
        QVERIFY(host.form.comboBox_2->isEnabled());

        host.panel->connecting_btn();  // every connection makes a new client
        QCOMPARE(factory.clients.size(), 2);
        QVERIFY(factory.last() != client);
    }

    // The detailed row prints the open error after "Connection error: "; the other row prints the
    // panel's fixed line in its place.
    void openFailureStaysDisconnected_data()
    {
        QTest::addColumn<bool>("detailed");
        QTest::addColumn<QString>("line");
        QTest::newRow("vk window") << true << "Connection error: port busy";
        QTest::newRow("other windows") << false << QString(SerialLinkPanel::fixedDiagnosticLine);
    }

    // Exactly one line is printed, and the button stays red rather than going back to yellow.
    void openFailureStaysDisconnected()
    {
        QFETCH(bool, detailed);
        QFETCH(QString, line);
        FakePorts ports({"ttyA"});
        ports.plug("ttyA");
        FakeClientFactory factory;
        factory.openError = "port busy";
        SerialLinkPanel::Options options;
        options.detailedDiagnostics = detailed;
        Host host(options);
        host.refresh();
        StdoutCapture out;
        host.panel->connecting_btn();
        host.refresh();
        QVERIFY(!host.panel->connected());
        QCOMPARE(host.form.pushButton_14->text(), QString("Disconnected"));
        QCOMPARE(host.form.pushButton_14->styleSheet(), QString("background-color: rgb(255, 0, 0);"));
        QCOMPARE(out.lines(), QStringList{line});
    }

    // The client opens, then the afterOpen hook throws. The panel closes that client and reports
    // the exception text.
    void failingStartClosesTheClient()
    {
        FakePorts ports({"ttyA"});
        ports.plug("ttyA");
        FakeClientFactory factory;
        SerialLinkPanel::Options options;
        options.detailedDiagnostics = true;
        options.afterOpen = [](const ModbusClientPtr &) { throw std::runtime_error("no thread"); };
        Host host(options);
        host.refresh();
        StdoutCapture out;
        host.panel->connecting_btn();
        QVERIFY(!host.panel->connected());
        QVERIFY(factory.last()->isClosed());
        QCOMPARE(out.lines(), QStringList{"Connection error: no thread"});
    }

    // A throwing beforeClose leaves the link connected and the client open. The same client is
    // still there for the retry click.
    void failingStopKeepsTheClient()
    {
        FakePorts ports({"ttyA"});
        ports.plug("ttyA");
        FakeClientFactory factory;
        SerialLinkPanel::Options options;
        options.detailedDiagnostics = true;
        bool fail = true;
        options.beforeClose = [&fail] {
            if (fail)
                throw std::runtime_error("still busy");
        };
        Host host(options);
        host.refresh();
        host.panel->connecting_btn();
        StdoutCapture out;
        host.panel->connecting_btn();
        QVERIFY(host.panel->connected());
        QVERIFY(!factory.last()->isClosed());
        QCOMPARE(out.lines(), QStringList{"Disconnection error: still busy"});
        fail = false;
        host.panel->connecting_btn();  // the next click tries again
        QVERIFY(!host.panel->connected());
        QVERIFY(factory.last()->isClosed());
    }

    // dropClient disconnects and closes at once, with no click; the button shows the change on the
    // next refresh.
    void droppedClientIsClosed()
    {
        FakePorts ports({"ttyA"});
        ports.plug("ttyA");
        FakeClientFactory factory;
        Host host;
        host.refresh();
        host.panel->connecting_btn();
        auto client = factory.last();
        host.panel->dropClient();
        QVERIFY(!host.panel->connected());
        QVERIFY(client->isClosed());
        host.refresh();
        QCOMPARE(host.form.pushButton_14->text(), QString("Disconnected"));
    }

    // When the connected port vanishes, the list is rebuilt without it and the settings move to
    // the first entry. The open client keeps ttyB, and the panel stays connected.
    void openPortKeepsItsPortWhenItVanishes()
    {
        FakePorts ports({"ttyA", "ttyB"});
        ports.plug("ttyA");
        ports.plug("ttyB");
        FakeClientFactory factory;
        Host host;
        host.refresh();
        host.form.comboBox_3->setCurrentText(ports.path("ttyB"));
        host.refresh();
        host.panel->connecting_btn();
        ports.unplug("ttyB");
        host.refresh();
        QVERIFY(host.panel->connected());
        QVERIFY(!itemsOf(host.form.comboBox_3).contains(ports.path("ttyB")));
        QCOMPARE(factory.openedWith.first().port, ports.path("ttyB"));
        QCOMPARE(host.panel->settings.port, host.form.comboBox_3->itemText(0));
    }
};

// The widget variant of the macro creates the application object that QMainWindow and the combo
// boxes need.
QTEST_MAIN(TestSerialLinkPanel)
#include "tst_serial_link_panel.moc"
