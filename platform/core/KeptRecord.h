#pragma once
// The record that ties a copy of a file's old bytes to the file and to the save that was writing it,
// and what the file holds as the record tells it: the new bytes whole (the save had ended), the old
// bytes whole, a mix of them that the stopped save could have left, or anything else (saved since
// by anyone, with any program, on any file system, or another file). The bytes decide, piece by
// piece, so no name, number, mark or time the file system may or may not keep counts.

#include "platform/core/FileIo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Every copy and record starts so; a record is named after its copy, with one of these endings.
inline constexpr std::string_view kKeptPrefix = ".~varosk-kept-";
inline constexpr std::string_view kRecordEnding = ".record";
// A record while it is written, before it takes the empty record's place.
inline constexpr std::string_view kWritingEnding = "~";
// A record whose copy the user has been told of, with where it is, and is not told again.
inline constexpr std::string_view kToldEnding = ".told";
// The same, as an older form of this program named it.
inline constexpr std::string_view kOlderToldEnding = ".saved";

// The pieces a file is compared in: what a kill or a power cut in the middle of a write can leave
// is whole pages of the old bytes and of the new (a write ends on a page of the file, and a disk
// keeps pages whole), so a piece is a page, or the part of one before a length the file had.
inline constexpr std::uintmax_t kPieceBytes = 4096;

// One state of a file's bytes: its length and the hash of each of its pieces.
struct BytesPrint {
    std::uintmax_t size = 0;
    std::vector<std::uint64_t> pieces;
    bool operator==(const BytesPrint&) const = default;
};

// What a file holds as the record tells it.
enum class FileHolds {
    Written, // the bytes the save was writing, whole: it had ended
    Old,     // the old bytes whole: it had not begun, or they were written back
    Mix,     // a mix of the states the record names that the stopped save could have left
    Other,   // anything else
};

// A record as this program writes and reads it, each field by its name.
struct KeptRecord {
    std::string mark;    // the process of the save (ProcessMark)
    long process = 0;    // its number
    std::string machine; // the id of the machine it ran on (MachineId), empty where it had none
    std::string file;    // the file it was writing into: absolute, without "." and ".." steps
    std::string copy;    // the copy's name in the record's folder
    BytesPrint old;      // the file's old bytes, which the copy holds
    // What the file held when the save began where an earlier stopped save had left it torn: the
    // copy is that save's, of the bytes before both.
    std::vector<BytesPrint> between;
    BytesPrint written; // what the save was writing

    // The ends of the pieces the prints are taken in: every page, and every length a print has.
    std::vector<std::uintmax_t> Cuts() const;
    // The record's bytes, and a record read back from them; none where they are not this program's
    // form of a record (outside input: every field is checked, each print against the cuts).
    std::string Bytes() const;
    static std::optional<KeptRecord> Read(std::string_view bytes);
    // What the open file (read through the writer's calls from its start) holds as this record tells
    // it; Other where it cannot be read.
    FileHolds WhatFileHolds(int file) const;
};

// A record of an older form of this program's, which named neither what its save was writing nor
// every state it left, and so can tell nothing of its file: its copy is told, never offered. What it
// says of whose it is and where its file and copy are.
struct OlderRecord {
    std::string mark;
    long process = 0;
    std::string machine;
    std::string file;
    std::string copy; // the copy's path where the record names one (its first form), else empty
    static std::optional<OlderRecord> Read(std::string_view bytes);
};

// The prints of bytes in the pieces the cuts make: of bytes in memory, and of the open file read
// from its start (none where it cannot be read).
BytesPrint PrintOf(std::string_view bytes, const std::vector<std::uintmax_t>& cuts);
std::optional<BytesPrint> PrintOf(int file, const std::vector<std::uintmax_t>& cuts);
// The cuts of prints of bytes of these lengths.
std::vector<std::uintmax_t> CutsOf(const std::vector<std::uintmax_t>& sizes);

} // namespace plat
