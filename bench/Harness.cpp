/*
 * Times two or more sides doing the same work, decides whether the ratio between them meets a
 * target, and writes the results as tables. compareFloors and compareSteps collect samples in
 * alternating order, make rows from them and take further rounds while a verdict is open and
 * anotherRound allows it. The verdict rests on pairedRatios, which matches samples by index, so
 * the sides must be sampled in step. Finished rows pass through addRow into one list shared by the
 * process, which table reads at the end.
 */
#include "Harness.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sched.h>

// Takes its samples by value because it sorts them; the caller's stay in the order taken, which
// pairing needs. An even count averages the middle two: 1, 2, 3, 10 gives 2.5. No samples give 0.
double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

Spread spreadOf(const std::vector<double>& samples) {
    Spread s;
    if (samples.empty()) return s;
    s.median = median(samples);
    s.min = *std::min_element(samples.begin(), samples.end());
    s.max = *std::max_element(samples.begin(), samples.end());
    s.runs = int(samples.size());
    return s;
}

RatioSpread pairedRatios(const std::vector<double>& ours, const std::vector<double>& floor) {
    RatioSpread r;
    // Runs without a partner on the other side are left out, and so are pairs whose floor took no
    // time, which would divide by zero. With no pair left, runs stays 0, and ratioCell goes by
    // that.
    const std::size_t n = std::min(ours.size(), floor.size());
    std::vector<double> ratios;
    for (std::size_t i = 0; i < n; ++i)
        if (floor[i] > 0) ratios.push_back(ours[i] / floor[i]);
    if (ratios.empty()) return r;
    std::sort(ratios.begin(), ratios.end());
    const int runs = int(ratios.size());
    // Drop as many ratios from each end as the binomial tails allow: the median lies below the
    // k-th smallest with a chance of P(B < k), B the count of ratios under it, B ~ Bin(runs, 1/2).
    int k = 0;
    double tail = 0;
    for (int j = 0; j < runs; ++j) {
        // Works out the binomial probability through logarithms, so that the factorials do not
        // overflow when there are many runs.
        const double p = std::exp(std::lgamma(runs + 1.0) - std::lgamma(j + 1.0) -
                                  std::lgamma(runs - j + 1.0) - runs * std::log(2.0));
        // Both tails together may hold 5%. With 15 runs, the counts 0 to 3 give 2 * 576 / 32768,
        // about 0.035, and adding 4 would give 0.118, so k ends at 4 and the interval runs from
        // the 4th smallest ratio to the 4th largest.
        if (2 * (tail + p) > 0.05) break;
        tail += p;
        k = j + 1;
    }
    // Below six runs even one ratio dropped from each end is too many: with five, 2 / 32 is
    // 0.0625. k then stays 0, and the interval is the whole range.
    const int lowAt = std::max(k, 1) - 1;
    r.median = median(ratios);
    r.low = ratios[std::size_t(lowAt)];
    r.high = ratios[std::size_t(runs - 1 - lowAt)];
    r.runs = runs;
    return r;
}

Verdict Row::verdict() const {
    // Comes first, so a row without a target or without a floor never counts as met or missed.
    if (limit <= 0 || !floorMissing.isEmpty()) return Verdict::Shown;
    if (oursRuns.empty() || floorRuns.empty())
        return ratio() <= limit ? Verdict::Met : Verdict::Missed;
    const RatioSpread r = ratios();
    // An interval that touches the limit from below is met. With a limit of 1.10, 0.93 to 1.08 is
    // met, 1.12 to 1.20 is missed, and 0.93 to 1.12 is undecided.
    if (r.high <= limit) return Verdict::Met;
    if (r.low > limit) return Verdict::Missed;
    return Verdict::Undecided;
}

std::vector<Row>& rows() {
    // Made on first use and kept for the whole process. A reference to a single row does not
    // survive a later addRow, since the vector may move its elements.
    static std::vector<Row> rows;
    return rows;
}

namespace {

QString& currentSection() {
    // Rows added before the first setSection go under this name.
    static QString section = QStringLiteral("Results");
    return section;
}

} // namespace

