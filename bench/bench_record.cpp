// One run's record: the figures worked out of its samples (percentiles, the pass's share, full
// frame over main view) and the one-line JSON in which a runner hands it to envmap_bench.
#include "bench/bench_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

// Escapes quotes and backslashes and turns control characters into spaces, so that a record stays
// on one line whatever the text holds. A line break therefore comes back from readText as a space;
// other text returns unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Without the cast, bytes from 0x80 up could count as negative where char is signed,
            // and UTF-8 text would turn into spaces.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Rounds to four decimals: 16.66666 is written as 16.6667, so a figure read back can differ
// slightly from the one measured.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The text after `"key":`, or null.
const char* valueOf(const std::string& line, const char* key) {
    // The quotes and colon are part of the pattern, so a key matches only as a whole. A key inside
    // a text value does not match either, since quoted puts a backslash before its closing quote.
    // The pointer returned leads into line and lasts only as long as that string is unchanged.
    const std::string pattern = std::string("\"") + key + "\":";
    const std::size_t at = line.find(pattern);
    return at == std::string::npos ? nullptr : line.c_str() + at + pattern.size();
}

bool readNumber(const std::string& line, const char* key, double* value) {
    const char* text = valueOf(line, key);
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(text, &end);
    // strtod stops by itself at the comma or brace after the number; no progress means that there
    // was no number.
    return end != text;
}

// Goes through double, which holds every 32-bit int exactly; a fraction would be cut off.
bool readInt(const std::string& line, const char* key, int* value) {
    double number = 0.0;
    if (!readNumber(line, key, &number)) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// The reverse of quoted: a backslash is dropped and the character after it taken as it stands, so
// \" gives a quote. Other JSON escapes are not translated.
bool readText(const std::string& line, const char* key, std::string* value) {
    const char* text = valueOf(line, key);
    if (text == nullptr || *text != '"') {
        return false;
    }
    value->clear();
    for (++text; *text != '"'; ++text) {
        // The line ended before the closing quote; *value then holds the part read so far.
        if (*text == '\0') {
            return false;
        }
        if (*text == '\\' && text[1] != '\0') {
            ++text;
        }
        *value += *text;
    }
    return true;
}

// One set of keys serves both writeTimes and readTimes, so the two cannot disagree on a name.
struct TimesKeys {
    const char* fps;
    const char* median;
    const char* p95;
};
const TimesKeys kFullKeys{"full_fps", "full_median_ms", "full_p95_ms"};
const TimesKeys kMainKeys{"main_fps", "main_median_ms", "main_p95_ms"};
const TimesKeys kPassKeys{"pass_fps", "pass_median_ms", "pass_p95_ms"};

// Each field brings its own leading comma, so another field must already stand in out.
void writeTimes(std::string& out, const TimesKeys& keys, const FrameTimes& times) {
    out += std::string(",\"") + keys.fps + "\":" + number(times.fps);
    out += std::string(",\"") + keys.median + "\":" + number(times.medianMs);
    out += std::string(",\"") + keys.p95 + "\":" + number(times.p95Ms);
}

bool readTimes(const std::string& line, const TimesKeys& keys, FrameTimes* times) {
    return readNumber(line, keys.fps, &times->fps) &&
           readNumber(line, keys.median, &times->medianMs) &&
           readNumber(line, keys.p95, &times->p95Ms);
}

} // namespace

// A fraction, not a percentage: a pass of 4 ms in a frame of 16 ms gives 0.25. Without a
// full-frame median it is 0 rather than a division by zero.
double passShare(const Record& record) {
    return record.full.medianMs > 0.0 ? record.updatePass.medianMs / record.full.medianMs : 0.0;
}

double fullOverMain(const Record& record) {
    return record.mainView.medianMs > 0.0 ? record.full.medianMs / record.mainView.medianMs : 0.0;
}

