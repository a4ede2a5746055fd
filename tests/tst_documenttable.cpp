// Slots are handed out lowest closed first, and the table only ever grows.
#include "shell/DocumentTable.h"

#include <QtTest>

// Checks the document table, whose slots are numbered from 1 while slot 0 stands for no document.
// Each test rebuilds the table with createDocumentTable, which leaves one open slot, then grows it
// with ClaimSlot, closes slots and compares what is handed out, listed or active. The table is
// global state, so a test or data row that skipped the rebuild would start from what the previous
// one left.
class tst_documenttable : public QObject {
    Q_OBJECT

  private slots:
    void claims_data();
    void claims();
    void tagsNameSlots();
    void openingOrder_data();
    void openingOrder();
    void activeSlotIsAnOpenOne();
};

void tst_documenttable::claims_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("closed");
    QTest::addColumn<QList<int>>("claims");
    QTest::newRow("fresh table grows") << 1 << QList<int>{} << QList<int>{2, 3};
    // The gaps are filled in ascending order, 1 and then 3; with none left, the third claim
    // appends slot 4.
    QTest::newRow("slots 1 and 3 of 3 closed") << 3 << QList<int>{1, 3} << QList<int>{1, 3, 4};
    QTest::newRow("every slot closed") << 2 << QList<int>{1, 2} << QList<int>{1, 2, 3};
}

void tst_documenttable::claims() {
    QFETCH(int, size);
    QFETCH(QList<int>, closed);
    QFETCH(QList<int>, claims);
    createDocumentTable();
    // No slot is closed yet, so every claim appends one and the loop ends with size open slots.
    while (slotCount() < size)
        ClaimSlot();
    for (int slot : closed) {
        SlotStates[slot].Closed = true;
        SetChanged(slot, true); // a document dropped unsaved
    }
    QCOMPARE(HasOpenDocuments(), closed.size() < size);
    for (int expected : claims) {
        QCOMPARE(ClaimSlot(), expected);
        QVERIFY(!SlotStates[expected].Closed);
    }
    QCOMPARE(slotCount(), std::max(size, claims.back()));
    // One entry more than there are slots, because index 0 belongs to no document.
    QCOMPARE(int(DocWindows.size()), slotCount() + 1);
    // A reused slot keeps its flag until its new document clears it.
    for (int slot : closed)
        QVERIFY(SlotStates[slot].Changed);
    QVERIFY(HasOpenDocuments());
}

void tst_documenttable::tagsNameSlots() {
    createDocumentTable();
    ClaimSlot();
    QCOMPARE(slotFromTag(QStringLiteral("2")), 2);
    // With two slots in the table, 3 is the first number past the end.
    for (const char* bad : {"", "0", "3", "-1", "x", "1.5"})
        QCOMPARE(slotFromTag(QString::fromLatin1(bad)), 0);
}

void tst_documenttable::openingOrder_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("closed");
    QTest::addColumn<int>("claims");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("fresh table") << 1 << QList<int>{} << 0 << QList<int>{1};
    QTest::newRow("reused slots go last") << 4 << QList<int>{1, 3} << 2 << QList<int>{2, 4, 1, 3};
    // The slots are closed as 2, 1, 3 but claimed as 1, 2, so the order of closing has no
    // influence. Slot 3 stays closed and is left out.
    QTest::newRow("every slot closed") << 3 << QList<int>{2, 1, 3} << 2 << QList<int>{1, 2};
    QTest::newRow("the newest closed and reused") << 3 << QList<int>{3} << 1 << QList<int>{1, 2, 3};
}

void tst_documenttable::openingOrder() {
    QFETCH(int, size);
    QFETCH(QList<int>, closed);
    QFETCH(int, claims);
    QFETCH(QList<int>, order);
    createDocumentTable();
    while (slotCount() < size)
        ClaimSlot();
    for (int slot : closed)
        closeSlot(slot);
    for (int i = 0; i < claims; ++i)
        ClaimSlot();
    const std::vector<int> open = openSlotsInOpeningOrder();
    QCOMPARE(QList<int>(open.begin(), open.end()), order);
}

void tst_documenttable::activeSlotIsAnOpenOne() {
    createDocumentTable();
    QCOMPARE(activeSlot(), 1);
    QCOMPARE(ClaimSlot(), 2);
    setActiveSlot(2);
    QCOMPARE(activeSlot(), 2);
    setActiveSlot(3); // no such slot
    setActiveSlot(0);
    QCOMPARE(activeSlot(), 2);

    SetChanged(2, true);
    closeSlot(2);
    // Slot 1 is still open, yet it does not become active in place of the closed one.
    QCOMPARE(activeSlot(), 0);
    QVERIFY(SlotStates[2].Closed);
    QVERIFY(SlotStates[2].Changed); // closing leaves the flag alone
    setActiveSlot(2);
    QCOMPARE(activeSlot(), 0);

    // A window not yet tagged has slot 0, which is nobody's.
    SetChanged(0, true);
    QVERIFY(!SlotStates[0].Changed);
    QVERIFY(!SlotStates[1].Changed);
}

QTEST_MAIN(tst_documenttable)
#include "tst_documenttable.moc"
