#pragma once

// Small helpers for the tests of opening, saving and the recent-file list.

#include "TestSupport.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <array>

// Also records whether the hourglass was up while each message was on screen, and the pointer
// over a watched window while each file dialog was.
class PointerWatchingDialogs : public ScriptedDialogs {
  public:
    QList<bool> busyDuringMessage;
    QWidget* watched = nullptr;
    QList<Qt::CursorShape> windowPointerDuringDialog;

    int message(const MessageRequest& request) override {
        busyDuringMessage << (QApplication::overrideCursor() != nullptr);
        return ScriptedDialogs::message(request);
    }
    std::optional<QString> file(const FileRequest& request) override {
        if (watched) windowPointerDuringDialog << watched->cursor().shape();
        return ScriptedDialogs::file(request);
    }
};

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every byte value once, in order.
inline QByteArray allByteValues() {
    QByteArray bytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}

// The Open command with the dialog answering path; the document it opened, if any.
inline frmNotePad* openThroughCommand(ScriptedDialogs& dialogs, const QString& path) {
    const QList<frmNotePad*> before = mdiFrame()->documentWindows();
    dialogs.fileAnswers.push_back(path);
    RunOpenCommand();
    for (frmNotePad* window : mdiFrame()->documentWindows())
        if (!before.contains(window)) return window;
    return nullptr;
}

// The paths a recent-file menu shows, top to bottom.
inline QStringList shownRecent(const std::array<QAction*, 5>& items) {
    QStringList paths;
    for (int i = 1; i <= 4; ++i)
        if (items[i]->isVisible()) paths << recentCaption(items[i]);
    return paths;
}

// The paths a window's record of the recent files holds for the bar, top to bottom.
inline QStringList shownRecent(const RecentRecord& record) {
    QStringList paths;
    for (int i = 1; i <= 4; ++i)
        if (record.shown[i]) paths << record.paths[i];
    return paths;
}
