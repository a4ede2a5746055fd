// The journals of unsaved documents: the reader over whole, cut and damaged files; a journal that
// follows every kind of edit; when it goes; what start-up offers of those an editor left; a state
// folder that cannot be had.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "files/DocumentJournal.h"
#include "files/JournalFormat.h"
#include "files/JournalStore.h"
#include "platform/MessageBox.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QtEndian>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray utf16(const QString& text) {
    QByteArray out(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), out.data() + 2 * i);
    return out;
}

QByteArray joined(const JournalRecord& r) {
    return r.head + r.text.toByteArray() + r.tail;
}

// A journal as the editor writes one, and the text after each of its records.
struct Sample {
    QByteArray bytes;
    QList<qsizetype> ends; // where the start and each record end
    QStringList texts;     // the text once each record is read; none after the start
};

Sample sample() {
    JournalMeta meta;
    meta.titled = true;
    meta.path = QStringLiteral("/home/u/notes.txt");
    meta.caption = upperCase(meta.path);
    meta.stamp = FileStamp{12, 34, 56, 78};
    Sample s;
    s.bytes = journalStart(meta);
    s.ends << s.bytes.size();
    const QByteArray whole("ab\r\ncd\rlone\n\x80\xff\0end", 18);
    s.bytes += joined(wholeTextRecord(whole, JournalText::CodePage));
    s.ends << s.bytes.size();
    s.texts << decodeBytes(whole);
    s.bytes += joined(replaceRecord(2, 2, QByteArray("\n\r"), JournalText::CodePage));
    s.ends << s.bytes.size();
    s.texts << QString(s.texts.last()).replace(2, 2, QStringLiteral("\n\r"));
    const QString wide = QStringLiteral("\u0100\u4e00");
    s.bytes += joined(replaceRecord(18, 0, utf16(wide), JournalText::Utf16));
    s.ends << s.bytes.size();
    s.texts << s.texts.last() + wide;
    s.bytes += joined(replaceRecord(0, 4, QByteArray(), JournalText::CodePage));
    s.ends << s.bytes.size();
    s.texts << s.texts.last().mid(4);
    return s;
}

QStringList journalsIn(const QString& stateFolder) {
    QStringList found;
    const QDir top(stateFolder + QStringLiteral("/ludwen"));
    for (const QString& editor : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file :
             QDir(top.filePath(editor)).entryList({QStringLiteral("*.journal")}))
            found << top.filePath(editor) + u'/' + file;
    return found;
}

// What a killed editor leaves: its folder, an unheld lock, and the journals given.
QString leaveJournals(const QString& stateFolder, const QList<QByteArray>& journals,
                      const QString& name = QStringLiteral("editor-gone01")) {
    const QString folder = stateFolder + QStringLiteral("/ludwen/") + name;
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/lock"), QByteArray());
    for (int i = 0; i < journals.size(); ++i)
        writeBytes(folder + QStringLiteral("/document-%1.journal").arg(i + 1), journals[i]);
    return folder;
}

QByteArray journalOf(const JournalMeta& meta, const QByteArray& text) {
    return journalStart(meta) + joined(wholeTextRecord(text, JournalText::CodePage));
}

JournalMeta untitledMeta() {
    JournalMeta meta;
    meta.caption = QStringLiteral("Untitled:2");
    return meta;
}

JournalMeta titledMeta(const QString& path) {
    JournalMeta meta;
    meta.titled = true;
    meta.path = path;
    meta.caption = upperCase(path);
    meta.stamp = fileStamp(path);
    return meta;
}

} // namespace

