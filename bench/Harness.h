#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

// A plain timing harness: warm-up runs, then many runs of the editor's code and of the floor Qt
// sets for the same work, taken in turns so that both see the same machine, and their medians.

// Nanoseconds spent in f.
template <class F> double timeNs(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed());
}

double median(std::vector<double> samples);

struct Row {
    QString name;
    double ours = 0;  // median, nanoseconds, or bytes for a memory row
    double floor = 0; // the same for the floor
    double limit = 0; // the ratio to reach; 0 for a row that only shows how a figure grows
    QString target;
    bool bytes = false;
};

struct Plan {
    int warmup = 2;
    int runs = 15;
    // Runs of one side taken together before the other side's; 1 alternates every run.
    int block = 1;
    // Called before each block of that side's runs, untimed.
    std::function<void()> beforeOurs;
    std::function<void()> beforeFloor;
};

// One sample is one call, returning the nanoseconds of the part that counts.
using Sample = std::function<double()>;

Row compare(const QString& name, const QString& target, double limit, const Plan& plan,
            const Sample& ours, const Sample& floor);

// Every row measured so far, in order.
std::vector<Row>& rows();
void addRow(const Row& row);

// The one table: case, our median, the floor's median, the ratio, the target.
QString table();

// Runs left for a case, scaled down by LUDWEN_BENCH_QUICK for a fast look.
int scaledRuns(int runs);
