// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "programlook.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <memory>

#include <signal.h>

// The real program, as an operator meets it: a separate process in a real X
// server, driven with real X input (xdotool) and photographed (ImageMagick).
// The program under test is built on the scratch directory E2E_SCAN_DIR.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstStartLoginAndCommands();
    void keyboardWalk();
    void loginCancelled_data();
    void loginCancelled();
    void secondStartWhileOneRuns();

private:
    static QString scanFile(const QString &name) { return QStringLiteral(E2E_SCAN_DIR) + name; }
    void start(QProcess &app);
    void stop(QProcess &app);
    QString logIn(QProcess &app);

    QList<QProcess *> running;
    QProcess serverKeeper;
    QTranslator translator;
};

static const QString loginTitle = QStringLiteral("登录");
static const QString mainTitle = QStringLiteral("tavro扫描日志");

// Runs xdotool and gives its output, trimmed.
static QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The visible windows whose title is exactly title.
static QStringList windows(const QString &title, bool visibleOnly = true)
{
    QStringList arguments{ "search" };
    if (visibleOnly)
        arguments << "--onlyvisible";
    arguments << "--name" << QLatin1Char('^') + title + QLatin1Char('$');
    return xdotool(arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

static QString waitForWindow(const QString &title, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    do {
        const QStringList found = windows(title);
        if (!found.isEmpty())
            return found.last();
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return QString();
}

static bool waitUntilGone(const QString &title, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!windows(title).isEmpty()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

static void typeInto(const QString &window, const QString &keys)
{
    xdotool({ "windowfocus", "--sync", window });
    xdotool({ "type", "--delay", "30", keys });
}

static void press(const QString &window, const QString &key)
{
    xdotool({ "windowfocus", "--sync", window });
    xdotool({ "key", key });
}

static void click(const QString &window, int x, int y)
{
    xdotool({ "mousemove", "--window", window, QString::number(x), QString::number(y) });
    xdotool({ "click", "1" });
}

// The sizes of the icon the window carries for the window manager.
static QStringList iconSizes(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { "-id", window, "-len", "1000000", "_NET_WM_ICON" });
    if (!xprop.waitForFinished(10000))
        return {};
    QStringList sizes;
    const QRegularExpression size(QStringLiteral("Icon \\((\\d+ x \\d+)\\)"));
    for (auto match = size.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput()));
         match.hasNext();)
        sizes << match.next().captured(1);
    return sizes;
}

static QSize windowSize(const QString &window)
{
    const QStringList lines =
        xdotool({ "getwindowgeometry", "--shell", window }).split(QLatin1Char('\n'));
    QSize size;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

// Where the window's inside lies on the screen. xwininfo (x11-utils) says
// it; xdotool counts a window manager's frame in twice.
static QPoint windowPosition(const QString &window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), { "-id", window });
    if (!xwininfo.waitForFinished(10000))
        return {};
    QPoint position;
    const QRegularExpression corner(QStringLiteral("Absolute upper-left ([XY]):\\s*(-?\\d+)"));
    for (auto match = corner.globalMatch(QString::fromLatin1(xwininfo.readAllStandardOutput()));
         match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        if (next.captured(1) == QLatin1String("X"))
            position.setX(next.captured(2).toInt());
        else
            position.setY(next.captured(2).toInt());
    }
    return position;
}

// Where the program's window, at its own size on the sample log, shows the
// centre of the cell at row and column, in the window's coordinates: as a
// window of the same make, in the same X server with the program's font and
// catalogue, lays it out, never shown on screen.
static QPoint cellCentre(int row, int column)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("scanAppLog.log"));
    if (!QFile::copy(QStringLiteral(SAMPLE_LOG), log))
        return {};
    const DebugCapture echo;
    MainWindow window(log);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QTest::qWait(50);
    const QTableWidget *table = tableOf(window);
    const QRect cell = table->visualRect(table->model()->index(row, column));
    return table->viewport()->mapTo(&window, (cell & table->viewport()->rect()).center());
}

// The sizes of icon that the build draws, and so the window icon holds.
static const QStringList allIconSizes{ "16 x 16", "24 x 24",   "32 x 32",  "48 x 48",
                                       "64 x 64", "128 x 128", "256 x 256" };

// Saves a picture of the window among the test's output and checks that it
// shows something: a blank or single-coloured window has next to no colours.
// With onScreen, the picture is of the screen where the window lies, windows
// over it (a tool tip, say) included.
static void screenshot(const QString &window, const QString &name, bool onScreen = false)
{
    const QString path = QStringLiteral(SCREENSHOT_DIR "/") + name;
    QFile::remove(path);
    QStringList arguments{ "-window", window, path };
    if (onScreen) {
        const QPoint at = windowPosition(window);
        const QSize size = windowSize(window);
        const QString area = QStringLiteral("%1x%2+%3+%4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(at.x())
                                 .arg(at.y());
        arguments = QStringList{ "-window", "root", "-crop", area, "+repage", path };
    }
    QCOMPARE(QProcess::execute(QStringLiteral("import"), arguments), 0);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 16, qPrintable(QStringLiteral("%1 looks blank").arg(path)));
}

