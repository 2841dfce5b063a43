// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "mainwindow.h"
#include "programlook.h"
#include "testsupport.h"
#include "waylandsession.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTranslator>
#include <QWindow>

using namespace WaylandSession;

// The program on a Wayland session without an X server (sway, started by
// scripts/with-sway.sh), as a Wayland client: it starts, takes a login by
// keys, shows its message box and main window under its application id;
// and the main window's long tool tips, placed by the compositor, keep
// clear of the pointer wherever the window stands. The program under test
// is built on the scratch directory E2E_SCAN_DIR.
class TestEndToEndWayland : public TestWithCaseDir
{
    Q_OBJECT

private slots:
    void initTestCase();

    void programOnAWaylandSession();
    void longToolTipsBesideThePointer_data();
    void longToolTipsBesideThePointer();

private:
    QTranslator translator;
};

static const QString appId = QStringLiteral("tst_endtoend_wayland");

void TestEndToEndWayland::initTestCase()
{
    if (!isThere())
        QSKIP("no Wayland session: run the tests through ctest, which starts one for them");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QGuiApplication::setDesktopFileName(appId);
    QVERIFY(takeTheProgramsLook(translator));
}

void TestEndToEndWayland::programOnAWaylandSession()
{
    QDir scanDir(QStringLiteral(E2E_SCAN_DIR));
    QVERIFY(scanDir.removeRecursively() && QDir().mkpath(scanDir.path()));
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_LOG), scanDir.filePath("scanAppLog.log")));

    // A session as a Wayland desktop starts it: no X server, no platform
    // asked for.
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setStandardOutputFile(QStringLiteral(SCREENSHOT_DIR "/wayland-debug-output.txt"));
    app.start(QStringLiteral(E2E_PROGRAM));
    QVERIFY(app.waitForStarted(5000));
    const auto ends = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished(5000);
    });

    // The login dialog, a Wayland window under the launcher's id, with the
    // focus in the user-name field.
    const std::optional<Window> login = waitForWindow(QStringLiteral("登录"));
    QVERIFY2(login, "no login dialog");
    QCOMPARE(login->appId, QStringLiteral("tavro-scan-log"));
    QCOMPARE(login->shell, QStringLiteral("xdg_shell"));
    QVERIFY(login->focused);
    screenshot(QStringLiteral("wayland-login.png"));

    // A wrong password: the warning, dismissed with Return; the fields are
    // emptied, with the focus in the first.
    QVERIFY(type({ "tekul", "-k", "Tab", "wrong", "-k", "Return" }));
    const std::optional<Window> refusal = waitForWindow(QStringLiteral("警告"));
    QVERIFY2(refusal, "no warning after a wrong password");
    QCOMPARE(refusal->appId, QStringLiteral("tavro-scan-log"));
    QCOMPARE(refusal->shell, QStringLiteral("xdg_shell"));
    QVERIFY(!screenshot(QStringLiteral("wayland-login-refused.png")).isNull());
    QVERIFY(type({ "-k", "Return" }));
    QVERIFY(waitUntilGone(QStringLiteral("警告")));

    QVERIFY(type({ "tekul", "-k", "Tab", "8073", "-k", "Return" }));
    const std::optional<Window> main = waitForWindow(QStringLiteral("tavro扫描日志"));
    QVERIFY2(main, "no main window after the login");
    QCOMPARE(main->appId, QStringLiteral("tavro-scan-log"));
    QCOMPARE(main->shell, QStringLiteral("xdg_shell"));
    QVERIFY(waitUntilGone(QStringLiteral("登录")));
    QTest::qWait(500);
    QVERIFY(!screenshot(QStringLiteral("wayland-main-window.png")).isNull());

    // From the table to "refreash", then "close", which Space runs.
    QVERIFY(type({ "-k", "Tab", "-k", "Tab", "-k", "space" }));
    QVERIFY2(app.waitForFinished(10000), "the program did not end");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

enum WindowStands { High, Low, Tiled };
enum TipShows { WholeText, CutText, AsTheRoomAllows };

void TestEndToEndWayland::longToolTipsBesideThePointer_data()
{
    // clang-format off
    QTest::addColumn<int>("stands");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("shows");
    QTest::newRow("window high, 3,000 characters") << int(High) << 3000 << int(AsTheRoomAllows);
    QTest::newRow("window low, 255 characters") << int(Low) << 255 << int(WholeText);
    QTest::newRow("window low, 3,000 characters") << int(Low) << 3000 << int(AsTheRoomAllows);
    QTest::newRow("window low, 10,000 characters") << int(Low) << 10000 << int(CutText);
    QTest::newRow("window tiled, 10,000 characters") << int(Tiled) << 10000 << int(CutText);
    // clang-format on
}

