// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "logindialog.h"
#include "testsupport.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

// Checks how a login dialog reads, creates and compares the credential stored in a small JSON
// file, and how its form behaves. The first cases put a file, directory, FIFO, link or nothing at
// the path, let the constructor or load() meet it, then compare the stored values, debug messages,
// file bytes and mode. Cases that turn on ownership or permission run the dialog through
// runUnprivileged() and judge its output. The later cases drive the widgets by object name, mostly
// through attempt(). Two file contents serve throughout: createdFile, which the dialog is expected
// to write itself, and earlierFile, whose different values show whether a read took effect.
class TestLoginDialog : public TestWithCaseDir
{
    Q_OBJECT

private slots:

    // QtTest pairs a slot with the one of the same name ending in _data: that one supplies the
    // rows, and the test slot runs once for each row.
    void credentialFile_data();
    void credentialFile();
    void firstStart();
    void unreadableFile();
    void fileUnreadableToTheUser();
    void uncreatableFile();
    void fifoAtThePath();
    void linkAtThePath_data();
    void linkAtThePath();
    void replacedFileOfAnotherOwner();
    void readOnlyShortFile_data();
    void readOnlyShortFile();

    void form();
    void login_data();
    void login();
    void refusalClearsAndRefocuses();
    void rereadsAtEveryAttempt();
    void rejectEndsTheDialog_data();
    void rejectEndsTheDialog();

private:
    // Nothing is made here: a case that needs something at this path must put it there before it
    // constructs the dialog, since the constructor already loads the file.
    QString authPath() const { return casePath(QStringLiteral("auth")); }
    static bool attempt(LoginDialog &dialog, const QString &userName, const QString &password,
                        MessageBoxCloser &closer);
};

// What a new credential file holds, byte for byte.
static const QByteArray createdFile = "{\n"
                                      "   \"password\" : \"ODA3Mw==\",\n"
                                      "   \"userName\" : \"tekul\"\n"
                                      "}\n"
                                      "\n";

// Another credential, read before each case, to see that a case leaves it alone.
static const QByteArray earlierFile = "{\"userName\":\"before\",\"password\":\"b2xk\"}\n";

