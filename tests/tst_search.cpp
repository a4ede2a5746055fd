#include "TestSupport.h"

#include "edit/PairScan.h"
#include "edit/Search.h"
#include "edit/TextSearch.h"
#include "edit/frmFind.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Outcome {
    int selStart = 0;
    int selLength = 0;
    bool found = false;
    int matchStart = 0; // where the match really began, or where the search counted from
};

QString upperCased(const QString& text) {
    QString out;
    for (QChar c : text)
        out += c.toUpper();
    return out;
}

// Whether caret position i of text falls between the CR and the LF of a break.
bool insideCrLf(const QString& text, qsizetype i) {
    return i > 0 && i < text.size() && text[i - 1] == u'\r' && text[i] == u'\n';
}

// Find Next as the editor describes it, read word for word: 1-based character positions, the
// piece at each one compared whole, no shortcuts. A repeat from a match that began on the LF of
// a CR LF counts from that LF, though the selection shows the whole break; a match is shown
// widened to whole breaks at both ends.
Outcome plainReading(const QString& text, const QString& searchText, int matchCase, int direction,
                     int selStart, int selLength, int lastFoundStart, int lastMatchStart,
                     bool fresh) {
    const bool repeat = selStart == lastFoundStart && !fresh;
    int origin = selStart;
    if (repeat && lastMatchStart == selStart + 1 && insideCrLf(text, lastMatchStart))
        origin = lastMatchStart;
    const int start = origin + (repeat ? 1 : 0);
    const QString p = matchCase ? searchText : upperCased(searchText);
    const QString s = matchCase ? text : upperCased(text);
    int position = 0;
    if (direction == 1) {
        for (int k = start + 1; k <= s.size() && position == 0; ++k)
            if (s.mid(k - 1, p.size()) == p) position = k;
    } else {
        for (int k = start - 1; k >= 1 && position == 0; --k)
            if (s.mid(k - 1, p.size()) == p) position = k;
    }
    if (position == 0) return {selStart, selLength, false, origin};
    const int first = position - 1;
    const int shownStart = insideCrLf(text, first) ? first - 1 : first;
    const int end = first + int(p.size());
    const int shownEnd = insideCrLf(text, end) ? end + 1 : end;
    return {shownStart, shownEnd - shownStart, true, first};
}

// Short texts of letters and line breaks of every kind.
QString randomText(QRandomGenerator& random, const QStringList& units, int maxUnits,
                   QStringList* chosen = nullptr) {
    QStringList picked;
    for (int n = int(random.bounded(maxUnits + 1)); n > 0; --n)
        picked << units[random.bounded(int(units.size()))];
    if (chosen) *chosen = picked;
    return picked.join(QString());
}

// Caret places of text: never between the CR and the LF of a break.
QList<int> caretPlaces(const QString& text) {
    QList<int> places;
    for (int p = 0; p <= text.size(); ++p)
        if (!insideCrLf(text, p)) places << p;
    return places;
}

QString shown(QString text) {
    return text.replace("\r", "\\r").replace("\n", "\\n");
}

// Where p first begins at or after from in s, or last begins at or before from; -1 for nowhere.
int plainFirst(const QString& s, const QString& p, int from) {
    for (qsizetype k = std::max(from, 0); k + p.size() <= s.size(); ++k)
        if (QStringView(s).mid(k, p.size()) == p) return int(k);
    return -1;
}
int plainLast(const QString& s, const QString& p, int from) {
    for (qsizetype k = std::min(qsizetype(from), s.size() - p.size()); k >= 0; --k)
        if (QStringView(s).mid(k, p.size()) == p) return int(k);
    return -1;
}

// findForward and findBackward from every start, matched and folded, against the plain reading.
void checkEveryStart(const TextModel& model, const QString& text, const QString& pattern,
                     const QString& story) {
    for (const bool folded : {false, true}) {
        const QString s = folded ? upperCased(text) : text;
        const QString p = folded ? upperCased(pattern) : pattern;
        for (int from = -1; from <= text.size() + 1; ++from) {
            const int down = findForward(model, pattern, from, folded);
            const int up = findBackward(model, pattern, from, folded);
            if (down == plainFirst(s, p, from) && up == plainLast(s, p, from)) continue;
            // Told only where it fails: the many starts that agree cost no message.
            const QString where =
                story + QStringLiteral(" folded %1 from %2").arg(folded).arg(from);
            QVERIFY2(down == plainFirst(s, p, from), qPrintable(where + " down"));
            QVERIFY2(up == plainLast(s, p, from), qPrintable(where + " up"));
        }
    }
}

