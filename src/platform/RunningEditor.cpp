#include "platform/RunningEditor.h"

#include "platform/FileDrop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {

const char* const kName = "io.github.ludwen.Ludwen";
const char* const kPath = "/io/github/ludwen/Ludwen";
const char* const kInterface = "org.freedesktop.Application";
// A start waits this long for the bus or the running editor before it works on its own.
constexpr int kAnswerWithinMs = 2000;

// Only a bus that is there: with none, the bus library would start one for this program alone
// (through X11), which would outlive it.
bool sessionBusThere() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// RequestName's answers.
enum { PrimaryOwner = 1, AlreadyOwner = 4 };
constexpr uint kDoNotQueue = 4;

bool takeName(QDBusConnection& bus) {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << QString::fromLatin1(kName) << kDoNotQueue;
    const QDBusMessage reply = bus.call(request, QDBus::Block, kAnswerWithinMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const uint answer = reply.arguments().constFirst().toUInt();
    return answer == PrimaryOwner || answer == AlreadyOwner;
}

QString tokenOf(const QVariantMap& data) {
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return data
        .value(x11 ? QStringLiteral("desktop-startup-id") : QStringLiteral("activation-token"))
        .toString();
}

} // namespace

RunningEditor::RunningEditor(QObject* parent) : QObject(parent) {}

RunningEditor::Start RunningEditor::start(const QStringList& files) {
    if (!sessionBusThere()) return Start::RunHere;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Start::RunHere;
    // The object is there before the name, so that a call that comes as soon as the name is
    // taken finds it.
    const QString path = QString::fromLatin1(kPath);
    if (!bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return Start::RunHere;
    if (takeName(bus)) return Start::RunHere;
    bus.unregisterObject(path);

    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kName), path, QString::fromLatin1(kInterface),
        files.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
    if (!files.isEmpty()) {
        QStringList uris;
        for (const QString& file : files)
            uris << QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
        call << uris;
    }
    call << platformData();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerWithinMs);
    return reply.type() == QDBusMessage::ReplyMessage ? Start::HandedOver : Start::RunHere;
}

QVariantMap RunningEditor::platformData() {
    QVariantMap data;
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    const QString x11 = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (!wayland.isEmpty()) data.insert(QStringLiteral("activation-token"), wayland);
    if (!x11.isEmpty()) data.insert(QStringLiteral("desktop-startup-id"), x11);
    return data;
}

void RunningEditor::Activate(const QVariantMap& platform_data) {
    emit filesHanded({}, tokenOf(platform_data));
}

void RunningEditor::Open(const QStringList& uris, const QVariantMap& platform_data) {
    QStringList names;
    for (const QString& uri : uris) {
        const QString local = localFileOfUrl(QUrl(uri));
        names << (local.isEmpty() ? uri : local);
    }
    emit filesHanded(names, tokenOf(platform_data));
}

// The editor has no actions of its own: a call naming one only brings the window forward.
void RunningEditor::ActivateAction(const QString&, const QVariantList&,
                                   const QVariantMap& platform_data) {
    emit filesHanded({}, tokenOf(platform_data));
}
