#include "PeerSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

constexpr qint64 kMs = 1'000'000;
// Idle: neither the CPU nor the screen moved for this long.
constexpr qint64 kQuiet = 1000 * kMs;
// A screen change counts as the editor's work when it follows its last CPU work or key this
// closely: the X server carries out a paint just after the editor sent it. A caret's blink,
// half a second after everything else, does not.
constexpr qint64 kPaintLag = 30 * kMs;
// A look every few milliseconds; half of the look's interval spent on the CPU counts as work.
// A caret's blink costs less: KWrite's, which repaints the line, 0.4 to 1.2 ms.
constexpr unsigned kLookMicroseconds = 4000;
constexpr double kBusyShare = 0.5;
// Screen changes smaller than this are a caret's blink or a cursor: a line of text is larger.
constexpr int kLeastArea = 2000;

bool tracing() {
    return qEnvironmentVariableIsSet("LUDWEN_BENCH_TRACE");
}

// The process under root (itself included) whose program is the file `program`.
pid_t findUnder(pid_t root, const QString& program) {
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(root)).canonicalFilePath() == program)
        return root;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(root));
    if (!children.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& child : children.readAll().split(' '))
        if (const pid_t pid = child.trimmed().toInt(); pid > 0)
            if (const pid_t found = findUnder(pid, program)) return found;
    return 0;
}

// The keysym of a key as xdotool names it: a letter, or one of the keys the cases press.
xcb_keysym_t keysymOf(const QString& name) {
    static const std::pair<const char*, xcb_keysym_t> named[] = {
        {"ctrl", 0xffe3},   {"alt", 0xffe9},    {"shift", 0xffe1},
        {"Return", 0xff0d}, {"Escape", 0xff1b}, {"Up", 0xff52},
        {"Down", 0xff54},   {"End", 0xff57},    {"Home", 0xff50}};
    for (const auto& [text, keysym] : named)
        if (name == QLatin1String(text)) return keysym;
    return name.size() == 1 ? xcb_keysym_t(name[0].toLower().unicode()) : 0;
}

} // namespace

struct PeerSession::Watch {
    xcb_connection_t* connection = nullptr;
    uint8_t damageEvent = 0;
    qint64 lastLook = 0;
    qint64 lastCpu = -1;
    // The last moment the editor worked, and whether its window has shown.
    qint64 anchor = 0;

    // The file whose writes count as the editor's work, and the watch on its folder.
    int files = -1;
    QByteArray fileName;

    ~Watch() {
        if (connection) xcb_disconnect(connection);
        if (files >= 0) ::close(files);
    }

    void watchFile(const QString& path) {
        files = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        fileName = QFile::encodeName(QFileInfo(path).fileName());
        if (files >= 0)
            inotify_add_watch(files, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              IN_CLOSE_WRITE | IN_MOVED_TO);
    }