class tst_journal : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void cleanup() { stopEditor(); }
    void checksumIsZipCrc32_data();
    void checksumIsZipCrc32();
    void readerTakesWhatIsWhole_data();
    void readerTakesWhatIsWhole();
    void journalFollowsEverySession_data();
    void journalFollowsEverySession();
    void journalGoesWith_data();
    void journalGoesWith();
    void leftJournalsOffered_data();
    void leftJournalsOffered();
    void damagedAndChangedOnDiskAreSaid();
    void runningEditorsJournalsAreItsOwn();
    void stateFolderTrouble_data();
    void stateFolderTrouble();

  private:
    QString stateFolder() const { return sandbox->path(QStringLiteral("state")); }
    // The frame made the active window, so that its menus take their keys.
    bool activate() {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame.get());
    }
    QString journalText();
};

// ---- The reader ----

void tst_journal::checksumIsZipCrc32_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    QTest::newRow("nothing") << QByteArray() << 0u;
    QTest::newRow("the check string") << QByteArray("123456789") << 0xCBF43926u;
    // Only summed in two parts against one: no figure to hold it to.
    QTest::newRow("a run of 300 bytes") << QByteArray(300, '\xff') << 0u;
}

// A journal's records are summed as zip and PNG sum theirs, in one run or in parts, so that a
// journal stays readable whatever computes the sum.
void tst_journal::checksumIsZipCrc32() {
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    if (bytes.size() < 100) QCOMPARE(crc32Of(bytes), crc);
    const qsizetype half = bytes.size() / 2;
    QCOMPARE(crc32Of(bytes.sliced(half), crc32Of(bytes.first(half))), crc32Of(bytes));
}

void tst_journal::readerTakesWhatIsWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxLength");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("text"); // null: no text at all
    const Sample s = sample();
    const qint64 most = 1 << 20;
    QTest::newRow("whole") << s.bytes << most << true << true << s.texts[3];
    QTest::newRow("ends after a record")
        << s.bytes.left(s.ends[2]) << most << true << true << s.texts[1];
    QTest::newRow("the start alone")
        << s.bytes.left(s.ends[0]) << most << true << false << QString();
    for (int record = 1; record <= 4; ++record) {
        const qsizetype from = s.ends[record - 1];
        const qsizetype to = s.ends[record];
        const QString before = record >= 2 ? s.texts[record - 2] : QString();
        QTest::addRow("record %d cut in its head", record)
            << s.bytes.left(from + 3) << most << true << false << before;
        QTest::addRow("record %d cut in its text", record)
            << s.bytes.left((from + to) / 2) << most << true << false << before;
        QTest::addRow("record %d without its last byte", record)
            << s.bytes.left(to - 1) << most << true << false << before;
        QByteArray flipped = s.bytes;
        flipped[to - 6] = char(flipped[to - 6] ^ 0x20);
        QTest::addRow("a byte of record %d changed", record)
            << flipped << most << true << false << before;
    }
    QByteArray version = s.bytes;
    version[7] = '\x02';
    QTest::newRow("another version's") << version << most << false << false << QString();
    QByteArray start = s.bytes;
    start[10] = char(start[10] ^ 1);
    QTest::newRow("its start damaged") << start << most << false << false << QString();
    QTest::newRow("empty") << QByteArray() << most << false << false << QString();
    QTest::newRow("not a journal")
        << QByteArray("LUDWEN not really a journal") << most << false << false << QString();
    const QByteArray head = journalStart(untitledMeta());
    QTest::newRow("a change before any text")
        << head + joined(replaceRecord(0, 0, "x", JournalText::CodePage)) << most << true << false
        << QString();
    QTest::newRow("a change past the text's end")
        << head + joined(wholeTextRecord("abc", JournalText::CodePage)) +
               joined(replaceRecord(2, 2, "x", JournalText::CodePage))
        << most << true << false << QStringLiteral("abc");
    QTest::newRow("UTF-16 of an odd length")
        << head + joined(wholeTextRecord("abc", JournalText::Utf16)) << most << true << false
        << QString();
    QTest::newRow("a kind of text it does not know")
        << head + joined(wholeTextRecord("abc", JournalText(7))) << most << true << false
        << QString();
    QTest::newRow("a text past the bound")
        << head + joined(wholeTextRecord("abc", JournalText::CodePage)) +
               joined(replaceRecord(3, 0, "defg", JournalText::CodePage))
        << qint64(5) << true << false << QStringLiteral("abc");
    QTest::newRow("a second start") << s.bytes + head << most << true << false << s.texts[3];
}