// A few bytes laid against a page that may not be read, after them or before them: a scan that
// reads one byte too far stops the test there.
class GuardedBytes {
  public:
    GuardedBytes() : page_(sysconf(_SC_PAGESIZE)) {
        void* map = mmap(nullptr, std::size_t(3 * page_), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        base_ = static_cast<uchar*>(map);
        mprotect(base_, std::size_t(page_), PROT_NONE);
        mprotect(base_ + 2 * page_, std::size_t(page_), PROT_NONE);
    }
    ~GuardedBytes() {
        if (base_) munmap(base_, std::size_t(3 * page_));
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    bool ready() const { return base_ != nullptr; }
    // bytes copied to end where the page behind begins, or to begin where the page before ends.
    const uchar* place(const QByteArray& bytes, bool againstTheEnd) {
        uchar* at = base_ + page_ + (againstTheEnd ? page_ - bytes.size() : 0);
        std::memcpy(at, bytes.constData(), std::size_t(bytes.size()));
        return at;
    }

  private:
    qsizetype page_;
    uchar* base_ = nullptr;
};

// Sets the scan width a row asks for; false where this processor has no such scan.
bool useScanWidth(int width) {
    return setScanWidth(width) == width;
}

PairScan::Forms formsOf(const QByteArray& bytes) {
    PairScan::Forms forms{};
    for (const char b : bytes)
        forms[uchar(b)] = true;
    return forms;
}

} // namespace

class tst_search : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void workedExamples_data();
    void workedExamples();
    void agreesWithPlainReading();
    void repeatedSearchesEndInCannotFind();
    void halfOfACrLfMovesOn_data();
    void halfOfACrLfMovesOn();
    void foldedSearchInLongLines_data();
    void foldedSearchInLongLines();
    void findAgreesWithPlainSearchAcrossPieces_data();
    void findAgreesWithPlainSearchAcrossPieces();
    void pairScanFindsEachStartReadingOnlyItsBytes_data();
    void pairScanFindsEachStartReadingOnlyItsBytes();
    void searchAgreesAtTheScanBlockEdges_data();
    void searchAgreesAtTheScanBlockEdges();
    void longRepetitivePattern_data();
    void longRepetitivePattern();
    void charactersOutsideTheCodePage();
    void notFoundQuotesTheTextAsTyped();
    void positionsPastSixteenBits();
    void lastFoundStartIsSharedByDocuments();
    void halfBreakMatchBelongsToItsDocument();
    void longLineOpensSearchesAndSavesAsOneLine();

  private:
};

void tst_search::init() {
    startEditor();
    QVERIFY(document);
}

void tst_search::cleanup() {
    stopEditor();
    setScanWidth(32); // back to the widest this machine has
}

// Each example starts in a new editor: the text and caret are set, the Find command opens the
// dialog, the pattern is typed and Match Case ticked if asked. Then the script runs: F presses
// Find, N is Find Next, U and D click a direction, X presses Cancel, C<n> clicks the caret to n.
// The state before the last step is the example's Before; the checks are of that last step.
void tst_search::workedExamples_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("matchCase");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("beforeSelStart");
    QTest::addColumn<int>("beforeLastFound");
    QTest::addColumn<bool>("beforeFresh");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("lastFound");
    QTest::addColumn<bool>("message");

    // clang-format off
    QTest::newRow("a fresh search down finds the first match behind the caret") << "abcabc" << "bc" << 0 << 0 << "F"         << 0 << 0 << true  << 1 << 2 << 1 << false;
    QTest::newRow("Find again moves on to the next match") << "abcabc" << "bc" << 0 << 0 << "F F"       << 1 << 1 << false << 4 << 2 << 4 << false;
    QTest::newRow("down past the last match: Cannot find, no wrap") << "abcabc" << "bc" << 0 << 0 << "F F F"     << 4 << 4 << false << 4 << 2 << 4 << true;
    QTest::newRow("turned up, a repeat finds the match before") << "abcabc" << "bc" << 0 << 0 << "F F U F"   << 4 << 4 << false << 1 << 2 << 1 << false;
    QTest::newRow("up past the first match: Cannot find, no wrap") << "abcabc" << "bc" << 0 << 0 << "F F U F F" << 1 << 1 << false << 1 << 2 << 1 << true;
    QTest::newRow("repeat from a caret the user moved starts at the caret") << "abcabc" << "bc" << 0 << 0 << "F C3 F"    << 3 << 1 << false << 4 << 2 << 4 << false;
    QTest::newRow("a fresh search finds a match that begins at the caret") << "bcabc"  << "bc" << 0 << 0 << "F"         << 0 << 0 << true  << 0 << 2 << 0 << false;
    QTest::newRow("Find Next after Cancel moves on from a match at 0") << "bcabc"  << "bc" << 0 << 0 << "U F D X N" << 0 << 0 << false << 3 << 2 << 3 << false;
    QTest::newRow("up skips the character in front of the caret") << "abab"   << "b"  << 1 << 4 << "U F"       << 4 << 0 << true  << 1 << 1 << 1 << false;
    QTest::newRow("up with a match only in front of the caret: Cannot find") << "ab"     << "b"  << 1 << 2 << "U F"       << 2 << 0 << true  << 2 << 0 << 2 << true;
    QTest::newRow("up again after Cannot find looks one character further") << "ab"   << "b"  << 1 << 2 << "U F F"     << 2 << 2 << false << 1 << 1 << 1 << false;
    QTest::newRow("up from caret 1 never finds the first character") << "abc"    << "a"  << 1 << 1 << "U F"       << 1 << 0 << true  << 1 << 0 << 1 << true;
    QTest::newRow("up from caret 2 finds a match at the start") << "abc"    << "a"  << 1 << 2 << "U F"       << 2 << 0 << true  << 0 << 1 << 0 << false;
    QTest::newRow("without Match Case either case matches") << "Hello hello" << "hello" << 0 << 0 << "F" << 0 << 0 << true  << 0 << 5 << 0 << false;
    QTest::newRow("with Match Case only the same case matches") << "Hello hello" << "hello" << 1 << 0 << "F" << 0 << 0 << true  << 6 << 5 << 6 << false;
    QTest::newRow("a CR LF in front of a match counts two") << "ab\r\ncd" << "c" << 0 << 0 << "F"        << 0 << 0 << true  << 4 << 1 << 4 << false;
    QTest::newRow("overlapping matches: the first press finds the first") << "aaaa"   << "aa" << 0 << 0 << "F"         << 0 << 0 << true  << 0 << 2 << 0 << false;
    QTest::newRow("overlapping matches: a repeat moves one character on") << "aaaa"   << "aa" << 0 << 0 << "F F"       << 0 << 0 << false << 1 << 2 << 1 << false;
    QTest::newRow("overlapping matches: and one more") << "aaaa"   << "aa" << 0 << 0 << "F F F"     << 1 << 1 << false << 2 << 2 << 2 << false;
    QTest::newRow("overlapping matches: past the last, Cannot find") << "aaaa"   << "aa" << 0 << 0 << "F F F F"   << 2 << 2 << false << 2 << 2 << 2 << true;
    // clang-format on
}