// The part of picture in colour, allowing for the rounding of a scaled
// output.
static QRect areaOf(const QImage &picture, QColor colour)
{
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= 2 && qAbs(pixel.green() - colour.green()) <= 2
                && qAbs(pixel.blue() - colour.blue()) <= 2)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

void TestEndToEndWayland::longToolTipsBesideThePointer()
{
    QFETCH(int, stands);
    QFETCH(int, length);
    QFETCH(int, shows);
    const QString text = repeated(QStringLiteral("scan invoice report page colour copy "), length);
    QVERIFY(writeFile(casePath("scanAppLog.log"), "{\"fileName\":\"" + text.toUtf8() + "\"}\n"));
    const DebugCapture echo;
    MainWindow window(casePath("scanAppLog.log"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // The window where the compositor puts it: Qt does not know where.
    QVERIFY(waitForWindow(window.windowTitle()));
    const QString criteria = QStringLiteral("[app_id=\"%1\"] ").arg(appId);
    const QRect output = outputArea();
    if (stands == Tiled) {
        QVERIFY(command(criteria + "floating disable"));
    } else {
        QVERIFY(command(criteria + "floating enable, resize set 505 337"));
        const int y = stands == High ? 10 : output.height() - 337 - 40;
        QVERIFY(command(criteria + QStringLiteral("move position 60 %1").arg(y)));
    }
    // Placed, and drawn at the size the compositor gave it.
    std::optional<Window> placed;
    QTRY_VERIFY((placed = waitForWindow(window.windowTitle()))
                && placed->rect.size() == window.size());

    // The pointer rests on the cut file name: Qt tells the cell as it does
    // for the operator, with the position relative to the window.
    QTableWidget *table = tableOf(window);
    const QRect cell = table->visualRect(table->model()->index(0, columnOf(&Data::fileName)));
    QWidget *viewport = table->viewport();
    // A tip goes at once when the window's focus changes, as the compositor
    // may change it a while after placing the window: the pointer rests
    // again then.
    QWidget *tip = nullptr;
    for (int attempt = 0; attempt < 5 && !tip; ++attempt) {
        QHelpEvent hover(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &hover);
        if (QTest::qWaitFor([] { return shownTip() && shownTip()->windowHandle()->isExposed(); }))
            tip = shownTip();
    }
    QVERIFY2(tip, "no tool tip on the output");

    // On the output, where the compositor put it: all of it, clear of the
    // pointer.
    const double scale = outputScale();
    const QPointF pointer =
        (placed->rect.topLeft() + viewport->mapTo(&window, cell.center())) * scale;
    const QColor tipColour = tip->palette().color(tip->backgroundRole());
    // The tip's inside is its size less its frame, rounded at a fractional
    // scale; a tip cut by the edge of the output would show much less.
    const double insideHeight = (tip->height() - 8) * scale;
    QRect shown;
    for (int attempt = 0; attempt < 20 && shown.height() < insideHeight; ++attempt) {
        QTest::qWait(100);
        shown =
            areaOf(screenshot(QStringLiteral("wayland-tip-%1.png").arg(QTest::currentDataTag())),
                   tipColour);
    }
    const QString where = QStringLiteral("tip %1x%2 shown at %3,%4 %5x%6, pointer at %7,%8")
                              .arg(tip->width())
                              .arg(tip->height())
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(pointer.x())
                              .arg(pointer.y());
    QVERIFY2(shown.height() >= insideHeight, qPrintable(where));
    QVERIFY2(!shown.contains(pointer.toPoint()), qPrintable(where));

    // The whole text, or as much as fits and the note that it goes on.
    const QString tipText =
        withoutBlanks(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText());
    const QString note = withoutBlanks(
        QCoreApplication::translate("ToolTipText", "… the text goes on: %L1 characters in all")
            .arg(text.size()));
    if (tipText.endsWith(note))
        QVERIFY(withoutBlanks(text).startsWith(tipText.chopped(note.size())));
    else
        QCOMPARE(tipText, withoutBlanks(text));
    if (shows != AsTheRoomAllows)
        QCOMPARE(tipText.endsWith(note), shows == CutText);
}

QTEST_MAIN(TestEndToEndWayland)
#include "tst_endtoend_wayland.moc"
