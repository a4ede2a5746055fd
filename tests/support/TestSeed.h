#pragma once

#include <QtGlobal>

// The seed of a randomised check: the one given, unless LUDWEN_SEED is set, to a number to run a
// failure again or to "random" for a fresh seed. Printed either way, so that any run can be
// replayed.
quint32 testSeed(quint32 fixed);