void tst_search::workedExamples() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, matchCase);
    QFETCH(int, caret);
    QFETCH(QString, script);
    QFETCH(int, beforeSelStart);
    QFETCH(int, beforeLastFound);
    QFETCH(bool, beforeFresh);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, lastFound);
    QFETCH(bool, message);

    TextArea* area = document->Text1;
    area->SetText(text);
    area->SetSelStart(caret);
    barFor(document).mnuSFind->trigger();
    QPointer<frmFind> dialog = findDialog();
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClicks(dialog->Text1, pattern);
    if (matchCase) dialog->chkCase->click();

    const QStringList steps = script.split(u' ');
    qsizetype messagesBefore = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (i == steps.size() - 1) {
            QCOMPARE(area->SelStart(), beforeSelStart);
            QCOMPARE(LastFoundStart, beforeLastFound);
            QCOMPARE(FreshSearch, beforeFresh);
            messagesBefore = dialogs->messages.size();
        }
        if (step == u"F") {
            QVERIFY(dialog);
            dialog->cmdFind->click();
        } else if (step == u"N") {
            barFor(document).mnuSFindNext->trigger();
        } else if (step == u"U" || step == u"D") {
            QVERIFY(dialog);
            dialog->optDirection[step == u"U" ? 0 : 1]->click();
        } else if (step == u"X") {
            QVERIFY(dialog);
            dialog->cmdcancel->click();
        } else if (step.startsWith(u'C')) {
            area->SetSelStart(step.mid(1).toInt());
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    QCOMPARE(area->SelStart(), selStart);
    QCOMPARE(area->SelLength(), selLength);
    QCOMPARE(LastFoundStart, lastFound);
    QVERIFY(!FreshSearch);
    QCOMPARE(area->Text(), text);
    QCOMPARE(dialogs->messages.size() - messagesBefore, message ? 1 : 0);
    if (message) {
        const MessageRequest& shown = dialogs->messages.back();
        QCOMPARE(shown.text, "Cannot find \"" + pattern + "\"");
        QCOMPARE(shown.style, 0);
        QCOMPARE(shown.title, QStringLiteral("Ludwen"));
    }
}