void TestLoginDialog::credentialFile_data()
{
    // clang-format off
    QTest::addColumn<bool>("exists");
    // Rows stream their values in the order of these columns and with exactly these types, hence
    // the explicit QByteArray around most contents.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    // The whole debug output of the load, in order; an empty list means that the load must stay
    // silent.
    QTest::addColumn<QStringList>("messages");
    // True where the load is to write the initial credential; it selects both the expected bytes
    // and the expected mode in credentialFile().
    QTest::addColumn<bool>("created");

    const QStringList none;
    const QStringList parseFail{ "parse fail" };
    // Ends in one line end where createdFile ends in two, so rows built on it also show that the
    // blank last line is not needed for reading.
    const QByteArray standard = "{\n   \"password\" : \"ODA3Mw==\",\n   \"userName\" : \"tekul\"\n}\n";

    // A new file leaves the stored values as they were.
    QTest::newRow("missing") << false << QByteArray() << "before" << "old" << none << true;
    // A file of no bytes or one byte counts as absent whatever the byte is, so "{" is replaced
    // without a parse message. Two bytes are enough to be parsed: see "{}" and the two blanks
    // below.
    QTest::newRow("empty") << true << QByteArray() << "before" << "old" << none << true;
    QTest::newRow("one line end") << true << QByteArray("\n") << "before" << "old" << none << true;
    QTest::newRow("one brace") << true << QByteArray("{") << "before" << "old" << none << true;

    QTest::newRow("as created") << true << createdFile << "tekul" << "8073" << none << false;
    QTest::newRow("compact") << true << QByteArray(R"({"userName":"tekul","password":"ODA3Mw=="})")
                             << "tekul" << "8073" << none << false;
    QTest::newRow("CR LF") << true << QByteArray(standard).replace("\n", "\r\n")
                           << "tekul" << "8073" << none << false;
    QTest::newRow("further members")
        << true << QByteArray(R"({"role":"admin","password":"ODA3Mw==","userName":"tekul","n":[1]})")
        << "tekul" << "8073" << none << false;
    // Members that are absent read as empty strings and replace the earlier values, unlike a parse
    // failure, which keeps "before" and "old".
    QTest::newRow("empty object") << true << QByteArray("{}") << "" << "" << none << false;
    // A null root is taken like an empty object, whereas the array, number, string and true roots
    // further down fail.
    QTest::newRow("null root") << true << QByteArray("null") << "" << "" << none << false;
    // The password is decoded as Base64 even when it was stored plain: the four characters 8073
    // are valid Base64 and give the three bytes F3 4E F7, not the text 8073.
    QTest::newRow("plain password") << true << QByteArray(R"({"userName":"tekul","password":"8073"})")
                                    << "tekul" << QString::fromLatin1("\xf3\x4e\xf7") << none << false;
    // A number is converted to its text, so 7 becomes "7"; arrays and objects have no such
    // conversion and fail below.
    QTest::newRow("numbers") << true << QByteArray(R"({"userName":7,"password":"ODA3Mw=="})")
                             << "7" << "8073" << none << false;
    // The decoded password ends at its first NUL byte: only "ab" remains of what was stored.
    QTest::newRow("NUL in the password") << true << QByteArray(R"({"userName":"u","password":"YWIAY2Q="})")
                                         << "u" << "ab" << none << false;
    // The three UTF-8 bytes E5 BC A0 of one character come back as three Latin-1 characters, so
    // the user name has length 3 here.
    QTest::newRow("UTF-8 user name, one character per byte")
        << true << QByteArray("{\"userName\":\"张\",\"password\":\"ODA3Mw==\"}")
        << QString::fromLatin1("\xe5\xbc\xa0") << "8073" << none << false;
    // The three bytes of the mark before the opening brace are skipped, not taken for a syntax
    // error.
    QTest::newRow("byte-order mark") << true << "\xEF\xBB\xBF" + standard << "tekul" << "8073" << none
                                     << false;

    // Two bytes are past the length that gets a file replaced, so this one is parsed, fails and
    // stays as it is.
    QTest::newRow("two blanks") << true << QByteArray("  ") << "before" << "old" << parseFail << false;
    QTest::newRow("not JSON") << true << QByteArray("tekul 8073\n") << "before" << "old" << parseFail
                              << false;
    // Well-formed JSON, but no object to look members up in: it is reported like a syntax error.
    for (const char *root : { "[\"tekul\"]", "42", "\"tekul\"", "true" })
        QTest::addRow("root %s", root) << true << QByteArray(root) << "before" << "old" << parseFail
                                       << false;
    // One member of the wrong type spoils the whole read: the valid password beside it must not be
    // taken over either, so the pair stays "before" and "old".
    QTest::newRow("user name array")
        << true << QByteArray(R"({"userName":["tekul"],"password":"ODA3Mw=="})") << "before" << "old"
        << parseFail << false;
    QTest::newRow("password object")
        << true << QByteArray(R"({"userName":"tekul","password":{"v":"ODA3Mw=="}})") << "before"
        << "old" << parseFail << false;
    // 1001 arrays inside the object make 1002 levels. The brackets are balanced, so it is the
    // depth alone that has to be refused, with a message and not a crash.
    QTest::newRow("nesting past the reader's limit")
        << true << "{\"userName\":" + QByteArray(1001, '[') + QByteArray(1001, ']') + "}" << "before"
        << "old" << parseFail << false;
    // clang-format on
}

// The dialog first reads earlierFile through its constructor and then loads the row's file. Stored
// values that are still "before" and "old" therefore mean that the second read changed nothing.
void TestLoginDialog::credentialFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(QStringList, messages);
    QFETCH(bool, created);

    QVERIFY(writeFile(authPath(), earlierFile));
    LoginDialog dialog(authPath());
    QCOMPARE(dialog.currentUserName(), QStringLiteral("before"));
    QCOMPARE(dialog.currentPassword(), QStringLiteral("old"));

    // Leaves the path empty for the "missing" row; the other rows start from a file made anew.
    QFile::remove(authPath());
    if (exists) {
        QVERIFY(writeFile(authPath(), content));
        // Set to 0644 explicitly, whatever the umask: a file left alone keeps that mode, and one
        // filled with the initial credential must be tightened to 0600.
        QVERIFY(QFile::setPermissions(authPath(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::ReadOther));
    }
    // Starts after the first load, so that only the messages of the load under test are collected.
    DebugCapture capture;
    dialog.load(authPath());

    QCOMPARE(capture.messages(), messages);
    QCOMPARE(dialog.currentUserName(), userName);
    QCOMPARE(dialog.currentPassword(), password);
    // A file that is not replaced must keep its exact bytes, even where it could not be parsed.
    QCOMPARE(readFile(authPath()), created ? createdFile : content);
    QCOMPARE(fileMode(authPath()), created ? 0600 : 0644);
}

