#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

// A plain timing harness: warm-up runs, then runs of the editor's code and of the floor that does
// the same work, taken in turns so that both see the same machine; medians, with the fastest and
// slowest run beside them. A row with a target is decided from the runs themselves: each run of
// ours against the floor's run taken beside it.

// Nanoseconds spent in f.
template <class F> double timeNs(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed());
}

double median(std::vector<double> samples);

// The median of a side's runs, and its fastest and slowest run.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    int runs = 0;
};
Spread spreadOf(const std::vector<double>& samples);

// The ratios of ours over the floor run by run (run i of each side, taken in the same turn): their
// median, and the interval that holds the median of such ratios 19 times in 20, read off the
// sorted ratios alone (the sign test's order statistics; all of them below six runs).
struct RatioSpread {
    double median = 0;
    double low = 0;
    double high = 0;
    int runs = 0;
};
RatioSpread pairedRatios(const std::vector<double>& ours, const std::vector<double>& floor);

enum class Verdict { Shown, Met, Missed, Undecided };

struct Row {
    QString name;
    Spread ours;  // nanoseconds, or bytes for a memory row
    Spread floor; // the floor the ratio is taken against
    // Other floors shown beside it, already written out ("QFile write 8.1 ms").
    QString otherFloors;
    double limit = 0; // the ratio to reach; 0 for a row that only shows a figure
    QString target;
    bool bytes = false;
    // The table the row belongs to; rows of one section are printed together.
    QString section;
    // Set when the floor could not be measured (say, no peer is installed).
    QString floorMissing;

    // Every run of each side, in the order taken; empty for a row made from figures alone (a
    // memory row from child processes), which is then decided on its medians.
    std::vector<double> oursRuns;
    std::vector<double> floorRuns;

    double ratio() const { return floor.median > 0 ? ours.median / floor.median : 0; }
    RatioSpread ratios() const { return pairedRatios(oursRuns, floorRuns); }
    // Met when the whole interval of the ratios is within the target, missed when all of it is
    // beyond, undecided otherwise; a row without runs kept, on its medians.
    Verdict verdict() const;
};

struct Plan {
    int warmup = 2;
    int runs = 15;
    // Runs of one side taken together before the other side's; 1 alternates every run.
    int block = 1;
    // Called before each block of that side's runs, untimed.
    std::function<void()> beforeOurs;
    std::function<void()> beforeFloor;
    // Called before every run of either side, untimed (say, to leave the caches as cold for the
    // one as for the other).
    std::function<void()> beforeEach;
};

// A row with a target that its runs leave undecided gets more rounds of the plan's runs, while
// it has fewer than this many times the plan's runs and its runs have taken under kRowSeconds.
constexpr int kMostRounds = 4;
constexpr double kRowSeconds = 60;

// One sample is one call, returning the nanoseconds of the part that counts.
using Sample = std::function<double()>;

struct Floor {
    QString label; // how the floor is named in the table's column of other floors
    Sample sample;
};

enum class RatioAgainst { First, Fastest };

// Ours against one or more floors doing the same work; the ratio is taken against the first floor,
// or the fastest of them.
Row compareFloors(const QString& name, const QString& target, double limit, const Plan& plan,
                  const Sample& ours, const std::vector<Floor>& floors,
                  RatioAgainst against = RatioAgainst::First);

Row compare(const QString& name, const QString& target, double limit, const Plan& plan,
            const Sample& ours, const Sample& floor);

// A sequence of steps, each timed on its own, run as a whole on one side and then on the other
// (each run of the sequence leaves things as it found them); one row per step.
void compareSteps(const std::vector<QString>& names, const QString& target, double limit,
                  const Plan& plan, const std::vector<Sample>& ours,
                  const std::vector<Sample>& floor);

// Every row measured so far, in order.
std::vector<Row>& rows();
void addRow(Row row);
// The section that the rows added from now on belong to.
void setSection(const QString& section);

// A figure as the table writes it: "2.24 ms", "93.1 MiB".
QString figure(double value, bool bytes);

// The tables, one per section: case, our median and spread, the floor's, the ratio, the target.
QString table();

// Runs left for a case, scaled down by LUDWEN_BENCH_QUICK for a fast look.
int scaledRuns(int runs);