void setSection(const QString& section) {
    currentSection() = section;
}

namespace {

const char* verdictText(Verdict v) {
    switch (v) {
    case Verdict::Met:
        return "met";
    case Verdict::Missed:
        return "missed";
    case Verdict::Undecided:
        return "not decided";
    case Verdict::Shown:
        break;
    }
    return "";
}

// "1.01 (0.93 – 1.12, 45 runs)": the ratio of the medians, then the interval of the ratios run
// by run and the runs a side; a row without runs kept gives only how many it had.
QString ratioCell(const Row& row) {
    // The ratio shown is that of the two medians, while the verdict uses the interval of the
    // paired ratios, so the ratio need not lie in the middle of that interval.
    const QString ratio = QString::number(row.ratio(), 'f', 2);
    const RatioSpread r = row.ratios();
    if (r.runs > 0)
        return ratio + QStringLiteral(" (") + QString::number(r.low, 'f', 2) +
               QStringLiteral(" – ") + QString::number(r.high, 'f', 2) + QStringLiteral(", ") +
               QString::number(r.runs) + (r.runs == 1 ? " run)" : " runs)");
    const int runs = std::min(row.ours.runs, row.floor.runs);
    return ratio + QStringLiteral(" (") + QString::number(runs) +
           (runs == 1 ? QStringLiteral(" run)") : QStringLiteral(" runs)"));
}

} // namespace

void addRow(Row row) {
    // Overwrites any section the caller has set. The row is a copy, so the one compareFloors
    // returns does not carry the section.
    row.section = currentSection();
    const Verdict v = row.verdict();
    std::fprintf(stderr, "  %-70s %10s %10s  x%s%s%s\n", qPrintable(row.name),
                 qPrintable(figure(row.ours.median, row.bytes)),
                 row.floorMissing.isEmpty() ? qPrintable(figure(row.floor.median, row.bytes))
                                            : qPrintable(row.floorMissing),
                 qPrintable(ratioCell(row)), v == Verdict::Shown ? "" : "  ", verdictText(v));
    rows().push_back(row);
}

int scaledRuns(int runs) {
    if (qEnvironmentVariableIsSet("LUDWEN_BENCH_QUICK"))
        return std::min(runs, std::max(3, runs / 5));
    return runs;
}

namespace {

// Whether another round of runs may be taken: the row undecided, fewer runs than kMostRounds
// rounds, and time left for one more round like the ones so far.
bool anotherRound(bool undecided, int taken, int planned, int rounds, double elapsedNs) {
    // With 15 runs planned, a fourth round may start at 45 taken, but none at 60.
    if (!undecided || taken + planned > kMostRounds * planned) return false;
    // Expects the next round to cost the mean of those so far: after two rounds in 50 seconds it
    // would end at 75, past the 60 allowed, so it is not begun.
    return elapsedNs + elapsedNs / rounds <= kRowSeconds * 1e9;
}

} // namespace

