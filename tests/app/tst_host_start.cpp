#include "datastore/Conn.h"
#include "datastore/Sql.h"
#include "HostConfig.h"
#include "HostLog.h"
#include "MainWindow.h"
#include "MasterDataEditor.h"
#include "Startup.h"
#include "support/Modals.h"
#include "support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <QUrl>

using namespace gm;
using namespace gm::host;

namespace {

// A location of the engine under test for a database that does not hold anything yet.
QString emptyLocation(const QTemporaryDir& dir, std::unique_ptr<Conn>* keep) {
    if (test::engineUnderTest() == Engine::SQLite)
        return dir.filePath(QStringLiteral("new/mill.sqlite"));
    *keep = test::freshConn(); // the schema only; nothing in it
    return test::lastLocation();
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TstHostStart : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { setLogFilePath(m_dir.filePath(QStringLiteral("grainmill.log"))); }
    void startLocationAndSample();
    void mainWindowMenusAndStatus();
    void refusedLocations_data();
    void refusedLocations();
    void failedStartOffersAnotherDatabase();
    void seasonAndSettingsRoundTrip();
    void settingsDialogReachesTheScreens();
    void programStartsAndQuits();
};

void TstHostStart::startLocationAndSample() {
    GM_REQUIRE_ENGINE();
    QTemporaryDir dir;
    HostConfig config(dir.filePath(QStringLiteral("host.ini")));

    // Nothing given, nothing remembered: the default file, and it is a first start.
    bool first = false;
    QCOMPARE(startLocation(StartOptions{}, config, &first), Conn::defaultLocation());
    QVERIFY(first);

    // A given empty database stays empty unless the sample mill is asked for.
    std::unique_ptr<Conn> keep;
    StartOptions options;
    options.location = emptyLocation(dir, &keep);
    auto conn = openAtStart(options, config, false);
    QVERIFY(conn);
    QVERIFY(!hasMasterData(*conn));
    conn.reset();
    options.sampleData = true;
    conn = openAtStart(options, config, false);
    QVERIFY(conn);
    QVERIFY(hasMasterData(*conn));

    // The location is remembered and is where the next start goes.
    QCOMPARE(config.lastLocation(), options.location);
    QCOMPARE(startLocation(StartOptions{}, config, &first), options.location);
    QVERIFY(!first);
    // A server password never reaches the settings file.
    QCOMPARE(rememberedLocation(QStringLiteral("postgresql://clerk:pa%40ss@db.mill:5433/mill")),
             QStringLiteral("postgresql://clerk@db.mill:5433/mill"));
    QCOMPARE(rememberedLocation(QStringLiteral("/data/mill.sqlite")),
             QStringLiteral("/data/mill.sqlite"));
    // Loading again into a mill that has data is not attempted.
    conn.reset();
    QVERIFY(openAtStart(options, config, false));
}

void TstHostStart::mainWindowMenusAndStatus() {
    GM_REQUIRE_ENGINE();
    QTemporaryDir dir;
    HostConfig config(dir.filePath(QStringLiteral("host.ini")));
    auto conn = test::freshSampleConn();
    const QString shown = conn->location().displayText();
    MainWindow window(config, std::move(conn), 7);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const std::pair<const char*, Forms::Screen> documents[] = {
        {"ActContracts", Forms::Screen::PurchaseContract},
        {"ActArrivals", Forms::Screen::Arrivals},
        {"ActPurchaseInvoices", Forms::Screen::PurchaseInvoice},
        {"ActDFCPurchases", Forms::Screen::PurchaseFromDFC},
        {"ActDailyProduction", Forms::Screen::Production},
        {"ActHourlyProduction", Forms::Screen::HourlyProduction},
    };
    for (const auto& [name, screen] : documents) {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY2((action != nullptr) == Forms::isAvailable(screen), name);
    }
    auto* db = window.findChild<QLabel*>(QStringLiteral("LblDatabase"));
    QVERIFY(db->text().contains(shown));
    const QString password = QUrl(test::lastLocation()).password();
    if (!password.isEmpty())
        QVERIFY(!db->text().contains(password));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("LblUser"))->text(),
             QStringLiteral("User 7"));
    QCOMPARE(window.forms().context().userNo(), qint16(7));

    // A master list opens once as a tab, however often it is asked for.
    window.findChild<QAction*>(QStringLiteral("ActMaster_commodities"))->trigger();
    window.findChild<QAction*>(QStringLiteral("ActMaster_commodities"))->trigger();
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("TabLists"));
    QCOMPARE(tabs->count(), 2);
    auto* list = qobject_cast<MasterDataEditor*>(tabs->currentWidget());
    QVERIFY(list);
    QCOMPARE(list->def().id, QStringLiteral("commodities"));
    QVERIFY(list->visibleRowCount() > 0);

    // Closing the window closes the open document screens first.
    for (const auto& [name, screen] : documents) {
        if (auto* action = window.findChild<QAction*>(QString::fromLatin1(name))) {
            action->trigger();
            QVERIFY(window.forms().instance(screen));
            QVERIFY(window.close());
            QTRY_VERIFY(!window.forms().instance(screen));
            break;
        }
    }
}

