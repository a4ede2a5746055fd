// The break index against plain vectors: counts and lookups by document position stay right
// through every replace and split.
#include "text/BreakIndex.h"

#include <QRandomGenerator>
#include <QtTest>
#include <numeric>

namespace {

// What a block's break adds to the text beyond Qt's one separator.
int shiftOf(LineBreak kind) {
    return kind == LineBreak::CrLf ? 1 : kind == LineBreak::Continued ? -1 : 0;
}

QString kindName(LineBreak kind) {
    switch (kind) {
    case LineBreak::None:
        return QStringLiteral("none");
    case LineBreak::CrLf:
        return QStringLiteral("CR LF");
    case LineBreak::Cr:
        return QStringLiteral("CR");
    case LineBreak::Lf:
        return QStringLiteral("LF");
    case LineBreak::Continued:
        return QStringLiteral("continued");
    }
    return QStringLiteral("?");
}

// Where the index first disagrees with a walk over the plain kinds, or an empty string when it
// answers every question as the walk does. The walk asks at every block, or at every block
// gap() blocks on from the last one asked.
template <typename Gap>
QString firstDifference(const BreakIndex& index, const std::vector<LineBreak>& model,
                        const std::vector<int>& lengths, Gap gap) {
    const int size = static_cast<int>(model.size());
    if (index.size() != size)
        return QStringLiteral("size is %1, the text has %2").arg(index.size()).arg(size);
    int crlf = 0;
    int crlfCount = 0;
    int next = 0;
    int start = 0;
    for (int b = 0; b < size; start += lengths[b], ++b) {
        crlf += shiftOf(model[b]);
        crlfCount += model[b] == LineBreak::CrLf;
        if (b != next) continue;
        next += gap();
        // The block's first and last document positions both lie in it.
        for (const int position : {start, start + lengths[b] - 1}) {
            const BreakIndex::Line line = index.lineAt(position);
            if (line.block != b || line.shift != crlf)
                return QStringLiteral("lineAt(%1) is block %2 after a shift of %3, a walk finds "
                                      "block %4 after %5")
                    .arg(position)
                    .arg(line.block)
                    .arg(line.shift)
                    .arg(b)
                    .arg(crlf);
        }
        // The character where the block's text starts is in it; the one in front, in the block
        // before (a break's CR, LF, or the place between CR and LF). A continued block's text
        // starts where the one in front ends, so only its own start is asked for.
        const int textStart = start + crlf;
        for (const int wanted : {b, b - 1}) {
            if (wanted < 0 || (wanted < b && model[b] == LineBreak::Continued)) continue;
            // An empty block's text starts where the next one's does: the later one answers.
            if (wanted == b && b + 1 < size && lengths[b] == 1 &&
                model[b + 1] == LineBreak::Continued)
                continue;
            const int position = wanted == b ? textStart : textStart - 1;
            const BreakIndex::TextLine line = index.lineAtText(position);
            const int wantedStart = wanted == b ? start : start - lengths[b - 1];
            const int wantedCrlf = wanted == b ? crlf : crlf - shiftOf(model[b]);
            if (line.block != wanted || line.documentStart != wantedStart ||
                line.length != lengths[wanted] || line.shift != wantedCrlf)
                return QStringLiteral("lineAtText(%1) is block %2 at %3, %4 long, after a shift "
                                      "of %5; a walk finds block %6 at %7, %8 long, after %9")
                    .arg(position)
                    .arg(line.block)
                    .arg(line.documentStart)
                    .arg(line.length)
                    .arg(line.shift)
                    .arg(wanted)
                    .arg(wantedStart)
                    .arg(lengths[wanted])
                    .arg(wantedCrlf);
        }
        if (index.shiftUpTo(b) != crlf)
            return QStringLiteral("shiftUpTo(%1) of %2 is %3, a walk counts %4")
                .arg(b)
                .arg(size)
                .arg(index.shiftUpTo(b))
                .arg(crlf);
        if (index.at(b) != model[b])
            return QStringLiteral("at(%1) is %2, the text has %3")
                .arg(b)
                .arg(kindName(index.at(b)), kindName(model[b]));
    }
    if (index.shiftTotal() != crlf || index.crlfTotal() != crlfCount)
        return QStringLiteral("shiftTotal is %1 and crlfTotal %2, a walk counts %3 and %4")
            .arg(index.shiftTotal())
            .arg(index.crlfTotal())
            .arg(crlf)
            .arg(crlfCount);
    if (index.documentLength() != start)
        return QStringLiteral("documentLength is %1, a walk adds up %2")
            .arg(index.documentLength())
            .arg(start);
    if (size > 0 && index.lineAt(start + 5).block != size - 1)
        return QStringLiteral("a position past the end is not in the last block");
    if (index.shiftUpTo(-1) != 0 || index.shiftUpTo(size) != crlf)
        return QStringLiteral("shiftUpTo past the ends is %1 and %2")
            .arg(index.shiftUpTo(-1))
            .arg(index.shiftUpTo(size));
    if (index.at(-1) != LineBreak::None || index.at(size) != LineBreak::None)
        return QStringLiteral("a block past the ends has a break");
    if (index.kinds() != model) return QStringLiteral("kinds() differs from the text");
    return QString();
}

QString firstDifference(const BreakIndex& index, const std::vector<LineBreak>& model,
                        const std::vector<int>& lengths) {
    return firstDifference(index, model, lengths, [] { return 1; });
}

// The block a walk over the plain lengths finds a document position in (the last one for a
// position past the end), and the shift up to it.
BreakIndex::Line walkedLine(const std::vector<LineBreak>& model, const std::vector<int>& lengths,
                            int position) {
    BreakIndex::Line line;
    for (int b = 0, start = 0; b < static_cast<int>(model.size()); start += lengths[b], ++b) {
        line.shift += shiftOf(model[b]);
        line.block = b;
        if (position < start + lengths[b]) break;
    }
    return line;
}

} // namespace