void tst_journal::readerTakesWhatIsWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxLength);
    QFETCH(bool, known);
    QFETCH(bool, whole);
    QFETCH(QString, text);
    const JournalReading r = readJournal(bytes, maxLength);
    QCOMPARE(r.known, known);
    QCOMPARE(r.whole, whole);
    QCOMPARE(r.text.isNull(), text.isNull());
    QCOMPARE(r.text, text);
    if (known && bytes.startsWith(sample().bytes.left(sample().ends[0]))) {
        QCOMPARE(r.meta.path, QStringLiteral("/home/u/notes.txt"));
        QVERIFY(r.meta.titled);
        QCOMPARE(r.meta.stamp, (std::optional<FileStamp>(FileStamp{12, 34, 56, 78})));
    }
}

// ---- A journal through whole sessions ----

QString tst_journal::journalText() {
    completeJournals();
    const QStringList files = journalsIn(stateFolder());
    if (files.size() != 1) return QStringLiteral("<%1 journals>").arg(files.size());
    const JournalReading r = readJournal(readBytes(files[0]), 1 << 26);
    return r.whole ? r.text : QStringLiteral("<not whole>");
}

void tst_journal::journalFollowsEverySession_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("linePiece");
    QTest::addColumn<bool>("loaded");   // the session starts from a file of every break
    QTest::addColumn<int>("packLines"); // texts of more than three lines put in this many a block
    QTest::newRow("short lines") << 1u << int(TextModel::kLinePieceSize) << false << 0;
    QTest::newRow("lines kept in pieces") << 2u << 6 << false << 0;
    QTest::newRow("a file of every break, pieces") << 3u << 9 << true << 0;
    QTest::newRow("pastes packed") << 4u << int(TextModel::kLinePieceSize) << false << 3;
    QTest::newRow("a file of every break, packed") << 5u << 9 << true << 4;
}

