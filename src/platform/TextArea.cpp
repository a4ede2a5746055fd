#include "platform/TextArea.h"

#include "platform/CodePage.h"
#include "platform/TextCase.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <bit>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The block format property that records the break in front of a block. Undo and redo restore
// block formats with the blocks, so the kind survives them.
constexpr int kBreakProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat FormatFor(LineBreak kind) {
    QTextBlockFormat format;
    format.setProperty(kBreakProperty, static_cast<int>(kind));
    return format;
}

int BreakLength(LineBreak kind) {
    switch (kind) {
    case LineBreak::None:
        return 0;
    case LineBreak::CrLf:
        return 2;
    default:
        return 1;
    }
}

QLatin1StringView BreakText(LineBreak kind) {
    switch (kind) {
    case LineBreak::CrLf:
        return QLatin1StringView("\r\n");
    case LineBreak::Cr:
        return QLatin1StringView("\r");
    case LineBreak::Lf:
        return QLatin1StringView("\n");
    default:
        return QLatin1StringView("");
    }
}

// The break that starts at text[i] (a CR or an LF).
LineBreak BreakAt(const QString& text, qsizetype i) {
    if (text[i] == u'\n') return LineBreak::Lf;
    return (i + 1 < text.size() && text[i + 1] == u'\n') ? LineBreak::CrLf : LineBreak::Cr;
}

bool IsBreakChar(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the find dialog has the focus.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight,
               p.brush(QPalette::Active, QPalette::Highlight));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText,
               p.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    rebuildIndex();
    connect(document(), &QTextDocument::contentsChange, this, &TextArea::onContentsChange);
    // Qt reports a new undo step before the change it holds; Undo and Redo add none.
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] { newUndoStep_ = true; });
}

// ---- The break index, kept in step with the document ----

LineBreak TextArea::kindOfBlock(const QTextBlock& block) const {
    if (block.blockNumber() == 0) return LineBreak::None;
    const QVariant kind = block.blockFormat().property(kBreakProperty);
    // A block made by anything but this class came from an Enter: CR LF.
    if (!kind.isValid()) return LineBreak::CrLf;
    const int k = kind.toInt();
    return (k == int(LineBreak::Cr) || k == int(LineBreak::Lf)) ? LineBreak(k) : LineBreak::CrLf;
}

void TextArea::rebuildIndex() {
    std::vector<LineBreak> kinds;
    kinds.reserve(document()->blockCount());
    kinds.push_back(LineBreak::None);
    for (QTextBlock b = document()->begin().next(); b.isValid(); b = b.next())
        kinds.push_back(kindOfBlock(b));
    breaks_.assign(kinds);
}

void TextArea::onContentsChange(int from, int removed, int added) {
    ++revision_;
    raw_ = QString(); // a large text is not kept beside one that no longer matches it
    if (fixingFormat_) return;
    const bool newStep = newUndoStep_;
    newUndoStep_ = false;
    if (replacingAll_)
        rebuildIndex();
    else
        updateIndex(from, added, newStep);
    if (removed != 0 || added != 0) emit Change();
}

void TextArea::updateIndex(int from, int added, bool newStep) {
    QTextDocument* doc = document();
    const int oldCount = breaks_.size();
    const int newCount = doc->blockCount();
    const QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + added);
    if (!last.isValid()) last = doc->lastBlock();
    const int firstNo = first.isValid() ? first.blockNumber() : 0;
    const int lastNo = last.blockNumber();
    const int removeCount = lastNo - firstNo + 1 + oldCount - newCount;
    if (removeCount < 1 || firstNo + removeCount > oldCount) return rebuildIndex();
    // An edit leaves the break in front of the first block touched as it was: it lies before the
    // change. Undo and Redo bring back every block with the format it had, that one included.
    std::vector<LineBreak> kinds;
    kinds.reserve(lastNo - firstNo + 1);
    kinds.push_back(newStep ? breaks_.at(firstNo) : kindOfBlock(first));
    for (QTextBlock b = first.next(); b.isValid() && b.blockNumber() <= lastNo; b = b.next())
        kinds.push_back(kindOfBlock(b));
    breaks_.replace(firstNo, removeCount, kinds);
    // Undo and Redo add no step and so never repair: a change made while they run would start a
    // step of its own, and what they bring back was repaired when it was made.
    if (!newStep) return;
    // Joining an empty line to the next keeps the next line's block format, and with it the wrong
    // break.
    const bool wrongFormat = firstNo > 0 && kindOfBlock(first) != kinds.front();
    // A lone CR with a lone LF right behind it is one CR LF in the text, so it is held as one; the
    // blocks that may have come to stand so are those from first to last.
    std::vector<int> pairs;
    const LineBreak behindLast = breaks_.at(lastNo + 1);
    for (QTextBlock b = last; b.isValid() && b.blockNumber() >= std::max(firstNo, 1);
         b = b.previous()) {
        const int number = b.blockNumber();
        const LineBreak behind = number == lastNo ? behindLast : kinds[number + 1 - firstNo];
        if (kinds[number - firstNo] == LineBreak::Cr && behind == LineBreak::Lf && b.length() == 1)
            pairs.push_back(number);
    }
    if (!wrongFormat && pairs.empty()) return;
    // The repairs go inside the edit's own undo step, so that Undo takes them back with it and Redo
    // brings them again.
    fixingFormat_ = true;
    QTextCursor fix(doc);
    fix.joinPreviousEditBlock();
    if (wrongFormat) {
        fix.setPosition(first.position());
        fix.setBlockFormat(FormatFor(kinds.front()));
    }
    // From the end, so that the numbers of the pairs still to join stay good. A caret that stood
    // between the two breaks ends up behind the CR LF.
    for (const int number : pairs) {
        fix.setPosition(doc->findBlockByNumber(number).position());
        fix.deleteChar();
        fix.setBlockFormat(FormatFor(LineBreak::CrLf));
        const LineBreak joined = LineBreak::CrLf;
        breaks_.replace(number, 2, std::span(&joined, 1));
    }
    fix.endEditBlock();
    fixingFormat_ = false;
    newUndoStep_ = false; // the repair's own report: it joined the edit's step
}