    // The file written and closed, or renamed onto its name, since the last look.
    void readFiles(qint64 now) {
        if (files < 0) return;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(files, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && fileName == event->name) {
                    if (tracing())
                        std::fprintf(stderr, "    file written at %.1f ms\n",
                                     double(now % (1000 * kMs)) / kMs);
                    anchor = std::max(anchor, now);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    bool connect(const QByteArray& display) {
        connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection)) return false;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection, &xcb_damage_id);
        if (!damage || !damage->present) return false;
        damageEvent = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
        free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                            nullptr));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_damage_create(connection, xcb_generate_id(connection), root,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(connection);
        readKeymap();
        return true;
    }

    // The server's keys, read once: the first keysym of each, from the lowest key code up.
    std::vector<xcb_keysym_t> keymap;
    xcb_keycode_t lowestKey = 0;

    void readKeymap() {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        lowestKey = setup->min_keycode;
        const auto count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, lowestKey, count), nullptr);
        if (!mapping) return;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count; ++code)
            keymap.push_back(keysyms[code * mapping->keysyms_per_keycode]);
        free(mapping);
    }

    // The key that makes keysym, or 0.
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const {
        for (std::size_t code = 0; code < keymap.size(); ++code)
            if (keymap[code] == keysym) return xcb_keycode_t(lowestKey + code);
        return 0;
    }

    // A chord such as "ctrl+End": its keys pressed in order and let go in reverse, through the
    // XTEST extension, as a keyboard would; the moment they went to the server.
    qint64 press(const QString& chord) {
        std::vector<xcb_keycode_t> codes;
        for (const QString& part : chord.split(u'+'))
            if (const xcb_keycode_t code = keycodeOf(keysymOf(part))) codes.push_back(code);
        for (const xcb_keycode_t code : codes)
            xcb_test_fake_input(connection, XCB_KEY_PRESS, code, 0, XCB_NONE, 0, 0, 0);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, 0, XCB_NONE, 0, 0, 0);
        const qint64 sent = PeerSession::now();
        xcb_flush(connection);
        return sent;
    }

    // The monotonic time of a server timestamp (the server's clock is the same one, in
    // milliseconds), or now when it is not.
    static qint64 timeOf(xcb_timestamp_t stamp, qint64 now) {
        const auto nowMs = uint32_t(now / kMs);
        const uint32_t ago = nowMs - stamp;
        return ago < 1000 ? now - qint64(ago) * kMs : now;
    }

    // The screen's changes since the last look.
    void readScreen(qint64 now) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == damageEvent) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                const int area = int(notify->area.width) * int(notify->area.height);
                const qint64 when = timeOf(notify->timestamp, now);
                const bool counts = area >= kLeastArea && when - anchor <= kPaintLag;
                if (tracing())
                    std::fprintf(stderr, "    screen %dx%d at %.1f ms%s\n", notify->area.width,
                                 notify->area.height, double(when % (1000 * kMs)) / kMs,
                                 counts ? "" : " (not counted)");
                if (counts && when > anchor) anchor = when;
            }
            free(event);
        }
    }
};

PeerSession::PeerSession(const QString& home) : m_home(home), m_watch(std::make_unique<Watch>()) {
    for (const char* folder : {"config", "data", "cache"})
        QDir().mkpath(m_home + u'/' + QLatin1String(folder));
    QDir().mkpath(m_home + QStringLiteral("/runtime"));
    QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Each start finds no state left by the one before (the editor's journals among it).
    QDir(m_home + QStringLiteral("/state")).removeRecursively();
    startServer();
}

PeerSession::~PeerSession() {
    if (m_pid) ::kill(m_pid, SIGTERM);
    if (m_session.state() != QProcess::NotRunning && !m_session.waitForFinished(10000)) {
        if (m_pid) ::kill(m_pid, SIGKILL);
        m_session.kill();
        m_session.waitForFinished(5000);
    }
    m_watch.reset();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) m_server.kill();
        m_server.waitForFinished(5000);
    }
}

void PeerSession::startServer() {
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(5000)) return;
    QByteArray number;
    while (!number.contains('\n') && m_server.waitForReadyRead(10000))
        number += m_server.readAllStandardOutput();
    if (number.trimmed().isEmpty()) return;
    m_display = u':' + QString::fromLatin1(number.trimmed());
    if (!m_watch->connect(m_display.toLatin1())) m_display.clear();
}

bool PeerSession::ready() const {
    return !m_display.isEmpty();
}

FileStamp FileStamp::of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void PeerSession::watchFile(const QString& path) {
    m_watch->watchFile(path);
}

qint64 PeerSession::now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

