/*
 * Searches byte arrays and writes files with little more than the C library and Qt's file classes,
 * as a measure for the editor's own search and save. The searches return an offset or -1. The
 * writers differ in how much they force to the disk, and each returns false at its first failing
 * step.
 */
#include "Floors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// An empty pattern is found at 0 here, while findBackward answers -1 for it.
std::ptrdiff_t findForward(const QByteArray& bytes, const QByteArray& pattern) {
    const void* at = ::memmem(bytes.constData(), std::size_t(bytes.size()), pattern.constData(),
                              std::size_t(pattern.size()));
    return at ? static_cast<const char*>(at) - bytes.constData() : -1;
}

std::ptrdiff_t findBackward(const QByteArray& bytes, const QByteArray& pattern) {
    const std::size_t n = std::size_t(pattern.size());
    if (n == 0 || std::size_t(bytes.size()) < n) return -1;
    const char* begin = bytes.constData();
    const char last = pattern[pattern.size() - 1];
    // Where the pattern's last byte may stand: from its length onwards.
    std::size_t reach = std::size_t(bytes.size());
    while (reach >= n) {
        // Only bytes from n - 1 on can end a match. For "ab" in "abcab", the last b is at 4, end
        // is 5, and the compare at 3 succeeds.
        const void* hit = ::memrchr(begin + n - 1, last, reach - (n - 1));
        if (!hit) return -1;
        const char* end = static_cast<const char*>(hit) + 1;
        if (std::memcmp(end - n, pattern.constData(), n) == 0) return end - n - begin;
        // Leaves out the byte just tried, so each pass searches a shorter stretch and the loop
        // ends.
        reach = std::size_t(end - begin) - 1;
    }
    return -1;
}

bool writeDurably(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The flush hands Qt's buffer to the kernel; fsync would not cover bytes still held in it. A
    // return before commit leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    if (::fsync(file.handle()) != 0) return false;
    if (!file.commit()) return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool writeInPlaceDurably(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ReadWrite does not truncate, so the resize cuts the tail: 4 bytes written over a file of 10
    // would otherwise leave 6 old ones.
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size() &&
           file.resize(bytes.size()) && file.flush() && ::fsync(file.handle()) == 0;
}

bool writePlainly(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
