#include "platform/BringForward.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t found = XCB_ATOM_NONE;
    if (reply) found = reply->atom;
    free(reply);
    return found;
}

xcb_screen_t* screenOf(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry) return nullptr;
    const xcb_window_t root = geometry->root;
    free(geometry);
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        if (it.data->root == root) return it.data;
    return nullptr;
}

// Whether a window manager that takes _NET_ACTIVE_WINDOW runs: it says so on the root window.
bool windowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) >= 4;
    free(reply);
    return runs;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t root,
                const xcb_client_message_event_t& event, uint32_t mask) {
    xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

// The launcher shows its busy feedback until the application says the launch is over.
void endStartupFeedback(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                        const QByteArray& message) {
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
    const QByteArray whole = message + '\0';
    for (qsizetype at = 0; at < whole.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        const QByteArray piece = whole.mid(at, 20);
        memcpy(event.data.data8, piece.constData(), size_t(piece.size()));
        sendToRoot(connection, root, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

void activateOnX11(xcb_connection_t* connection, xcb_window_t window, bool viewable,
                   const QString& token) {
    xcb_screen_t* screen = screenOf(connection, window);
    if (!screen) return;
    const xcb_window_t root = screen->root;
    // Qt would ask with the time of the last input the editor saw, which is older than the
    // launch: the window manager would take it for a window pushing itself forward.
    const quint32 time = startupTime(token);
    if (windowManagerRuns(connection, root)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1; // asked by the application
        event.data.data32[1] = time;
        sendToRoot(connection, root, event,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    } else if (viewable) {
        // Only a window on the screen can take the focus; anything else is an X error.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, time);
    }
    if (!token.isEmpty()) endStartupFeedback(connection, root, window, startupRemoveMessage(token));
    xcb_flush(connection);
}

} // namespace

quint32 startupTime(const QString& startupId) {
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch match = time.match(startupId);
    return match.hasMatch() ? match.captured(1).toUInt() : 0;
}

QByteArray startupRemoveMessage(const QString& startupId) {
    QByteArray id = startupId.toUtf8();
    if (id.contains(' ') || id.contains('"') || id.contains('\\')) {
        id.replace('\\', "\\\\").replace('"', "\\\"");
        id = '"' + id + '"';
    }
    return "remove: ID=" + id;
}

void bringForward(QWidget* window, const QString& token) {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers to the X11 interface too, with no connection behind it.
    if (x11 && x11->connection()) {
        activateOnX11(x11->connection(), xcb_window_t(window->winId()),
                      window->isVisible() && !window->isMinimized(), token);
        return;
    }
    // Qt's Wayland window takes the token from here when it asks to be activated.
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window->activateWindow();
}