// Side 0 is ours and side i is floors[i - 1]. At least one floor is required, since side 1 is read
// without a check.
Row compareFloors(const QString& name, const QString& target, double limit, const Plan& plan,
                  const Sample& ours, const std::vector<Floor>& floors, RatioAgainst against) {
    const std::size_t sides = floors.size() + 1;
    std::vector<std::vector<double>> samples(sides);
    const auto run = [&](std::size_t side) {
        // Runs outside the sample, which returns its own nanoseconds, so the preparation is not
        // counted. Warm-up runs get it too.
        if (plan.beforeEach) plan.beforeEach();
        return side == 0 ? ours() : floors[side - 1].sample();
    };
    const auto before = [&](std::size_t side) {
        const auto& f = side == 0 ? plan.beforeOurs : plan.beforeFloor;
        if (f) f();
    };
    for (std::size_t side = 0; side < sides; ++side) {
        before(side);
        for (int i = 0; i < plan.warmup; ++i)
            run(side);
    }
    const int runs = scaledRuns(plan.runs);
    const int block = std::max(1, plan.block);
    // Lives outside the round, so the change of sides carries on from one round to the next
    // instead of starting over with ours.
    int turn = 0;
    const auto round = [&] {
        for (int done = 0; done < runs; done += block, ++turn) {
            // The last block may be shorter: 15 runs in blocks of 4 go 4, 4, 4, 3. Every side
            // takes the same n, which keeps run i of one side beside run i of the others.
            const int n = std::min(block, runs - done);
            // Which side goes first changes from block to block, so neither always follows
            // another.
            for (std::size_t k = 0; k < sides; ++k) {
                const std::size_t side = (k + std::size_t(turn)) % sides;
                // With a block of 1 the side's own preparation has run once, ahead of its warm-up,
                // and is not repeated between the alternating runs.
                if (block > 1) before(side);
                for (int i = 0; i < n; ++i)
                    samples[side].push_back(run(side));
            }
        }
    };
    const auto chosenFloor = [&] {
        std::size_t chosen = 1;
        if (against == RatioAgainst::Fastest)
            for (std::size_t side = 2; side < sides; ++side)
                if (median(samples[side]) < median(samples[chosen])) chosen = side;
        return chosen;
    };
    Row row;
    row.name = name;
    row.target = target;
    row.limit = limit;
    QElapsedTimer timer;
    // Started after the warm-up, which therefore does not use up the row's time.
    timer.start();
    std::size_t chosen = 1;
    for (int rounds = 1;; ++rounds) {
        round();
        chosen = chosenFloor();
        row.ours = spreadOf(samples[0]);
        row.floor = spreadOf(samples[chosen]);
        row.oursRuns = samples[0];
        row.floorRuns = samples[chosen];
        // A row without a target has the verdict Shown and so stops after one round.
        if (!anotherRound(row.verdict() == Verdict::Undecided, int(samples[0].size()), runs, rounds,
                          double(timer.nsecsElapsed())))
            break;
    }
    QStringList others;
    for (std::size_t side = 1; side < sides; ++side) {
        const QString label = floors[side - 1].label;
        const double m = median(samples[side]);
        // A single floor already has its time in the floor column, so only its label is given.
        // Among several, those not chosen show their own ratio: ours at 10 ms beside a floor of 8
        // ms reads "8.00 ms (x1.25)".
        if (sides == 2)
            others << label;
        else if (side == chosen)
            others << label + QStringLiteral(" (the ratio's)");
        else
            others << label + u' ' + figure(m, false) + QStringLiteral(" (x") +
                          QString::number(row.ours.median / m, 'f', 2) + u')';
    }
    // A lone floor without a label, as compare passes it, leaves the column empty.
    if (sides > 2 || !floors[0].label.isEmpty())
        row.otherFloors = others.join(QStringLiteral("; "));
    addRow(row);
    return row;
}

Row compare(const QString& name, const QString& target, double limit, const Plan& plan,
            const Sample& ours, const Sample& floor) {
    return compareFloors(name, target, limit, plan, ours, {{QString(), floor}});
}

// names, ours and floor must be of equal length, as one index serves all three. A step may build
// on the state left by the step before it, so a side always runs its steps through in order.
void compareSteps(const std::vector<QString>& names, const QString& target, double limit,
                  const Plan& plan, const std::vector<Sample>& ours,
                  const std::vector<Sample>& floor) {
    const std::size_t steps = names.size();
    std::vector<std::vector<double>> a(steps);
    std::vector<std::vector<double>> b(steps);
    const auto runSide = [&](bool isOurs, bool keep) {
        const auto& before = isOurs ? plan.beforeOurs : plan.beforeFloor;
        // Once for the whole sequence, not for each step.
        if (before) before();
        for (std::size_t i = 0; i < steps; ++i) {
            if (plan.beforeEach) plan.beforeEach();
            const double ns = (isOurs ? ours : floor)[i]();
            if (keep) (isOurs ? a : b)[i].push_back(ns);
        }
    };
    for (int i = 0; i < plan.warmup; ++i) {
        runSide(true, false);
        runSide(false, false);
    }
    const int runs = scaledRuns(plan.runs);
    std::vector<Row> made(steps);
    QElapsedTimer timer;
    timer.start();
    int taken = 0;
    for (int rounds = 1;; ++rounds) {
        for (int i = 0; i < runs; ++i, ++taken) {
            // Ours goes first on even runs and the floor on odd ones; taken counts on across
            // rounds, so an odd number of runs does not favour either side.
            runSide(taken % 2 == 0, true);
            runSide(taken % 2 != 0, true);
        }
        bool undecided = false;
        for (std::size_t i = 0; i < steps; ++i) {
            Row& row = made[i];
            row.name = names[i];
            row.target = target;
            row.limit = limit;
            row.ours = spreadOf(a[i]);
            row.floor = spreadOf(b[i]);
            row.oursRuns = a[i];
            row.floorRuns = b[i];
            // One undecided step is enough for another round of the whole sequence, so all steps
            // end with the same number of runs.
            undecided = undecided || row.verdict() == Verdict::Undecided;
        }
        if (!anotherRound(undecided, taken, runs, rounds, double(timer.nsecsElapsed()))) break;
    }
    // Added only after the last round; earlier, a step would appear in the table once per round.
    for (const Row& row : made)
        addRow(row);
}

