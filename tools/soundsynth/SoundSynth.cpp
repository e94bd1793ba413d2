// Build-time sound synthesiser: turns a text recipe (assets/sounds/*.sound)
// into a WAV or Ogg Vorbis clip. The same recipe always gives the same file:
// noise comes from a seeded generator of our own and nothing reads the clock.
//
//   qm_soundsynth <recipe> <output file>
//
// A recipe is one statement per line ("#" after a space or at the start opens a comment):
//   format wav|ogg        rate 44100        length 1.5 (seconds)
//   channels 1|2          gain 0.8          seed 12
//   loop                  (sound running past the end wraps round to the start, for seamless loops)
//   voice <osc> key=value...               one sound event
//   seq <osc> notes=C4,E4,-,G4 step=0.25 key=value...   a note sequence ("-" rests)
// Oscillators: sine, square, saw, triangle, noise. Keys of voice and seq:
//   freq=Hz to=Hz (glide)  amp=  at=s  dur=s  attack=s  decay=s (exponential)
//   lowpass=Hz highpass=Hz band=Hz:Q  vibrato=Hz:depth  tremolo=Hz:depth
//   partials=ratio:amp,...  (extra sine partials)  drive=0..1  pan=-1..1
//   repeat=N every=s (play the event or the notes N times, every s seconds)
//   jitter=fraction (random change of each note's pitch and level)
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

// A xorshift generator. A zero state would stay zero for good, and the + 1 gives seed 0 a state of
// 1. A copy goes on with a sequence of its own.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so 1.0 itself
    // is not reached.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Signed() { return Uniform() * 2.0 - 1.0; }
};

// RBJ biquad.
struct Biquad {
    // The defaults pass the input through unchanged. z1 and z2 carry the filter's memory from
    // sample to sample, so one filter serves one signal.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad Make(const std::string& kind, double f, double q, double rate) {
        Biquad b;
        // Stays above zero and below half the sample rate, where the formulas hold. An unset
        // frequency of 0 still gives a usable filter; at 44100 Hz the upper bound is 19845 Hz.
        f = std::clamp(f, 10.0, rate * 0.45);
        double w = 2 * PI * f / rate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
        // The coefficients are divided by a0 here so that Run needs no division.
        double a0 = 1 + alpha;
        if (kind == "low") {
            b.b0 = (1 - c) / 2 / a0, b.b1 = (1 - c) / a0, b.b2 = (1 - c) / 2 / a0;
        } else if (kind == "high") {
            b.b0 = (1 + c) / 2 / a0, b.b1 = -(1 + c) / a0, b.b2 = (1 + c) / 2 / a0;
        } else {
            // This band form has a gain of 1 at the centre frequency whatever q is; a higher q
            // only narrows it.
            b.b0 = alpha / a0, b.b1 = 0, b.b2 = -alpha / a0;
        }
        b.a1 = -2 * c / a0, b.a2 = (1 - alpha) / a0;
        return b;
    }
    double Run(double x) {
        double y = b0 * x + z1;
        // z1 takes the z2 of the previous sample, so it must be updated before z2 is.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// One sound with times in seconds and frequencies in Hz. Zero switches off to, decay, drive, the
// filters, vibrato and tremolo.
struct Event {
    std::string osc = "sine";
    double freq = 440, to = 0, amp = 0.5, at = 0, dur = 0.5, attack = 0.005, decay = 0, drive = 0, pan = 0;
    double lowpass = 0, highpass = 0, band = 0, bandQ = 1, vibRate = 0, vibDepth = 0, tremRate = 0, tremDepth = 0;
    std::vector<std::pair<double, double>> partials;
};

struct Recipe {
    std::string format = "wav";
    int rate = 44100, channels = 1;
    double length = 1, gain = 1;
    uint64_t seed = 1;
    bool loop = false;
    std::vector<Event> events;
};

// Ends the program with status 1. Being noreturn, it lets callers go on without a return value or
// an else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "qm_soundsynth: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

double Number(const std::string& text, const std::string& where) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // stod stops quietly at the first character it can't use, so "1.5x" is caught by the
        // length and "inf" by isfinite. Empty or overflowing text makes stod throw and ends in the
        // same message.
        if (used != text.size() || !std::isfinite(v)) throw std::invalid_argument(text);
        return v;
    } catch (const std::exception&) {
        Fail(where, "not a number: " + text);
    }
}

