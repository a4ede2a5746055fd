#include "view/ImageButton.h"

#include "platform/Twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

int ButtonBit(Qt::MouseButton button) {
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

int ButtonState(Qt::MouseButtons buttons) {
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

QAccessibleInterface* ImageButtonAccessibleFactory(const QString& className, QObject* object) {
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
    : Image(parent, name), Up(up), Dn(dn) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ImageButtonAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(caption);
    setToolTip(caption);
    SetPicture(Up->Picture());
}

void ImageButton::showFace() {
    SetPicture(press_.Face() == ButtonFace::Pressed ? Dn->Picture() : Up->Picture());
}

// Qt hands the press's widget every move and the release until the last button lets go, which is
// the hold on the mouse a button needs. Places go to the logic in twips.
void ImageButton::mousePressEvent(QMouseEvent* event) {
    press_.MouseDown(ButtonBit(event->button()));
    showFace();
    event->accept();
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    press_.MouseMove(ButtonState(event->buttons()), TwipsFromPixels(at.x()),
                     TwipsFromPixels(at.y()), TwipsFromPixels(width()), TwipsFromPixels(height()));
    showFace();
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    const bool click =
        press_.MouseUp(ButtonBit(event->button()), TwipsFromPixels(at.x()), TwipsFromPixels(at.y()),
                       TwipsFromPixels(width()), TwipsFromPixels(height()));
    showFace();
    event->accept();
    if (click) emit Click();
}
