#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// One editor per desktop session. The first start takes the editor's name on the session bus and
// answers the desktop's application calls (org.freedesktop.Application: Activate and Open);
// a later start hands its files to that one and ends.
class RunningEditor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public:
    enum class Start { HandedOver, RunHere };

    explicit RunningEditor(QObject* parent = nullptr);

    // Takes the name, or hands the files (absolute names; none: only come to the front) to the
    // editor that holds it. RunHere also when there is no session bus, or the running editor
    // does not answer within about 2 s: this start then works on its own.
    Start start(const QStringList& files);

    // What the launcher gave this start to be let to the front with: a Wayland activation token
    // or an X11 startup notification id, as the desktop's calls carry them.
    static QVariantMap platformData();

  signals:
    // A later start or the desktop's Open With asked for these files (empty: only the window),
    // with the token of that launch that this window system takes.
    void filesHanded(const QStringList& names, const QString& token);

  public slots:
    // org.freedesktop.Application. Open's names that are not local files are passed on as
    // given, so that the editor can say it cannot open them. The bus calls them as the interface
    // spells them.
    // NOLINTBEGIN(readability-identifier-naming)
    Q_SCRIPTABLE void Activate(const QVariantMap& platform_data);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platform_data);
    Q_SCRIPTABLE void ActivateAction(const QString& action_name, const QVariantList& parameter,
                                     const QVariantMap& platform_data);
    // NOLINTEND(readability-identifier-naming)
};