std::pair<double, double> Pair(const std::string& text, const std::string& where) {
    // Splits at the first colon; in "2:0.5:1" the second part is "0.5:1", which Number rejects.
    auto colon = text.find(':');
    if (colon == std::string::npos) Fail(where, "expected a:b, got " + text);
    return {Number(text.substr(0, colon), where), Number(text.substr(colon + 1), where)};
}

// Two separators in a row give an empty item, a separator at the very end gives none, and empty
// text gives an empty list.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, sep)) out.push_back(item);
    return out;
}

// "A4" is 440 Hz; sharps as "C#4", flats as "Bb3".
double NoteFrequency(const std::string& note, const std::string& where) {
    // Semitones from the A of the same octave. Octaves begin at C, which is why C to G are
    // negative.
    static const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (note.size() < 2 || !steps.count(note[0])) Fail(where, "bad note " + note);
    int semis = steps.at(note[0]);
    size_t i = 1;
    if (note[i] == '#') ++semis, ++i;
    else if (note[i] == 'b') --semis, ++i;
    // The rest must be a number, so "A#" without an octave fails. "Bb3" works out as 2 - 1 - 12 =
    // -11 semitones, about 233.1 Hz.
    int octave = static_cast<int>(Number(note.substr(i), where));
    semis += (octave - 4) * 12;
    return 440.0 * std::pow(2.0, semis / 12.0);
}

void SetKey(Event& e, const std::string& key, const std::string& value, const std::string& where) {
    if (key == "freq") e.freq = Number(value, where);
    else if (key == "to") e.to = Number(value, where);
    else if (key == "amp") e.amp = Number(value, where);
    else if (key == "at") e.at = Number(value, where);
    else if (key == "dur") e.dur = Number(value, where);
    else if (key == "attack") e.attack = Number(value, where);
    else if (key == "decay") e.decay = Number(value, where);
    else if (key == "drive") e.drive = std::clamp(Number(value, where), 0.0, 0.99);
    else if (key == "pan") e.pan = std::clamp(Number(value, where), -1.0, 1.0);
    else if (key == "lowpass") e.lowpass = Number(value, where);
    else if (key == "highpass") e.highpass = Number(value, where);
    else if (key == "band") std::tie(e.band, e.bandQ) = Pair(value, where);
    else if (key == "vibrato") std::tie(e.vibRate, e.vibDepth) = Pair(value, where);
    else if (key == "tremolo") std::tie(e.tremRate, e.tremDepth) = Pair(value, where);
    else if (key == "partials") {
        // Partials add up when the key is repeated, whereas the other keys keep the last value
        // given.
        for (const std::string& p : Split(value, ',')) e.partials.push_back(Pair(p, where));
    } else Fail(where, "unknown key " + key);
}

