#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;

// A small top-level window that only shows information: a fixed size, a title bar with a close
// box and no other button, closing for good when closed. Places and sizes are in twips. A dialog,
// modeless, so a screen reader announces it as one and Escape closes it as its close box does.
class InfoWindow : public QDialog {
    Q_OBJECT

  public:
    InfoWindow(QWidget* parent, const QString& name, const QString& caption, const QIcon& icon,
               int left, int top, int width, int height);

  protected:
    // A label of word-wrapped text from its top-left corner; a grey one paints its own background,
    // black text on light grey.
    QLabel* addLabel(const char* name, int left, int top, int width, int height,
                     const QString& text = QString(), const QFont* font = nullptr,
                     bool grey = false);
    // A 32 x 32 picture of the window's icon.
    QLabel* addIcon(const char* name, int left, int top, int width, int height,
                    const QString& description);

    // The labels' face, as the window's design names it.
    static QFont sansSerif(double points, bool bold);

  private:
    QIcon icon_;
};