// Thousands of short texts with line breaks of each kind, searched from random carets and
// selections, a few searches in a row each, against the plain reading above. Patterns hold lone
// CRs and LFs too, so that matches begin and end inside CR LF breaks; the text's mirror is mostly
// in pieces of a few bytes, shorter than many patterns, so that matches lie across seams.
void tst_search::agreesWithPlainReading() {
    QRandomGenerator random(20240611);
    const QStringList textUnits = {"a", "b", "A", "B", "a", "b", "\r\n", "\r\n", "\r", "\n"};
    const QStringList patternUnits = {"a", "b", "A", "B", "\r\n", "\r", "\n"};
    TextArea* area = document->Text1;
    int foundCount = 0;
    int notFoundCount = 0;
    int halfBreakCount = 0;

    for (int round = 0; round < 4000; ++round) {
        QStringList units;
        const QString text = randomText(random, textUnits, 15, &units);
        // Half the patterns are pieces of the text with their letter case shuffled, so that
        // matches are common; some are cut to begin or end inside a CR LF; the rest are made up.
        QString pattern;
        if (!units.isEmpty() && random.bounded(2) == 0) {
            const int first = int(random.bounded(int(units.size())));
            const int count = 1 + int(random.bounded(3));
            for (int i = first; i < std::min(first + count, int(units.size())); ++i)
                pattern += units[i];
            if (pattern.size() > 1 && random.bounded(3) == 0)
                pattern = random.bounded(2) ? pattern.mid(1) : pattern.chopped(1);
            for (QChar& c : pattern)
                if (random.bounded(3) == 0) c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        if (pattern.isEmpty())
            for (int n = 1 + int(random.bounded(3)); n > 0; --n)
                pattern += patternUnits[random.bounded(int(patternUnits.size()))];

        const QList<int> places = caretPlaces(text);
        int from = places[random.bounded(int(places.size()))];
        int to = random.bounded(3) == 0 ? places[random.bounded(int(places.size()))] : from;
        if (to < from) std::swap(from, to);

        const int pieceSizes[] = {1, 2, 3, 5, ByteMirror::kDefaultPieceSize};
        area->model().setPieceSize(pieceSizes[random.bounded(5)]);
        area->SetText(text);
        area->SetSelStart(from);
        area->SetSelLength(to - from);
        QCOMPARE(area->SelStart(), from);
        QCOMPARE(area->SelLength(), to - from);
        SearchText = pattern;
        MatchCase = int(random.bounded(2));
        SearchDirection = int(random.bounded(2));
        const int lastChoice = int(random.bounded(3));
        LastFoundStart = lastChoice == 0 ? from : int(random.bounded(text.size() + 2));
        lastMatchStart = LastFoundStart;
        FreshSearch = random.bounded(2) == 0;

        for (int search = 0; search < 4; ++search) {
            const Outcome expected =
                plainReading(text, pattern, MatchCase, SearchDirection, area->SelStart(),
                             area->SelLength(), LastFoundStart, lastMatchStart, FreshSearch);
            const QString story =
                QStringLiteral("round %1 search %2: text \"%3\" pattern \"%4\" case %5 dir %6")
                    .arg(round)
                    .arg(search)
                    .arg(shown(text), shown(pattern))
                    .arg(MatchCase)
                    .arg(SearchDirection);
            const qsizetype messagesBefore = dialogs->messages.size();
            SearchNext(area);
            QVERIFY2(area->SelStart() == expected.selStart, qPrintable(story));
            QVERIFY2(area->SelLength() == expected.selLength, qPrintable(story));
            QVERIFY2(LastFoundStart == expected.selStart, qPrintable(story));
            QVERIFY2(lastMatchStart == expected.matchStart, qPrintable(story));
            QVERIFY2(!FreshSearch, qPrintable(story));
            QVERIFY2((dialogs->messages.size() - messagesBefore == 1) != expected.found,
                     qPrintable(story));
            QVERIFY2(area->Text() == text, qPrintable(story));
            (expected.found ? foundCount : notFoundCount)++;
            if (expected.found && expected.selStart != expected.matchStart) ++halfBreakCount;
            // Now and then the direction turns between searches, as the dialog allows.
            if (random.bounded(4) == 0) SearchDirection = 1 - SearchDirection;
        }
    }
    // Every outcome was exercised in earnest.
    const QByteArray counts = QByteArray::number(foundCount) + " found, " +
                              QByteArray::number(notFoundCount) + " not found, " +
                              QByteArray::number(halfBreakCount) + " on the LF of a CR LF";
    QVERIFY2(foundCount > 2000 && notFoundCount > 2000 && halfBreakCount > 200, counts.constData());
}

// However the text and the pattern fall, searching again and again in one direction from a
// fresh start moves on every time and ends in "Cannot find" within one search more than the
// text has characters; a further search finds nothing either and keeps the selection (but for
// an upward search that found nothing at once, whose repeat looks one character further).
void tst_search::repeatedSearchesEndInCannotFind() {
    QRandomGenerator random(7041);
    const QStringList units = {"a", "b", "\r\n", "\r\n", "\r", "\n"};
    TextArea* area = document->Text1;
    for (int round = 0; round < 1500; ++round) {
        const QString text = randomText(random, units, 12);
        QString pattern = randomText(random, units, 2);
        if (pattern.isEmpty()) pattern = QStringLiteral("\n");
        const QList<int> places = caretPlaces(text);
        area->SetText(text);
        area->SetSelStart(places[random.bounded(int(places.size()))]);
        SearchText = pattern;
        MatchCase = 1;
        SearchDirection = int(random.bounded(2));
        FreshSearch = true;
        const QString story = QStringLiteral("text \"%1\" pattern \"%2\" direction %3")
                                  .arg(shown(text), shown(pattern))
                                  .arg(SearchDirection);

        const qsizetype messagesBefore = dialogs->messages.size();
        int searches = 0;
        int previous = -1;
        while (dialogs->messages.size() == messagesBefore && searches <= text.size() + 1) {
            SearchNext(area);
            ++searches;
            if (dialogs->messages.size() != messagesBefore) break;
            // Each match shows further on than the one before.
            if (previous >= 0)
                QVERIFY2(SearchDirection == 1 ? area->SelStart() > previous
                                              : area->SelStart() < previous,
                         qPrintable(story));
            previous = area->SelStart();
        }
        QVERIFY2(dialogs->messages.size() == messagesBefore + 1, qPrintable(story));
        QVERIFY2(searches <= text.size() + 1, qPrintable(story));
        if (searches == 1 && SearchDirection == 0) continue;
        const int selStart = area->SelStart();
        const int selLength = area->SelLength();
        SearchNext(area);
        QVERIFY2(dialogs->messages.size() == messagesBefore + 2, qPrintable(story));
        QVERIFY2(area->SelStart() == selStart && area->SelLength() == selLength, qPrintable(story));
    }
}

// The user's way: the text holds a lone LF and a CR LF, the lone LF (or a piece with a lone
// break) is selected, Ctrl+F fills the dialog with it and Find is pressed again and again. A
// match on half of a CR LF shows the whole break; the next search still moves on. Each step of
// the script is F (Find), U or D (a direction), Del (the Delete key in the text); each F's outcome
// is "start,length", with a leading ! where "Cannot find" showed instead.
void tst_search::halfOfACrLfMovesOn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("outcomes");

    QTest::newRow("a lone LF, down") << "x\ny\r\nz" << 1 << 1 << "F F F F"
                                     << "1,1 3,2 !3,2 !3,2";
    QTest::newRow("a lone LF, up") << "a\r\nb\nc\r\nd" << 4 << 1 << "U F F F"
                                   << "1,2 !1,2 !1,2";
    QTest::newRow("a lone LF, up and then down") << "a\r\nb\nc\r\nd" << 4 << 1 << "U F D F F F"
                                                 << "1,2 4,1 6,2 !6,2";
    QTest::newRow("a lone LF, down and then up") << "a\nb\r\nc\nd\r\ne" << 1 << 1 << "F F F U F F F"
                                                 << "1,1 3,2 6,1 3,2 1,1 !1,1";
    QTest::newRow("a lone LF and a lone CR") << "x\n\ry\r\n\rz" << 1 << 2 << "F F F"
                                             << "1,2 4,3 !4,3";
    QTest::newRow("a lone LF and a letter") << "x\nzy\r\nz" << 1 << 2 << "F F F"
                                            << "1,2 4,3 !4,3";
    QTest::newRow("a letter and a lone CR") << "x\rx\r\nx\r" << 0 << 2 << "F F F F"
                                            << "0,2 2,3 5,2 !5,2";
    QTest::newRow("a letter and a lone CR, up") << "x\rx\r\nx\r" << 5 << 2 << "U F F F"
                                                << "2,3 0,2 !0,2";
    // Once the selected break is deleted, the next search moves on from the caret as usual.
    QTest::newRow("the break deleted after the match") << "y\n\r\n\n\n"
                                                       << 1 << 1 << "F F Del F F"
                                                       << "1,1 2,2 3,1 !3,1";
    QTest::newRow("a whole CR LF") << "a\r\nb\r\n"
                                   << 1 << 2 << "F F F"
                                   << "1,2 4,2 !4,2";
}

