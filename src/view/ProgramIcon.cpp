#include "view/ProgramIcon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace {

// Kept in the form it was read in: the window system takes a window's icon unpremultiplied, so a
// picture premultiplied for painting would only be converted back when the frame is shown.
void addPicture(QIcon& icon, const QImage& picture) {
    if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture, Qt::NoFormatConversion));
}

} // namespace

// Built from the pictures themselves rather than from file names, which would have Qt look for
// an icon engine plugin first.
QIcon programIcon() {
    QIcon icon;
    QImageReader ico(QStringLiteral(":/ludwen.ico"));
    for (int i = 0; i < ico.imageCount() && ico.jumpToImage(i); ++i)
        addPicture(icon, ico.read());
    for (int size : {48, 64, 128, 256})
        addPicture(icon, QImage(QStringLiteral(":/ludwen-%1.png").arg(size)));
    return icon;
}
