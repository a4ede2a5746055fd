#pragma once

#include "platform/BreakIndex.h"

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>

// The document's text area. It holds any 8-bit text exactly: every byte value, and CR LF, a lone
// CR and a lone LF each shown as a line break and given back as they came in. Positions count
// characters from 0 with a CR LF break as two characters; the caret never stands inside one.
// Enter inserts CR LF; characters the code page cannot hold become '?' as they come in.
class TextArea : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TextArea(QWidget* parent = nullptr);

    QString Text() const;
    // Text() as the code page's bytes, made in one pass without building Text() first.
    QByteArray EncodedText() const;
    void SetText(const QString& text);
    int TextLength() const;

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);

    // The character at a position of Text(), read without building the text; QChar() past the end.
    QChar CharAt(int position) const;

    // Where pattern first occurs in Text() at or after position from, or last begins at or before
    // position last; -1 for nowhere. With upperCase, each character of the text is compared
    // upper-cased. The same answers as searching Text(), for a pattern that holds no CR, LF or
    // paragraph separator; the text is not rebuilt for each search.
    int FindForward(const QString& pattern, int from, bool upperCase) const;
    int FindBackward(const QString& pattern, int last, bool upperCase) const;

    QString FontName() const;
    void SetFontName(const QString& name);
    double FontSize() const;
    void SetFontSize(double points);

    // Keys that belong to menu items: the text area leaves them to the menus.
    void SetMenuShortcuts(const QList<QKeySequence>& keys);

  signals:
    void Change();
    void GotFocus();

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    void onContentsChange(int from, int removed, int added);
    void updateIndex(int from, int added, bool newStep);
    // -1 when the key takes the character in front of the caret and the deletion may call for a
    // repair (it takes a line break, or empties a line between a lone CR and a lone LF), 1 when it
    // takes the one behind it so, else 0.
    int deletesInOwnStep(const QKeyEvent* e) const;
    void rebuildIndex();
    LineBreak kindOfBlock(const QTextBlock& block) const;
    void insertAtCursor(const QString& text);
    int positionFromDocument(int documentPosition) const;
    int documentFromPosition(int position, bool roundUp) const;
    QString textBetween(int documentFrom, int documentTo) const;
    const QString& rawText() const;

    BreakIndex breaks_;
    // Counts every change of the content; what is kept below is good for one count only.
    quint64 revision_ = 0;
    // Qt's own text, every break one paragraph separator, indexed by document position: taken
    // whole once and kept until the next change, so that searches and reads of the whole text
    // do not walk the document block by block.
    mutable QString raw_;
    mutable quint64 rawRevision_ = ~quint64(0);
    // The last document positions turned into positions of Text(): the selection's two ends.
    struct KnownPosition {
        quint64 revision = ~quint64(0);
        int document = -1;
        int position = 0;
    };
    mutable KnownPosition known_[2];
    QList<QKeySequence> menuShortcuts_;
    bool replacingAll_ = false;
    bool fixingFormat_ = false;
    // Set by Qt when an edit starts a new undo step; Undo and Redo never set it.
    bool newUndoStep_ = false;
};
