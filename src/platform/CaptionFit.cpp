#include "platform/CaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr double kSmallestPoints = 6;

// The caption as drawn: an access key's "&" is not shown, "&&" shows one "&".
QString shownCaption(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

QString captionOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->buddy() ? shownCaption(label->text()) : label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control)) return shownCaption(box->title());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return shownCaption(button->text());
    return QString();
}

bool wordWraps(const QWidget* control) {
    auto* label = qobject_cast<const QLabel*>(control);
    return label && label->wordWrap();
}

bool fits(const QFont& font, const QRect& room, const QString& text, bool wraps) {
    const QFontMetrics metrics(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wraps ? Qt::TextWordWrap : 0);
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, room.width(), 10 * room.height() + 1000), flags, text);
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return (wraps ? needed.width() : widest) <= room.width() && needed.height() <= room.height();
}

} // namespace

QFont designFace(double points, bool bold) {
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

QRect captionRoom(const QWidget* control) {
    QStyle* style = control->style();
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->contentsRect();
    if (auto* box = qobject_cast<const QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.textAlignment = Qt::Alignment(box->alignment());
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The style sizes the title to its text; from its left edge to the frame's right edge is
        // what there is to show it in.
        const QRect title =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return QRect(title.topLeft(), QPoint(box->rect().right(), title.bottom())) & box->rect();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement where = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(button)) where = QStyle::SE_CheckBoxContents;
        if (qobject_cast<const QRadioButton*>(button)) where = QStyle::SE_RadioButtonContents;
        return style->subElementRect(where, &option, button);
    }
    return QRect();
}

void fitCaption(QWidget* control, QWidget* window) {
    const QString text = captionOf(control);
    if (text.trimmed().isEmpty()) return;
    const bool wraps = wordWraps(control);
    const auto room = [&] {
        // Only the part of the control within the window can be seen.
        const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
        return captionRoom(control).translated(inWindow.topLeft()) & window->rect();
    };
    QFont font = control->font();
    while (font.pointSizeF() > kSmallestPoints && !fits(font, room(), text, wraps)) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        control->setFont(font); // the style's room for it can change with the font
    }
}

void fitCaptions(QWidget* window) {
    // A frame comes before the controls in it, so they start from its fitted font.
    for (QWidget* control : window->findChildren<QWidget*>())
        fitCaption(control, window);
}