void tst_search::halfOfACrLfMovesOn() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, script);
    QFETCH(QString, outcomes);

    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    TextArea* area = document->Text1;
    area->SetText(text);
    area->SetSelStart(selStart);
    area->SetSelLength(selLength);
    area->setFocus();
    const QString pattern = area->SelText();
    QTest::keyClick(area, Qt::Key_F, Qt::ControlModifier);
    QPointer<frmFind> dialog = findDialog();
    QVERIFY(dialog && dialog->isVisible());

    QStringList seen;
    for (const QString& step : script.split(u' ')) {
        QVERIFY(dialog);
        if (step == u"Del") {
            QTest::keyClick(area, Qt::Key_Delete);
            continue;
        }
        if (step == u"U" || step == u"D") {
            dialog->optDirection[step == u"U" ? 0 : 1]->click();
            continue;
        }
        const qsizetype messagesBefore = dialogs->messages.size();
        dialog->cmdFind->click();
        const bool notFound = dialogs->messages.size() != messagesBefore;
        if (notFound) QCOMPARE(dialogs->messages.back().text, "Cannot find \"" + pattern + "\"");
        seen << QStringLiteral("%1%2,%3")
                    .arg(notFound ? "!" : "")
                    .arg(area->SelStart())
                    .arg(area->SelLength());
    }
    QCOMPARE(seen.join(u' '), outcomes);
    if (!script.contains("Del")) QCOMPARE(area->Text(), text);
}

// A folded search looks for any form of the pattern's first letter many characters at a time:
// the match must be found wherever it falls in a long line, behind forms that lead nowhere.
void tst_search::foldedSearchInLongLines_data() {
    QTest::addColumn<QString>("match");   // as the text holds it
    QTest::addColumn<QString>("pattern"); // as typed
    QTest::addColumn<QString>("decoy");   // a near miss put in front of the match
    QTest::newRow("ASCII") << "Kin"
                           << "kIN"
                           << "kim";
    QTest::newRow("accented, both cases")
        << QStringLiteral("\u00E9t\u00C9") << QStringLiteral("\u00C9T\u00E9")
        << QStringLiteral("\u00E9ta");
    QTest::newRow("y with diaeresis and its capital")
        << QStringLiteral("\u00FFes") << QStringLiteral("\u0178ES") << QStringLiteral("\u0178e");
    QTest::newRow("a one-letter pattern") << "Q"
                                          << "q"
                                          << "";
}

void tst_search::foldedSearchInLongLines() {
    QFETCH(QString, match);
    QFETCH(QString, pattern);
    QFETCH(QString, decoy);
    TextArea* area = document->Text1;
    for (int at = 0; at < 40; ++at) {
        const QString before = QString(at, u'x');
        const QString text = QStringLiteral("zz\r\n") + (decoy + before).right(at) + match +
                             QString(37, u'x') + QStringLiteral("\r\n");
        const int expected = int(text.indexOf(match));
        area->SetText(text);
        SearchText = pattern;
        MatchCase = false;
        SearchDirection = 1;
        FreshSearch = true;
        area->SetSelStart(0);
        SearchNext(area);
        QCOMPARE(area->SelStart(), expected);
        QCOMPARE(area->SelLength(), int(pattern.size()));
    }
}

void tst_search::findAgreesWithPlainSearchAcrossPieces_data() {
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("linePiece"); // 0 for the usual blocks of a long line
    QTest::newRow("one-byte pieces") << 1 << 0;
    QTest::newRow("two-byte pieces") << 2 << 0;
    QTest::newRow("seven-byte pieces") << 7 << 0;
    QTest::newRow("the usual size") << int(ByteMirror::kDefaultPieceSize) << 0;
    // Every line past four characters kept as blocks of about two, so that matches cross seams.
    QTest::newRow("seven-byte pieces, lines in blocks of two") << 7 << 2;
    QTest::newRow("the usual size, lines in blocks of three")
        << int(ByteMirror::kDefaultPieceSize) << 3;
}

// The search itself, over a model with no widget: texts of repeated letters, accented letters and
// breaks of every kind, patterns as long as a dozen pieces, some pieces of the text and some made
// up, holding characters no byte stands for (U+2029, U+0444; U+039C is the upper case of U+00B5).
void tst_search::findAgreesWithPlainSearchAcrossPieces() {
    QFETCH(int, pieceSize);
    QFETCH(int, linePiece);
    QRandomGenerator random(5150 + pieceSize + linePiece);
    const QStringList textUnits = {"a",      "A",      "b",      "ab",     "aaaa",
                                   "\r\n",   "\r\n",   "\r",     "\n",     "\u00E9",
                                   "\u00C9", "\u00FF", "\u0178", "\u00B5", "\u0161"};
    const QStringList patternUnits = {"a",      "B",      "\r\n",   "\r",     "\n",
                                      "\u00C9", "\u0178", "\u039C", "\u2029", "\u0444"};
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(pieceSize);
    if (linePiece > 0) model.setLinePieceSize(linePiece);
    for (int round = 0; round < 250; ++round) {
        QStringList units;
        const QString text = randomText(random, textUnits, 24, &units);
        QString pattern;
        if (!text.isEmpty() && random.bounded(3) != 0) {
            const int from = int(random.bounded(int(text.size())));
            pattern = text.mid(from, 1 + int(random.bounded(14)));
            for (QChar& c : pattern)
                if (random.bounded(4) == 0) c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        if (pattern.isEmpty()) pattern = randomText(random, patternUnits, 3);
        if (pattern.isEmpty()) pattern = QStringLiteral("a");
        model.SetText(text);
        checkEveryStart(model, text, pattern,
                        QStringLiteral("round %1: text \"%2\" pattern \"%3\"")
                            .arg(round)
                            .arg(shown(text), shown(pattern)));
        if (QTest::currentTestFailed()) return;
    }
}

// The pair scan alone, against the plain reading of what it promises: the first (or last) start
// between the bounds where one byte is a form of the first character and the next a form of the
// second. The bytes lie against an unreadable page, at their end and at their start, so a read
// past the last byte promised, or before the first, crashes. The text is near misses (forms
// with one bit turned, which a one-compare test of two forms far apart would let through) with
// a few starts put in, at every distance from the blocks' edges as the bounds move.
void tst_search::pairScanFindsEachStartReadingOnlyItsBytes_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second"); // empty: a pattern of one character
    QTest::addColumn<int>("width");
    const struct {
        const char* name;
        QByteArray first, second;
    } shapes[] = {
        {"two letters", "Aa", "yY"},
        {"one letter", "xX", ""},
        {"one form each", "5", "!"},
        {"S and s with caron, E and e with acute", "\x8a\x9a", "\xe9\xc9"},
        {"Y and y with diaeresis, two bits apart, then a letter", "\x9f\xff", "eE"},
        {"a letter, then Y and y with diaeresis", "qQ", "\xff\x9f"},
        {"Y and y with diaeresis alone", "\xff\x9f", ""},
        {"the byte 0 and 0x80, then 0x7f and 0xff", QByteArray("\x00\x80", 2), "\x7f\xff"},
        {"three forms", "Kk\x80", "aA"},
        {"four forms", "Kk\x80\x01", "aAbB"},
        {"five forms, looked for one by one", "ABCDE", "xX"},
    };
    for (const auto& shape : shapes) {
        const QString name = QString::fromLatin1(shape.name);
        for (const int width : {32, 16, 1})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 at a time").arg(name).arg(width)))
                << shape.first << shape.second << width;
    }
}

