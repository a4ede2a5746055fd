// Slots are handed out lowest closed first, and the table only ever grows.
#include "shell/DocumentTable.h"

#include <QtTest>

class tst_documenttable : public QObject {
    Q_OBJECT

  private slots:
    void claims_data();
    void claims();
    void tagsNameSlots();
};

void tst_documenttable::claims_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("closed");
    QTest::addColumn<QList<int>>("claims");
    QTest::newRow("fresh table grows") << 1 << QList<int>{} << QList<int>{2, 3};
    QTest::newRow("slots 1 and 3 of 3 closed") << 3 << QList<int>{1, 3} << QList<int>{1, 3, 4};
    QTest::newRow("every slot closed") << 2 << QList<int>{1, 2} << QList<int>{1, 2, 3};
}

void tst_documenttable::claims() {
    QFETCH(int, size);
    QFETCH(QList<int>, closed);
    QFETCH(QList<int>, claims);
    CreateDocumentTable();
    while (SlotCount() < size)
        ClaimSlot();
    for (int slot : closed) {
        SlotStates[slot].Closed = true;
        SlotStates[slot].Changed = true; // a document dropped unsaved
    }
    QCOMPARE(HasOpenDocuments(), closed.size() < size);
    for (int expected : claims) {
        QCOMPARE(ClaimSlot(), expected);
        QVERIFY(!SlotStates[expected].Closed);
    }
    QCOMPARE(SlotCount(), std::max(size, claims.back()));
    QCOMPARE(int(DocWindows.size()), SlotCount() + 1);
    // A reused slot keeps its flag until its new document clears it.
    for (int slot : closed)
        QVERIFY(SlotStates[slot].Changed);
    QVERIFY(HasOpenDocuments());
}

void tst_documenttable::tagsNameSlots() {
    CreateDocumentTable();
    ClaimSlot();
    QCOMPARE(SlotFromTag(QStringLiteral("2")), 2);
    for (const char* bad : {"", "0", "3", "-1", "x", "1.5"})
        QCOMPARE(SlotFromTag(QString::fromLatin1(bad)), 0);
}

QTEST_MAIN(tst_documenttable)
#include "tst_documenttable.moc"
