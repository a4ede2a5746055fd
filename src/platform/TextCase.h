#pragma once

#include <QString>

// Upper case one character at a time, so the length and every position stay as they were
// ("ß" stays "ß" rather than becoming "SS").
QString UpperCase(const QString& text);
