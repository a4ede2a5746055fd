// A drag source for the end-to-end scenarios, as a file manager is one: a small window that,
// pressed, starts a drag of the URLs or the text it was given. xdotool can press it and move the
// pointer, but cannot start an XDND drag of its own.
//
//   ludwen_dragsource X Y --urls URL...   or   ludwen_dragsource X Y --text TEXT
//
// It prints "ready" once its window is up, "dragging" as the drag starts, "accepted copy" (or
// move, link, ignore) each time the target under the pointer changes its answer, and as the drag
// ends "dropped copy", "dropped move", "dropped link" or "dropped ignore". It stays until it is
// ended: the target reads the dragged data from it after the drop, as from a file manager.

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void sayAction(const char* what, Qt::DropAction action) {
    const char* name = action == Qt::CopyAction   ? "copy"
                       : action == Qt::MoveAction ? "move"
                       : action == Qt::LinkAction ? "link"
                                                  : "ignore";
    std::printf("%s %s\n", what, name);
    std::fflush(stdout);
}

class Source : public QLabel {
  public:
    Source(QList<QUrl> urls, QString text) : urls_(std::move(urls)), text_(std::move(text)) {
        setText(QStringLiteral("drag me"));
        setAlignment(Qt::AlignCenter);
        setWindowTitle(QStringLiteral("Drag source"));
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        auto* data = new QMimeData;
        if (!urls_.isEmpty()) data->setUrls(urls_);
        if (!text_.isNull()) data->setText(text_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this,
                [](Qt::DropAction action) { sayAction("accepted", action); });
        say("dragging");
        // What a file manager offers; a plain press means a copy.
        const Qt::DropAction done =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        sayAction("dropped", done);
    }

  private:
    QList<QUrl> urls_;
    QString text_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5 ||
        (args[3] != QLatin1String("--urls") && args[3] != QLatin1String("--text"))) {
        std::fprintf(stderr, "usage: ludwen_dragsource X Y --urls URL... | --text TEXT\n");
        return 2;
    }
    QList<QUrl> urls;
    QString text;
    if (args[3] == QLatin1String("--urls")) {
        for (qsizetype i = 4; i < args.size(); ++i)
            urls << QUrl(args[i]);
    } else {
        text = args[4];
    }
    Source source(urls, text);
    source.setGeometry(args[1].toInt(), args[2].toInt(), 120, 60);
    source.show();
    QTimer::singleShot(0, &source, [] { say("ready"); });
    return app.exec();
}
