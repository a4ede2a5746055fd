/*
 * Encodes a document's journal as bytes and rebuilds the text from them. journalStart gives the
 * mark and the document's record; wholeTextRecord and replaceRecord give the records that follow
 * it, each framed and summed by record(). readJournal goes the other way: a Replay checks each
 * record's sum, reads its body through Fields and applies it to a GapText. The records must be
 * replayed in the order they were written, since a replacement's positions refer to the text as
 * the records before it left it. Reading ends at the first record that fails, and what was rebuilt
 * up to there is kept.
 */
#include "files/JournalFormat.h"

#include "text/CodePage.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

// The mark's last byte is the format's version: a journal of another is not read as this one.
constexpr char kMark[] = "LUDWENJ\x01";
// Leaves out the NUL that ends the literal: seven letters and the version byte.
constexpr qsizetype kMarkSize = 8;

// These values are stored in the journals, so changing one makes journals already on the disk
// unreadable.
enum Kind : char { MetaKind = 'M', WholeKind = 'W', ReplaceKind = 'R' };

// A record: its kind, the length of what follows (the fields and the text), that, and the CRC-32
// of all of it.
constexpr qsizetype kHeadSize = 1 + 4;
constexpr qsizetype kTailSize = 4;

void putU8(QByteArray& out, quint8 v) {
    out.append(char(v));
}
void putU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void putU64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}
void putText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    putU32(out, quint32(utf8.size()));
    out.append(utf8);
}

// The text stays apart from the head, so a large one is not joined to it here. The sum runs over
// head and then text, and the reader gets the same value from the first five bytes and then the
// body, because a CRC can be carried on from any split. A code page text of 3 bytes has one field
// byte, so its length says 4 and the record takes 5 + 4 + 4 = 13 bytes.
JournalRecord record(Kind kind, const QByteArray& fields, QByteArrayView text) {
    JournalRecord r;
    r.head.reserve(kHeadSize + fields.size());
    putU8(r.head, quint8(kind));
    putU32(r.head, quint32(fields.size() + text.size()));
    r.head.append(fields);
    r.text = text;
    putU32(r.tail, crc32Of(text, crc32Of(r.head)));
    return r;
}

// Reads fields in order; any read past the end makes it bad, and every later read gives 0.
class Fields {
  public:
    explicit Fields(QByteArrayView bytes) : bytes_(bytes) {}
    bool good() const { return good_; }
    QByteArrayView rest() const { return bytes_.sliced(at_); }
    // Compares with what is left instead of adding to at_, so a huge length from a damaged journal
    // cannot overflow. A failed take leaves at_ where it was, which keeps rest() within the bytes
    // even after a bad read.
    QByteArrayView take(qsizetype n) {
        if (!good_ || n < 0 || n > bytes_.size() - at_) {
            good_ = false;
            return {};
        }
        const QByteArrayView out = bytes_.sliced(at_, n);
        at_ += n;
        return out;
    }
    quint8 u8() {
        const QByteArrayView b = take(1);
        return good_ ? quint8(b[0]) : 0;
    }
    quint32 u32() {
        const QByteArrayView b = take(4);
        return good_ ? qFromLittleEndian<quint32>(b.data()) : 0;
    }
    quint64 u64() {
        const QByteArrayView b = take(8);
        return good_ ? qFromLittleEndian<quint64>(b.data()) : 0;
    }
    QString text() {
        const quint32 n = u32();
        const QByteArrayView b = take(n);
        return good_ ? QString::fromUtf8(b) : QString();
    }

  private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool good_ = true;
};

// Reads in the order journalStart writes; the two must change together. The stamp is there only if
// the byte in front of it is not 0.
std::optional<JournalMeta> readMeta(QByteArrayView body) {
    Fields f(body);
    JournalMeta meta;
    meta.titled = f.u8() != 0;
    meta.path = f.text();
    meta.caption = f.text();
    if (f.u8() != 0) {
        FileStamp stamp;
        stamp.size = qint64(f.u64());
        stamp.modified = qint64(f.u64());
        stamp.inode = f.u64();
        stamp.device = f.u64();
        meta.stamp = stamp;
    }
    if (!f.good()) return std::nullopt;
    return meta;
}

