#pragma once

#include <QScrollBar>

// A scroll bar that draws from a picture kept for the way it last looked. The text area's bar is
// always shown, and every window brought to the front draws it again although it rarely looks
// any different; the pictures are shared by every bar, so two hundred alike windows keep one.
// While the pointer is over it or a button is held on it, it draws as Qt's own bar does.
class CachedScrollBar : public QScrollBar {
  public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};