void tst_search::pairScanFindsEachStartReadingOnlyItsBytes() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, width);
#if defined(__x86_64__) || defined(__i386__)
    QCOMPARE(scanWidth(), __builtin_cpu_supports("avx2") ? 32 : 16); // the widest by default
#endif
    if (!useScanWidth(width)) QSKIP("this processor has no scan of that width");
    const bool paired = !second.isEmpty();
    const PairScan::Forms firstForms = formsOf(first);
    const PairScan::Forms secondForms = formsOf(paired ? second : first);
    const PairScan scan(firstForms, paired ? &secondForms : nullptr);
    QByteArray nearMisses;
    for (const QByteArray& forms : {first, second})
        for (const char f : forms)
            for (const int bit : {0x01, 0x10, 0x20, 0x40, 0x60, 0x80})
                if (!firstForms[uchar(f ^ bit)] && !(paired && secondForms[uchar(f ^ bit)]))
                    nearMisses += char(f ^ bit);
    nearMisses += "q \r\n";

    // The last start asked for at each distance from the first around the block widths, besides
    // the furthest there is.
    const int kReaches[] = {-1, 0,  1,  2,  14, 15, 16, 17, 30, 31, 32,
                            33, 34, 46, 47, 48, 49, 62, 63, 64, 65, 66};
    GuardedBytes guarded;
    QVERIFY(guarded.ready());
    QRandomGenerator random(8080 + width);
    for (int size = 0; size <= 100; ++size) {
        for (int round = 0; round < 2; ++round) {
            QByteArray bytes(size, ' ');
            for (char& b : bytes)
                b = nearMisses[random.bounded(int(nearMisses.size()))];
            // A few starts put in, the first byte or the second alone elsewhere.
            for (int n = int(random.bounded(4)); n > 0 && size > 0; --n) {
                const int at = int(random.bounded(size));
                bytes[at] = first[random.bounded(int(first.size()))];
                if (paired && at + 1 < size && random.bounded(4) != 0)
                    bytes[at + 1] = second[random.bounded(int(second.size()))];
            }
            // The plain reading: whether each place is a start; then the first start at or after
            // each place and the last at or before it.
            const qsizetype lastStart = size - 1 - (paired ? 1 : 0);
            QList<qsizetype> firstFrom(lastStart + 2, -1);
            QList<qsizetype> lastUpTo(lastStart + 2, -1); // shifted by one: from -1 on
            for (qsizetype i = 0; i <= lastStart; ++i) {
                const bool start =
                    firstForms[uchar(bytes[i])] && (!paired || secondForms[uchar(bytes[i + 1])]);
                lastUpTo[i + 1] = start ? i : lastUpTo[i];
            }
            for (qsizetype i = lastStart; i >= 0; --i)
                firstFrom[i] = lastUpTo[i + 1] == i ? i : firstFrom[i + 1];
            for (const bool againstTheEnd : {true, false}) {
                const uchar* data = guarded.place(bytes, againstTheEnd);
                const auto story = [&] {
                    return QStringLiteral("size %1 round %2 %3: \"%4\"")
                        .arg(size)
                        .arg(round)
                        .arg(againstTheEnd ? "at the end" : "at the start")
                        .arg(QString::fromLatin1(bytes.toHex()));
                };
                for (qsizetype from = 0; from <= lastStart + 1; ++from) {
                    QList<qsizetype> lasts{lastStart - 1, lastStart};
                    for (const int reach : kReaches)
                        lasts << from + reach;
                    for (const qsizetype last : lasts) {
                        if (last < from - 1 || last > lastStart) continue;
                        const qsizetype first = from <= last ? firstFrom[from] : -1;
                        const qsizetype expected = first >= 0 && first <= last ? first : -1;
                        if (scan.next(data, from, last) != expected)
                            QFAIL(qPrintable(
                                story() +
                                QStringLiteral(" next from %1 to %2").arg(from).arg(last)));
                    }
                }
                for (qsizetype from = -1; from <= lastStart; ++from)
                    if (scan.previous(data, from) != lastUpTo[from + 1])
                        QFAIL(qPrintable(story() + QStringLiteral(" previous from %1").arg(from)));
            }
        }
    }
}

