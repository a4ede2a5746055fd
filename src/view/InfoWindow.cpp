/*
 * Builds a fixed-size dialog from measures in twips, which px turns into pixels. The constructor
 * sets up the window and its font; a derived constructor then places texts and icons, both made by
 * addLabel as children that the dialog deletes with itself.
 */
#include "view/InfoWindow.h"

#include "platform/CaptionFit.h"
#include "platform/Twips.h"

#include <QIcon>
#include <QLabel>

InfoWindow::InfoWindow(QWidget* parent, const QString& name, const QString& caption,
                       const QIcon& icon, int left, int top, int width, int height)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      icon_(icon) {
    setObjectName(name);
    // Closing deletes the object, so it has to be created with new, and a pointer kept to it must
    // notice the deletion, as the QPointers in InfoDialogs do.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setWindowIcon(icon);
    // Labels given no font of their own inherit this one.
    setFont(sansSerif(8.25, false));
    move(px(left), px(top));
    setFixedSize(px(width), px(height));
}

QFont InfoWindow::sansSerif(double points, bool bold) {
    return designFace(points, bold);
}

QLabel* InfoWindow::addLabel(const char* name, int left, int top, int width, int height,
                             const QString& text, const QFont* font, bool grey) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(px(left), px(top), px(width), px(height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (font) label->setFont(*font);
    // The boxes are drawn for the faces named; a wider face would cut the text off.
    fitCaption(label, this);
    if (grey) {
        // The grey is fixed, so its text is too: a dark desktop palette's light text would not
        // show on it.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        // Without this the label would leave its background unpainted and the grey would not show.
        label->setAutoFillBackground(true);
    }
    return label;
}

QLabel* InfoWindow::addIcon(const char* name, int left, int top, int width, int height,
                            const QString& description) {
    QLabel* image = addLabel(name, left, top, width, height);
    // Replaces the label's empty text, and keeps its top-left alignment.
    image->setPixmap(icon_.pixmap(32, 32));
    image->setAccessibleName(description);
    return image;
}