Recipe Parse(const std::string& file) {
    std::ifstream in(file);
    if (!in) Fail(file, "cannot read");
    Recipe r;
    // Separate from the generator in Render, so adding jitter to a note leaves the noise samples
    // as they were.
    Rng jitterRng(0);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = file + ":" + std::to_string(number);
        // "#" opens a comment at the start of a line or after a space ("F#4" is a note).
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        std::string arg;
        if (word == "format") {
            words >> r.format;
            if (r.format != "wav" && r.format != "ogg") Fail(where, "format is wav or ogg");
        } else if (word == "rate") {
            // A missing value leaves arg empty, which Number rejects; the numeric statements below
            // rely on this too.
            words >> arg;
            r.rate = static_cast<int>(std::clamp(Number(arg, where), 8000.0, 96000.0));
        } else if (word == "channels") {
            words >> arg;
            r.channels = Number(arg, where) >= 2 ? 2 : 1;
        } else if (word == "length") {
            words >> arg;
            r.length = std::clamp(Number(arg, where), 0.01, 600.0);
        } else if (word == "gain") {
            words >> arg;
            r.gain = Number(arg, where);
        } else if (word == "seed") {
            words >> arg;
            r.seed = static_cast<uint64_t>(std::max(0.0, Number(arg, where)));
            // Takes effect from this line on, so the seed has to stand above the jittered voices
            // it should govern.
            jitterRng = Rng(r.seed + 7);
        } else if (word == "loop") {
            r.loop = true;
        } else if (word == "voice" || word == "seq") {
            Event e;
            if (!(words >> e.osc)) Fail(where, "missing oscillator");
            static const char* kinds[] = {"sine", "square", "saw", "triangle", "noise"};
            if (std::find(std::begin(kinds), std::end(kinds), e.osc) == std::end(kinds)) Fail(where, "unknown oscillator " + e.osc);
            std::vector<std::string> notes;
            double step = 0.25, every = 0, jitter = 0;
            int repeat = 1;
            std::string kv;
            while (words >> kv) {
                auto eq = kv.find('=');
                if (eq == std::string::npos) Fail(where, "expected key=value, got " + kv);
                std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
                // notes and step are taken only for seq; on a voice they fall through to SetKey
                // and fail as unknown keys.
                if (word == "seq" && key == "notes") notes = Split(value, ',');
                else if (word == "seq" && key == "step") step = Number(value, where);
                else if (key == "every") every = Number(value, where);
                else if (key == "repeat") repeat = static_cast<int>(std::clamp(Number(value, where), 1.0, 1000.0));
                else if (key == "jitter") jitter = std::clamp(Number(value, where), 0.0, 1.0);
                else SetKey(e, key, value, where);
            }
            // One empty note lets a voice share the loop below and keep its own freq.
            if (word == "voice") notes = {""};
            // By default a repeat follows on the last note's step: four notes of 0.25 s repeat
            // every second. A voice repeats every 0.25 s.
            if (every <= 0) every = step * static_cast<double>(notes.size());
            for (int k = 0; k < repeat; ++k)
                for (size_t n = 0; n < notes.size(); ++n) {
                    if (notes[n] == "-") continue;
                    Event x = e;
                    if (!notes[n].empty()) {
                        x.freq = NoteFrequency(notes[n], where);
                        // Keeps the glide's ratio, not its end: freq=440 to=880 on C4 glides from
                        // about 261.6 to 523.3 Hz. Without a freq key the ratio is taken from the
                        // default 440.
                        if (e.to > 0) x.to = x.freq * e.to / e.freq;
                    }
                    // With at=1, every=2 and step=0.25, the fourth note of the second round starts
                    // at 1 + 2 + 0.75 = 3.75 s.
                    x.at = e.at + k * every + static_cast<double>(n) * step;
                    if (jitter > 0) {
                        // Full jitter moves the pitch by up to 10% either way and lowers the level
                        // by up to half, without raising it. Pitch is drawn before level, and
                        // another draw here would change all later jittered notes.
                        x.freq *= 1.0 + jitter * 0.1 * jitterRng.Signed();
                        x.amp *= 1.0 - jitter * 0.5 * jitterRng.Uniform();
                    }
                    r.events.push_back(x);
                }
        } else {
            Fail(where, "unknown statement " + word);
        }
    }
    return r;
}

