/*
 * Painting gathers what the style would read into a Look, and pictureOf either finds the pixmap
 * kept under an equal Look or has the style draw a new one. The list of pictures is shared by the
 * bars and stays in order of last use. The mouse handlers keep pressed_, which together with hover
 * and transient styles sends painting to QScrollBar instead.
 */
#include "text/CachedScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <vector>

namespace {

// Everything the style reads to draw a bar at rest.
struct Look {
    const QStyle* style = nullptr;
    QSize size;
    qreal ratio = 1;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Orientation orientation = Qt::Vertical;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int singleStep = 0;
    int pageStep = 0;
    bool upsideDown = false;
    QPalette palette;

    // A value that changes the drawing but is not compared here would bring up a stale picture, so
    // a new field belongs both here and in paintEvent.
    bool operator==(const Look& o) const {
        return style == o.style && size == o.size && ratio == o.ratio && state == o.state &&
               direction == o.direction && orientation == o.orientation && minimum == o.minimum &&
               maximum == o.maximum && position == o.position && singleStep == o.singleStep &&
               pageStep == o.pageStep && upsideDown == o.upsideDown && palette == o.palette;
    }
};

struct Picture {
    Look look;
    QPixmap pixmap;
};

// The last few looks drawn, newest first: windows alike in size and text share one.
std::vector<Picture>& pictures() {
    static std::vector<Picture> kept;
    return kept;
}

constexpr std::size_t kPicturesKept = 8;

// The reference points into the shared list, and the next call may move or drop its entry, so draw
// from it at once.
const QPixmap& pictureOf(const Look& look, const QStyleOptionSlider& option, const QWidget* bar) {
    std::vector<Picture>& kept = pictures();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!(kept[i].look == look)) continue;
        // Moves the hit to the front and the ones before it back by one: with i = 2, A B C D
        // becomes C A B D.
        if (i > 0) std::rotate(kept.begin(), kept.begin() + i, kept.begin() + i + 1);
        return kept.front().pixmap;
    }
    // Sized in device pixels: 16 by 400 at ratio 1.5 gives 24 by 600, while the style still draws
    // in logical units.
    QPixmap pixmap(look.size * look.ratio);
    pixmap.setDevicePixelRatio(look.ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        bar->style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
    }
    // The last entry is the one unused for longest.
    if (kept.size() >= kPicturesKept) kept.pop_back();
    kept.insert(kept.begin(), Picture{look, pixmap});
    return kept.front().pixmap;
}

} // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void CachedScrollBar::paintEvent(QPaintEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Both are the same for every picture, so Look need not hold them.
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // A bar that fades in and out, or one the pointer is on, changes as it is drawn.
    if (pressed_ || underMouse() ||
        style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, this))
        return QScrollBar::paintEvent(event);
    Look look;
    look.style = style();
    look.size = size();
    look.ratio = devicePixelRatio();
    look.state = option.state;
    look.direction = option.direction;
    look.orientation = option.orientation;
    look.minimum = option.minimum;
    look.maximum = option.maximum;
    look.position = option.sliderPosition;
    look.singleStep = option.singleStep;
    look.pageStep = option.pageStep;
    look.upsideDown = option.upsideDown;
    look.palette = option.palette;
    QPainter painter(this);
    painter.drawPixmap(0, 0, pictureOf(look, option, this));
}

void CachedScrollBar::mousePressEvent(QMouseEvent* event) {
    // Set first, so that any repaint during the base handler already bypasses the pictures.
    pressed_ = true;
    QScrollBar::mousePressEvent(event);
}

void CachedScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    // On release, buttons() holds those still down: letting go of one of two keeps pressed_ true.
    pressed_ = event->buttons() != Qt::NoButton;
    update();
}