// The whole search over one piece of 72 characters (two blocks of 32 and a few more), with a
// match put at each place in turn among near misses, searched from every start both ways, matched
// and folded, at each scan width: the blocks then begin and end at every distance from the match
// and from the text's ends.
void tst_search::searchAgreesAtTheScanBlockEdges_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("match");      // the text's form of it
    QTest::addColumn<QStringList>("misses"); // what the rest of the text is made of
    QTest::addColumn<int>("width");
    const struct {
        const char* name;
        QString pattern, match;
        QStringList misses;
    } shapes[] = {
        {"one letter", "x", "X", {"q", "y", "Y", "\r\n"}},
        {"two letters", "xY", "Xy", {"q", "xq", "Xz", "Y", "y", "\r\n"}},
        {"four letters", "Xylo", "xYLo", {"q", "Xyl", "XY", "xYLq", "\r", "\n"}},
        {"y and s with diaeresis and caron",
         QStringLiteral("\u00FF\u0161"),
         QStringLiteral("\u0178\u0160"),
         {"q", QStringLiteral("\u00FFq"), QStringLiteral("\u0178"), QStringLiteral("\u0161"),
          QStringLiteral("\u00BF\u0161"), QStringLiteral("\u00DF\u0160")}},
        {"e with acute, then a CR LF",
         QStringLiteral("\u00C9\r\n"),
         QStringLiteral("\u00E9\r\n"),
         {"q", QStringLiteral("\u00E9\r"), "\n", QStringLiteral("\u00C9"), "\r\n"}},
        {"micro sign and a letter",
         QStringLiteral("\u00B5M"),
         QStringLiteral("\u00B5m"),
         {"q", QStringLiteral("\u00B5"), "M", "m", QStringLiteral("\u00B5\u00B5")}},
    };
    for (const auto& shape : shapes)
        for (const int width : {32, 16, 1})
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2 at a time").arg(QString::fromLatin1(shape.name)).arg(width)))
                << shape.pattern << shape.match << shape.misses << width;
}

void tst_search::searchAgreesAtTheScanBlockEdges() {
    QFETCH(QString, pattern);
    QFETCH(QString, match);
    QFETCH(QStringList, misses);
    QFETCH(int, width);
    if (!useScanWidth(width)) QSKIP("this processor has no scan of that width");
    QRandomGenerator random(4242 + width);
    QTextDocument document;
    TextModel model(&document);
    const int size = 72;
    for (int at = 0; at + pattern.size() <= size; ++at) {
        QString text;
        while (text.size() < size)
            text += misses[random.bounded(int(misses.size()))];
        text.truncate(size);
        text.replace(at, match.size(), match);
        model.SetText(text);
        checkEveryStart(model, text, pattern,
                        QStringLiteral("match at %1 in \"%2\"").arg(at).arg(shown(text)));
        if (QTest::currentTestFailed()) return;
    }
}

void tst_search::longRepetitivePattern_data() {
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<bool>("endsInB");      // the text ends in the pattern's last letter
    QTest::addColumn<bool>("bInTheMiddle"); // the pattern's b stands halfway, the text's too
    QTest::newRow("in pieces smaller than the pattern, found") << 4096 << true << false;
    QTest::newRow("in pieces smaller than the pattern, not found") << 4096 << false << false;
    QTest::newRow("in pieces of the usual size, found")
        << int(ByteMirror::kDefaultPieceSize) << true << false;
    QTest::newRow("b halfway, found") << int(ByteMirror::kDefaultPieceSize) << true << true;
    QTest::newRow("b halfway, not found") << 4096 << false << true;
}

// The longest pattern the find box takes, all one letter but one, over a text of that letter:
// every position begins a near miss, which the search must not check letter by letter.
void tst_search::longRepetitivePattern() {
    QFETCH(int, pieceSize);
    QFETCH(bool, endsInB);
    QFETCH(bool, bInTheMiddle);
    const QString a35k(35000, u'a');
    const QString pattern =
        bInTheMiddle ? a35k + u'b' + QString(34999, u'a') : QString(69999, u'a') + u'b';
    const QString text = bInTheMiddle ? (endsInB ? a35k + a35k + u'b' + a35k + a35k : a35k + a35k)
                                      : QString(200000, u'a') + (endsInB ? "b" : "");
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(pieceSize);
    model.SetText(text);
    const int at = !endsInB ? -1 : bInTheMiddle ? 35000 : int(text.size() - pattern.size());
    for (const bool folded : {false, true}) {
        QCOMPARE(findForward(model, pattern, 0, folded), at);
        QCOMPARE(findForward(model, pattern, 1000, folded), at);
        QCOMPARE(findBackward(model, pattern, int(text.size()), folded), at);
        QCOMPARE(findBackward(model, pattern, at - 1, folded), -1);
    }
}

// A character that came in past the input filter is searched as itself, as Text() holds it: the
// '?' a save writes for it is no match for a '?' in the pattern.
void tst_search::charactersOutsideTheCodePage() {
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(3);
    model.SetText(QStringLiteral("ab\r\ncd\r\ne?f"));
    QTextCursor past(&document);
    past.setPosition(4); // behind the c: the CR LF is one separator to Qt
    past.insertText(QStringLiteral("\u0444\u2028x"));
    const QString text = model.Text();
    QCOMPARE(text, QStringLiteral("ab\r\nc\u0444\u2028xd\r\ne?f"));
    for (const QString& pattern :
         {QStringLiteral("\u0444"), QStringLiteral("\u0424\u2028X"), QStringLiteral("?"),
          QStringLiteral("\r\nc"), QStringLiteral("xD\r\n"), QStringLiteral("??")})
        checkEveryStart(model, text, pattern, shown(pattern));
}