static const QByteArray createdCredential = "{\n"
                                            "   \"password\" : \"ODA3Mw==\",\n"
                                            "   \"userName\" : \"tekul\"\n"
                                            "}\n"
                                            "\n";

void TestEndToEnd::initTestCase()
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP(
            "no X server: run the tests through ctest, which starts one for them, or with DISPLAY set");
    QVERIFY2(!xdotool({ "getdisplaygeometry" }).isEmpty(), "xdotool cannot reach the X server");
    QVERIFY(takeTheProgramsLook(translator));
    // An X server started without -noreset resets when its last client
    // leaves, and refuses connections meanwhile: between two starts of the
    // program, say. One client that waits for a window that never comes
    // keeps it up.
    serverKeeper.start(QStringLiteral("xdotool"),
                       { "search", "--sync", "--name", "^never shown$" });
    QVERIFY(serverKeeper.waitForStarted(5000));
}

void TestEndToEnd::cleanupTestCase()
{
    serverKeeper.kill();
    serverKeeper.waitForFinished(5000);
}

void TestEndToEnd::init()
{
    QDir(QStringLiteral(E2E_SCAN_DIR)).removeRecursively();
    QVERIFY(QDir().mkpath(QStringLiteral(E2E_SCAN_DIR)));
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_LOG), scanFile(QStringLiteral("scanAppLog.log"))));
    QVERIFY(QFile::setPermissions(scanFile(QStringLiteral("scanAppLog.log")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                      | QFile::ReadOther));
}

void TestEndToEnd::cleanup()
{
    for (QProcess *app : running) {
        app->kill();
        app->waitForFinished(5000);
        delete app;
    }
    running.clear();
}

void TestEndToEnd::start(QProcess &app)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program asks for xcb itself
    app.setProcessEnvironment(environment);
    // Its debug output is kept among the test's output, one file a start.
    static int starts = 0;
    const QString debugOutput = QStringLiteral(SCREENSHOT_DIR "/debug-output-%1.txt").arg(++starts);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setStandardOutputFile(debugOutput);
    app.setProperty("debugOutput", debugOutput);
    app.start(QStringLiteral(E2E_PROGRAM));
    QVERIFY(app.waitForStarted(5000));
}

