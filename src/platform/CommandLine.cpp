/*
 * Turns the raw arguments into a CommandLine value and holds the texts for help and version.
 * programArguments decodes argv, and readCommandLine walks such a list once, sorting each argument
 * into a file name, an option of the editor, an option of Qt to pass over, or a refusal. Nothing
 * is printed or opened here.
 */
#include "platform/CommandLine.h"

#include <QDir>
#include <QFile>

#ifndef LUDWEN_VERSION
// Has to be a string literal, since versionText joins it to its neighbours at compile time.
#define LUDWEN_VERSION "unknown"
#endif

namespace {

// Qt 6's own options, as QGuiApplication, QApplication and the X11 platform take them, each
// also spelt with two dashes or, for those with a value, as -name=value.
const char* const kQtWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "icon",   "name",
    "visual"};
// These take no value, so the argument after one is still read on its own account.
const char* const kQtAlone[] = {"reverse", "widgetcount", "nograb",       "dograb",
                                "sync",    "testability", "qmljsdebugger"};

// The option's name without its dashes and any "=value".
QString optionName(const QString& argument) {
    // Either dash form gives the same name: --platform=xcb and -platform both come out as
    // platform.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    return equals < 0 ? name : name.left(equals);
}

bool among(const QString& name, const auto& names) {
    for (const char* known : names)
        if (name == QLatin1String(known)) return true;
    return false;
}

} // namespace

QStringList programArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

CommandLine readCommandLine(const QStringList& arguments, const QString& folder) {
    CommandLine line;
    const QDir here(folder);
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone - is too short to be an option and counts as a file name, as does everything
        // after --.
        const bool option = !optionsEnded && argument.size() > 1 && argument.startsWith('-');
        if (!option) {
            // With folder /home/u, ../a.txt becomes /home/a.txt; an absolute name ignores the
            // folder.
            line.files << QDir::cleanPath(here.absoluteFilePath(argument));
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // The first of --help and --version wins; nothing else matters then.
            if (line.action == CommandLine::Run) line.action = CommandLine::ShowHelp;
        } else if (argument == QLatin1String("--version")) {
            if (line.action == CommandLine::Run) line.action = CommandLine::ShowVersion;
        } else if (argument == QLatin1String("--standalone")) {
            line.standalone = true;
        } else if (const QString name = optionName(argument); among(name, kQtWithValue)) {
            // In -style fusion a.txt the step skips fusion, leaving a.txt as the only file; with
            // -style=fusion the value is in the same argument, and a further step would lose
            // a.txt.
            if (!argument.contains(QLatin1Char('='))) ++i; // its value is Qt's too
        } else if (!among(name, kQtAlone)) {
            // The first unknown option sets the message and outranks a later --help, while one
            // after --help changes nothing. The loop goes on, so files is still filled.
            if (line.action == CommandLine::Run) {
                line.action = CommandLine::Refuse;
                line.problem = QStringLiteral("ludwen: unknown option %1 (ludwen --help lists "
                                              "the options)")
                                   .arg(argument);
            }
        }
    }
    return line;
}

QString commandLineHelp() {
    return QStringLiteral(
        "Usage: ludwen [--standalone] [FILE...]\n"
        "Edit plain text files, several at a time.\n"
        "\n"
        "Each FILE opens in a window of its own after the Untitled document, as a file\n"
        "dropped on the editor does. When an editor is already running in this desktop\n"
        "session, the files open in that one and this command ends.\n"
        "\n"
        "  --standalone  start an editor of its own, which neither hands its files to a\n"
        "                running editor nor takes files from later starts\n"
        "  --help        show this help and end\n"
        "  --version     show the version and end\n"
        "  --            take every argument after it as a file name\n"
        "\n"
        "Qt's own options (-platform, -style, -display, ...) work as in any Qt program.\n");
}

QString versionText() {
    return QStringLiteral("Ludwen " LUDWEN_VERSION "\n");
}
