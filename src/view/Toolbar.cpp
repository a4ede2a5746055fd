#include "view/Toolbar.h"

#include "platform/Twips.h"
#include "view/ImageButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QPointer>

bool EditButtonsHidden = false;

namespace {
constexpr int kButtonWidth = 360;
constexpr int kButtonHeight = 330;
// The hidden picture holders stand in a row to the right of the buttons.
constexpr int kFirstHolderLeft = 2520;

// The strip of the running program: the one its frame built last.
QPointer<picToolbar> g_strip;

// To a screen reader the strip is a tool bar of the buttons it shows; the picture holders and a
// hidden button are nothing to it.
class ToolbarAccessible : public QAccessibleWidget {
  public:
    explicit ToolbarAccessible(picToolbar* strip)
        : QAccessibleWidget(strip, QAccessible::ToolBar) {}

    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<ImageButton*> buttons = shown();
        if (index < 0 || index >= buttons.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(buttons[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(shown().indexOf(qobject_cast<ImageButton*>(child->object())));
    }

  private:
    QList<ImageButton*> shown() const {
        QList<ImageButton*> buttons = static_cast<picToolbar*>(widget())->buttons();
        buttons.removeIf([](const ImageButton* button) { return button->isHidden(); });
        return buttons;
    }
};

QAccessibleInterface* toolbarAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("picToolbar") && object && object->isWidgetType())
        return new ToolbarAccessible(static_cast<picToolbar*>(object));
    return nullptr;
}
} // namespace

picToolbar::picToolbar(QWidget* parent) : QWidget(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(toolbarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    g_strip = this;
    setObjectName(QStringLiteral("picToolbar"));
    setAccessibleName(QStringLiteral("Toolbar"));
    setFixedHeight(px(405));
    imgFileNewButton =
        addButton("imgFileNewButton", "FileNew", "New", 0, &picToolbar::imgFileNewButton_Click);
    imgFileOpenButton = addButton("imgFileOpenButton", "FileOpen", "Open", 360,
                                  &picToolbar::imgFileOpenButton_Click);
    imgSaveButton =
        addButton("imgSaveButton", "Save", "Save", 720, &picToolbar::imgSaveButton_Click);
    imgCutButton = addButton("imgCutButton", "Cut", "Cut", 1200, &picToolbar::imgCutButton_Click);
    imgCopyButton =
        addButton("imgCopyButton", "Copy", "Copy", 1560, &picToolbar::imgCopyButton_Click);
    imgPasteButton =
        addButton("imgPasteButton", "Paste", "Paste", 1920, &picToolbar::imgPasteButton_Click);
}

ImageButton* picToolbar::addButton(const char* name, const char* picture, const char* caption,
                                   int left, void (picToolbar::*click)()) {
    const QString control = QString::fromLatin1(name);
    Image* holders[2];
    const char* faces[2] = {"Up", "Dn"};
    for (int i = 0; i < 2; ++i) {
        holders[i] = new Image(this, control + QLatin1String(faces[i]));
        // Read as an image: a pixmap read by name is first looked up in Qt's pixmap cache under
        // a key made of the file's name and time, which costs more than reading these small
        // pictures once.
        holders[i]->SetPicture(QPixmap::fromImage(QImage(
            QStringLiteral(":/%1%2.bmp").arg(QLatin1String(picture), QLatin1String(faces[i])))));
        holders[i]->setGeometry(px(kFirstHolderLeft + kButtonWidth * holders_++), 0,
                                px(kButtonWidth), px(kButtonHeight));
        holders[i]->hide();
    }
    auto* button =
        new ImageButton(this, control, QString::fromLatin1(caption), holders[0], holders[1]);
    button->setGeometry(px(left), 0, px(kButtonWidth), px(kButtonHeight));
    connect(button, &ImageButton::Click, this, click);
    return button;
}

QList<ImageButton*> picToolbar::buttons() const {
    return {imgFileNewButton, imgFileOpenButton, imgSaveButton,
            imgCutButton,     imgCopyButton,     imgPasteButton};
}

QList<ImageButton*> picToolbar::editButtons() const {
    return {imgSaveButton, imgCutButton, imgCopyButton, imgPasteButton};
}

// Each click shows the button raised before its command runs, which may take a while or open a
// dialog. The frame connects the commands.
void picToolbar::imgFileNewButton_Click() {
    imgFileNewButton->Refresh();
    emit newClicked();
}

void picToolbar::imgFileOpenButton_Click() {
    imgFileOpenButton->Refresh();
    emit openClicked();
}

void picToolbar::imgSaveButton_Click() {
    imgSaveButton->Refresh();
    emit saveClicked();
}

void picToolbar::imgCutButton_Click() {
    imgCutButton->Refresh();
    emit cutClicked();
}

void picToolbar::imgCopyButton_Click() {
    imgCopyButton->Refresh();
    emit copyClicked();
}

void picToolbar::imgPasteButton_Click() {
    imgPasteButton->Refresh();
    emit pasteClicked();
}

void resetToolbarState() {
    EditButtonsHidden = false;
}

namespace {
void showEditButtons(bool shown) {
    if (g_strip)
        for (ImageButton* button : g_strip->editButtons())
            button->setVisible(shown);
}
} // namespace

void editButtonsAfterLastClose() {
    showEditButtons(false);
    EditButtonsHidden = true;
}

void editButtonsAfterNew() {
    showEditButtons(true);
}

void editButtonsAfterOpen() {
    if (!EditButtonsHidden) return;
    showEditButtons(true);
    EditButtonsHidden = false;
}

void ToggleToolbar(QAction* mnuOToolbar, QAction* frameToolbarItem) {
    // A checkable item has flipped its own mark by the time its click arrives.
    const bool marked = mnuOToolbar->isChecked();
    frameToolbarItem->setChecked(marked);
    if (g_strip) g_strip->setVisible(marked);
}

// The strip's own visibility, so a minimized or not yet shown frame does not unmark it.
void refreshToolbarMark(QAction* mnuOToolbar) {
    mnuOToolbar->setChecked(g_strip && !g_strip->isHidden());
}