// The text being rebuilt: a gap at the last place replaced, since one edit follows another
// near it, so that a journal of many small records rebuilds in a time that grows with its size.
class GapText {
  public:
    void reset(std::vector<char16_t> text) {
        chars_ = std::move(text);
        gapStart_ = gapEnd_ = qsizetype(chars_.size());
    }
    qsizetype length() const { return qsizetype(chars_.size()) - (gapEnd_ - gapStart_); }
    // Needs from + removed to be within length(), which Replay::replace checks. The removed
    // characters are not erased: the gap swallows them. With "abcdef", from 2, removed 1 and "XY",
    // the gap moves to 2, takes in the "c", grows as one place is too few, and the text reads
    // "abXYdef".
    void replace(qsizetype from, qsizetype removed, const std::vector<char16_t>& text) {
        moveGap(from);
        gapEnd_ += removed;
        const qsizetype gap = gapEnd_ - gapStart_;
        if (gap < qsizetype(text.size())) grow(qsizetype(text.size()) - gap);
        std::copy(text.begin(), text.end(), chars_.begin() + gapStart_);
        gapStart_ += qsizetype(text.size());
    }
    QString text() const {
        QString out;
        out.reserve(length());
        out.append(reinterpret_cast<const QChar*>(chars_.data()), gapStart_);
        out.append(reinterpret_cast<const QChar*>(chars_.data()) + gapEnd_,
                   qsizetype(chars_.size()) - gapEnd_);
        return out;
    }

  private:
    // at counts characters of the text, without the gap. Only those between the old and the new
    // place are moved; memmove is needed because source and target overlap when the gap is smaller
    // than the distance.
    void moveGap(qsizetype at) {
        if (at < gapStart_) {
            const qsizetype n = gapStart_ - at;
            std::memmove(chars_.data() + gapEnd_ - n, chars_.data() + at, n * sizeof(char16_t));
            gapStart_ -= n;
            gapEnd_ -= n;
        } else if (at > gapStart_) {
            const qsizetype n = at - gapStart_;
            std::memmove(chars_.data() + gapStart_, chars_.data() + gapEnd_, n * sizeof(char16_t));
            gapStart_ += n;
            gapEnd_ += n;
        }
    }
    void grow(qsizetype more) {
        // Grows by at least a quarter, so that a run of insertions does not move the tail each
        // time.
        const qsizetype add = std::max<qsizetype>(more, qsizetype(chars_.size()) / 4 + 4096);
        const qsizetype tail = qsizetype(chars_.size()) - gapEnd_;
        chars_.resize(chars_.size() + add);
        std::memmove(chars_.data() + gapEnd_ + add, chars_.data() + gapEnd_,
                     tail * sizeof(char16_t));
        gapEnd_ += add;
    }

    // The text is what lies before gapStart_ and from gapEnd_ on; what is between them is
    // leftover. gapStart_ never passes gapEnd_.
    std::vector<char16_t> chars_;
    qsizetype gapStart_ = 0;
    qsizetype gapEnd_ = 0;
};

std::optional<std::vector<char16_t>> decoded(QByteArrayView text, quint8 kind) {
    std::vector<char16_t> out;
    if (kind == quint8(JournalText::CodePage)) {
        out.resize(text.size());
        decodeInto(text, reinterpret_cast<QChar*>(out.data()));
        return out;
    }
    // An unknown kind or an odd number of bytes gives nothing, which ends the replay.
    if (kind != quint8(JournalText::Utf16) || text.size() % 2 != 0) return std::nullopt;
    out.resize(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<quint16>(text.data() + 2 * i);
    return out;
}

} // namespace

quint32 crc32Of(QByteArrayView bytes, quint32 crc) {
    // zlib's CRC-32 (the polynomial of zip and PNG), many bytes a step: a 10 MB text is summed
    // as it is written and again as it is read back.
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    qsizetype left = bytes.size();
    // zlib counts in uInt, narrower than qsizetype, hence the pieces. Empty input skips the call
    // and keeps crc: zlib answers a null buffer with its starting value, which would lose the sum
    // so far.
    while (left > 0) {
        const uInt n = uInt(std::min<qsizetype>(left, 1 << 30));
        crc = quint32(crc32(crc, data, n));
        data += n;
        left -= n;
    }
    return crc;
}

QByteArray journalStart(const JournalMeta& meta) {
    QByteArray fields;
    putU8(fields, meta.titled ? 1 : 0);
    putText(fields, meta.path);
    putText(fields, meta.caption);
    putU8(fields, meta.stamp ? 1 : 0);
    if (meta.stamp) {
        putU64(fields, quint64(meta.stamp->size));
        putU64(fields, quint64(meta.stamp->modified));
        putU64(fields, meta.stamp->inode);
        putU64(fields, meta.stamp->device);
    }
    const JournalRecord r = record(MetaKind, fields, {});
    return QByteArray(kMark, kMarkSize) + r.head + r.tail;
}

