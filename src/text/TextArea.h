#pragma once

#include "text/TextModel.h"

#include <QElapsedTimer>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

// The document's text area: the control over a TextModel, which holds any 8-bit text exactly
// (every byte value, and CR LF, a lone CR and a lone LF each shown as a line break and given back
// as they came in). Positions count characters from 0 with a CR LF break as two characters; the
// caret never stands inside one. Enter inserts CR LF; characters the code page cannot hold become
// '?' as they come in, typed, composed, pasted or dropped. Local files dropped on it are not
// text: it hands their paths on (filesDropped) and leaves the text alone.
class TextArea : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TextArea(QWidget* parent = nullptr);

    QString Text() const;
    // Text() as the code page's bytes.
    QByteArray encodedText() const;
    // The same bytes in the pieces the model keeps them in, for a save; good until the next change.
    std::vector<QByteArrayView> encodedPieces() const { return model_.encodedPieces(); }
    void SetText(const QString& text);
    int textLength() const;

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // The character at a position of Text(), read without building the text; QChar() past the end.
    QChar charAt(int position) const;

    // What the text area shows, for reading: its text, positions and the mirror a search reads.
    const TextModel& model() const { return model_; }
    TextModel& model() { return model_; }

    QString FontName() const;
    void SetFontName(const QString& name);
    double FontSize() const;
    void SetFontSize(double points);

    // Keys that belong to menu items: the text area leaves them to the menus.
    void setMenuShortcuts(const QList<QKeySequence>& keys);

  signals:
    void Change();
    void GotFocus();
    void filesDropped(const QStringList& paths);

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    // -1 when the key takes the character in front of the caret and the deletion may call for a
    // repair (it takes a line break, or empties a line between a lone CR and a lone LF), 1 when it
    // takes the one behind it so, else 0.
    int deletesInOwnStep(const QKeyEvent* e) const;
    void deleteInOwnStep(int direction);
    void stepOverSeamForWordDelete(const QKeyEvent* e);
    static bool movesByCharacterOrWord(const QKeyEvent* e);
    void moveOverSeam(QKeyEvent* e);
    void insertAtCursor(const QString& text);

    TextModel model_;
    QList<QKeySequence> menuShortcuts_;
    // When the last double click came, so that the press behind it is known for a triple click.
    QElapsedTimer doubleClicked_;
};