QString figure(double value, bool bytes) {
    if (bytes) {
        if (value >= 1024 * 1024) return QString::number(value / (1024 * 1024), 'f', 1) + " MiB";
        return QString::number(value / 1024, 'f', 1) + " KiB";
    }
    // The unit is chosen before rounding: 2,240,000 gives "2.24 ms", but 999,999 gives "1000.00
    // µs".
    if (value >= 1e9) return QString::number(value / 1e9, 'f', 2) + " s";
    if (value >= 1e6) return QString::number(value / 1e6, 'f', 2) + " ms";
    if (value >= 1e3) return QString::number(value / 1e3, 'f', 2) + " µs";
    return QString::number(value, 'f', 1) + " ns";
}

namespace {

QString spread(const Spread& s, bool bytes) {
    if (s.runs <= 1) return figure(s.median, bytes) + QStringLiteral(" (1 run)");
    return figure(s.median, bytes) + QStringLiteral(" (") + figure(s.min, bytes) +
           QStringLiteral(" – ") + figure(s.max, bytes) + u')';
}

QString cpuName() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (!info.open(QIODevice::ReadOnly)) return QStringLiteral("unknown CPU");
    // The entry is repeated for each processor; the first one is taken.
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("model name"))
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown CPU");
}

int coresAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Reads the affinity mask, so a run pinned to some cores reports those and not the whole
    // machine's; 0 when the call fails.
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

} // namespace

QString table() {
    QString out;
    QTextStream s(&out);
    s << "Run of " << QDate::currentDate().toString(Qt::ISODate) << " on " << coresAllowed()
      << " cores (the cores this run may use), CPU \"" << cpuName()
      << "\". Figures: median (fastest – slowest run). Ratio: ours over the floor's median (the"
      << " interval that holds the median of the ratios run by run 19 times in 20, runs a side);"
      << " met when all of the interval is within the target, missed when all of it is beyond,"
      << " not decided when the runs taken, up to " << kMostRounds
      << " times the planned ones, leave it across.\n";
    QStringList sections;
    for (const Row& row : rows())
        if (!sections.contains(row.section)) sections << row.section;
    for (const QString& section : sections) {
        s << "\n### " << section << "\n\n";
        s << "| Case | Ours | Floor | Other floors | Ratio | Target | |\n";
        s << "|---|---:|---:|---|---:|---|---|\n";
        for (const Row& row : rows()) {
            if (row.section != section) continue;
            const QString mark = QString::fromLatin1(verdictText(row.verdict()));
            const QString floor =
                row.floorMissing.isEmpty() ? spread(row.floor, row.bytes) : row.floorMissing;
            s << "| " << row.name << " | " << spread(row.ours, row.bytes) << " | " << floor << " | "
              << row.otherFloors << " | "
              << (row.floorMissing.isEmpty() ? ratioCell(row) : QString()) << " | " << row.target
              << " | " << mark << " |\n";
        }
    }
    return out;
}
