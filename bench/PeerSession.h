#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

// A file's size and time of change, read at once (a QFileInfo reads them when first asked).
struct FileStamp {
    qint64 size = -1;
    qint64 changed = -1; // nanoseconds since the epoch
    static FileStamp of(const QString& path);
    bool operator==(const FileStamp&) const = default;
};

// One editor run from the outside, as a person starts it: an X server of its own (Xvfb), the
// program started under a session bus of its own, keys pressed through the X server's XTEST
// extension. What the editor does is read off two things the editor cannot fake: the CPU time its
// threads use (/proc/PID/task/*/schedstat) and the screen's changes (the DAMAGE extension on the
// root window). The editor is idle once neither has moved for a second; its work ended at the last
// moment either moved before that.
//
// Times are nanoseconds of CLOCK_MONOTONIC.
class PeerSession {
  public:
    // home holds the editor's configuration, data, cache and state folders (kept across runs
    // of one editor, so that the caches a first start builds are built once, in a warm-up run).
    explicit PeerSession(const QString& home);
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Whether the X server runs and reports its screen's changes.
    bool ready() const;

    // Starts program with arguments; the time just before it was started.
    qint64 launch(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& extra = {});
    // Waits until the program's window shows and then until it is idle; the moment its work
    // ended, or 0 when it showed no window within the time allowed.
    qint64 settleWindow(qint64 since);
    // Waits until the program is idle; the moment its last work since `since` ended.
    qint64 settle(qint64 since);
    // Presses keys (named as xdotool names them: "ctrl+End", "a") on the focused window; the
    // moment they went to the X server.
    qint64 keys(const QStringList& names);
    // Types text as keys, untimed.
    void type(const QString& text);
    // Gives the program's window the keyboard, and waits until it is idle again.
    void focus();

    // From now on the file at path written and closed, or renamed onto its name, counts as the
    // program's work: a save's fsync leaves the CPU idle.
    void watchFile(const QString& path);

    pid_t pid() const { return m_pid; }
    // The program's resident set in bytes, now.
    long resident() const;
    // CPU time its threads have used so far, in nanoseconds.
    qint64 cpuTime() const;

    static qint64 now();

  private:
    struct Watch;
    void startServer();
    void findProgram();
    QProcessEnvironment environment() const;
    // One look at the program's CPU time and the screen's changes, then a short sleep; whether
    // the program worked since the last look.
    bool look();
    qint64 waitIdle(qint64 since, qint64 timeoutNs);

    QString m_home;
    QString m_display;
    QString m_program;
    QProcess m_server;
    QProcess m_session;
    pid_t m_pid = 0;
    QString m_window;
    std::unique_ptr<Watch> m_watch;
};
