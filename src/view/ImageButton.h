#pragma once

#include "view/ButtonPress.h"

#include <QPixmap>
#include <QWidget>

// An image control: it shows its picture from its top-left corner and nothing else.
class Image : public QWidget {
    Q_OBJECT

  public:
    Image(QWidget* parent, const QString& name);

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    // Repaints at once, not when the event loop comes round to it.
    void Refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

// A toolbar button: an image that takes the picture of its raised or its pressed holder as the
// mouse presses it, leaves it, comes back and lets go. The button keeps the mouse while one of
// its buttons is held, so it hears every move and the release, also beyond its edges.
class ImageButton : public Image {
    Q_OBJECT

  public:
    // up and dn are hidden images that only hold the two pictures.
    ImageButton(QWidget* parent, const QString& name, const QString& caption, Image* up, Image* dn);

    Image* const up;
    Image* const dn;

  signals:
    // The left button was pressed and let go on the button, or a screen reader pressed it.
    void Click();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showFace();

    ButtonPress press_;
};
