#pragma once

#include <QtGlobal>
#include <array>

// The starts where one byte reads as a pattern's first character and the next byte as its
// second, looked for many bytes at a time: 32 with AVX2 where the processor has it, 16 with SSE2
// on any other x86, one by one elsewhere.
class PairScan {
  public:
    using Forms = std::array<bool, 256>; // for each byte, whether it reads as the character

    // second is null for a pattern of one character. Both must outlive the scan.
    PairScan(const Forms& first, const Forms* second);

    // The first start from from to last, both included; -1 for none. Reads the bytes from from
    // to last, and the one behind last when there is a second character.
    qsizetype next(const uchar* data, qsizetype from, qsizetype last) const;
    // The last start from 0 to from, both included; -1 for none. Reads the bytes from 0 to from,
    // and the one behind from when there is a second character.
    qsizetype previous(const uchar* data, qsizetype from) const;

    // How one character's bytes are tested many at a time: against each of forms (the bytes
    // that read as it, repeated to fill), or where one compare does it, with orBits set against
    // value. Where more than four bytes read as it, none of this is used.
    struct Probe {
        uchar forms[4] = {};
        bool fits = false; // four forms at most
        bool oneCompare = false;
        uchar orBits = 0;
        uchar value = 0;
    };

  private:
    bool begins(const uchar* at) const {
        return (*first_)[at[0]] && (!second_ || (*second_)[at[1]]);
    }

    const Forms* first_;
    const Forms* second_;
    Probe probes_[2];
    int width_; // 32, 16 or 1 for this pattern
};

// How many bytes the scans look at at a time: the widest this machine has, unless lowered.
int scanWidth();
// For tests, to try each path on one machine: 32, 16 or 1, never more than the machine has.
// Returns the width now in effect.
int setScanWidth(int width);