// A field added here must also be added to fromJson if the receiver is to have it.
std::string toJson(const Record& r) {
    std::string out = "{\"config\":" + quoted(r.config);
    out += ",\"face_size\":" + std::to_string(r.faceSize);
    out += ",\"sphere_segments\":" + std::to_string(r.sphereSegments);
    out += ",\"width\":" + std::to_string(r.width);
    out += ",\"height\":" + std::to_string(r.height);
    out += ",\"frames\":" + std::to_string(r.frames);
    out += ",\"warmup\":" + std::to_string(r.warmup);
    out += ",\"renderer\":" + quoted(r.renderer);
    out += ",\"gl_version\":" + quoted(r.glVersion);
    out += ",\"render_threads\":" + std::to_string(r.renderThreads);
    out += ",\"without\":" + quoted(r.without);
    out += ",\"face_transfer\":" + quoted(r.faceTransfer);
    writeTimes(out, kFullKeys, r.full);
    writeTimes(out, kMainKeys, r.mainView);
    writeTimes(out, kPassKeys, r.updatePass);
    // This and the next ratio are for readers of the JSON; fromJson skips them, as both can be
    // worked out again from the medians.
    out += ",\"pass_share\":" + number(passShare(r));
    out += ",\"full_over_main\":" + number(fullOverMain(r));
    out += ",\"startup_ms\":" + number(r.startupMs);
    out += ",\"init_renderer_ms\":" + number(r.initMs);
    out += ",\"first_frame_ms\":" + number(r.firstFrameMs);
    out += ",\"allocs_per_frame_render\":" + number(r.allocsRender);
    out += ",\"allocs_per_frame_swap\":" + number(r.allocsSwap);
    out += ",\"allocs_per_frame_messages\":" + number(r.allocsMessages);
    out += ",\"allocs_per_frame_ours\":" + number(r.allocsOwn);
    out += ",\"allocs_per_frame_dependencies\":" + number(r.allocsDependencies);
    return out + "}";
}

// Each key is searched for from the start of the line, so the order of fields does not matter and
// unknown ones are ignored. The first field that is absent or malformed ends the reading with
// false, leaving the fields before it already overwritten in *r.
bool fromJson(const std::string& line, Record* r) {
    return readText(line, "config", &r->config) && readInt(line, "face_size", &r->faceSize) &&
           readInt(line, "sphere_segments", &r->sphereSegments) &&
           readInt(line, "width", &r->width) && readInt(line, "height", &r->height) &&
           readInt(line, "frames", &r->frames) && readInt(line, "warmup", &r->warmup) &&
           readText(line, "renderer", &r->renderer) &&
           readText(line, "gl_version", &r->glVersion) &&
           readInt(line, "render_threads", &r->renderThreads) &&
           readText(line, "without", &r->without) &&
           readText(line, "face_transfer", &r->faceTransfer) &&
           readTimes(line, kFullKeys, &r->full) && readTimes(line, kMainKeys, &r->mainView) &&
           readTimes(line, kPassKeys, &r->updatePass) &&
           readNumber(line, "startup_ms", &r->startupMs) &&
           readNumber(line, "init_renderer_ms", &r->initMs) &&
           readNumber(line, "first_frame_ms", &r->firstFrameMs) &&
           readNumber(line, "allocs_per_frame_render", &r->allocsRender) &&
           readNumber(line, "allocs_per_frame_swap", &r->allocsSwap) &&
           readNumber(line, "allocs_per_frame_messages", &r->allocsMessages) &&
           readNumber(line, "allocs_per_frame_ours", &r->allocsOwn) &&
           readNumber(line, "allocs_per_frame_dependencies", &r->allocsDependencies);
}

// Sorts the caller's vector in place, so the order in which the samples were taken is lost. The
// result is a real sample, never an average: the median of four is the second smallest, as 0.5 * 4
// gives rank 2 and index 1.
double percentile(std::vector<double>& samples, double fraction) {
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the smallest sample with at least `fraction` of all samples at or below it.
    const double rank = std::ceil(fraction * static_cast<double>(samples.size()));
    // Ranks count from 1. The lower bound keeps a fraction of 0 from giving rank 0, where the
    // unsigned subtraction would wrap round.
    const std::size_t index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    // A fraction above 1 ends at the largest sample instead of past the end.
    return samples[std::min(index, samples.size() - 1)];
}

} // namespace bench
