#pragma once
// Values stamped with the time they were taken, of which only those younger
// than the sample duration stay. Time stamps are expected in non-decreasing
// order: each update prunes from the oldest end only.
#include <deque>

namespace qm {

template <class T>
class RecentSampleBuffer {
public:
    explicit RecentSampleBuffer(float sampleDuration) : _sampleDuration(sampleDuration) {}

    int Count() const { return static_cast<int>(_sampleValues.size()); }

    // Drops every sample at least the duration old, then appends this one.
    void Update(T currentValue, float currentTime) {
        while (!_sampleTimes.empty() && currentTime - _sampleTimes.front() >= _sampleDuration) {
            _sampleTimes.pop_front();
            _sampleValues.pop_front();
        }
        _sampleTimes.push_back(currentTime);
        _sampleValues.push_back(std::move(currentValue));
    }

    void Clear() {
        _sampleTimes.clear();
        _sampleValues.clear();
    }

    // Oldest first.
    auto begin() const { return _sampleValues.begin(); }
    auto end() const { return _sampleValues.end(); }

private:
    std::deque<float> _sampleTimes;
    std::deque<T> _sampleValues;
    float _sampleDuration;
};

}  // namespace qm
