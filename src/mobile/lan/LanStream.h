#pragma once
// A byte stream the framing reads and writes: a socket, or memory in tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace qm {

class LanStream {
public:
    virtual ~LanStream() = default;
    // Reads up to buffer.size() bytes; 0 means the peer closed. Throws on failure.
    virtual size_t Read(std::span<uint8_t> buffer) = 0;
    virtual void Write(std::span<const uint8_t> data) = 0;
};

// Reads from a fixed byte sequence (at most `chunk` bytes per call) and
// collects what is written.
class LanMemoryStream : public LanStream {
public:
    explicit LanMemoryStream(std::vector<uint8_t> input = {}, size_t chunk = SIZE_MAX)
        : _input(std::move(input)), _chunk(chunk == 0 ? 1 : chunk) {}

    size_t Read(std::span<uint8_t> buffer) override {
        size_t n = std::min({buffer.size(), _input.size() - _pos, _chunk});
        std::copy_n(_input.begin() + static_cast<std::ptrdiff_t>(_pos), n, buffer.begin());
        _pos += n;
        return n;
    }
    void Write(std::span<const uint8_t> data) override { _written.insert(_written.end(), data.begin(), data.end()); }

    const std::vector<uint8_t>& Written() const { return _written; }
    size_t Position() const { return _pos; }

private:
    std::vector<uint8_t> _input;
    size_t _pos = 0;
    size_t _chunk;
    std::vector<uint8_t> _written;
};

}  // namespace qm