class tst_breakindex : public QObject {
    Q_OBJECT

  private slots:
    void matchesPlainVector_data();
    void matchesPlainVector();
};

// otherOneIn: 1 draws the three kinds alike; 0 makes every break CR LF, as in the usual file from
// Windows; n > 1 makes one break in n a lone CR or LF, so the text goes in and out of all CR LF;
// -1 draws the three and Continued alike, the blocks of long lines among the others.
// Every walkEvery steps the walk asks at every block; in between, at blocks picked at random.
void tst_breakindex::matchesPlainVector_data() {
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("maxRun");
    QTest::addColumn<int>("otherOneIn");
    QTest::addColumn<int>("walkEvery");
    QTest::newRow("empty start, small edits") << 1 << 3 << 1 << 1;
    QTest::newRow("many blocks, large edits across chunks") << 5000 << 1500 << 1 << 50;
    QTest::newRow("every break CR LF, large edits across chunks") << 5000 << 1500 << 0 << 10;
    QTest::newRow("every break CR LF, small edits") << 3000 << 3 << 0 << 10;
    QTest::newRow("CR LF but now and then a lone break") << 5000 << 1500 << 60000 << 50;
    QTest::newRow("long lines in blocks, small edits") << 1 << 3 << -1 << 1;
    QTest::newRow("long lines in blocks, large edits across chunks") << 5000 << 1500 << -1 << 50;
}

void tst_breakindex::matchesPlainVector() {
    QFETCH(int, initial);
    QFETCH(int, maxRun);
    QFETCH(int, otherOneIn);
    QFETCH(int, walkEvery);
    QRandomGenerator rng(7);
    auto randomKind = [&] {
        if (otherOneIn == 1) return LineBreak(1 + rng.bounded(3));
        if (otherOneIn == -1) return LineBreak(1 + rng.bounded(4));
        if (otherOneIn == 0 || rng.bounded(otherOneIn) != 0) return LineBreak::CrLf;
        return rng.bounded(2) ? LineBreak::Cr : LineBreak::Lf;
    };
    // Mostly short lines, now and then a long one.
    auto randomLength = [&] { return 1 + int(rng.bounded(rng.bounded(10) == 0 ? 5000 : 60)); };
    std::vector<LineBreak> model(initial);
    std::vector<int> lengths(initial);
    for (auto& k : model)
        k = randomKind();
    for (int& length : lengths)
        length = randomLength();
    model[0] = LineBreak::None;
    BreakIndex index;
    index.assign(model, lengths);
    QVERIFY2(firstDifference(index, model, lengths).isEmpty(),
             qPrintable(firstDifference(index, model, lengths)));
    for (int step = 0; step < 2000; ++step) {
        const int first = 1 + rng.bounded(static_cast<int>(model.size()));
        const int available = static_cast<int>(model.size()) - first;
        const int remove = available > 0 ? rng.bounded(std::min(available, maxRun) + 1) : 0;
        std::vector<LineBreak> inserted(rng.bounded(maxRun + 1));
        std::vector<int> insertedLengths(inserted.size());
        for (auto& k : inserted)
            k = randomKind();
        for (int& length : insertedLengths)
            length = randomLength();
        // The caret's line is asked for before the edit and again after it: what the index
        // remembers of the first answer must not outlive the change.
        const int asked = std::accumulate(lengths.begin(), lengths.begin() + first - 1, 0) +
                          rng.bounded(lengths[first - 1] + 1);
        index.lineAt(asked);
        index.replace(first, remove, inserted, insertedLengths);
        model.erase(model.begin() + first, model.begin() + first + remove);
        model.insert(model.begin() + first, inserted.begin(), inserted.end());
        lengths.erase(lengths.begin() + first, lengths.begin() + first + remove);
        lengths.insert(lengths.begin() + first, insertedLengths.begin(), insertedLengths.end());
        const BreakIndex::Line again = index.lineAt(asked);
        const BreakIndex::Line walked = walkedLine(model, lengths, asked);
        QVERIFY2(again.block == walked.block && again.shift == walked.shift,
                 qPrintable(QStringLiteral("step %1: lineAt(%2) after the edit is block %3 after "
                                           "a shift of %4, a walk finds block %5 after %6")
                                .arg(step)
                                .arg(asked)
                                .arg(again.block)
                                .arg(again.shift)
                                .arg(walked.block)
                                .arg(walked.shift)));
        const QString difference =
            step % walkEvery == 0
                ? firstDifference(index, model, lengths)
                : firstDifference(index, model, lengths, [&] { return 1 + int(rng.bounded(40)); });
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("step %1: ").arg(step) + difference));
    }
}

QTEST_MAIN(tst_breakindex)
#include "tst_breakindex.moc"
