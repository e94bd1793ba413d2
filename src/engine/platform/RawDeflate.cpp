/*
 * Compresses and expands in-memory data with zlib. Compress makes a single pass into space
 * reserved at the end of the caller's vector, while Decompress works through a fixed chunk so that
 * the output size can be checked before it grows.
 */
#include "engine/platform/RawDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "engine/base/Exceptions.h"

namespace qm::RawDeflate {

namespace {
// A negative window size tells zlib to use no header or checksum; 15 stands for a 32 KB window.
// Both directions share it because the reader's window must be at least as large as the writer's.
constexpr int RAW_WINDOW = -15;
constexpr size_t READ_SIZE = 16384;
}  // namespace

void Compress(std::span<const uint8_t> data, std::vector<uint8_t>& out, int level) {
    z_stream s{};
    if (deflateInit2(&s, std::clamp(level, 0, 9), Z_DEFLATED, RAW_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw InvalidOperationException("Deflate could not start");
    const size_t start = out.size();
    // deflateBound gives the worst-case size, so one Z_FINISH call has room to complete. With 10
    // bytes already present, a bound of 50 and 20 written, the vector goes to 60 and ends at 30.
    out.resize(start + deflateBound(&s, static_cast<uLong>(data.size())));
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data() + start;
    s.avail_out = static_cast<uInt>(out.size() - start);
    const int rc = deflate(&s, Z_FINISH);
    const size_t written = s.total_out;
    deflateEnd(&s);
    if (rc != Z_STREAM_END) throw InvalidOperationException("Deflate did not finish");
    out.resize(start + written);
}

std::vector<uint8_t> Decompress(std::span<const uint8_t> data, size_t limit) {
    if (data.size() > std::numeric_limits<uInt>::max()) throw InvalidDataException("Compressed data too large");
    z_stream s{};
    if (inflateInit2(&s, RAW_WINDOW) != Z_OK) throw InvalidOperationException("Inflate could not start");
    std::vector<uint8_t> out;
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    uint8_t chunk[READ_SIZE];
    int rc = Z_OK;
    try {
        while (rc != Z_STREAM_END) {
            s.next_out = chunk;
            s.avail_out = READ_SIZE;
            rc = inflate(&s, Z_NO_FLUSH);
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                throw InvalidDataException("Corrupt compressed data");
            const size_t produced = READ_SIZE - s.avail_out;
            // Tested before the insert, so out never exceeds the limit: with 20000 allowed, a full
            // chunk of 16384 followed by 4000 more throws at 20384.
            if (out.size() + produced > limit) throw InvalidDataException("Inflated packet exceeds budget");
            out.insert(out.end(), chunk, chunk + produced);
            // No further progress is possible without more input, as with empty or truncated data;
            // without this test the loop could spin forever.
            if (rc == Z_BUF_ERROR || (rc == Z_OK && produced == 0 && s.avail_in == 0))
                throw InvalidDataException("Compressed data ends early");
        }
        if (s.avail_in != 0) throw InvalidDataException("Data after the compressed stream");
    } catch (...) {
        inflateEnd(&s);
        throw;
    }
    inflateEnd(&s);
    return out;
}

}  // namespace qm::RawDeflate
