/*
 * Checks raw deflate packing and unpacking by round trips, by reading a stream written directly
 * with zlib, and by the exact message each kind of bad stream gives. Sample supplies repeatable
 * input, and FailureOf turns the thrown message into a string so that good and bad streams fit in
 * one table.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/platform/RawDeflate.h"

using namespace qm;

namespace {

// Sums wrap to a byte: at i = 40 it is 280 + 3 = 283, stored as 27.
std::vector<uint8_t> Sample(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xff);
    return v;
}

// An empty result means the stream unpacked. Exceptions of other types pass through and fail the
// test.
std::string FailureOf(const std::vector<uint8_t>& packed, size_t limit) {
    try {
        RawDeflate::Decompress(packed, limit);
    } catch (const InvalidDataException& e) {
        return e.what();
    }
    return "";
}

TEST(RawDeflate, RoundTripsWithoutAWrapper) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{16384}, size_t{100000}}) {
        auto data = Sample(n);
        std::vector<uint8_t> packed = {0xAA};  // appends after what is there
        RawDeflate::Compress(data, packed);
        ASSERT_EQ(packed[0], 0xAA);
        std::vector<uint8_t> body(packed.begin() + 1, packed.end());
        EXPECT_EQ(RawDeflate::Decompress(body, 1 << 20), data) << n;
        // A raw stream: a zlib-wrapped reader refuses it (no 0x78 header).
        if (n > 0) {
            EXPECT_NE(body[0], 0x78);
        }
    }
}

TEST(RawDeflate, ReadsStreamsOfOtherRawWriters) {
    auto data = Sample(5000);
    z_stream s{};
    // Negative window bits make zlib write a bare deflate stream, without header or checksum.
    ASSERT_EQ(deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound leaves room for the whole output, so a single deflate call can reach Z_STREAM_END.
    std::vector<uint8_t> packed(deflateBound(&s, data.size()));
    s.next_in = data.data();
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = packed.data();
    s.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    // Cuts the unused rest of the buffer, which would otherwise count as data after the stream.
    packed.resize(s.total_out);
    deflateEnd(&s);
    EXPECT_EQ(RawDeflate::Decompress(packed, data.size()), data);
}

TEST(RawDeflate, RefusesBadStreams) {
    auto data = Sample(40000);
    std::vector<uint8_t> good;
    RawDeflate::Compress(data, good);

    std::vector<uint8_t> bomb;
    // 9 MiB of zeros pack very small but exceed the 8 MiB limit (8388608) used below.
    RawDeflate::Compress(std::vector<uint8_t>(9 * 1024 * 1024, 0), bomb);
    auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    auto trailing = good;
    trailing.push_back(0);
    // The first byte's low bits announce block type 3, which deflate reserves.
    std::vector<uint8_t> garbage = {0xff, 0xff, 0xff, 0xff};

    struct Case {
        const char* name;
        std::vector<uint8_t> packed;
        size_t limit;
        std::string failure;
    } cases[] = {
        {"exactly at the limit", good, data.size(), ""},
        {"one byte over the limit", good, data.size() - 1, "Inflated packet exceeds budget"},
        {"a bomb", bomb, 8388608, "Inflated packet exceeds budget"},
        {"truncated", truncated, 1 << 20, "Compressed data ends early"},
        {"empty", {}, 1 << 20, "Compressed data ends early"},
        {"trailing data", trailing, 1 << 20, "Data after the compressed stream"},
        {"garbage", garbage, 1 << 20, "Corrupt compressed data"},
    };
    // The limit is inclusive: 40000 bytes pass with a limit of 40000 and fail with 39999.
    for (const auto& c : cases) EXPECT_EQ(FailureOf(c.packed, c.limit), c.failure) << c.name;
}

}  // namespace