void TstHostStart::refusedLocations_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("file in the way") << "under-file"
                                     << "cannot be created";
    QTest::newRow("malformed server location") << "bad-url"
                                               << "postgresql://";
    QTest::newRow("unknown server user") << "pg-user"
                                         << "Cannot open the database";
}

void TstHostStart::refusedLocations() {
    QFETCH(QString, kind);
    QFETCH(QString, words);
    QTemporaryDir dir;
    QString location;
    QString secret;
    if (kind == QLatin1String("folder")) {
        location = dir.path();
    } else if (kind == QLatin1String("under-file")) {
        QFile block(dir.filePath(QStringLiteral("block")));
        QVERIFY(block.open(QIODevice::WriteOnly));
        location = dir.filePath(QStringLiteral("block/sub/mill.sqlite"));
    } else if (kind == QLatin1String("bad-url")) {
        location = QStringLiteral("postgresql://");
    } else {
        const QString pg = qEnvironmentVariable("GRAINMILL_TEST_PG_URL");
        if (pg.isEmpty())
            QSKIP("GRAINMILL_TEST_PG_URL is not set");
        QUrl url(pg);
        url.setUserName(QStringLiteral("no_such_clerk"));
        secret = QStringLiteral("wr0ng-s3cret");
        url.setPassword(secret);
        location = url.toString();
    }
    HostConfig config(dir.filePath(QStringLiteral("host.ini")));
    StartOptions options;
    options.location = location;
    QString why;
    const qint64 logBefore = readAll(logFilePath()).size();
    auto conn = openAtStart(options, config, false, &why);
    QVERIFY(!conn);
    QVERIFY2(why.contains(words, Qt::CaseInsensitive), qPrintable(why));
    if (!secret.isEmpty())
        QVERIFY(!why.contains(secret));
    // What the clerk was told is in the log too, and the refused location is not remembered.
    QVERIFY(
        readAll(logFilePath()).mid(int(logBefore)).contains(why.section(QLatin1Char('\n'), 0, 0)));
    QVERIFY(config.lastLocation().isEmpty());
}

void TstHostStart::failedStartOffersAnotherDatabase() {
    GM_REQUIRE_ENGINE();
    QTemporaryDir dir;
    HostConfig config(dir.filePath(QStringLiteral("host.ini")));
    StartOptions options;
    options.location = dir.path(); // a folder
    const QString good = dir.filePath(QStringLiteral("other.sqlite"));
    QString problem;
    // Then Quit in the same dialog ends the next start without a database.
    test::Modals dialogs;
    dialogs
        .window([&](QWidget* dialog) {
            problem = dialog->findChild<QLabel*>(QStringLiteral("LblProblem"))->text();
            dialog->findChild<QLineEdit*>(QStringLiteral("TxtFile"))->setText(good);
            dialog->findChild<QPushButton*>(QStringLiteral("BtnOpen"))->click();
            return true;
        })
        .window([](QWidget* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("BtnQuit"))->click();
            return true;
        });
    auto conn = openAtStart(options, config, true);
    QVERIFY(conn);
    QVERIFY(problem.contains(QStringLiteral("folder")));
    QCOMPARE(conn->location().path, good);
    QCOMPARE(config.lastLocation(), good);
    conn.reset();
    QVERIFY(!openAtStart(options, config, true));
}

