/*
 * Times the editor's code against its floors and turns the results into Markdown tables.
 * compareFloors and compareSteps run the sides in changing order, reduce each side's samples to a
 * Spread and pass finished rows to addRow, which stamps them with the current section, reports
 * them on stderr and stores them in the list behind rows(). table() later prints that list, so
 * setSection must be called before the rows it is meant for. Section and list are shared by the
 * whole process.
 */
#include "Harness.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sched.h>

// Sorts its own copy, so the caller's samples keep their order. An even count takes the mean of
// the middle two: 4, 1, 3, 2 gives 2.5. No samples give 0.
double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

Spread spreadOf(const std::vector<double>& samples) {
    Spread s;
    // Leaves the medians at 0 and runs at 0; Row::ratio() then returns 0 for such a floor instead
    // of dividing by it.
    if (samples.empty()) return s;
    s.median = median(samples);
    s.min = *std::min_element(samples.begin(), samples.end());
    s.max = *std::max_element(samples.begin(), samples.end());
    s.runs = int(samples.size());
    return s;
}

std::vector<Row>& rows() {
    static std::vector<Row> rows;
    return rows;
}

namespace {

QString& currentSection() {
    static QString section = QStringLiteral("Results");
    return section;
}

} // namespace

void setSection(const QString& section) {
    currentSection() = section;
}

void addRow(Row row) {
    // Replaces whatever section the caller had set in the row.
    row.section = currentSection();
    std::fprintf(stderr, "  %-70s %10s %10s  x%.2f%s\n", qPrintable(row.name),
                 qPrintable(figure(row.ours.median, row.bytes)),
                 row.floorMissing.isEmpty() ? qPrintable(figure(row.floor.median, row.bytes))
                                            : qPrintable(row.floorMissing),
                 row.ratio(), row.limit > 0 && row.ratio() > row.limit ? "  (missed)" : "");
    rows().push_back(row);
}

int scaledRuns(int runs) {
    if (qEnvironmentVariableIsSet("LUDWEN_BENCH_QUICK"))
        return std::min(runs, std::max(3, runs / 5));
    return runs;
}

