#pragma once
// Raw Deflate streams (no zlib or gzip wrapper) on zlib.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qm::RawDeflate {

// Appends the compressed form of data to out; level 1 is the fastest.
void Compress(std::span<const uint8_t> data, std::vector<uint8_t>& out, int level = 1);

// The data of one whole stream. Throws InvalidDataException with
// "Inflated packet exceeds budget" when the output would pass limit bytes,
// and with its own texts when the stream is corrupt, ends early, or is
// followed by more bytes.
std::vector<uint8_t> Decompress(std::span<const uint8_t> data, size_t limit);

}  // namespace qm::RawDeflate