// With no file at the path, the constructor writes the initial credential but does not take it
// over: the stored values stay empty until a second load reads the file.
void TestLoginDialog::firstStart()
{
    LoginDialog dialog(authPath());
    QCOMPARE(readFile(authPath()), createdFile);
    QCOMPARE(fileMode(authPath()), 0600);
    QVERIFY(dialog.currentUserName().isEmpty());
    QVERIFY(dialog.currentPassword().isEmpty());

    dialog.load(authPath());
    QCOMPARE(dialog.currentUserName(), QStringLiteral("tekul"));
    QCOMPARE(dialog.currentPassword(), QStringLiteral("8073"));
}

void TestLoginDialog::unreadableFile()
{
    // A directory at the path: it exists, is large enough, and cannot be read.
    QVERIFY(QDir().mkdir(authPath()));
    DebugCapture capture;
    LoginDialog dialog(authPath());
    // The message for a failed read, compared with its trailing blank and line end; a failed
    // creation says "Open failed. \n" instead.
    QCOMPARE(capture.messages(), QStringList{ "Can't open the file! \n" });
    QVERIFY(dialog.currentUserName().isEmpty());
}

void TestLoginDialog::fileUnreadableToTheUser()
{
    // A file without read permission for the user keeps the earlier values.
    SKIP_WITHOUT_SECOND_USER();
    SharedTempDir shared;
    const QString path = shared.filePath(QStringLiteral("auth"));
    // Written by the test's own user; the other user reaches it only through the permissions for
    // others, which the two runs below switch on and off.
    QVERIFY(writeFile(path, earlierFile));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // The control run: it proves that the other user can reach and read the file, so the failure
    // of the next run comes from the mode alone.
    UnprivilegedRun run = runUnprivileged({ QStringLiteral("login"), path });
    QCOMPARE(run.exitStatus, 0);
    QCOMPARE(run.standardOutput, QByteArray("user: before\n"));
    // Mode 0604 becomes 0600, which takes away the read permission that the other user had.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    run = runUnprivileged({ QStringLiteral("reload"), path });
    QCOMPARE(run.exitStatus, 0);
    QCOMPARE(run.standardOutput, QByteArray("Can't open the file! \nuser: \n"));
    // A file that cannot be read must not be mistaken for an absent one and overwritten with the
    // initial credential.
    QCOMPARE(readFile(path), earlierFile);
}

void TestLoginDialog::uncreatableFile()
{
    // The folder "missing" is never made, so the file can neither be found nor created; the dialog
    // must report that and must not make the folder for it.
    const QString path = casePath(QStringLiteral("missing/auth"));
    DebugCapture capture;
    LoginDialog dialog(path);
    QCOMPARE(capture.messages(), QStringList{ "Open failed. \n" });
    QVERIFY(!QFile::exists(path));
}

void TestLoginDialog::fifoAtThePath()
{
    // Writing a FIFO would wait for a reader for ever.
    QVERIFY(mkfifo(QFile::encodeName(authPath()).constData(), 0644) == 0);
    DebugCapture capture;
    LoginDialog dialog(authPath());
    QCOMPARE(capture.messages(), QStringList{ "Open failed. \n" });
    // The FIFO is refused before its mode is touched: it would be 0600 if it had been treated as a
    // credential file. That the constructor returned at all is the other half of the check.
    QCOMPARE(fileMode(authPath()), 0644);
}

void TestLoginDialog::linkAtThePath_data()
{
    // clang-format off
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");

    // Creating the file must not follow a link: that would write the
    // credential to wherever the link points.
    QTest::newRow("dangling") << false << QByteArray() << QStringList{ "Open failed. \n" };
    // An existing file behind the link is the credential file itself.
    QTest::newRow("to an empty file") << true << QByteArray() << QStringList();
    // One byte is still short enough to be replaced, so both rows with a target expect the initial
    // credential in it.
    QTest::newRow("to a one-byte file") << true << QByteArray("\n") << QStringList();
    // clang-format on
}

