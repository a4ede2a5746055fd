#include "text/TextArea.h"

#include "platform/Clipboard.h"
#include "platform/FileDrop.h"
#include "text/CachedScrollBar.h"
#include "text/CodePage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent), model_(document()) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the find dialog has the focus.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight,
               p.brush(QPalette::Active, QPalette::Highlight));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText,
               p.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    connect(&model_, &TextModel::changed, this, &TextArea::Change);
    // Drops arrive at the viewport; the target sees them before the text area does.
    auto* drops = new FileDropTarget(viewport());
    connect(drops, &FileDropTarget::filesDropped, this, &TextArea::filesDropped);
}

// ---- Text and selection ----

QString TextArea::Text() const {
    return model_.Text();
}

QByteArray TextArea::encodedText() const {
    return model_.encodedText();
}

void TextArea::SetText(const QString& text) {
    model_.SetText(text);
    setTextCursor(QTextCursor(document()));
}

int TextArea::textLength() const {
    return model_.textLength();
}

int TextArea::SelStart() const {
    return model_.positionFromDocument(textCursor().selectionStart());
}

int TextArea::SelLength() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return 0;
    return model_.positionFromDocument(c.selectionEnd()) -
           model_.positionFromDocument(c.selectionStart());
}

void TextArea::SetSelStart(int start) {
    QTextCursor c = textCursor();
    c.setPosition(model_.documentFromPosition(start, false));
    setTextCursor(c);
}

