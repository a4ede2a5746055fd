#include "Harness.h"

#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

std::vector<Row>& rows() {
    static std::vector<Row> rows;
    return rows;
}

void addRow(const Row& row) {
    rows().push_back(row);
    const double ratio = row.floor > 0 ? row.ours / row.floor : 0;
    std::fprintf(stderr, "  %-58s %9.3g %9.3g  x%.2f\n", qPrintable(row.name), row.ours, row.floor,
                 ratio);
}

int scaledRuns(int runs) {
    if (qEnvironmentVariableIsSet("LUDWEN_BENCH_QUICK")) return std::max(3, runs / 5);
    return runs;
}

Row compare(const QString& name, const QString& target, double limit, const Plan& plan,
            const Sample& ours, const Sample& floor) {
    std::vector<double> a;
    std::vector<double> b;
    const int runs = scaledRuns(plan.runs);
    const int block = std::max(1, plan.block);
    if (plan.beforeOurs) plan.beforeOurs();
    for (int i = 0; i < plan.warmup; ++i)
        ours();
    if (plan.beforeFloor) plan.beforeFloor();
    for (int i = 0; i < plan.warmup; ++i)
        floor();
    for (int done = 0; done < runs; done += block) {
        const int n = std::min(block, runs - done);
        // Which side goes first changes from block to block, so neither always follows the other.
        const bool oursFirst = (done / block) % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool isOurs = (side == 0) == oursFirst;
            const auto& before = isOurs ? plan.beforeOurs : plan.beforeFloor;
            if (before && block > 1) before();
            for (int i = 0; i < n; ++i)
                (isOurs ? a : b).push_back(isOurs ? ours() : floor());
        }
    }
    Row row{name, median(a), median(b), limit, target};
    addRow(row);
    return row;
}

namespace {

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

} // namespace

QString table() {
    QString out;
    QTextStream s(&out);
    s << "| Case | Ours | Floor | Ratio | Target |\n";
    s << "|---|---:|---:|---:|---|\n";
    for (const Row& row : rows()) {
        const double ratio = row.floor > 0 ? row.ours / row.floor : 0;
        QString mark;
        if (row.limit > 0) mark = ratio <= row.limit ? QStringLiteral(" (met)") : " (missed)";
        s << "| " << row.name << " | " << figure(row.ours, row.bytes) << " | "
          << figure(row.floor, row.bytes) << " | " << QString::number(ratio, 'f', 2) << " | "
          << row.target << mark << " |\n";
    }
    return out;
}