// ---- Positions ----

int TextArea::positionFromDocument(int documentPosition) const {
    if (breaks_.crlfTotal() == 0) return documentPosition;
    for (const KnownPosition& k : known_)
        if (k.revision == revision_ && k.document == documentPosition) return k.position;
    const QTextBlock block = document()->findBlock(documentPosition);
    const int position = documentPosition + breaks_.crlfUpTo(block.blockNumber());
    // The older of the two makes room.
    known_[1] = known_[0];
    known_[0] = {revision_, documentPosition, position};
    return position;
}

int TextArea::documentFromPosition(int position, bool roundUp) const {
    const QTextDocument* doc = document();
    const int documentEnd = doc->characterCount() - 1;
    if (position <= 0) return 0;
    if (breaks_.crlfTotal() == 0) return std::min(position, documentEnd);
    if (position >= TextLength()) return documentEnd;
    // The last block that starts at or before position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const int start = doc->findBlockByNumber(mid).position() + breaks_.crlfUpTo(mid);
        if (start <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int offset = position - (block.position() + breaks_.crlfUpTo(lo));
    const int textLength = block.length() - 1;
    if (offset <= textLength) return block.position() + offset;
    // Between the CR and the LF of the break behind this block.
    return block.position() + textLength + (roundUp ? 1 : 0);
}

int TextArea::TextLength() const {
    return document()->characterCount() - 1 + breaks_.crlfTotal();
}

QString TextArea::textBetween(int documentFrom, int documentTo) const {
    QString out;
    if (documentTo <= documentFrom) return out;
    QTextBlock block = document()->findBlock(documentFrom);
    int number = block.blockNumber();
    for (; block.isValid() && block.position() <= documentTo; block = block.next(), ++number) {
        const int start = block.position();
        const int textEnd = start + block.length() - 1; // where the block's separator stands
        const int from = std::max(documentFrom, start);
        const int to = std::min(documentTo, textEnd);
        if (to > from) out += block.text().mid(from - start, to - from);
        if (textEnd >= documentFrom && textEnd < documentTo)
            out += BreakText(breaks_.at(number + 1));
    }
    return out;
}

const QString& TextArea::rawText() const {
    // The length check is a guard: a change Qt did not report would show there first.
    if (rawRevision_ != revision_ || raw_.size() != document()->characterCount() - 1) {
        raw_ = document()->toRawText();
        rawRevision_ = revision_;
    }
    return raw_;
}

namespace {

// Qt's own text with each paragraph separator put back as the break the index holds for it: the
// lines go to copyLine(from, to, out), the breaks one character at a time; gives the end of out.
template <typename Out, typename CopyLine>
Out* SpellOut(QStringView raw, const std::vector<LineBreak>& kinds, Out* out, CopyLine copyLine) {
    qsizetype from = 0;
    std::size_t number = 0;
    while (true) {
        qsizetype stop = raw.indexOf(QChar(QChar::ParagraphSeparator), from);
        if (stop < 0) stop = raw.size();
        out = copyLine(raw.sliced(from, stop - from), out);
        if (stop == raw.size()) return out;
        ++number;
        for (const char c : BreakText(number < kinds.size() ? kinds[number] : LineBreak::None))
            *out++ = Out(c);
        from = stop + 1;
    }
}

} // namespace

QString TextArea::Text() const {
    QString out(TextLength(), Qt::Uninitialized);
    const QChar* end =
        SpellOut(rawText(), breaks_.kinds(), out.data(), [](QStringView line, QChar* to) {
            return std::copy(line.begin(), line.end(), to);
        });
    out.truncate(end - out.constData());
    return out;
}

QByteArray TextArea::EncodedText() const {
    QByteArray out;
    // Room for the line break a save appends, so that a large text is not moved for it.
    out.reserve(TextLength() + 2);
    out.resize(TextLength());
    const char* end = SpellOut(rawText(), breaks_.kinds(), out.data(), EncodeInto);
    out.truncate(end - out.constData());
    return out;
}

void TextArea::SetText(const QString& text) {
    QTextDocument* doc = document();
    // Like a file being loaded: the new text is not an edit that Undo takes back.
    doc->setUndoRedoEnabled(false);
    replacingAll_ = true;
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    setTextCursor(all);
    insertAtCursor(text);
    replacingAll_ = false;
    doc->setUndoRedoEnabled(true);
    setTextCursor(QTextCursor(doc));
}

int TextArea::SelStart() const {
    return positionFromDocument(textCursor().selectionStart());
}

int TextArea::SelLength() const {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) return 0;
    return positionFromDocument(c.selectionEnd()) - positionFromDocument(c.selectionStart());
}