// Typing, breaks of every kind, cut, paste, undo until it runs out, redo to the end, and a
// character the code page lacks put in past the filter: after every step the journal on the disk
// rebuilds what the window shows, mostly from changes rather than whole texts.
void tst_journal::journalFollowsEverySession() {
    QFETCH(quint32, seed);
    QFETCH(int, linePiece);
    QFETCH(bool, loaded);
    QFETCH(int, packLines);
    startEditor();
    QVERIFY(activate());
    TextArea* area = document->Text1;
    area->model().setLinePieceSize(linePiece);
    area->model().setPieceSize(48);
    if (packLines > 0) area->model().setPacking(3, packLines);
    if (loaded) {
        const QString path = sandbox->path(QStringLiteral("mixed.txt"));
        QVERIFY(writeBytes(
            path,
            QByteArray("one\r\ntwo\rthree\nfour\r\r\n\n\rfive \x80\xff\0six", 36).repeated(8)));
        LoadDocument(path);
        area = frame->activeDocument()->Text1;
        area->model().setLinePieceSize(linePiece);
        area->model().setPieceSize(48);
        if (packLines > 0) {
            // Put in again as a whole, so that it is packed as a large file is.
            area->model().setPacking(3, packLines);
            area->SetText(area->Text());
        }
    }
    int packedSteps = 0;
    QRandomGenerator random(seed);
    const auto pick = [&](int n) { return int(random.bounded(n)); };
    QStringList pastes = {QStringLiteral("x\r\ny\rz\n"), QStringLiteral("\r"), QStringLiteral("\n"),
                          QStringLiteral("\r\n\r\n"),
                          QStringLiteral("a long paste of words ").repeated(3)};
    if (packLines > 0) pastes << QStringLiteral("one\r\ntwo\nthree\rfour\r\n\n\rfive\r\n");
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(area, k, m);
    };
    int changes = 0;
    qint64 lastSize = 0;
    for (int step = 0; step < 160; ++step) {
        switch (pick(10)) {
        case 0:
        case 1:
            if (pick(2)) {
                QTest::keyClicks(area, QStringLiteral("word "));
            } else {
                for (const QChar c : QStringLiteral("\u00e9t\u00e9\u20ac"))
                    QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, QString(c),
                                        Qt::NoModifier);
            }
            break;
        case 2:
            key(Qt::Key_Return);
            break;
        case 3:
            key(pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        case 4:
            area->SetSelStart(pick(area->textLength() + 1));
            area->SetSelLength(pick(3) == 0 ? pick(12) : 0);
            break;
        case 5:
            if (area->SelLength() > 0) key(Qt::Key_X, Qt::ControlModifier);
            break;
        case 6:
            QGuiApplication::clipboard()->setText(pastes[pick(pastes.size())]);
            key(Qt::Key_V, Qt::ControlModifier);
            break;
        case 7:
            for (int i = pick(3) == 0 ? 1000 : 1 + pick(4);
                 i > 0 && area->document()->isUndoAvailable(); --i)
                key(Qt::Key_Z, Qt::ControlModifier);
            break;
        case 8:
            for (int i = pick(3) == 0 ? 1000 : 1 + pick(4);
                 i > 0 && area->document()->isRedoAvailable(); --i)
                key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        default: {
            // Past the input filter, straight into the document: the window shows it, the
            // journal must keep it.
            QTextCursor cursor(area->document());
            cursor.setPosition(
                area->model().documentFromPosition(pick(area->textLength() + 1), false));
            cursor.insertText(QStringLiteral("\u0100"));
            break;
        }
        }
        if (area->model().innerBreaks() > 0) ++packedSteps;
        if (!frame->activeDocument()->Changed()) continue;
        const QString journal = journalText();
        QVERIFY2(journal == area->Text(),
                 qPrintable(QStringLiteral("step %1: the journal holds %2 characters, the window "
                                           "%3")
                                .arg(step)
                                .arg(journal.size())
                                .arg(area->textLength())));
        const qint64 size = QFileInfo(journalsIn(stateFolder()).value(0)).size();
        // A change is added at the end; a whole text takes the file's place.
        if (size > lastSize) ++changes;
        lastSize = size;
    }
    QVERIFY2(changes > 40, qPrintable(QString::number(changes)));
    if (packLines > 0) QVERIFY2(packedSteps > 20, qPrintable(QString::number(packedSteps)));
}

// ---- When a journal goes ----

void tst_journal::journalGoesWith_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("journalsLeft");
    QTest::addColumn<bool>("ended");
    QTest::newRow("Ctrl+S") << "save" << 1 << false;
    QTest::newRow("Ctrl+S that fails") << "failed save" << 2 << false;
    QTest::newRow("Ctrl+W answered No") << "close no" << 1 << false;
    QTest::newRow("Ctrl+W answered Cancel") << "close cancel" << 2 << false;
    QTest::newRow("Ctrl+Q, every prompt answered") << "exit" << 0 << true;
    QTest::newRow("Ctrl+Q, the second prompt answered Cancel") << "exit cancel" << 2 << false;
}