void tst_search::notFoundQuotesTheTextAsTyped() {
    document->Text1->SetText(QStringLiteral("abc"));
    barFor(document).mnuSFind->trigger();
    QTest::keyClicks(findDialog()->Text1, QStringLiteral("XyZ"));
    findDialog()->cmdFind->click();

    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("Cannot find \"XyZ\""));
    QCOMPARE(dialogs->messages[0].style, 0);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ludwen"));
}

// A caret beyond 32,767 is kept whole, so a repeated search moves on rather than starting over.
void tst_search::positionsPastSixteenBits() {
    const QString needle = QStringLiteral("needle");
    document->Text1->SetText(QString(40000, u'x') + needle + QString(30000, u'y') + needle);
    barFor(document).mnuSFind->trigger();
    QTest::keyClicks(findDialog()->Text1, needle);
    findDialog()->cmdFind->click();
    QCOMPARE(document->Text1->SelStart(), 40000);
    QCOMPARE(LastFoundStart, 40000);
    findDialog()->cmdFind->click();
    QCOMPARE(document->Text1->SelStart(), 70006);
    QCOMPARE(LastFoundStart, 70006);
    findDialog()->optDirection[0]->click();
    findDialog()->cmdFind->click();
    QCOMPARE(document->Text1->SelStart(), 40000);
    QVERIFY(dialogs->messages.isEmpty());
}

// A repeated search in another document whose caret stands where the last search ended starts
// one character further on.
void tst_search::lastFoundStartIsSharedByDocuments() {
    frmNotePad* first = document;
    first->Text1->SetText(QStringLiteral("abab"));
    barFor(first).mnuSFind->trigger();
    QTest::keyClicks(findDialog()->Text1, QStringLiteral("b"));
    findDialog()->cmdFind->click();
    QCOMPARE(LastFoundStart, 1);

    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    QVERIFY(second != first);
    second->Text1->SetText(QStringLiteral("xbxb"));
    second->Text1->SetSelStart(1);
    barFor(second).mnuSFindNext->trigger();

    QCOMPARE(second->Text1->SelStart(), 3);
    QCOMPARE(first->Text1->SelStart(), 1);
}

// A match on half of a CR LF in one document does not push on a search in another whose caret
// stands at the same place: there it starts one character on, as from any match.
void tst_search::halfBreakMatchBelongsToItsDocument() {
    frmNotePad* first = document;
    first->Text1->SetText(QStringLiteral("x\ny\r\nz"));
    first->Text1->SetSelStart(1);
    first->Text1->SetSelLength(1);
    barFor(first).mnuSFind->trigger();
    findDialog()->cmdFind->click();
    findDialog()->cmdFind->click();
    QCOMPARE(first->Text1->SelStart(), 3);
    QCOMPARE(first->Text1->SelLength(), 2);

    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    QVERIFY(second != first);
    second->Text1->SetText(QStringLiteral("abc\r\nq"));
    second->Text1->SetSelStart(3);
    barFor(second).mnuSFindNext->trigger();

    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(second->Text1->SelStart(), 3);
    QCOMPARE(second->Text1->SelLength(), 2);
}

// A file of one long line, half with no break point and half with spaces, between lines of every
// break kind, as a user has it: opened with Ctrl+O, a word across a seam between two of the
// line's blocks found with F3, a letter typed there and Ctrl+S, then Ctrl+Z and Ctrl+S again.
void tst_search::longLineOpensSearchesAndSavesAsOneLine() {
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QByteArray line;
    for (int i = 0; i < 30000; ++i)
        line += "Qm9vayBvZiBMb25nIExpbmVz0123456789"[i % 34];
    for (int i = 0; i < 30000; ++i)
        line += i % 8 == 7 ? ' ' : "abcdefg"[i % 7];
    const QByteArray bytes = "first\r\n" + line + "\rnext\nlast";
    const QString path = sandbox->path(QStringLiteral("long.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const auto savedBytes = [&] {
        QFile saved(path);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    };

    dialogs->fileAnswers = {path};
    document->Text1->setFocus();
    QTest::keyClick(document->Text1, Qt::Key_O, Qt::ControlModifier);
    frmNotePad* opened = frame->activeDocument();
    QVERIFY(opened != document);
    TextArea* area = opened->Text1;
    QCOMPARE(area->encodedText(), bytes);
    QCOMPARE(area->model().lineCount(), 4);
    // A seam in each half of the line.
    QList<int> seams;
    for (int block = 0; block < area->document()->blockCount(); ++block)
        if (area->model().breakInFront(block) == LineBreak::Continued)
            seams << area->model().positionFromDocument(
                area->document()->findBlockByNumber(block).position());
    QVERIFY(seams.size() > 4);
    const QString text = QString::fromLatin1(bytes);
    for (const int seam : {seams.first(), seams.last()}) {
        const QByteArray at = QByteArray::number(seam);
        // The word across the seam, from the start of the text, and back up from the end.
        for (const int direction : {1, 0}) {
            SearchText = text.mid(seam - 4, 9);
            MatchCase = 1;
            SearchDirection = direction;
            FreshSearch = true;
            area->SetSelStart(direction == 1 ? seam - 20 : seam + 20);
            area->setFocus();
            QTest::keyClick(area, Qt::Key_F3);
            QVERIFY2(area->SelStart() == seam - 4, at);
            QVERIFY2(area->SelText() == SearchText, at);
        }
        area->SetSelStart(seam);
        QTest::keyClick(area, Qt::Key_Q);
        QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
        // A save ends the text with a CR LF of its own.
        QVERIFY2(savedBytes() == bytes.left(seam) + "q" + bytes.mid(seam) + "\r\n", at);
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(savedBytes() == bytes + "\r\n", at);
    }
    QVERIFY(dialogs->messages.isEmpty());
}

QTEST_MAIN(tst_search)
#include "tst_search.moc"