// Phase counts cycles, not radians, and only its fraction matters, so it may grow without limit or
// be negative.
double Oscillator(const std::string& osc, double phase, Rng& rng) {
    double p = phase - std::floor(phase);
    if (osc == "sine") return std::sin(2 * PI * p);
    if (osc == "square") return p < 0.5 ? 1.0 : -1.0;
    if (osc == "saw") return 2.0 * p - 1.0;
    if (osc == "triangle") return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    // Noise ignores the phase and takes one draw per sample from the generator shared by the
    // events, so reordering noise events changes the output.
    return rng.Signed();
}

std::vector<float> Render(const Recipe& r) {
    // Parse keeps the length at 0.01 s or more and the rate at 8000 or more, so there are frames
    // to divide by when a loop wraps.
    const size_t frames = static_cast<size_t>(r.length * r.rate);
    std::vector<double> mix(frames * static_cast<size_t>(r.channels), 0.0);
    Rng rng(r.seed);
    for (const Event& e : r.events) {
        // An event with a negative start begins at 0 in full; its beginning is not cut off.
        const size_t start = static_cast<size_t>(std::max(0.0, e.at) * r.rate);
        const size_t count = static_cast<size_t>(std::max(0.0, e.dur) * r.rate);
        // Built anew for each event so that no filter memory rings on into the next one. Those
        // with a frequency of 0 are built but not run.
        Biquad lp = Biquad::Make("low", e.lowpass, 0.7071, r.rate), hp = Biquad::Make("high", e.highpass, 0.7071, r.rate);
        Biquad bp = Biquad::Make("band", e.band, std::max(e.bandQ, 0.1), r.rate);
        double phase = 0;
        std::vector<double> partialPhase(e.partials.size(), 0.0);
        // A fade of 5 ms at most keeps the end from clicking; a 0.01 s event gets a quarter of its
        // length, 2.5 ms.
        const double release = std::min(0.005, e.dur / 4);
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / r.rate;
            // The glide is even in pitch, not in Hz: halfway from 440 to 880 it stands at about
            // 622 Hz.
            double f = e.to > 0 && e.dur > 0 ? e.freq * std::pow(e.to / e.freq, t / e.dur) : e.freq;
            if (e.vibRate > 0) f *= 1.0 + e.vibDepth * std::sin(2 * PI * e.vibRate * t);
            double x = Oscillator(e.osc, phase, rng);
            for (size_t k = 0; k < e.partials.size(); ++k) {
                x += e.partials[k].second * std::sin(2 * PI * partialPhase[k]);
                partialPhase[k] += f * e.partials[k].first / r.rate;
            }
            // Adding up the phase step by step keeps the wave unbroken while f changes; computing
            // it from t * f would make glides and vibrato jump.
            phase += f / r.rate;
            if (e.lowpass > 0) x = lp.Run(x);
            if (e.highpass > 0) x = hp.Run(x);
            if (e.band > 0) x = bp.Run(x);
            if (e.drive > 0) {
                // Drive 0.5 gives k = 2, which lifts 0.5 to 0.75 and leaves 1 at 1. The limit of
                // 0.99 set in SetKey keeps the divisor above zero. It comes before the envelope,
                // so a fading note keeps its colour.
                double k = 2 * e.drive / (1 - e.drive);
                x = (1 + k) * x / (1 + k * std::fabs(x));
            }
            double env = e.attack > 0 && t < e.attack ? t / e.attack : 1.0;
            // decay is a time constant: that many seconds after the attack the level is down to
            // about 37%.
            if (e.decay > 0 && t > e.attack) env *= std::exp(-(t - e.attack) / e.decay);
            if (e.dur - t < release) env *= std::max(0.0, (e.dur - t) / release);
            // Tremolo only takes level away: a depth of 0.5 swings between full and half.
            if (e.tremRate > 0) env *= 1.0 - e.tremDepth * 0.5 * (1 + std::sin(2 * PI * e.tremRate * t));
            const double y = x * env * e.amp;
            size_t frame = start + i;
            // The modulo also covers events longer than the clip, which wrap more than once and
            // add to themselves.
            if (r.loop) frame %= frames;  // loops wrap their tails round to the start
            else if (frame >= frames) break;
            if (r.channels == 1) {
                mix[frame] += y;
            } else {
                // Pan turns down the far side and leaves the near one alone: 0.5 gives left 0.5
                // and right 1, and 0 gives both in full.
                mix[frame * 2] += y * std::min(1.0, 1.0 - e.pan);
                mix[frame * 2 + 1] += y * std::min(1.0, 1.0 + e.pan);
            }
        }
    }
    std::vector<float> out(mix.size());
    // Events are summed without a limit, so the clip is cut to -1..1 only here, after the gain.
    for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(std::clamp(mix[i] * r.gain, -1.0, 1.0));
    return out;
}

