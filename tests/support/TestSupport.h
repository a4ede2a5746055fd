#pragma once

#include "platform/DialogSeam.h"
#include "shell/DocumentBar.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

// Scripted answers for the editor's modal dialogs, and a record of what each one asked.
class ScriptedDialogs : public DialogSeam {
  public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    std::deque<int> messageAnswers;                 // 1 when none is left
    std::deque<std::optional<QString>> fileAnswers; // nullopt, or none left, answers Cancel
    QList<MessageRequest> messages;
    QList<FileRequest> files;

    int message(const MessageRequest& request) override;
    std::optional<QString> file(const FileRequest& request) override;
};

// Points the settings store, the journals' state folder and the working folder at a fresh
// temporary folder, and catches the program's immediate termination, for the life of the object.
class TestSandbox {
  public:
    TestSandbox();
    ~TestSandbox();

    QString path(const QString& name) const { return dir.filePath(name); }
    QString settingsFile() const;
    int endCount = 0;

    QTemporaryDir dir;

  private:
    std::optional<QByteArray> oldConfigHome_;
    std::optional<QByteArray> oldStateHome_;
};

// A running editor for one test: the sandbox, scripted dialogs (of a kind that may record more),
// and a fresh frame with its first document. startEditor in init(), stopEditor in cleanup().
// A test that must prepare the sandbox before the frame starts (a settings store the frame reads
// as it starts) calls prepareSandbox, does its work, then startFrame.
template <typename Dialogs = ScriptedDialogs> struct EditorFixtureWith {
    std::unique_ptr<TestSandbox> sandbox;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<frmMDI> frame;
    frmNotePad* document = nullptr;

    ~EditorFixtureWith() { stopEditor(); }
    void startEditor() {
        prepareSandbox();
        startFrame();
    }
    void prepareSandbox() {
        sandbox = std::make_unique<TestSandbox>();
        dialogs = std::make_unique<Dialogs>();
    }
    void startFrame() {
        frame = std::make_unique<frmMDI>();
        document = frame->activeDocument();
    }
    // The editor ended and started again on the same sandbox and dialogs, as a user's next run.
    void restartFrame() {
        frame.reset();
        startFrame();
    }
    void stopEditor() {
        frame.reset();
        dialogs.reset();
        sandbox.reset();
        document = nullptr;
    }
};
using EditorFixture = EditorFixtureWith<>;

// The document bar's items, one for each command, acting on the active window.
inline const DocumentMenus& documentBar() {
    return mdiFrame()->documentBar->menus;
}
// The window brought to the front, as a click on it does, so that the bar's items act on it.
inline const DocumentMenus& barFor(frmNotePad* window) {
    mdiFrame()->activateDocument(window);
    return documentBar();
}
