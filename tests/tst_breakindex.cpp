// The break index against a plain vector: counts stay right through every replace and split.
#include "platform/BreakIndex.h"

#include <QRandomGenerator>
#include <QtTest>

class tst_breakindex : public QObject {
    Q_OBJECT

  private slots:
    void matchesPlainVector_data();
    void matchesPlainVector();
};

void tst_breakindex::matchesPlainVector_data() {
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("maxRun");
    QTest::newRow("empty start, small edits") << 1 << 3;
    QTest::newRow("many blocks, large edits across chunks") << 5000 << 1500;
}

void tst_breakindex::matchesPlainVector() {
    QFETCH(int, initial);
    QFETCH(int, maxRun);
    QRandomGenerator rng(7);
    auto randomKind = [&] { return LineBreak(1 + rng.bounded(3)); };
    std::vector<LineBreak> model(initial);
    for (auto& k : model)
        k = randomKind();
    model[0] = LineBreak::None;
    BreakIndex index;
    index.assign(model);
    for (int step = 0; step < 2000; ++step) {
        const int first = 1 + rng.bounded(static_cast<int>(model.size()));
        const int available = static_cast<int>(model.size()) - first;
        const int remove = available > 0 ? rng.bounded(std::min(available, maxRun) + 1) : 0;
        std::vector<LineBreak> inserted(rng.bounded(maxRun + 1));
        for (auto& k : inserted)
            k = randomKind();
        index.replace(first, remove, inserted);
        model.erase(model.begin() + first, model.begin() + first + remove);
        model.insert(model.begin() + first, inserted.begin(), inserted.end());
        QCOMPARE(index.size(), static_cast<int>(model.size()));
        int crlf = 0;
        int next = 0;
        for (int b = 0; b < static_cast<int>(model.size()); ++b) {
            crlf += model[b] == LineBreak::CrLf;
            if (b != next) continue;
            QCOMPARE(index.crlfUpTo(b), crlf);
            QCOMPARE(index.at(b), model[b]);
            next += 1 + rng.bounded(40);
        }
        QCOMPARE(index.crlfTotal(), crlf);
    }
}

QTEST_MAIN(tst_breakindex)
#include "tst_breakindex.moc"
