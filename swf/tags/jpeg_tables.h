#pragma once
// The encoding tables of a JPEGTables record, read once for every DefineBits that follows it.
#include <cstddef>
#include <cstdint>
#include <vector>

// The tables a JPEGTables body defines, each table's last definition only, as marker segments
// that may follow a start-of-image marker: quantisation tables (DQT), Huffman tables (DHT),
// arithmetic-coding conditioning (DAC) and the restart interval (DRI). Whatever else the body holds
// (comments, application segments, repeated definitions) is left out, so that what a DefineBits
// joins to its picture stays within a few kilobytes however long the record is. The walk ends at
// the end-of-image marker, at a marker no table stream holds (a frame or scan header) and at a
// segment that is cut short or names a table that cannot exist; a body that does not begin with a
// start-of-image marker defines no tables.
std::vector<uint8_t> CompactJpegTables(const uint8_t* data, size_t length);