void TestLoginDialog::linkAtThePath()
{
    QFETCH(bool, targetExists);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);

    const QString target = casePath(QStringLiteral("elsewhere"));
    if (targetExists) {
        QVERIFY(writeFile(target, content));
        QVERIFY(
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    }
    // The target comes first, the link's own name second. The target need not exist, which is how
    // the dangling row is made.
    QVERIFY(QFile::link(target, authPath()));
    DebugCapture capture;
    LoginDialog dialog(authPath());

    QCOMPARE(capture.messages(), messages);
    // The link itself must survive: the content is written into the file behind it, not put in the
    // link's place.
    QVERIFY(QFileInfo(authPath()).isSymLink());
    if (targetExists) {
        QCOMPARE(readFile(target), createdFile);
        // The target started as 0604, so 0600 shows that the mode was tightened through the link.
        QCOMPARE(fileMode(target), 0600);
    } else {
        // The write must not have brought the link's target into being.
        QVERIFY(!QFile::exists(target));
    }
}

void TestLoginDialog::replacedFileOfAnotherOwner()
{
    // A one-byte file of another owner, writable by all: its mode is not ours
    // to change, but the initial credential is written into it all the same.
    SKIP_WITHOUT_SECOND_USER();
    SharedTempDir shared;
    const QString path = shared.filePath(QStringLiteral("auth"));
    QVERIFY(writeFile(path, "\n"));
    QVERIFY(QFile::setPermissions(path,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                      | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // The file belongs to the test's user and the dialog runs as the other one, who may write it
    // through mode 0666 but, not being the owner, may not change that mode.
    QCOMPARE(runUnprivileged({ QStringLiteral("login"), path }).exitStatus, 0);
    QCOMPARE(readFile(path), createdFile);
    QCOMPARE(fileMode(path), 0666);
}

void TestLoginDialog::readOnlyShortFile_data()
{
    // clang-format off
    QTest::addColumn<QFile::Permissions>("permissions");

    QTest::newRow("0444") << (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // No permission at all, so the file can be neither read nor written, though its owner could
    // still change the mode.
    QTest::newRow("0000") << QFile::Permissions();
    // clang-format on
}

void TestLoginDialog::readOnlyShortFile()
{
    // The operator's own file that nobody may write: its mode is ours to
    // change, but the file is left as it is, like any that cannot be opened.
    QFETCH(QFile::Permissions, permissions);
    SharedTempDir shared;
    const QString path = shared.filePath(QStringLiteral("auth"));
    QVERIFY(writeFile(path, "\n"));
    // The order matters: the byte is written while the test's user still owns the file, and the
    // mode is set last, since it forbids writing.
    QVERIFY(giveToUnprivilegedUser(path));
    QVERIFY(QFile::setPermissions(path, permissions));
    // Taken from the file, so that one comparison serves both rows.
    const int mode = fileMode(path);

    const UnprivilegedRun run = runUnprivileged({ QStringLiteral("login"), path });
    QCOMPARE(run.exitStatus, 0);
    QCOMPARE(run.standardOutput, QByteArray("Open failed. \nuser: \n"));
    // Compared before the next step changes the mode: the dialog must not have made its own file
    // writable to get its way.
    QCOMPARE(fileMode(path), mode);
    // Readable again, for a test that does not run as root.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    QCOMPARE(readFile(path), QByteArray("\n"));
}

void TestLoginDialog::form()
{
    QVERIFY(writeFile(authPath(), createdFile));
    LoginDialog dialog(authPath());
    QCOMPARE(dialog.objectName(), QStringLiteral("LoginDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(373, 234));
    // Minimum and maximum are the same, which fixes the size; the resize at the end of this case
    // relies on it.
    QCOMPARE(dialog.minimumSize(), QSize(373, 234));
    QCOMPARE(dialog.maximumSize(), QSize(373, 234));

    const struct
    {
        const char *name;
        // Left, top, width and height, relative to the dialog: the user name field spans 141 by 28
        // from (150, 50).
        QRect geometry;
        const char *text;
    } widgets[] = {
        { "label", { 50, 60, 101, 20 }, "userName" },
        { "label_2", { 50, 120, 81, 20 }, "password" },
        { "txt_userName", { 150, 50, 141, 28 }, "" },
        { "txt_password", { 150, 120, 141, 28 }, "" },
        { "login", { 70, 180, 84, 28 }, "login" },
        { "cancel", { 210, 180, 84, 28 }, "cancel" },
    };
    for (const auto &expected : widgets) {
        auto *widget = dialog.findChild<QWidget *>(QLatin1String(expected.name));
        QVERIFY2(widget, expected.name);
        QCOMPARE(widget->geometry(), expected.geometry);
        // Labels, line edits and buttons share no class with a text() method, but each has a
        // "text" property, so one loop can check them all.
        QCOMPARE(widget->property("text").toString(), QLatin1String(expected.text));
    }
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txt_password"))->echoMode(),
             QLineEdit::Password);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txt_userName"))->echoMode(),
             QLineEdit::Normal);

    // A screen reader names each field by its label, which it is labelled by.
    for (const auto &[labelName, fieldName] :
         { std::pair("label", "txt_userName"), std::pair("label_2", "txt_password") }) {
        auto *label = dialog.findChild<QLabel *>(QLatin1String(labelName));
        auto *field = dialog.findChild<QLineEdit *>(QLatin1String(fieldName));
        // The buddy is what ties a label to its field; the accessible name and relation checked
        // next follow from it.
        QCOMPARE(label->buddy(), field);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(accessible->text(QAccessible::Name), label->text());
        const auto relations = accessible->relations(QAccessible::Label);
        // Exactly one label, so that a screen reader does not announce a second name; it also
        // guards the first() below.
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations.first().first->object(), label);
    }

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Asks for more than the maximum on a window already on screen: the request is clamped, and
    // 373 by 234 remains.
    dialog.resize(600, 400);
    QCOMPARE(dialog.size(), QSize(373, 234));
}

// Types the two values, clicks the login button and tells whether the dialog accepted and closed
// without a message box. The closer must exist before the call, because a refusal opens its box
// while click() is still running.
bool TestLoginDialog::attempt(LoginDialog &dialog, const QString &userName, const QString &password,
                              MessageBoxCloser &closer)
{
    // Counted from here, so one closer can serve several attempts: boxes from earlier refusals do
    // not spoil a later success.
    const qsizetype boxesBefore = closer.boxes.size();
    dialog.findChild<QLineEdit *>(QStringLiteral("txt_userName"))->setText(userName);
    dialog.findChild<QLineEdit *>(QStringLiteral("txt_password"))->setText(password);
    dialog.findChild<QPushButton *>(QStringLiteral("login"))->click();
    // Both are needed: the result alone does not show that the window has gone, and a hidden
    // window may also have been rejected.
    const bool accepted = dialog.result() == QDialog::Accepted && !dialog.isVisible();
    return accepted && closer.boxes.size() == boxesBefore;
}

void TestLoginDialog::login_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("exact") << createdFile << "tekul" << "8073" << true;
    QTest::newRow("both empty") << createdFile << "" << "" << false;
    QTest::newRow("empty password") << createdFile << "tekul" << "" << false;
    QTest::newRow("user name in other case") << createdFile << "Tekul" << "8073" << false;
    QTest::newRow("leading blank") << createdFile << " tekul" << "8073" << false;
    QTest::newRow("trailing blank in password") << createdFile << "tekul" << "8073 " << false;
    QTest::newRow("wrong password") << createdFile << "tekul" << "8074" << false;
    QTest::newRow("swapped") << createdFile << "8073" << "tekul" << false;
    // An empty entry is refused even where it equals the stored value: "{}" stores two empty
    // strings, and two empty fields still do not get in.
    QTest::newRow("empty stored credential, empty entries") << QByteArray("{}") << "" << "" << false;
    // The stored 8073 is decoded into other characters, so typing 8073 does not match it.
    QTest::newRow("plain password in the file")
        << QByteArray(R"({"userName":"tekul","password":"8073"})") << "tekul" << "8073" << false;
    // The parse fails and the values stay empty as at construction, so the words in the file never
    // count as a credential.
    QTest::newRow("unparsable file") << QByteArray("tekul 8073") << "tekul" << "8073" << false;
    // clang-format on
}

void TestLoginDialog::login()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    QVERIFY(writeFile(authPath(), file));
    LoginDialog dialog(authPath());
    dialog.show();
    MessageBoxCloser closer(QMessageBox::Yes);
    QCOMPARE(attempt(dialog, userName, password, closer), accepted);
    if (!accepted) {
        // One warning for each refusal, no more; checked first because the lines below index into
        // the list.
        QCOMPARE(closer.boxes.size(), 1);
        QCOMPARE(closer.boxes[0].title, QStringLiteral("warning"));
        QCOMPARE(closer.boxes[0].text, QStringLiteral("access denine!"));
        QCOMPARE(closer.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
        QCOMPARE(closer.boxes[0].icon, QMessageBox::Warning);
        QVERIFY(!closer.boxes[0].pressed.isEmpty());
        // A refusal leaves the dialog open for another try.
        QVERIFY(dialog.isVisible());
    }
}

void TestLoginDialog::refusalClearsAndRefocuses()
{
    QVERIFY(writeFile(authPath(), createdFile));
    LoginDialog dialog(authPath());
    dialog.show();
    // Focus is only settled in an active window, so the case waits before it moves the focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *userName = dialog.findChild<QLineEdit *>(QStringLiteral("txt_userName"));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("txt_password"));
    // Moves the focus away from the user name first; finding it there afterwards then proves that
    // the refusal put it back.
    password->setFocus();

    MessageBoxCloser closer;
    QVERIFY(!attempt(dialog, QStringLiteral("tekul"), QStringLiteral("wrong"), closer));
    QVERIFY(userName->text().isEmpty());
    QVERIFY(password->text().isEmpty());
    QCOMPARE(dialog.focusWidget(), userName);
}

// One dialog goes through four attempts. The first three must be refused, since an accepted one
// closes the dialog; the accepted one therefore comes last.
void TestLoginDialog::rereadsAtEveryAttempt()
{
    QVERIFY(writeFile(authPath(), earlierFile));
    LoginDialog dialog(authPath());
    dialog.show();
    MessageBoxCloser closer;

    // Edited while the dialog is open: the next attempt compares with the new content.
    QVERIFY(writeFile(authPath(), createdFile));
    // The constructor read "before" and "old", but the click reads the file again and finds
    // "tekul", so the older pair no longer gets in.
    QVERIFY(!attempt(dialog, QStringLiteral("before"), QStringLiteral("old"), closer));

    // Also prepares the deletion below: the attempt that follows makes "before" and "old" the
    // values of the last read, without which the third attempt would be accepted.
    QVERIFY(writeFile(authPath(), earlierFile));
    QVERIFY(!attempt(dialog, QStringLiteral("tekul"), QStringLiteral("8073"), closer));

    // Deleted while open: that attempt creates the file but still compares with
    // the values of the last read; the attempt after it reads the new file.
    QVERIFY(QFile::remove(authPath()));
    QVERIFY(!attempt(dialog, QStringLiteral("tekul"), QStringLiteral("8073"), closer));
    QCOMPARE(readFile(authPath()), createdFile);
    QVERIFY(attempt(dialog, QStringLiteral("tekul"), QStringLiteral("8073"), closer));
}

void TestLoginDialog::rejectEndsTheDialog_data()
{
    // clang-format off
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("window close") << "close";
    QTest::newRow("Escape") << "escape";
    // clang-format on
}

void TestLoginDialog::rejectEndsTheDialog()
{
    QFETCH(QString, how);
    QVERIFY(writeFile(authPath(), createdFile));
    LoginDialog dialog(authPath());
    // Queued before exec(), which blocks, and run once its event loop turns. The captures by
    // reference hold because exec() returns within this function.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QLineEdit *>(QStringLiteral("txt_userName"))
            ->setText(QStringLiteral("tekul"));
        if (how == QLatin1String("cancel"))
            dialog.findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        else if (how == QLatin1String("close"))
            dialog.close();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Each way out must end the event loop with Rejected; a dialog that ignored one would keep
    // exec() from returning.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

// Supplies main(), which runs the private slots on a QApplication. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