void TextArea::SetSelStart(int start) {
    QTextCursor c = textCursor();
    c.setPosition(documentFromPosition(start, false));
    setTextCursor(c);
}

void TextArea::SetSelLength(int length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = positionFromDocument(start) + std::max(length, 0);
    c.setPosition(start);
    c.setPosition(documentFromPosition(end, true), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TextArea::SelText() const {
    const QTextCursor c = textCursor();
    return textBetween(c.selectionStart(), c.selectionEnd());
}

void TextArea::SetSelText(const QString& text) {
    if (text.isEmpty() && !textCursor().hasSelection()) return;
    insertAtCursor(text);
}

QChar TextArea::CharAt(int position) const {
    if (position < 0 || position >= TextLength()) return QChar();
    const int documentPosition = documentFromPosition(position, false);
    const QChar c = document()->characterAt(documentPosition);
    if (c != QChar::ParagraphSeparator) return c;
    const int number = document()->findBlock(documentPosition).blockNumber() + 1;
    const LineBreak kind = breaks_.at(number);
    // Inside a CR LF the position names its LF.
    if (kind == LineBreak::CrLf && positionFromDocument(documentPosition) != position) return u'\n';
    return BreakText(kind).front();
}

namespace {

bool UpperMatchAt(const QChar* text, QStringView pattern) {
    for (qsizetype k = 0; k < pattern.size(); ++k)
        if (UpperChar(text[k].unicode()) != pattern[k].unicode()) return false;
    return true;
}

// Every character whose upper case is u, so that a folded search can look for the pattern's first
// character without folding the text. Built once for each u, in a pass over the basic plane.
const std::vector<char16_t>& FoldedForms(char16_t u) {
    static std::unordered_map<char16_t, std::vector<char16_t>> known;
    const auto [place, fresh] = known.try_emplace(u);
    if (fresh)
        for (int c = 0; c <= 0xFFFF; ++c)
            if (UpperChar(char16_t(c)) == u) place->second.push_back(char16_t(c));
    return place->second;
}

// The first index from from to last, both included, that holds one of forms; -1 for none.
qsizetype IndexOfAny(const char16_t* data, qsizetype from, qsizetype last,
                     const std::vector<char16_t>& forms) {
    if (forms.empty()) return -1;
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight characters at a time against up to four forms (a letter has two or three).
    if (forms.size() <= 4) {
        __m128i wanted[4];
        for (std::size_t k = 0; k < 4; ++k)
            wanted[k] = _mm_set1_epi16(short(forms[k < forms.size() ? k : 0]));
        for (; i + 7 <= last; i += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i hits = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(chunk, wanted[0]), _mm_cmpeq_epi16(chunk, wanted[1])),
                _mm_or_si128(_mm_cmpeq_epi16(chunk, wanted[2]), _mm_cmpeq_epi16(chunk, wanted[3])));
            if (const int mask = _mm_movemask_epi8(hits))
                return i + std::countr_zero(unsigned(mask)) / 2;
        }
    }
#endif
    for (; i <= last; ++i)
        if (std::find(forms.begin(), forms.end(), data[i]) != forms.end()) return i;
    return -1;
}

// The first index at or after from where the upper-cased text reads pattern; -1 for none.
qsizetype UpperIndexOf(QStringView text, QStringView pattern, qsizetype from) {
    const qsizetype lastStart = text.size() - pattern.size();
    const std::vector<char16_t>& forms = FoldedForms(pattern[0].unicode());
    const char16_t* data = text.utf16();
    for (qsizetype i = from; (i = IndexOfAny(data, i, lastStart, forms)) >= 0; ++i)
        if (UpperMatchAt(text.data() + i, pattern)) return i;
    return -1;
}

// The last index at or before last where the upper-cased text reads pattern; -1 for none.
qsizetype UpperLastIndexOf(QStringView text, QStringView pattern, qsizetype last) {
    const char16_t first = pattern[0].unicode();
    const QChar* data = text.data();
    for (qsizetype i = std::min(last, text.size() - pattern.size()); i >= 0; --i)
        if (UpperChar(data[i].unicode()) == first && UpperMatchAt(data + i, pattern)) return i;
    return -1;
}

} // namespace