// Two changed documents, a file and the Untitled, each with its journal; then one way of ending
// the file's window, or the editor.
void tst_journal::journalGoesWith() {
    QFETCH(QString, how);
    QFETCH(int, journalsLeft);
    QFETCH(bool, ended);
    startEditor();
    QVERIFY(activate());
    QTest::keyClicks(document->Text1, QStringLiteral("untitled text"));
    const QString path = sandbox->path(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(path, "on disk\r\n"));
    LoadDocument(path);
    frmNotePad* window = frame->activeDocument();
    QTest::keyClicks(window->Text1, QStringLiteral("changed "));
    completeJournals();
    QCOMPARE(journalsIn(stateFolder()).size(), 2);

    if (how == "save" || how == "failed save") {
        if (how == "failed save") window->setFilePath(sandbox->path(QStringLiteral("no/such.txt")));
        QTest::keyClick(window->Text1, Qt::Key_S, Qt::ControlModifier);
    } else if (how.startsWith("close")) {
        dialogs->messageAnswers = {how == "close no" ? vbNo : vbCancel};
        QTest::keyClick(window->Text1, Qt::Key_W, Qt::ControlModifier);
    } else {
        // Oldest first: the Untitled let go, then the file saved or the whole close cancelled.
        dialogs->messageAnswers = {vbNo, how == "exit" ? vbYes : vbCancel};
        QTest::keyClick(window->Text1, Qt::Key_Q, Qt::ControlModifier);
    }
    completeJournals();
    QCOMPARE(journalsIn(stateFolder()).size(), journalsLeft);
    QCOMPARE(sandbox->endCount, ended ? 1 : 0);
    if (ended)
        QCOMPARE(QDir(stateFolder() + QStringLiteral("/ludwen"))
                     .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    // What is left still rebuilds the documents that are left changed.
    for (const QString& journal : journalsIn(stateFolder())) {
        const JournalReading r = readJournal(readBytes(journal), 1 << 20);
        QVERIFY(r.whole);
        QVERIFY(r.text == QStringLiteral("untitled text") ||
                r.text == QStringLiteral("changed on disk\r\n"));
    }
}

// ---- What start-up offers ----

void tst_journal::leftJournalsOffered_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(vbYes);
    QTest::newRow("No") << int(vbNo);
    QTest::newRow("Cancel") << int(vbCancel);
}

void tst_journal::leftJournalsOffered() {
    QFETCH(int, answer);
    prepareSandbox();
    const QString path = sandbox->path(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(path, "as saved\r\n"));
    const QByteArray titledText("as left\r\nwith \x80 and\rbreaks\n");
    const QByteArray untitledText("Dear John,\r\nlone\rcr");
    const QString left = leaveJournals(stateFolder(), {journalOf(titledMeta(path), titledText),
                                                       journalOf(untitledMeta(), untitledText)});
    dialogs->messageAnswers = {answer};
    startFrame();
    QTRY_COMPARE(dialogs->messages.size(), 1);
    const MessageRequest asked = dialogs->messages[0];
    QCOMPARE(asked.style, int(vbYesNoCancel | vbExclamation));
    QCOMPARE(asked.title, QStringLiteral("Ludwen"));
    QVERIFY2(asked.text.contains(QStringLiteral("2 documents")), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(u'\n' + path + u'\n'), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("Untitled, beginning \"Dear John,\"")),
             qPrintable(asked.text));
    QVERIFY(!asked.text.contains(QStringLiteral("changed on disk")));
    QVERIFY(!asked.text.contains(QStringLiteral("damaged")));

    QStringList captions;
    for (frmNotePad* w : frame->documentWindows())
        captions << w->caption();
    if (answer != vbYes) {
        QCOMPARE(captions, QStringList{QStringLiteral("Untitled")});
        QCOMPARE(QDir(left).exists(), answer == vbCancel);
        if (answer == vbNo) return;
        // Cancel: asked again at the next start.
        dialogs->messageAnswers = {vbNo};
        restartFrame();
        QTRY_COMPARE(dialogs->messages.size(), 2);
        QCOMPARE(dialogs->messages[1].text, asked.text);
        QVERIFY(!QDir(left).exists());
        return;
    }
    QCOMPARE(captions, (QStringList{QStringLiteral("Untitled"), upperCase(path),
                                    QStringLiteral("Untitled:3")}));
    frmNotePad* titled = frame->documentWindows()[1];
    frmNotePad* untitled = frame->documentWindows()[2];
    QCOMPARE(titled->filePath(), path);
    QCOMPARE(titled->Text1->encodedText(), titledText);
    QCOMPARE(untitled->Text1->encodedText(), untitledText);
    QVERIFY(titled->Changed() && untitled->Changed());
    QVERIFY(!frame->documentWindows()[0]->Changed());
    // The old folder went only once the documents' own journals were written.
    QVERIFY(!QDir(left).exists());
    QCOMPARE(journalsIn(stateFolder()).size(), 2);
    QVERIFY(activate());
    titled->activate();
    // Changed as any edited document: Ctrl+W asks, and Yes writes the recovered text to the file.
    dialogs->messageAnswers = {vbYes};
    QTest::keyClick(titled->Text1, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(dialogs->messages.size(), 2);
    QVERIFY2(dialogs->messages[1].text.startsWith(
                 QStringLiteral("The text in [%1] has changed.").arg(upperCase(path))),
             qPrintable(dialogs->messages[1].text));
    QCOMPARE(readBytes(path), titledText + "\r\n");
    // The saved document's journal goes on the journals' own thread.
    completeJournals();
    QCOMPARE(journalsIn(stateFolder()).size(), 1);
}

