// The command line as a user meets it: the program itself asked for help, its version or with an
// option it does not know, with no display; what the editor takes from the rest of the line; the
// folder start-up makes current; what a launch's startup id gives the window brought forward.

#include "platform/BringForward.h"
#include "platform/CommandLine.h"
#include "platform/Program.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class tst_commandline : public QObject {
    Q_OBJECT

  private slots:
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
    void lineRead_data();
    void lineRead();
    void startFolder_data();
    void startFolder();
    void startupIdRead_data();
    void startupIdRead();
};

void tst_commandline::programAnswersWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString version = QStringLiteral("Ludwen " LUDWEN_VERSION "\n");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
    QTest::newRow("--version among files")
        << QStringList{"a.txt", "--version", "b.txt"} << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << commandLineHelp() << QString();
    QTest::newRow("-h before --version")
        << QStringList{"-h", "--version"} << 0 << commandLineHelp() << QString();
    QTest::newRow("an unknown option")
        << QStringList{"notes.txt", "--frobnicate"} << 2 << QString()
        << QStringLiteral("ludwen: unknown option --frobnicate (ludwen --help lists the "
                          "options)\n");
    QTest::newRow("an unknown single-dash option")
        << QStringList{"-x"} << 2 << QString()
        << QStringLiteral("ludwen: unknown option -x (ludwen --help lists the options)\n");
    // Past "--" everything is a name: with no display, the editor then says only that.
    QTest::newRow("--help after --")
        << QStringList{"--", "--help"} << 1 << QString()
        << QStringLiteral("ludwen: cannot open a window: no display (DISPLAY is not set).\n");
}

void tst_commandline::programAnswersWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    // The program lies beside the tests' folder, in the build tree as in a copy of it.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../ludwen"), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), err);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), out);
    QCOMPARE(program.exitCode(), status);
}

void tst_commandline::lineRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files"); // relative to /home/u/work
    QTest::addColumn<bool>("standalone");
    QTest::newRow("nothing") << QStringList() << QStringList() << false;
    QTest::newRow("names, relative and absolute, in order")
        << QStringList{"b.txt", "/tmp/a.txt", "sub/../c.txt", "./d e.txt"}
        << QStringList{"/home/u/work/b.txt", "/tmp/a.txt", "/home/u/work/c.txt",
                       "/home/u/work/d e.txt"}
        << false;
    QTest::newRow("a parent folder")
        << QStringList{"../notes"} << QStringList{"/home/u/notes"} << false;
    QTest::newRow("--standalone") << QStringList{"--standalone", "a"}
                                  << QStringList{"/home/u/work/a"} << true;
    // Qt's options are Qt's, with their values, in either spelling.
    QTest::newRow("Qt's options and values")
        << QStringList{"-style",   "fusion",          "a",        "--platform", "xcb",
                       "-reverse", "-qwindowtitle=T", "-display", ":1",         "b"}
        << QStringList{"/home/u/work/a", "/home/u/work/b"} << false;
    QTest::newRow("names after --")
        << QStringList{"--", "-style", "--standalone", "-"}
        << QStringList{"/home/u/work/-style", "/home/u/work/--standalone", "/home/u/work/-"}
        << false;
    QTest::newRow("a lone dash is a name")
        << QStringList{"-"} << QStringList{"/home/u/work/-"} << false;
}

void tst_commandline::lineRead() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(bool, standalone);
    const CommandLine line = readCommandLine(arguments, QStringLiteral("/home/u/work"));
    QCOMPARE(line.action, CommandLine::Run);
    QCOMPARE(line.files, files);
    QCOMPARE(line.standalone, standalone);
}

// The program's own folder, unless the program is installed for the whole system or its folder
// is not the user's to write in: then the home folder, so that Open and Save do not start among
// the system's programs.
void tst_commandline::startFolder_data() {
    QTest::addColumn<QString>("folder"); // "build" and "read-only" are made by the test
    QTest::addColumn<bool>("home");
    QTest::newRow("/usr/bin") << QStringLiteral("/usr/bin") << true;
    QTest::newRow("/usr/local/bin") << QStringLiteral("/usr/local/bin") << true;
    QTest::newRow("/usr itself") << QStringLiteral("/usr") << true;
    QTest::newRow("under /opt") << QStringLiteral("/opt/ludwen/bin") << true;
    QTest::newRow("a build tree of the user's") << QStringLiteral("build") << false;
    QTest::newRow("a folder the user cannot write") << QStringLiteral("read-only") << true;
}

void tst_commandline::startFolder() {
    QFETCH(QString, folder);
    QFETCH(bool, home);
    QTemporaryDir root;
    QString given = folder;
    if (!folder.startsWith(QLatin1Char('/'))) {
        given = root.filePath(folder);
        QVERIFY(QDir().mkpath(given));
    }
    if (folder == QLatin1String("read-only")) {
        if (geteuid() == 0) QSKIP("permissions do not bind the superuser");
        QVERIFY(QFile::setPermissions(given, QFile::ReadOwner | QFile::ExeOwner));
    }
    QCOMPARE(startFolderFor(given), home ? QDir::homePath() : given);
    // Only the test's own folder is given back its rights: the system's stay as they are.
    if (folder == QLatin1String("read-only"))
        QFile::setPermissions(given, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The launch's time lets a window manager tell it from a window pushing itself forward; the
// remove message ends the launcher's busy feedback, the id quoted where it must be.
void tst_commandline::startupIdRead_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<uint>("time");
    QTest::addColumn<QByteArray>("remove");
    QTest::newRow("a launcher's id") << "gio-1234-host-ludwen-2_TIME8812345" << 8812345u
                                     << QByteArray("remove: ID=gio-1234-host-ludwen-2_TIME8812345");
    QTest::newRow("no time in it") << "launch-1" << 0u << QByteArray("remove: ID=launch-1");
    QTest::newRow("_TIME not at the end")
        << "x_TIME12_y" << 0u << QByteArray("remove: ID=x_TIME12_y");
    QTest::newRow("a space and a quote")
        << "a \"b\\c_TIME5" << 5u << QByteArray("remove: ID=\"a \\\"b\\\\c_TIME5\"");
}

void tst_commandline::startupIdRead() {
    QFETCH(QString, id);
    QFETCH(uint, time);
    QFETCH(QByteArray, remove);
    QCOMPARE(startupTime(id), time);
    QCOMPARE(startupRemoveMessage(id), remove);
}

QTEST_MAIN(tst_commandline)
#include "tst_commandline.moc"
