/*
 * Settles the seed a randomised test starts from, and ends the run on a value it cannot read as a
 * seed.
 */
#include "TestSeed.h"

#include <QByteArray>
#include <QRandomGenerator>

quint32 testSeed(quint32 fixed) {
    const QByteArray asked = qgetenv("LUDWEN_SEED");
    quint32 seed = fixed;
    if (asked == "random") {
        seed = QRandomGenerator::global()->generate();
    } else if (!asked.isEmpty()) {
        // An empty value counts as unset.
        bool number = false;
        seed = asked.toUInt(&number);
        if (!number)
            qFatal("LUDWEN_SEED is \"%s\": a seed is a number, or \"random\"", asked.constData());
    }
    qInfo("seed %u (LUDWEN_SEED=%u runs it again)", seed, seed);
    return seed;
}