// A journal cut short is opened as far as it is whole; a file changed on disk since its journal
// began, or gone, comes back as the user left it. The question says each.
void tst_journal::damagedAndChangedOnDiskAreSaid() {
    prepareSandbox();
    const QString path = sandbox->path(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(path, "as saved\r\n"));
    const JournalMeta meta = titledMeta(path);
    QVERIFY(writeBytes(path, "as saved\r\nand changed by another program\r\n"));
    const QByteArray cut =
        journalOf(untitledMeta(), "kept part") +
        joined(replaceRecord(9, 0, " and the lost end", JournalText::CodePage)).chopped(3);
    const QString gonePath = sandbox->path(QStringLiteral("gone.txt"));
    QVERIFY(writeBytes(gonePath, QByteArray()));
    const JournalMeta goneMeta = titledMeta(gonePath);
    QFile::remove(gonePath);
    leaveJournals(stateFolder(), {journalOf(meta, "as the user left it"), cut,
                                  journalOf(goneMeta, "its file deleted")});
    dialogs->messageAnswers = {vbYes};
    startFrame();
    QTRY_COMPARE(dialogs->messages.size(), 1);
    const QString text = dialogs->messages[0].text;
    QVERIFY2(text.contains(path + QStringLiteral(" (the file has changed on disk since)")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(
                 "Untitled, beginning \"kept part\" (damaged: its end may be missing)")),
             qPrintable(text));
    QVERIFY2(text.contains(gonePath + QStringLiteral(" (the file is no longer on the disk)\n")),
             qPrintable(text));
    const QList<frmNotePad*> windows = frame->documentWindows();
    QCOMPARE(windows.size(), 4);
    QCOMPARE(windows[3]->Text1->Text(), QStringLiteral("its file deleted"));
    QCOMPARE(windows[3]->caption(), upperCase(gonePath));
    QCOMPARE(windows[1]->Text1->Text(), QStringLiteral("as the user left it"));
    QCOMPARE(windows[2]->Text1->Text(), QStringLiteral("kept part"));
}

// A folder whose lock is held belongs to a running editor: nothing of it is offered or touched;
// its lock let go, the next start offers it.
void tst_journal::runningEditorsJournalsAreItsOwn() {
    prepareSandbox();
    const QString left = leaveJournals(stateFolder(), {journalOf(untitledMeta(), "theirs")});
    const int lock = ::open(QFile::encodeName(left + QStringLiteral("/lock")).constData(), O_RDWR);
    QVERIFY(lock >= 0);
    QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
    dialogs->messageAnswers = {vbNo};
    startFrame();
    QTest::qWait(50);
    QCOMPARE(dialogs->messages.size(), 0);
    QVERIFY(QFile::exists(left + QStringLiteral("/document-1.journal")));
    ::close(lock);
    restartFrame();
    QTRY_COMPARE(dialogs->messages.size(), 1);
    QVERIFY(!QDir(left).exists());
}

