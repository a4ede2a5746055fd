#include "view/InfoWindow.h"

#include "platform/Twips.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>

namespace {

constexpr double kSmallestPoints = 6;

bool Fits(const QFont& font, const QSize& box, const QString& text) {
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, box.width(), 10 * box.height() + 1000),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

// The boxes are drawn for the faces named; where the machine gives a wider face the text would
// be cut off, so the size comes down until the whole text shows in the part of its box that lies
// within the window.
void FitText(QLabel* label, const QRect& client) {
    const QSize box = (label->geometry() & client).size();
    QFont font = label->font();
    while (font.pointSizeF() > kSmallestPoints && !Fits(font, box, label->text()))
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

} // namespace

InfoWindow::InfoWindow(QWidget* parent, const QString& name, const QString& caption,
                       const QString& iconFile, int left, int top, int width, int height)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      iconFile_(iconFile) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setWindowIcon(QIcon(iconFile));
    setFont(SansSerif(8.25, false));
    move(Px(left), Px(top));
    setFixedSize(Px(width), Px(height));
}

QFont InfoWindow::SansSerif(double points, bool bold) {
    QFont font;
    // The named face first, then faces of much its width where the machine lacks it.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* InfoWindow::AddLabel(const char* name, int left, int top, int width, int height,
                             const QString& text, const QFont* font, bool grey) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(Px(left), Px(top), Px(width), Px(height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (font) label->setFont(*font);
    if (!text.isEmpty()) FitText(label, rect());
    if (grey) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(192, 192, 192));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    return label;
}

QLabel* InfoWindow::AddIcon(const char* name, int left, int top, int width, int height,
                            const QString& description) {
    QLabel* image = AddLabel(name, left, top, width, height);
    image->setPixmap(QIcon(iconFile_).pixmap(32, 32));
    image->setAccessibleName(description);
    return image;
}