// Ogg CRC: polynomial 0x04c11db7, no reflection, over the page with its CRC zeroed.
uint32_t OggCrc(const uint8_t* data, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The encoder numbers its stream at random; a number from the seed makes the
// file the same on every run.
void FixOggSerial(const std::string& file, uint32_t serial) {
    std::ifstream in(file, std::ios::binary);
    // Read whole and closed first, because the same file is overwritten below.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t pos = 0;
    while (pos + 27 <= bytes.size() && std::equal(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos) + 4, "OggS")) {
        // A page is a 27-byte header, a table of segment lengths and the segments. Two segments of
        // 255 and 10 bytes make 27 + 2 + 265 = 294. The table's own end is checked before its
        // entries are read.
        const size_t segments = bytes[pos + 26];
        if (pos + 27 + segments > bytes.size()) Fail(file, "truncated Ogg page");
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i) size += bytes[pos + 27 + i];
        if (pos + size > bytes.size()) Fail(file, "truncated Ogg page");
        // Serial and checksum are stored low byte first. The checksum covers the new serial and
        // counts its own four bytes as zero, so both are set before OggCrc runs.
        for (int i = 0; i < 4; ++i) {
            bytes[pos + 14 + static_cast<size_t>(i)] = static_cast<uint8_t>(serial >> (8 * i));
            bytes[pos + 22 + static_cast<size_t>(i)] = 0;
        }
        const uint32_t crc = OggCrc(bytes.data() + pos, size);
        for (int i = 0; i < 4; ++i) bytes[pos + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
        pos += size;
    }
    // The loop stops at the first place without a page mark, so leftover bytes fail here before
    // anything is written.
    if (pos != bytes.size()) Fail(file, "unexpected bytes after the Ogg pages");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(file, "cannot write");
}

}  // namespace

// Returns 2 for wrong usage, while failures further on exit with 1 through Fail. Parsing and
// rendering finish before the output is opened, so a bad recipe leaves an existing clip untouched.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: qm_soundsynth <recipe> <output file>\n", stderr);
        return 2;
    }
    Recipe r = Parse(argv[1]);
    std::vector<float> samples = Render(r);
    SF_INFO info{};
    info.channels = r.channels;
    info.samplerate = r.rate;
    info.format = r.format == "ogg" ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(argv[2], SFM_WRITE, &info);
    if (!f) Fail(argv[2], sf_strerror(nullptr));
    if (r.format == "ogg") {
        double quality = 0.5;
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    // libsndfile counts frames here, one sample per channel, so a stereo buffer holds twice as
    // many floats.
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(r.channels));
    if (sf_writef_float(f, samples.data(), frames) != frames) Fail(argv[2], "cannot write the samples");
    // Closing writes out what the encoder still holds, so it must come before FixOggSerial reads
    // the file.
    sf_close(f);
    // The lowest bit is forced on so that the serial is not zero, even for seed 0.
    if (r.format == "ogg") FixOggSerial(argv[2], static_cast<uint32_t>(r.seed * 2654435761u) | 1u);
    return 0;
}
