#include "files/DocumentJournal.h"

#include "files/Document.h"
#include "files/JournalStore.h"
#include "files/OpenFile.h"
#include "text/TextModel.h"

#include <QTextDocument>
#include <QtEndian>
#include <algorithm>
#include <climits>

namespace {

QList<DocumentJournal*> g_journals;

// A CR LF is one separator to Qt and two characters to the text, and the kind of a break lives
// beside its block: a change next to one may change the break's reading on either side.
constexpr int kBreakMargin = 2;

struct RangeText {
    QByteArray bytes;
    JournalText kind = JournalText::CodePage;
};

// The text from from to to, as the code page's bytes read from the model's mirror; or, where a
// piece holds a character the code page lacks (which a save would write as '?'), as UTF-16, so
// that the journal rebuilds what the window shows.
RangeText textRange(const TextModel& model, int from, int to) {
    RangeText out;
    out.bytes.reserve(to - from);
    int at = from;
    while (at < to) {
        const ByteMirror::Piece piece = model.pieceAt(at);
        const int end = std::min(piece.start + int(piece.bytes.size()), to);
        if (!piece.exact || end <= at || piece.start > at) break;
        out.bytes.append(piece.bytes.sliced(at - piece.start, end - at));
        at = end;
    }
    if (at >= to) return out;
    const QString text = model.textBetween(model.documentFromPosition(from, false),
                                           model.documentFromPosition(to, false));
    out.kind = JournalText::Utf16;
    out.bytes.resize(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), out.bytes.data() + 2 * i);
    return out;
}

// Whether position falls between the CR and the LF of a break.
bool insideCrLf(const TextModel& model, int position) {
    return position > 0 && model.charAt(position - 1) == u'\r' && model.charAt(position) == u'\n';
}

} // namespace

DocumentJournal::DocumentJournal(Document& document, TextModel& model, QObject* parent)
    : QObject(parent), document_(document), model_(model) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DocumentJournal::write);
    // After the model, which has its index in step by the time this runs.
    connect(model.document(), &QTextDocument::contentsChange, this,
            &DocumentJournal::contentsChanged);
    forgetChanges(model.textLength());
    g_journals << this;
}

// The text area may be gone by now: only the file is looked at.
DocumentJournal::~DocumentJournal() {
    g_journals.removeOne(this);
    dropFile();
}

QList<DocumentJournal*> DocumentJournal::all() {
    return g_journals;
}

void DocumentJournal::forgetChanges(int length) {
    lengthWritten_ = length;
    unchangedFront_ = INT_MAX;
    unchangedBack_ = INT_MAX;
    changed_ = false;
}

void DocumentJournal::contentsChanged(int from, int removed, int added) {
    if (removed == 0 && added == 0) return;
    const int documentLength = model_.document()->characterCount();
    const int length = model_.textLength();
    const int start = model_.positionFromDocument(std::clamp(from, 0, documentLength));
    // A change made while another was handled (the model mending its blocks) reaches here before
    // the one it was made in, and may have moved that one's end on by as much as it grew: the
    // end is taken that much further, as far as everything that grew in this same event.
    const int end = model_.positionFromDocument(
        std::clamp(qint64(from) + added + grownInEvent_, qint64(0), qint64(documentLength)));
    unchangedFront_ = std::min(unchangedFront_, std::max(0, start - kBreakMargin));
    unchangedBack_ = std::min(unchangedBack_, std::max(0, length - end - kBreakMargin));
    if (added > removed) {
        if (grownInEvent_ == 0)
            QMetaObject::invokeMethod(
                this, [this] { grownInEvent_ = 0; }, Qt::QueuedConnection);
        grownInEvent_ += added - removed;
    }
    changed_ = true;
    if (!timer_.isActive()) timer_.start(kJournalIntervalMs);
}

void DocumentJournal::write() {
    timer_.stop();
    if (!document_.Changed()) {
        discard();
        return;
    }
    const int length = model_.textLength();
    if (length > maxLoadSize) {
        discard();
        return;
    }
    if (wholeWanted_ || !file_) {
        writeWhole(length);
        return;
    }
    if (!changed_) return;
    int front = std::min({unchangedFront_, lengthWritten_, length});
    int back = std::min({unchangedBack_, lengthWritten_ - front, length - front});
    if (insideCrLf(model_, front)) --front;
    if (back > 0 && insideCrLf(model_, length - back)) --back;
    RangeText text = textRange(model_, front, length - back);
    const qint64 removed = qint64(lengthWritten_) - back - front;
    // A change as large as the text is written as the text.
    if (text.bytes.size() > length / 2 + 4096 || changesWritten_ + text.bytes.size() > length) {
        writeWhole(length);
        return;
    }
    changesWritten_ += text.bytes.size() + 32;
    writeJournalChange(file_, front, removed, std::move(text.bytes), text.kind);
    forgetChanges(length);
}

void DocumentJournal::writeWhole(int length) {
    // Where there is no place for journals, the text is not even read.
    if (!journalsHaveAPlace()) return;
    if (!file_) file_ = newJournalFile(this);
    JournalMeta meta;
    meta.titled = !document_.isUntitled();
    meta.path = meta.titled ? document_.filePath() : QString();
    meta.caption = document_.caption();
    RangeText text = textRange(model_, 0, length);
    writeWholeJournal(file_, meta, std::move(text.bytes), text.kind);
    wholeWanted_ = false;
    changesWritten_ = 0;
    forgetChanges(length);
}

void DocumentJournal::writeNow() {
    if (timer_.isActive() || changed_) write();
}

void DocumentJournal::writeFailed() {
    wholeWanted_ = true;
    if (!timer_.isActive()) timer_.start(kJournalRetryMs);
}

void DocumentJournal::dropFile() {
    timer_.stop();
    if (!file_) return;
    forgetJournalOwner(file_);
    removeJournal(file_);
    file_.reset();
}

void DocumentJournal::discard() {
    dropFile();
    wholeWanted_ = true;
    changesWritten_ = 0;
    forgetChanges(model_.textLength());
}