void TextArea::SetSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = model_.positionFromDocument(start) + std::max(length, 0);
    c.setPosition(start);
    c.setPosition(model_.documentFromPosition(end, true), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TextArea::SelText() const {
    const QTextCursor c = textCursor();
    return model_.textBetween(c.selectionStart(), c.selectionEnd());
}

void TextArea::SetSelText(const QString& text) {
    if (text.isEmpty() && !textCursor().hasSelection()) return;
    insertAtCursor(text);
}

QChar TextArea::charAt(int position) const {
    return model_.charAt(position);
}

void TextArea::insertAtCursor(const QString& text) {
    QTextCursor c = textCursor();
    model_.insertAtCursor(c, text);
    setTextCursor(c);
}

// ---- Fonts ----

QString TextArea::FontName() const {
    return QFontInfo(font()).family();
}

void TextArea::SetFontName(const QString& name) {
    QFont f = font();
    f.setFamilies({name});
    setFont(f);
}

double TextArea::FontSize() const {
    return QFontInfo(font()).pointSizeF();
}

void TextArea::SetFontSize(double points) {
    if (points <= 0) return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

// ---- Input ----

void TextArea::setMenuShortcuts(const QList<QKeySequence>& keys) {
    menuShortcuts_ = keys;
}

bool TextArea::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (menuShortcuts_.contains(pressed)) {
            // Declined: the menu item's shortcut takes the key.
            e->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

namespace {

// Whether the key types a character. One above U+FFFF comes as two surrogates, which Qt does not
// call printable.
bool typesCharacter(const QString& typed, Qt::KeyboardModifiers mods) {
    if (typed.isEmpty() || (mods & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const char32_t first = typed.size() > 1 && typed[0].isHighSurrogate()
                               ? QChar::surrogateToUcs4(typed[0], typed[1])
                               : typed[0].unicode();
    return QChar::isPrint(first) || first == u'\t';
}

} // namespace

void TextArea::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) return QPlainTextEdit::keyPressEvent(e);
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        insertAtCursor(QStringLiteral("\r\n"));
        ensureCursorVisible();
        return;
    }
    if (const int direction = deletesInOwnStep(e)) return deleteInOwnStep(direction);
    const QString typed = e->text();
    if (typesCharacter(typed, mods) &&
        (toCodePage(typed) != typed || model_.keyNeedsOwnStep(textCursor(), 0))) {
        insertAtCursor(typed);
        ensureCursorVisible();
        return;
    }
    stepOverSeamForWordDelete(e);
    if (movesByCharacterOrWord(e)) return moveOverSeam(e);
    QPlainTextEdit::keyPressEvent(e);
}

// Qt takes a character with an undo step of its own, which nothing can join; inside an edit block
// the step stays open for the repair that the deletion calls for.
void TextArea::deleteInOwnStep(int direction) {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    // The seam between two pieces of a line is no character: the one beyond it goes.
    if (direction < 0) {
        while (c.atBlockStart() && model_.breakInFront(c.blockNumber()) == LineBreak::Continued)
            c.setPosition(c.position() - 1);
        c.deletePreviousChar();
    } else {
        while (c.atBlockEnd() && model_.breakInFront(c.blockNumber() + 1) == LineBreak::Continued)
            c.setPosition(c.position() + 1);
        c.deleteChar();
    }
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

// At a seam the word to take is the one beyond it; Qt would take the seam alone.
void TextArea::stepOverSeamForWordDelete(const QKeyEvent* e) {
    const bool wordBack = e->matches(QKeySequence::DeleteStartOfWord);
    if (!(wordBack || e->matches(QKeySequence::DeleteEndOfWord)) || textCursor().hasSelection())
        return;
    QTextCursor c = textCursor();
    const int number = c.blockNumber();
    if (wordBack ? c.atBlockStart() && model_.breakInFront(number) == LineBreak::Continued
                 : c.atBlockEnd() && model_.breakInFront(number + 1) == LineBreak::Continued) {
        c.setPosition(c.position() + (wordBack ? -1 : 1));
        setTextCursor(c);
    }
}

// Qt's first step across the seam between two pieces of a line only crosses the block separator,
// which is no character: the caret takes the step again.
void TextArea::moveOverSeam(QKeyEvent* e) {
    const int documentBefore = textCursor().position();
    const int before = model_.positionFromDocument(documentBefore);
    QPlainTextEdit::keyPressEvent(e);
    const int documentAfter = textCursor().position();
    if (documentAfter != documentBefore && model_.positionFromDocument(documentAfter) == before)
        QPlainTextEdit::keyPressEvent(e);
}

bool TextArea::movesByCharacterOrWord(const QKeyEvent* e) {
    for (const QKeySequence::StandardKey key :
         {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
          QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
          QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
          QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord})
        if (e->matches(key)) return true;
    return false;
}

int TextArea::deletesInOwnStep(const QKeyEvent* e) const {
    const QTextCursor c = textCursor();
    if (c.hasSelection()) return 0;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // The keys with which Qt's text area takes the character in front of or behind the caret.
    const bool back = (e->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier)) ||
                      e->matches(QKeySequence::Backspace);
    const bool forward = !back && e->matches(QKeySequence::Delete);
    if (!back && !forward) return 0;
    // On a line between a lone CR and a lone LF, emptying the line brings the two together.
    const int number = c.blockNumber();
    const bool between = model_.breakInFront(number) == LineBreak::Cr &&
                         model_.breakInFront(number + 1) == LineBreak::Lf;
    if (back)
        return !c.atStart() && (c.atBlockStart() || between || model_.keyNeedsOwnStep(c, -1)) ? -1
                                                                                              : 0;
    return !c.atEnd() && (c.atBlockEnd() || between || model_.keyNeedsOwnStep(c, 1)) ? 1 : 0;
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    const bool plain =
        toCodePage(commit) == commit && !commit.contains(u'\r') && !commit.contains(u'\n');
    if (commit.isEmpty() || plain) return QPlainTextEdit::inputMethodEvent(e);
    // Let Qt end the composition, then put the composed text in as the code page holds it.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    rest.setCommitString(QString(), e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&rest);
    insertAtCursor(commit);
}

void TextArea::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    emit GotFocus();
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    doubleClicked_.start();
}

// A new width has Qt lay the text out anew, counting every block as one line again until it is
// laid out; blocks of several lines get their counts back, and the scroll bar its range.
void TextArea::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    if (e->size().width() == e->oldSize().width() || !model_.countPackedLines()) return;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

void TextArea::mousePressEvent(QMouseEvent* e) {
    const bool triple =
        doubleClicked_.isValid() &&
        doubleClicked_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    doubleClicked_.invalidate();
    // In a block of several lines, the line clicked and its break, selected here: Qt would select
    // the whole block and scroll to its end first, and the button's release would then pick
    // whichever line came to lie under the pointer.
    if (triple && e->button() == Qt::LeftButton) {
        const QTextCursor clicked = cursorForPosition(e->position().toPoint());
        const QTextBlock block = clicked.block();
        if (model_.breaksInside(block.blockNumber())) {
            int start = block.position();
            int end = std::min(block.position() + block.length(), document()->characterCount() - 1);
            for (const InnerBreak& inner : innerBreaksOf(block)) {
                if (inner.position < clicked.position()) {
                    start = inner.position + 1;
                } else {
                    end = inner.position + 1;
                    break;
                }
            }
            QTextCursor c = textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            setTextCursor(c);
            e->accept();
            return;
        }
    }
    QPlainTextEdit::mousePressEvent(e);
    if (!triple) return;
    // Qt selects the block under a triple click: of a long line, the whole line.
    QTextCursor c = textCursor();
    QTextBlock first = document()->findBlock(c.selectionStart());
    if (c.selectionStart() != first.position()) return;
    QTextBlock last = first;
    while (model_.breakInFront(first.blockNumber()) == LineBreak::Continued &&
           first.previous().isValid())
        first = first.previous();
    while (last.next().isValid() &&
           model_.breakInFront(last.blockNumber() + 1) == LineBreak::Continued)
        last = last.next();
    if (first == last) return;
    const int end = std::min(last.position() + last.length(), document()->characterCount() - 1);
    c.setPosition(first.position());
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    // Shift+Insert, the middle button and the context menu's Paste come here, as drops do.
    if (const std::optional<QString> text = textOfData(source)) {
        insertAtCursor(*text);
        ensureCursorVisible();
    }
}

QMimeData* TextArea::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(SelText());
    return data;
}