void TestEndToEnd::stop(QProcess &app)
{
    QVERIFY2(app.waitForFinished(10000), "the program did not end");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

void TestEndToEnd::firstStartLoginAndCommands()
{
    QProcess app;
    start(app);
    const QString login = waitForWindow(loginTitle);
    QVERIFY2(!login.isEmpty(), "no login dialog");
    QCOMPARE(readFile(scanFile(QStringLiteral("auth"))), createdCredential);
    QCOMPARE(fileMode(scanFile(QStringLiteral("auth"))), 0600);
    QCOMPARE(fileMode(scanFile(QStringLiteral("scanAppLog.log"))), 0777);
    QCOMPARE(windowSize(login), QSize(373, 234));
    QCOMPARE(iconSizes(login), allIconSizes); // as xprop, from x11-utils, reads them
    screenshot(login, QStringLiteral("login.png"));

    typeInto(login, QStringLiteral("tekul"));
    press(login, QStringLiteral("Tab"));
    typeInto(login, QStringLiteral("8074"));
    press(login, QStringLiteral("Return"));
    const QString refusal = waitForWindow(QStringLiteral("警告"));
    QVERIFY2(!refusal.isEmpty(), "no refusal message");
    screenshot(refusal, QStringLiteral("refusal.png"));
    press(refusal, QStringLiteral("Return"));
    QVERIFY(waitUntilGone(QStringLiteral("警告")));
    QVERIFY(windows(mainTitle, false).isEmpty());

    // The refusal emptied both fields and put the focus in the user name.
    typeInto(login, QStringLiteral("tekul"));
    press(login, QStringLiteral("Tab"));
    typeInto(login, QStringLiteral("8073"));
    press(login, QStringLiteral("Return"));
    const QString window = waitForWindow(mainTitle);
    QVERIFY2(!window.isEmpty(), "no main window after the login");
    QVERIFY(waitUntilGone(loginTitle));
    QThread::msleep(300); // let the table draw
    QCOMPARE(windowSize(window), QSize(505, 337));
    QCOMPARE(iconSizes(window), allIconSizes);
    // The first cell is current, and framed once the window has the focus,
    // which a window manager gives a new window (here, xdotool).
    xdotool({ "windowfocus", "--sync", window });
    QThread::msleep(300);
    screenshot(window, QStringLiteral("main.png"));

    // The pointer on the first file name, cut to the column's least width,
    // shows it whole in a tool tip, on its pale yellow.
    const QPoint firstFileName = cellCentre(0, columnOf(&Data::fileName));
    QVERIFY(!firstFileName.isNull());
    xdotool({ "mousemove", "--window", window, QString::number(firstFileName.x()),
              QString::number(firstFileName.y()) });
    const auto tipPixels = [] {
        const QImage picture(QStringLiteral(SCREENSHOT_DIR "/main-tooltip.png"));
        int pixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                pixels += picture.pixel(x, y) == qRgb(255, 255, 220);
        return pixels;
    };
    QElapsedTimer waited;
    waited.start();
    do {
        QThread::msleep(500);
        screenshot(window, QStringLiteral("main-tooltip.png"), true);
    } while (tipPixels() < 500 && waited.elapsed() < 10000);
    QVERIFY2(tipPixels() >= 500, "no tool tip over the cut file name");
    xdotool({ "mousemove", "--window", window, "250", "300" });

    // Down the table to the third row's computer name, then "refreash" by
    // the mouse: the focus stays on the button, and the current cell stays
    // framed, in the inactive colours.
    press(window, QStringLiteral("Down"));
    press(window, QStringLiteral("Down"));
    press(window, QStringLiteral("Right"));
    const QString debugOutput = app.property("debugOutput").toString();
    const QByteArray sampleText = readFile(QStringLiteral(SAMPLE_LOG));
    const QByteArray firstLine = sampleText.left(sampleText.indexOf('\n'));
    QCOMPARE(readFile(debugOutput).count(firstLine), 1);
    const QSize ownSize = windowSize(window);
    click(window, ownSize.width() - 163, ownSize.height() - 62); // "refreash", left of "close"
    QTRY_COMPARE_WITH_TIMEOUT(readFile(debugOutput).count(firstLine), 2, 5000);
    xdotool({ "mousemove", "--window", window, "250", "300" });
    QThread::msleep(300);
    screenshot(window, QStringLiteral("main-refreshed.png"));

    const QByteArray echo = readFile(debugOutput);
    QFile sample(QStringLiteral(SAMPLE_LOG));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    while (!sample.atEnd()) {
        const QByteArray line = sample.readLine().trimmed();
        QVERIFY2(echo.contains(line), line.constData());
    }

    // Widened, only the file-name column takes the extra width.
    xdotool({ "windowsize", "--sync", window, "960", "420" });
    QThread::msleep(300);
    screenshot(window, QStringLiteral("main-wide.png"));

    const QSize size = windowSize(window);
    QCOMPARE(size, QSize(960, 420));
    click(window, size.width() - 67, 36); // "clear list", top right
    const QString tip = waitForWindow(QStringLiteral("提示"));
    QVERIFY2(!tip.isEmpty(), "no confirmation of the clear");
    QCOMPARE(QFileInfo(scanFile(QStringLiteral("scanAppLog.log"))).size(), qint64(0));
    screenshot(tip, QStringLiteral("cleared.png"));
    press(tip, QStringLiteral("Return"));
    QVERIFY(waitUntilGone(QStringLiteral("提示")));

    click(window, size.width() - 67, size.height() - 62); // "close", bottom right
    stop(app);
}

// Logs in with the initial credential and gives the main window.
QString TestEndToEnd::logIn(QProcess &app)
{
    const QString login = waitForWindow(loginTitle);
    if (login.isEmpty()) {
        qWarning("no login dialog: %s",
                 readFile(app.property("debugOutput").toString()).constData());
        return QString();
    }
    typeInto(login, QStringLiteral("tekul"));
    press(login, QStringLiteral("Tab"));
    typeInto(login, QStringLiteral("8073"));
    press(login, QStringLiteral("Return"));
    const QString window = waitForWindow(mainTitle);
    if (window.isEmpty() || !waitUntilGone(loginTitle))
        return QString();
    QThread::msleep(300); // let the table draw
    return window;
}

void TestEndToEnd::keyboardWalk()
{
    QProcess app;
    start(app);
    const QString window = logIn(app);
    QVERIFY2(!window.isEmpty(), "no main window after the login");
    const QString logPath = scanFile(QStringLiteral("scanAppLog.log"));
    const QByteArray sample = readFile(QStringLiteral(SAMPLE_LOG));
    const QString debugOutput = app.property("debugOutput").toString();
    // Each load echoes the log, its first line among the rest.
    const QByteArray firstLine = sample.left(sample.indexOf('\n'));
    const auto loads = [&] { return readFile(debugOutput).count(firstLine); };
    QCOMPARE(loads(), 1);

    // The first keys after the login choose no command.
    press(window, QStringLiteral("space"));
    press(window, QStringLiteral("Return"));
    QThread::msleep(500);
    QCOMPARE(readFile(logPath), sample);
    QVERIFY(windows(QStringLiteral("提示")).isEmpty());
    QCOMPARE(loads(), 1);

    // From the table, Tab reaches each button: "refreash" reads the log again,
    // and the same log shows as it did, its columns as wide as before.
    press(window, QStringLiteral("Tab"));
    QThread::msleep(300);
    screenshot(window, QStringLiteral("before-refresh.png"));
    press(window, QStringLiteral("space"));
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 2, 5000);
    QCOMPARE(readFile(logPath), sample);
    // Below the first row, which the space key selected and the refresh left
    // unselected, down to the scroll bar: the cells and their grid lines.
    const QRect rows(0, 115, 505, 120);
    const QImage before = QImage(QStringLiteral(SCREENSHOT_DIR "/before-refresh.png")).copy(rows);
    const auto sameAsBefore = [&] {
        screenshot(window, QStringLiteral("after-refresh.png"));
        return QImage(QStringLiteral(SCREENSHOT_DIR "/after-refresh.png")).copy(rows) == before;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        sameAsBefore(), "the columns changed with a refresh of the same log: see " SCREENSHOT_DIR,
        5000);

    // past "close", round to "clear list", which empties it,
    press(window, QStringLiteral("Tab"));
    press(window, QStringLiteral("Tab"));
    press(window, QStringLiteral("space"));
    const QString tip = waitForWindow(QStringLiteral("提示"));
    QVERIFY2(!tip.isEmpty(), "no confirmation of the clear");
    QCOMPARE(QFileInfo(logPath).size(), qint64(0));
    press(tip, QStringLiteral("Return"));
    QVERIFY(waitUntilGone(QStringLiteral("提示")));

    // and on through the table and "refreash" to "close", which ends the program.
    for (int i = 0; i < 3; ++i)
        press(window, QStringLiteral("Tab"));
    press(window, QStringLiteral("space"));
    stop(app);
}