// Matches never reach across a break, as the pattern holds none, so Qt's own text, with one
// separator for each break, answers the same as Text() once positions are turned into its own.
int TextArea::FindForward(const QString& pattern, int from, bool upperCase) const {
    if (pattern.isEmpty() || from > TextLength()) return -1;
    const QString& raw = rawText();
    const int start = documentFromPosition(from, true);
    const qsizetype found =
        upperCase ? UpperIndexOf(raw, pattern, start) : QStringView(raw).indexOf(pattern, start);
    return found < 0 ? -1 : positionFromDocument(int(found));
}

int TextArea::FindBackward(const QString& pattern, int last, bool upperCase) const {
    const int length = TextLength();
    if (pattern.isEmpty() || last < 0 || length == 0) return -1;
    const QString& raw = rawText();
    const int end = documentFromPosition(std::min(last, length - 1), false);
    const qsizetype found = upperCase ? UpperLastIndexOf(raw, pattern, end)
                                      : QStringView(raw).lastIndexOf(pattern, end);
    return found < 0 ? -1 : positionFromDocument(int(found));
}

// Replaces the selection with text, keeping each line break's kind, and leaves the caret behind it.
void TextArea::insertAtCursor(const QString& input) {
    const QString text = ToCodePage(input);
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype i = pos;
        while (i < n && !IsBreakChar(text[i]))
            ++i;
        if (i > pos) c.insertText(text.mid(pos, i - pos));
        if (i == n) break;
        const LineBreak kind = BreakAt(text, i);
        c.insertBlock(FormatFor(kind));
        pos = i + BreakLength(kind);
        // Qt gives the blocks that one insertText makes the format of the block it starts in, so a
        // run of lines with breaks of the same kind goes in as one piece.
        qsizetype runEnd = pos;
        for (qsizetype j = pos; j < n; ++j) {
            if (!IsBreakChar(text[j])) continue;
            const LineBreak next = BreakAt(text, j);
            if (next != kind) break;
            j += BreakLength(next) - 1;
            runEnd = j + 1;
        }
        if (runEnd > pos) {
            c.insertText(text.mid(pos, runEnd - pos));
            pos = runEnd;
        }
    }
    c.endEditBlock();
    setTextCursor(c);
}

// ---- Fonts ----

QString TextArea::FontName() const {
    // The family actually in use, which can differ from the one asked for when that is not
    // installed.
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

void TextArea::SetMenuShortcuts(const QList<QKeySequence>& keys) {
    menuShortcuts_ = keys;
}

bool TextArea::event(QEvent* e) {
    // Qt asks with this event before it tries shortcuts; accepting it would turn the key into an
    // ordinary key press for the text area.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Without the keypad flag, a key on the keypad matches the same key in the menu list.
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

void TextArea::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) return QPlainTextEdit::keyPressEvent(e);
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        insertAtCursor(QStringLiteral("\r\n"));
        ensureCursorVisible();
        return;
    }
    if (const int direction = deletesInOwnStep(e)) {
        // Qt takes a character with an undo step of its own, which nothing can join; inside an edit
        // block the step stays open for the repair that the deletion calls for.
        QTextCursor c = textCursor();
        c.beginEditBlock();
        if (direction < 0)
            c.deletePreviousChar();
        else
            c.deleteChar();
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }
    const QString typed = e->text();
    if (!typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\t') &&
        ToCodePage(typed) != typed && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        insertAtCursor(typed);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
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
    const bool between =
        breaks_.at(number) == LineBreak::Cr && breaks_.at(number + 1) == LineBreak::Lf;
    if (back) return !c.atStart() && (c.atBlockStart() || between) ? -1 : 0;
    return !c.atEnd() && (c.atBlockEnd() || between) ? 1 : 0;
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    const bool plain =
        ToCodePage(commit) == commit && !commit.contains(u'\r') && !commit.contains(u'\n');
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

// Only plain text counts; formatted content gets in as the text it carries.
bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) {
        insertAtCursor(source->text());
        ensureCursorVisible();
    }
}

QMimeData* TextArea::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    // SelText spells each break as CR LF, CR or LF, so a copy pasted back keeps its kinds.
    data->setText(SelText());
    return data;
}
