#include "TestSupport.h"

#include "files/JournalStore.h"
#include "platform/Program.h"

#include <QFile>
#include <QSettings>

ScriptedDialogs::ScriptedDialogs() {
    installDialogSeam(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    installDialogSeam(nullptr);
}

int ScriptedDialogs::message(const MessageRequest& request) {
    messages << request;
    if (messageAnswers.empty()) return 1;
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::file(const FileRequest& request) {
    files << request;
    if (fileAnswers.empty()) return std::nullopt;
    // Taken apart, as g++ 12 wrongly warns that a copied optional<QString> may be uninitialized.
    const bool chosen = fileAnswers.front().has_value();
    // Both halves are read before pop_front, which destroys the element they come from.
    const QString answer = fileAnswers.front().value_or(QString());
    fileAnswers.pop_front();
    if (!chosen) return std::nullopt;
    return answer;
}

TestSandbox::TestSandbox() {
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    if (qEnvironmentVariableIsSet("XDG_STATE_HOME")) oldStateHome_ = qgetenv("XDG_STATE_HOME");
    // The editor's store goes where the user's configuration folder is; Qt's own (the file
    // dialog's) where QSettings is pointed.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // Journals of unsaved documents too: no test sees another's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    setEndAtOnceHook([this] { ++endCount; });
}

TestSandbox::~TestSandbox() {
    // The journals' thread may still be removing what the last windows left in the folder.
    completeJournals();
    setEndAtOnceHook(nullptr);
    if (oldConfigHome_)
        qputenv("XDG_CONFIG_HOME", *oldConfigHome_);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (oldStateHome_)
        qputenv("XDG_STATE_HOME", *oldStateHome_);
    else
        qunsetenv("XDG_STATE_HOME");
}

QString TestSandbox::settingsFile() const {
    return dir.filePath(QStringLiteral("Brantel.ini"));
}
