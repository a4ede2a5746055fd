/*
 * Pictures are shown and mouse events turned into button clicks here. Each mouse handler converts
 * Qt's buttons and pixels to the bits and twips ButtonPress works in, lets it decide, then shows
 * the picture for the resulting face. Click is emitted after a completed left press, or directly
 * when a screen reader asks for it.
 */
#include "view/ImageButton.h"

#include "platform/Twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Other buttons give 0: they still show the pressed face but can never produce a click.
int buttonBit(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return LeftButtonBit;
    case Qt::RightButton:
        return RightButtonBit;
    case Qt::MiddleButton:
        return MiddleButtonBit;
    default:
        return 0;
    }
}

// The bits add up, so left and right together give 3. That differs from LeftButtonBit, and
// mouseMove then leaves the face alone.
int buttonState(Qt::MouseButtons buttons) {
    int state = 0;
    if (buttons & Qt::LeftButton) state |= LeftButtonBit;
    if (buttons & Qt::RightButton) state |= RightButtonBit;
    if (buttons & Qt::MiddleButton) state |= MiddleButtonBit;
    return state;
}

// To a screen reader the image is a push button it can press.
class ImageButtonAccessible : public QAccessibleWidget {
  public:
    explicit ImageButtonAccessible(ImageButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) emit static_cast<ImageButton*>(widget())->Click();
    }
};

// Returning nullptr for other classes lets Qt go on to its other ways of finding an interface.
QAccessibleInterface* imageButtonAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ImageButton") && object && object->isWidgetType())
        return new ImageButtonAccessible(static_cast<ImageButton*>(object));
    return nullptr;
}

} // namespace

Image::Image(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
}

void Image::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void Image::Refresh() {
    repaint();
}

void Image::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

ImageButton::ImageButton(QWidget* parent, const QString& name, const QString& caption, Image* up,
                         Image* dn)
    : Image(parent, name), up(up), dn(dn) {
    // A static local runs its initializer once, so the factory is installed with the first button
    // and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(imageButtonAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(caption);
    setToolTip(caption);
    SetPicture(up->Picture());
}

void ImageButton::showFace() {
    SetPicture(press_.face() == ButtonFace::Pressed ? dn->Picture() : up->Picture());
}

// Qt hands the press's widget every move and the release until the last button lets go, which is
// the hold on the mouse a button needs. Places go to the logic in twips.
void ImageButton::mousePressEvent(QMouseEvent* event) {
    press_.mouseDown(buttonBit(event->button()));
    showFace();
    event->accept();
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    press_.mouseMove(buttonState(event->buttons()), twipsFromPixels(at.x()),
                     twipsFromPixels(at.y()), twipsFromPixels(width()), twipsFromPixels(height()));
    showFace();
    event->accept();
}

// On a button 360 twips wide, a release at x = 360 gives no click, although a drag to that point
// still shows it pressed.
void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    const bool click =
        press_.mouseUp(buttonBit(event->button()), twipsFromPixels(at.x()), twipsFromPixels(at.y()),
                       twipsFromPixels(width()), twipsFromPixels(height()));
    showFace();
    event->accept();
    // Comes last, so the raised picture is already set when a handler calls Refresh.
    if (click) emit Click();
}
