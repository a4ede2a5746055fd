#pragma once

#include "platform/DialogSeam.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <optional>

// Scripted answers for the editor's modal dialogs, and a record of what each one asked.
class ScriptedDialogs : public DialogSeam {
  public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    std::deque<int> messageAnswers;  // 1 when none is left
    std::deque<QString> fileAnswers; // a null QString, or none left, answers Cancel
    QList<MessageRequest> messages;
    QList<FileRequest> files;

    int Message(const MessageRequest& request) override;
    std::optional<QString> File(const FileRequest& request) override;
};

// Points the settings store and the working folder at a fresh temporary folder, and catches the
// program's immediate termination, for the life of the object.
class TestSandbox {
  public:
    TestSandbox();
    ~TestSandbox();

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString SettingsFile() const;
    int endCount = 0;

    QTemporaryDir dir;
};