QProcessEnvironment PeerSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), m_home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_home + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
    // GTK's settings from a file, with no settings daemon to start; and no accessibility bus
    // for GTK to start either (Qt starts none unless a screen reader runs).
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    // No document portal either: it would mount a folder of its own under the runtime folder.
    env.insert(QStringLiteral("GTK_USE_PORTAL"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

qint64 PeerSession::launch(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& extra) {
    m_program =
        QFileInfo(program.contains(u'/') ? program : QStandardPaths::findExecutable(program))
            .canonicalFilePath();
    QProcessEnvironment env = environment();
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    m_session.setProcessEnvironment(env);
    // What the editors and their session bus print is of no use here.
    m_session.setStandardOutputFile(QProcess::nullDevice());
    m_session.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = now();
    m_watch->anchor = start;
    m_watch->lastLook = start;
    m_session.start(QStringLiteral("dbus-run-session"),
                    QStringList{QStringLiteral("--"), m_program} + arguments);
    // Without this the process stays "starting" until an event loop runs.
    m_session.waitForStarted(10000);
    return start;
}

void PeerSession::findProgram() {
    if (!m_pid && m_session.state() == QProcess::Running)
        m_pid = findUnder(pid_t(m_session.processId()), m_program);
}

qint64 PeerSession::cpuTime() const {
    qint64 total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(m_pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

long PeerSession::resident() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() * 1024;
    return 0;
}

bool PeerSession::look() {
    findProgram();
    const qint64 t = now();
    bool worked = false;
    if (m_pid) {
        const qint64 cpu = cpuTime();
        const qint64 used = m_watch->lastCpu < 0 ? cpu : cpu - m_watch->lastCpu;
        if (double(used) >= kBusyShare * double(t - m_watch->lastLook)) {
            worked = true;
            m_watch->anchor = t;
        }
        m_watch->lastCpu = cpu;
    }
    m_watch->lastLook = t;
    m_watch->readScreen(t);
    m_watch->readFiles(t);
    QThread::usleep(kLookMicroseconds);
    return worked;
}

qint64 PeerSession::waitIdle(qint64 since, qint64 timeoutNs) {
    if (m_watch->anchor < since) m_watch->anchor = since;
    while (now() - since < timeoutNs) {
        look();
        if (now() - m_watch->anchor >= kQuiet) return m_watch->anchor;
    }
    std::fprintf(stderr, "warning: %s never went idle\n", qPrintable(m_program));
    return 0;
}

qint64 PeerSession::settleWindow(qint64 since) {
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer sinceSearch;
    sinceSearch.start();
    while (m_window.isEmpty() && timer.elapsed() < 60000) {
        look();
        if (m_pid && sinceSearch.elapsed() >= 100) {
            QProcess search;
            search.setProcessEnvironment(environment());
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(m_pid)});
            search.waitForFinished(5000);
            m_window =
                QString::fromLatin1(search.readAllStandardOutput()).split(u'\n').value(0).trimmed();
            sinceSearch.restart();
        }
    }
    if (m_window.isEmpty()) {
        std::fprintf(stderr, "warning: %s showed no window\n", qPrintable(m_program));
        return 0;
    }
    return waitIdle(since, 120000 * kMs);
}

qint64 PeerSession::settle(qint64 since) {
    const qint64 end = waitIdle(since, 120000 * kMs);
    // LUDWEN_BENCH_TRACE=FOLDER keeps a picture of the screen after each step there.
    if (tracing()) {
        static int shots = 0;
        QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("DISPLAY=%1 import -window root %2/%3.png")
                                       .arg(m_display, qEnvironmentVariable("LUDWEN_BENCH_TRACE"))
                                       .arg(++shots, 3, 10, QChar(u'0'))});
    }
    return end;
}

qint64 PeerSession::keys(const QStringList& names) {
    qint64 sent = 0;
    for (const QString& name : names)
        sent = m_watch->press(name);
    m_watch->anchor = sent;
    m_watch->lastLook = sent;
    if (m_pid) m_watch->lastCpu = cpuTime();
    return sent;
}

void PeerSession::type(const QString& text) {
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment());
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
    xdotool.waitForFinished(10000);
}

void PeerSession::focus() {
    if (m_window.isEmpty()) return;
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment());
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    xdotool.waitForFinished(10000);
    settle(now());
}