Row compareFloors(const QString& name, const QString& target, double limit, const Plan& plan,
                  const Sample& ours, const std::vector<Floor>& floors, RatioAgainst against) {
    // Side 0 is ours and side k is floors[k - 1]. At least one floor is needed, since samples[1]
    // and floors[0] are read below.
    const std::size_t sides = floors.size() + 1;
    std::vector<std::vector<double>> samples(sides);
    const auto run = [&](std::size_t side) {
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
    for (int done = 0, turn = 0; done < runs; done += block, ++turn) {
        // The last block takes what is left: 15 runs in blocks of 4 go as 4, 4, 4 and 3.
        const int n = std::min(block, runs - done);
        // Which side goes first changes from block to block, so neither always follows another.
        for (std::size_t k = 0; k < sides; ++k) {
            // With three sides the order is 0 1 2, then 1 2 0, then 2 0 1.
            const std::size_t side = (k + std::size_t(turn)) % sides;
            // With a block of 1 the hooks have run once, ahead of the warm-up, and are not called
            // between single runs.
            if (block > 1) before(side);
            for (int i = 0; i < n; ++i)
                samples[side].push_back(run(side));
        }
    }
    Row row;
    row.name = name;
    row.target = target;
    row.limit = limit;
    row.ours = spreadOf(samples[0]);
    // The first floor stands unless a later one is strictly faster, so a tie keeps the earlier
    // one.
    std::size_t chosen = 1;
    if (against == RatioAgainst::Fastest)
        for (std::size_t side = 2; side < sides; ++side)
            if (median(samples[side]) < median(samples[chosen])) chosen = side;
    row.floor = spreadOf(samples[chosen]);
    QStringList others;
    for (std::size_t side = 1; side < sides; ++side) {
        const QString label = floors[side - 1].label;
        const double m = median(samples[side]);
        // A single floor shows just its label. Among several, the chosen one is only marked, as
        // its figures fill the Floor column; the rest carry their median and our ratio to it: with
        // ours at 9 ms, a floor of 3 ms reads "3.00 ms (x3.00)".
        if (sides == 2)
            others << label;
        else if (side == chosen)
            others << label + QStringLiteral(" (the ratio's)");
        else
            others << label + u' ' + figure(m, false) + QStringLiteral(" (x") +
                          QString::number(row.ours.median / m, 'f', 2) + u')';
    }
    // A single floor without a label, as compare passes it, leaves the column blank.
    if (sides > 2 || !floors[0].label.isEmpty())
        row.otherFloors = others.join(QStringLiteral("; "));
    addRow(row);
    return row;
}

Row compare(const QString& name, const QString& target, double limit, const Plan& plan,
            const Sample& ours, const Sample& floor) {
    return compareFloors(name, target, limit, plan, ours, {{QString(), floor}});
}

void compareSteps(const std::vector<QString>& names, const QString& target, double limit,
                  const Plan& plan, const std::vector<Sample>& ours,
                  const std::vector<Sample>& floor) {
    // ours and floor must each hold as many samples as there are names, as one index serves all
    // three.
    const std::size_t steps = names.size();
    std::vector<std::vector<double>> a(steps);
    std::vector<std::vector<double>> b(steps);
    const auto runSide = [&](bool isOurs, bool keep) {
        const auto& before = isOurs ? plan.beforeOurs : plan.beforeFloor;
        if (before) before();
        // Steps run in order and without a break, since a later step may build on what an earlier
        // one left. The hook runs once per sequence, in the warm-up too.
        for (std::size_t i = 0; i < steps; ++i) {
            const double ns = (isOurs ? ours : floor)[i]();
            if (keep) (isOurs ? a : b)[i].push_back(ns);
        }
    };
    for (int i = 0; i < plan.warmup; ++i) {
        runSide(true, false);
        runSide(false, false);
    }
    const int runs = scaledRuns(plan.runs);
    for (int i = 0; i < runs; ++i) {
        // Even runs start with ours, odd ones with the floor, so each side follows the other about
        // equally often.
        runSide(i % 2 == 0, true);
        runSide(i % 2 != 0, true);
    }
    for (std::size_t i = 0; i < steps; ++i) {
        Row row;
        row.name = names[i];
        row.target = target;
        row.limit = limit;
        row.ours = spreadOf(a[i]);
        row.floor = spreadOf(b[i]);
        addRow(row);
    }
}

// Bytes use steps of 1,024 and start at KiB, so 512 is "0.5 KiB"; times use steps of 1,000. The
// unit is chosen before rounding: 999,999 ns reads "1000.00 µs".
QString figure(double value, bool bytes) {
    if (bytes) {
        if (value >= 1024 * 1024) return QString::number(value / (1024 * 1024), 'f', 1) + " MiB";
        return QString::number(value / 1024, 'f', 1) + " KiB";
    }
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
    // The first matching line is enough, as the file repeats it for each logical CPU. Where no
    // line has that name, the fallback below is used.
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("model name"))
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
    return QStringLiteral("unknown CPU");
}

int coresAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the cores this process may run on, which can be fewer than the
    // machine has; 0 means the call failed.
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

} // namespace

QString table() {
    QString out;
    QTextStream s(&out);
    s << "Run of " << QDate::currentDate().toString(Qt::ISODate) << " on " << coresAllowed()
      << " cores (the cores this run may use), CPU \"" << cpuName()
      << "\". Figures: median (fastest"
      << " – slowest run).\n";
    // Sections print in the order of their first row, and rows added to one later still join its
    // table.
    QStringList sections;
    for (const Row& row : rows())
        if (!sections.contains(row.section)) sections << row.section;
    for (const QString& section : sections) {
        s << "\n### " << section << "\n\n";
        s << "| Case | Ours | Floor | Other floors | Ratio | Target | |\n";
        s << "|---|---:|---:|---|---:|---|---|\n";
        for (const Row& row : rows()) {
            if (row.section != section) continue;
            QString mark;
            // The mark stays blank for a row without a limit or without a measured floor. A ratio
            // equal to the limit is met.
            if (row.limit > 0 && row.floorMissing.isEmpty())
                mark = row.ratio() <= row.limit ? QStringLiteral("met") : QStringLiteral("missed");
            const QString floor =
                row.floorMissing.isEmpty() ? spread(row.floor, row.bytes) : row.floorMissing;
            s << "| " << row.name << " | " << spread(row.ours, row.bytes) << " | " << floor << " | "
              << row.otherFloors << " | "
              << (row.floorMissing.isEmpty() ? QString::number(row.ratio(), 'f', 2) : QString())
              << " | " << row.target << " | " << mark << " |\n";
        }
    }
    return out;
}
