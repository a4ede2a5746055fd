#pragma once

#include <QString>
#include <QStringList>

// What the editor was asked to do on its command line. Qt's own options (-platform, -style,
// -display, ...) and their values are left for Qt, which takes them out as the application
// starts.
struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Run;
    // Neither hands its files to an editor already running nor takes any from later starts.
    bool standalone = false;
    // The file names given, made absolute against the folder the command ran in, in order.
    QStringList files;
    // For Refuse: the one line said on standard error.
    QString problem;
};

CommandLine readCommandLine(const QStringList& arguments, const QString& folder);
// The arguments as the program was given them, argv[0] left out.
QStringList programArguments(int argc, char** argv);

// What --help and --version print.
QString commandLineHelp();
QString versionText();