void TestEndToEnd::loginCancelled_data()
{
    // clang-format off
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("Escape") << true;
    // clang-format on
}

void TestEndToEnd::loginCancelled()
{
    QFETCH(bool, escape);
    QProcess app;
    start(app);
    const QString login = waitForWindow(loginTitle);
    QVERIFY2(!login.isEmpty(), readFile(app.property("debugOutput").toString()).constData());
    if (escape)
        press(login, QStringLiteral("Escape"));
    else
        click(login, 252, 194);
    stop(app);
    QVERIFY(windows(mainTitle, false).isEmpty());
    // The log was read and opened up before the login all the same.
    QCOMPARE(fileMode(scanFile(QStringLiteral("scanAppLog.log"))), 0777);
    QVERIFY(readFile(app.property("debugOutput").toString()).contains("zhangsan"));
}

void TestEndToEnd::secondStartWhileOneRuns()
{
    const QString pidFile = scanFile(QStringLiteral("tavroLogDaemon.pid"));
    auto *first = new QProcess;
    running << first;
    start(*first);
    const QString login = waitForWindow(loginTitle);
    QVERIFY2(!login.isEmpty(), readFile(first->property("debugOutput").toString()).constData());
    const QByteArray firstPid = QByteArray::number(first->processId()) + '\0';
    QCOMPARE(readFile(pidFile), firstPid);

    QProcess second;
    start(second);
    stop(second);
    QCOMPARE(windows(loginTitle).size(), 1);
    QCOMPARE(readFile(pidFile), firstPid);

    press(login, QStringLiteral("Escape"));
    stop(*first);

    // After the first has ended, also by SIGKILL, a new start gets the lock.
    auto *third = new QProcess;
    running << third;
    start(*third);
    QVERIFY(!waitForWindow(loginTitle).isEmpty());
    QCOMPARE(readFile(pidFile), QByteArray::number(third->processId()) + '\0');
    ::kill(pid_t(third->processId()), SIGKILL);
    QVERIFY(third->waitForFinished(5000));
    QVERIFY(waitUntilGone(loginTitle));

    QProcess fourth;
    start(fourth);
    const QString again = waitForWindow(loginTitle);
    QVERIFY(!again.isEmpty());
    QCOMPARE(readFile(pidFile), QByteArray::number(fourth.processId()) + '\0');
    press(again, QStringLiteral("Escape"));
    stop(fourth);
}

// The test lays windows out as the program's (cellCentre), in the X server
// that ctest starts for it; without one, it skips (initTestCase).
int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        app = std::make_unique<QApplication>(argc, argv);
    }
    TestEndToEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_endtoend.moc"