JournalRecord wholeTextRecord(QByteArrayView text, JournalText kind) {
    QByteArray fields;
    putU8(fields, quint8(kind));
    return record(WholeKind, fields, text);
}

JournalRecord replaceRecord(qint64 from, qint64 removed, QByteArrayView text, JournalText kind) {
    QByteArray fields;
    putU64(fields, quint64(from));
    putU64(fields, quint64(removed));
    putU8(fields, quint8(kind));
    return record(ReplaceKind, fields, text);
}

namespace {

// The journal's records replayed in turn, as far as they are whole and make sense.
struct Replay {
    JournalReading& reading;
    qint64 maxLength;
    GapText text;
    // Tells an empty text from none yet: a replacement is refused until a whole text has been
    // read.
    bool hasText = false;

    Replay(JournalReading& into, qint64 most) : reading(into), maxLength(most) {}

    bool meta(QByteArrayView body) {
        const std::optional<JournalMeta> meta = readMeta(body);
        if (!meta) return false;
        reading.meta = *meta;
        reading.known = true;
        return true;
    }

    bool whole(QByteArrayView body) {
        Fields fields(body);
        const quint8 encoding = fields.u8();
        std::optional<std::vector<char16_t>> chars = decoded(fields.rest(), encoding);
        if (!fields.good() || !chars || qint64(chars->size()) > maxLength) return false;
        text.reset(std::move(*chars));
        hasText = true;
        return true;
    }

    bool replace(QByteArrayView body) {
        Fields fields(body);
        const quint64 from = fields.u64();
        const quint64 removed = fields.u64();
        const quint8 encoding = fields.u8();
        const std::optional<std::vector<char16_t>> chars = decoded(fields.rest(), encoding);
        const quint64 length = quint64(text.length());
        // The order matters, as the numbers are unsigned: from <= length must hold before length -
        // from is taken, or it would wrap. With length 10, from 8 and removed 3, 3 <= 2 fails and
        // the text stays untouched.
        const bool good = fields.good() && chars && hasText && from <= length &&
                          removed <= length - from &&
                          qint64(length - removed + chars->size()) <= maxLength;
        if (good) text.replace(qsizetype(from), qsizetype(removed), *chars);
        return good;
    }

    // The document's record comes first, and once.
    bool record(quint8 kind, QByteArrayView body) {
        // Refuses any other record while the document is not known, and a second document's record
        // once it is.
        if ((kind == MetaKind) != !reading.known) return false;
        if (kind == MetaKind) return meta(body);
        if (kind == WholeKind) return whole(body);
        if (kind == ReplaceKind) return replace(body);
        return false;
    }

    // The record at at replayed; the position behind it, or -1 where the journal stops making
    // sense.
    qsizetype next(QByteArrayView bytes, qsizetype at) {
        Fields f(bytes.sliced(at));
        const quint8 kind = f.u8();
        const quint32 length = f.u32();
        const QByteArrayView body = f.take(length);
        const quint32 crc = f.u32();
        // Cut to what is left, as a journal may end within a record's first five bytes; f is bad
        // by then and the record is refused.
        const QByteArrayView head = bytes.sliced(at, std::min(kHeadSize, bytes.size() - at));
        if (!f.good() || crc != crc32Of(body, crc32Of(head))) return -1;
        if (!record(kind, body)) return -1;
        return at + kHeadSize + length + kTailSize;
    }
};

} // namespace

JournalReading readJournal(QByteArrayView bytes, qint64 maxLength) {
    JournalReading reading;
    if (bytes.size() < kMarkSize || bytes.first(kMarkSize) != QByteArrayView(kMark, kMarkSize))
        return reading;
    Replay replay(reading, maxLength);
    qsizetype at = kMarkSize;
    while (at < bytes.size()) {
        const qsizetype next = replay.next(bytes, at);
        if (next < 0) break;
        at = next;
    }
    // A record cut short or damaged at the end leaves at in front of it: the text of the records
    // before is still given, but not as whole.
    const bool stopped = at < bytes.size();
    reading.whole = reading.known && replay.hasText && !stopped;
    if (replay.hasText) reading.text = replay.text.text();
    return reading;
}