void TstHostStart::seasonAndSettingsRoundTrip() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("host.ini"));
    // The season runs July to June: its last day belongs to it, the first of July starts the next.
    QCOMPARE(HostConfig::defaults(QDate(2027, 6, 30)).PeriodStart, QDate(2026, 7, 1));
    QCOMPARE(HostConfig::defaults(QDate(2027, 6, 30)).PeriodEnd, QDate(2027, 6, 30));
    QCOMPARE(HostConfig::defaults(QDate(2027, 7, 1)).PeriodStart, QDate(2027, 7, 1));
    QCOMPARE(HostConfig::defaults(QDate(2027, 7, 1)).PeriodEnd, QDate(2028, 6, 30));

    HostSettingsValues in = HostConfig::defaults();
    in.DFCAccountNo = QStringLiteral("6099");
    in.PeriodStart = QDate(2025, 7, 1);
    // Quotes, commas and semicolons survive the settings file; an empty extra stays empty.
    in.HeaderLine1 = QStringLiteral("Al-Noor Flour Mills, \"Unit 2\"");
    in.HeaderLine2 = QStringLiteral("Sargodha Road; Faisalabad");
    in.HeaderLine3Extra = QString();
    {
        HostConfig config(file);
        config.setSettings(in);
        config.setLastUser(12);
    }
    HostConfig again(file);
    const HostSettingsValues out = again.settings();
    QCOMPARE(out.DFCAccountNo, in.DFCAccountNo);
    QCOMPARE(out.PeriodStart, in.PeriodStart);
    QCOMPARE(out.HeaderLine1, in.HeaderLine1);
    QCOMPARE(out.HeaderLine2, in.HeaderLine2);
    QCOMPARE(out.headerLine3(), in.HeaderLine3Main);
    QCOMPARE(again.lastUser(), qint16(12));
}

void TstHostStart::settingsDialogReachesTheScreens() {
    GM_REQUIRE_ENGINE();
    QTemporaryDir dir;
    HostConfig config(dir.filePath(QStringLiteral("host.ini")));
    MainWindow window(config, test::freshSampleConn(), 1);
    window.show();
    test::Modals dialogs;
    dialogs.window([](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        auto* line1 = dialog->findChild<QLineEdit*>(QStringLiteral("TxtHeaderLine1"));
        line1->selectAll();
        QTest::keyClicks(line1, QStringLiteral("Crescent Mills"));
        auto* extra = dialog->findChild<QLineEdit*>(QStringLiteral("TxtHeaderLine3Extra"));
        QTest::keyClicks(extra, QStringLiteral("Fax 042-7654321"));
        dialog->accept();
        return true;
    });
    window.editSettings();
    // The screens read the settings through the host's object at the moment they print.
    const HostSettingsValues seen = window.forms().context().hostSettings();
    QCOMPARE(seen.HeaderLine1, QStringLiteral("Crescent Mills"));
    QCOMPARE(seen.headerLine3(), config.settings().HeaderLine3Main + ",Fax 042-7654321");
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("Crescent Mills")));
}

void TstHostStart::programStartsAndQuits() {
    GM_REQUIRE_ENGINE();
    QTemporaryDir dir;
    std::unique_ptr<Conn> keep;
    const QString location = emptyLocation(dir, &keep);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program's settings and log go to the temporary folder, not the tester's own.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    const auto run = [&](const QStringList& args, QString* err) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(GRAINMILL_EXE), QStringList{"-platform", "offscreen"} + args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -100;
        }
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString err;
    QCOMPARE(
        run({"--database", location, "--user", "1", "--sample-data", "--quit-after-start"}, &err),
        0);
    QString why;
    auto conn = Conn::open(location, &why);
    QVERIFY2(conn, qPrintable(why));
    QVERIFY(hasMasterData(*conn));
    QVERIFY(readAll(dir.filePath(QStringLiteral("config/grainmill/grainmill.conf")))
                .contains(QStringLiteral("LastUser=1")));

    QCOMPARE(run({"--database", dir.path(), "--user", "1", "--quit-after-start"}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("folder")), qPrintable(err));
    QVERIFY(readAll(dir.filePath(QStringLiteral("data/grainmill/grainmill.log")))
                .contains(QStringLiteral("The location is a folder")));
    QCOMPARE(run({"--user", "0", "--quit-after-start"}, &err), 2);
}

QTEST_MAIN(TstHostStart)
#include "tst_host_start.moc"
