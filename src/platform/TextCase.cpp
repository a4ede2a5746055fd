#include "platform/TextCase.h"

QString UpperCase(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = c.toUpper();
    return result;
}