// ---- A state folder that cannot be had ----

void tst_journal::stateFolderTrouble_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("no home") << "no home";
    QTest::newRow("the state folder's parent is a file") << "file";
    QTest::newRow("a relative XDG_STATE_HOME is ignored") << "relative";
    QTest::newRow("the journals' folder removed while the editor runs") << "removed";
}

// Typing and saving go on; the user is told once; the editor keeps trying, and keeps the journal
// once it can.
void tst_journal::stateFolderTrouble() {
    QFETCH(QString, how);
    startEditor();
    const QByteArray home = qgetenv("HOME");
    const QString blocked = sandbox->path(QStringLiteral("blocked"));
    if (how == "no home") {
        qunsetenv("HOME");
        qunsetenv("XDG_STATE_HOME");
    } else if (how == "file") {
        QVERIFY(writeBytes(blocked, QByteArray()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(blocked + QStringLiteral("/state")));
    } else if (how == "relative") {
        qputenv("HOME", QFile::encodeName(sandbox->path(QStringLiteral("home"))));
        qputenv("XDG_STATE_HOME", "relative/state");
    }
    QVERIFY(activate());
    TextArea* area = document->Text1;
    if (how == "removed") {
        // A journal on the disk, then its folder taken away, as a cleaner of the home would.
        QTest::keyClicks(area, QStringLiteral("first "));
        completeJournals();
        QCOMPARE(journalsIn(stateFolder()).size(), 1);
        QVERIFY(QDir(stateFolder() + QStringLiteral("/ludwen")).removeRecursively());
        area->clear();
    }
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(area, QStringLiteral("typed "));
        document->journal->writeNow();
        completeJournals();
        QCoreApplication::processEvents();
    }
    const QString typed = QStringLiteral("typed typed typed ");
    QCOMPARE(area->Text(), typed);
    if (how == "relative") {
        QCOMPARE(dialogs->messages.size(), 0);
        QCOMPARE(journalsIn(sandbox->path(QStringLiteral("home/.local/state"))).size(), 1);
        qputenv("HOME", home);
        return;
    }
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY2(dialogs->messages[0].text.startsWith(QStringLiteral("Unsaved changes cannot be kept")),
             qPrintable(dialogs->messages[0].text));
    if (how == "removed") {
        // The next try made a new folder, and the journal is whole in it again.
        const QStringList journals = journalsIn(stateFolder());
        QCOMPARE(journals.size(), 1);
        QCOMPARE(readJournal(readBytes(journals[0]), 1 << 20).text, typed);
    }
    QCOMPARE(dialogs->messages[0].style, int(vbExclamation));
    // Saving is not held up.
    const QString saved = sandbox->path(QStringLiteral("saved.txt"));
    dialogs->fileAnswers = {saved};
    QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(saved), (typed + QStringLiteral("\r\n")).toLatin1());
    // The folder can be had again: the next change is kept, and nothing more is said.
    if (how == "no home") qputenv("HOME", home);
    QFile::remove(blocked);
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder()));
    QTest::keyClicks(area, QStringLiteral("more"));
    QTRY_VERIFY_WITH_TIMEOUT(journalsIn(stateFolder()).size() == 1, 8000);
    completeJournals();
    QCOMPARE(readJournal(readBytes(journalsIn(stateFolder())[0]), 1 << 20).text,
             typed + QStringLiteral("more"));
    QCOMPARE(dialogs->messages.size(), 1);
}

QTEST_MAIN(tst_journal)
#include "tst_journal.moc"
