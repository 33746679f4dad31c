// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "GeometryMessages.h"
#include "LineFinding.h"

namespace quorvix::geometry {
namespace {

namespace gm = geometry_messages;

constexpr double kPi = 3.14159265358979323846;
constexpr int kOutlierPasses = 5;
constexpr double kOutlierSigmas = 3.0;
constexpr std::size_t kMinTraceColumns = 5;
constexpr int kMinLineBands = 3;
// Rows tilted at a time before they are shifted along X.
constexpr std::int32_t kTiltBandRows = 32;

std::size_t at(std::int32_t x, std::int32_t y, std::int32_t width) {
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - 1);
}

// One sigma of the used residuals, from their median absolute value.
double robustSigma(const std::vector<FitPoint>& points) {
    std::vector<double> magnitudes;
    for (const FitPoint& p : points)
        if (p.used) magnitudes.push_back(std::abs(p.residual));
    if (magnitudes.empty()) return 0;
    const auto mid = magnitudes.begin() + static_cast<std::ptrdiff_t>(magnitudes.size() / 2);
    std::nth_element(magnitudes.begin(), mid, magnitudes.end());
    return 1.4826 * *mid;
}

double rmsOfUsed(const std::vector<FitPoint>& points) {
    double squares = 0;
    std::size_t n = 0;
    for (const FitPoint& p : points)
        if (p.used) {
            squares += p.residual * p.residual;
            ++n;
        }
    return n > 0 ? std::sqrt(squares / static_cast<double>(n)) : 0;
}

// Marks the points beyond kOutlierSigmas robust sigmas as unused; true when any changed.
bool rejectOutliers(std::vector<FitPoint>& points) {
    const double limit = kOutlierSigmas * robustSigma(points);
    bool changed = false;
    for (FitPoint& p : points) {
        const bool keep = std::abs(p.residual) <= limit || limit == 0;
        if (keep != p.used) {
            p.used = keep;
            changed = true;
        }
    }
    return changed;
}

// Solves the n x n system (n <= 3) by Gaussian elimination with partial pivoting;
// false when it is singular.
template <std::size_t N>
bool solve(std::array<std::array<double, N>, N> m, std::array<double, N> r, std::array<double, N>& x) {
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t pivot = c;
        for (std::size_t i = c + 1; i < N; ++i)
            if (std::abs(m[i][c]) > std::abs(m[pivot][c])) pivot = i;
        if (std::abs(m[pivot][c]) < 1e-300) return false;
        std::swap(m[c], m[pivot]);
        std::swap(r[c], r[pivot]);
        for (std::size_t i = c + 1; i < N; ++i) {
            const double f = m[i][c] / m[c][c];
            for (std::size_t j = c; j < N; ++j) m[i][j] -= f * m[c][j];
            r[i] -= f * r[c];
        }
    }
    for (std::size_t c = N; c-- > 0;) {
        double s = r[c];
        for (std::size_t j = c + 1; j < N; ++j) s -= m[c][j] * x[j];
        x[c] = s / m[c][c];
    }
    return true;
}

// value = p0 + p1 u + p2 u^2 (p2 = 0 unless curved) over the used points, u = at - centre.
bool fitTrace(std::vector<FitPoint>& points, double centre, bool curved, std::array<double, 3>& p) {
    const std::size_t n = curved ? 3 : 2;
    std::array<std::array<double, 3>, 3> m{};
    std::array<double, 3> r{};
    for (const FitPoint& pt : points) {
        if (!pt.used) continue;
        const double u = pt.at - centre;
        const std::array<double, 3> basis{1, u, u * u};
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) m[i][j] += basis[i] * basis[j];
            r[i] += basis[i] * pt.value;
        }
    }
    p = {0, 0, 0};
    bool ok = false;
    if (curved) {
        ok = solve<3>(m, r, p);
    } else {
        std::array<double, 2> q{};
        ok = solve<2>({{{m[0][0], m[0][1]}, {m[1][0], m[1][1]}}}, {r[0], r[1]}, q);
        p = {q[0], q[1], 0};
    }
    if (!ok) return false;
    for (FitPoint& pt : points) {
        const double u = pt.at - centre;
        pt.residual = pt.value - (p[0] + p[1] * u + p[2] * u * u);
    }
    return true;
}

// The row centre of the band in one column of the region, when it stands out.
std::optional<double> columnCentre(const ImageView& image, const Region& r, std::int32_t x,
                                   std::vector<double>& profile) {
    profile.clear();
    for (std::int32_t y = r.minY; y <= r.maxY; ++y) profile.push_back(image.pixels[at(x, y, image.width)]);
    const LineSearch search = findLines(profile, r.minY);
    const FoundLine* best = nullptr;
    for (const FoundLine& line : search.lines)
        if (best == nullptr || line.height > best->height) best = &line;
    if (best == nullptr) return std::nullopt;
    return best->column;
}

// The model of every line: x = x_line + a u + b u^2 with u = row - yc, the x_line
// eliminated by taking each line's points about their means.
bool fitLines(std::vector<FitPoint>& points, std::size_t lineCount, double yc, SlantModel& model,
              std::vector<double>& lineColumns) {
    std::vector<std::array<double, 4>> sums(lineCount, {0, 0, 0, 0});  // n, u, u^2, x
    for (const FitPoint& p : points) {
        if (!p.used) continue;
        const double u = p.at - yc;
        auto& s = sums[static_cast<std::size_t>(p.line)];
        s[0] += 1;
        s[1] += u;
        s[2] += u * u;
        s[3] += p.value;
    }
    std::array<std::array<double, 2>, 2> m{};
    std::array<double, 2> rhs{};
    for (const FitPoint& p : points) {
        if (!p.used) continue;
        const auto& s = sums[static_cast<std::size_t>(p.line)];
        const double u = p.at - yc;
        const double du = u - s[1] / s[0];
        const double du2 = u * u - s[2] / s[0];
        const double dx = p.value - s[3] / s[0];
        m[0][0] += du * du;
        m[0][1] += du * du2;
        m[1][1] += du2 * du2;
        rhs[0] += du * dx;
        rhs[1] += du2 * dx;
    }
    m[1][0] = m[0][1];
    std::array<double, 2> ab{};
    if (!solve<2>(m, rhs, ab)) {
        if (m[0][0] <= 0) return false;
        ab = {rhs[0] / m[0][0], 0};
    }
    model.yc = yc;
    model.slant = ab[0];
    model.smile = ab[1];
    lineColumns.assign(lineCount, 0);
    for (std::size_t l = 0; l < lineCount; ++l)
        if (sums[l][0] > 0) lineColumns[l] = (sums[l][3] - ab[0] * sums[l][1] - ab[1] * sums[l][2]) / sums[l][0];
    for (FitPoint& p : points)
        p.residual = p.value - (lineColumns[static_cast<std::size_t>(p.line)] + model.offsetAt(p.at));
    return true;
}

// Splits an offset into a whole part k and a fraction f in [0, 1).
struct Split {
    std::int32_t whole = 0;
    float fraction = 0;
};

// Offsets beyond limit (the line's length and one) move everything to one end, as
// limit does; a non-finite offset (parameters too large) is no shift.
Split split(double offset, std::int32_t limit) {
    if (std::isnan(offset)) offset = 0;
    offset = std::clamp(offset, -static_cast<double>(limit), static_cast<double>(limit));
    const double whole = std::floor(offset);
    return {static_cast<std::int32_t>(whole), static_cast<float>(offset - whole)};
}

// What a shift by (k, f) of the n values at src[0], src[stride], ... would move past
// either end, so that the ends can keep it: out[j] = (1 - f) src[j + k] + f src[j + k + 1].
void keepEnds(const float* src, float* out, std::int32_t n, std::ptrdiff_t stride, Split s) {
    const std::int32_t k = s.whole;
    const double f = s.fraction;
    double low = 0, high = 0;
    for (std::int32_t i = 0; i < std::min(k, n); ++i) low += src[i * stride];
    if (k >= 0 && k < n) low += f * src[k * stride];
    const std::int32_t edge = n + k;  // (1 - f) of src[n + k] and all beyond
    if (edge >= 0 && edge < n) high += (1 - f) * src[edge * stride];
    for (std::int32_t i = std::max(edge + 1, 0); i < n; ++i) high += src[i * stride];
    out[0] += static_cast<float>(low);
    out[(n - 1) * stride] += static_cast<float>(high);
}

// The tilt of every column, worked out once per frame: column x takes
// (1 - f) in[j + k] + f in[j + k + 1] into row j. Columns of one whole shift k form
// runs, cut at the ends of the column blocks, so that the inner loop reads two source
// rows contiguously. What leaves a column at either end is summed beforehand and added
// to its first and last row.
class TiltPlan {
public:
    TiltPlan(const TiltModel& model, const float* in, std::int32_t w, std::int32_t h) : w_(w), h_(h) {
        const auto n = static_cast<std::size_t>(w);
        whole_.resize(n);
        frac_.resize(n);
        rest_.resize(n);
        for (std::int32_t x = 0; x < w; ++x) {
            const Split s = split(model.offsetAt(x + 1), h + 1);
            const auto i = static_cast<std::size_t>(x);
            whole_[i] = s.whole;
            frac_[i] = s.fraction;
            rest_[i] = 1.0f - s.fraction;
            if (x % kBlock == 0 || s.whole != whole_[i - 1]) runs_.push_back({x, x + 1, s.whole});
            else ++runs_.back().end;
        }
        keepEnds(in);
    }

    // Rows [first, last) of the corrected image into rows, one row of w after another.
    void rows(const float* in, float* rows, std::int32_t first, std::int32_t last) const {
        const float* __restrict g = rest_.data();
        const float* __restrict f = frac_.data();
        std::size_t r0 = 0;
        while (r0 < runs_.size()) {
            // The runs of one column block.
            const std::int32_t block = runs_[r0].begin / kBlock;
            std::size_t r1 = r0;
            while (r1 < runs_.size() && runs_[r1].begin / kBlock == block) ++r1;
            for (std::int32_t j = first; j < last; ++j) {
                float* __restrict row = rows + static_cast<std::ptrdiff_t>(j - first) * w_;
                for (std::size_t r = r0; r < r1; ++r) {
                    const Run& run = runs_[r];
                    const std::int32_t i = j + run.whole;
                    prefetchRow(in, i + 1 + kPrefetchRows, run);
                    if (i >= 0 && i + 1 < h_) {
                        const float* __restrict a = in + static_cast<std::ptrdiff_t>(i) * w_;
                        const float* __restrict b = a + w_;
                        for (std::int32_t x = run.begin; x < run.end; ++x) row[x] = g[x] * a[x] + f[x] * b[x];
                    } else {
                        for (std::int32_t x = run.begin; x < run.end; ++x) {
                            float v = 0;
                            if (i >= 0 && i < h_) v += g[x] * in[static_cast<std::ptrdiff_t>(i) * w_ + x];
                            if (i + 1 >= 0 && i + 1 < h_) v += f[x] * in[static_cast<std::ptrdiff_t>(i + 1) * w_ + x];
                            row[x] = v;
                        }
                    }
                }
                const std::int32_t x0 = runs_[r0].begin, x1 = runs_[r1 - 1].end;
                if (j == 0)
                    for (std::int32_t x = x0; x < x1; ++x) row[x] += low_[static_cast<std::size_t>(x)];
                if (j == h_ - 1)
                    for (std::int32_t x = x0; x < x1; ++x) row[x] += high_[static_cast<std::size_t>(x)];
            }
            r0 = r1;
        }
    }

private:
    // Columns per block: the source rows one block needs stay in the cache while the
    // block is worked down.
    static constexpr std::int32_t kBlock = 2048;
    // The rows a run will read that many output rows later are asked for ahead: the
    // runs of a block read from as many different rows, which no hardware prefetcher
    // follows.
    static constexpr std::int32_t kPrefetchRows = 4;
    struct Run {
        std::int32_t begin, end, whole;
    };

    void prefetchRow(const float* in, std::int32_t i, const Run& run) const {
        if (i < 0 || i >= h_) return;
        const float* p = in + static_cast<std::ptrdiff_t>(i) * w_;
        for (std::int32_t x = run.begin; x < run.end; x += 16) __builtin_prefetch(p + x);
        __builtin_prefetch(p + run.end - 1);
    }

    // Column x loses sum(in[i], i < k) + f in[k] at the low end and
    // (1 - f) in[h + k] + sum(in[i], i > h + k) at the high end; summed row by row.
    void keepEnds(const float* in) {
        const auto n = static_cast<std::size_t>(w_);
        std::vector<double> low(n, 0.0), high(n, 0.0);
        std::int32_t lowRows = 0, highFrom = h_;
        for (const Run& run : runs_) {
            lowRows = std::max(lowRows, std::min(run.whole + 1, h_));
            highFrom = std::min(highFrom, std::max(h_ + run.whole, 0));
        }
        for (std::int32_t i = 0; i < lowRows; ++i) {
            const float* src = in + static_cast<std::ptrdiff_t>(i) * w_;
            for (std::size_t x = 0; x < n; ++x) {
                const std::int32_t k = whole_[x];
                if (i < k) low[x] += src[x];
                else if (i == k) low[x] += static_cast<double>(frac_[x]) * src[x];
            }
        }
        for (std::int32_t i = highFrom; i < h_; ++i) {
            const float* src = in + static_cast<std::ptrdiff_t>(i) * w_;
            for (std::size_t x = 0; x < n; ++x) {
                const std::int32_t edge = h_ + whole_[x];
                if (i > edge) high[x] += src[x];
                else if (i == edge) high[x] += static_cast<double>(rest_[x]) * src[x];
            }
        }
        low_.assign(low.begin(), low.end());
        high_.assign(high.begin(), high.end());
    }

    std::int32_t w_, h_;
    std::vector<std::int32_t> whole_;
    std::vector<float> frac_, rest_, low_, high_;
    std::vector<Run> runs_;
};

// One row shifted along X by the slant model's offset at that row, its ends kept.
void slantRow(const SlantModel& model, const float* src, float* row, std::int32_t y, std::int32_t w) {
    const Split s = split(model.offsetAt(y + 1), w + 1);
    const float f = s.fraction, g = 1.0f - s.fraction;
    const std::int32_t k = s.whole;
    const std::int32_t first = std::clamp(-k, 0, w), last = std::clamp(w - k - 1, first, w);  // [first, last)
    for (std::int32_t x = 0; x < first; ++x) row[x] = (x + k + 1 >= 0 && x + k + 1 < w) ? f * src[x + k + 1] : 0;
    const float* shifted = src + k;
    for (std::int32_t x = first; x < last; ++x) row[x] = g * shifted[x] + f * shifted[x + 1];
    for (std::int32_t x = last; x < w; ++x) row[x] = (x + k >= 0 && x + k < w) ? g * src[x + k] : 0;
    keepEnds(src, row, w, 1, s);
}

}  // namespace

double TiltMeasurement::degrees() const { return std::atan(model.slope) * 180.0 / kPi; }

std::optional<Region> regionInside(const Region& r, std::int32_t width, std::int32_t height) {
    if (r.minX < 1 || r.minY < 1 || r.minX > r.maxX || r.minY > r.maxY || r.maxX > width || r.maxY > height)
        return std::nullopt;
    return r;
}

std::variant<TiltMeasurement, Refusal> measureTilt(const ImageView& image, const Region& region, bool curved) {
    const auto r = regionInside(region, image.width, image.height);
    if (!r || image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return Refusal{std::string(gm::kRegionOutside)};
    TiltMeasurement m;
    std::vector<double> profile;
    for (std::int32_t x = r->minX; x <= r->maxX; ++x)
        if (const auto centre = columnCentre(image, *r, x, profile)) m.points.push_back({double(x), *centre, 0, true, -1});
    if (m.points.size() < kMinTraceColumns) return Refusal{gm::noTrace(m.points.size())};
    const double xc = 0.5 * (r->minX + r->maxX);
    std::array<double, 3> p{};
    for (int pass = 0; pass < kOutlierPasses; ++pass) {
        if (!fitTrace(m.points, xc, curved, p)) return Refusal{gm::noTrace(0)};
        if (!rejectOutliers(m.points)) break;
    }
    fitTrace(m.points, xc, curved, p);
    m.model = {xc, p[0], p[1], p[2]};
    m.rms = rmsOfUsed(m.points);
    return m;
}

std::variant<SlantMeasurement, Refusal> measureSlant(const ImageView& image, const Region& region) {
    const auto r = regionInside(region, image.width, image.height);
    if (!r || image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return Refusal{std::string(gm::kRegionOutside)};
    const std::int32_t rows = r->maxY - r->minY + 1;
    if (rows < kLineBands) return Refusal{std::string(gm::kRegionTooShort)};
    const int bands = std::clamp(rows / 32, kLineBands, 32);
    const auto columns = static_cast<std::size_t>(r->maxX - r->minX + 1);

    // Each band's mean row and its lines.
    std::vector<double> bandRow(static_cast<std::size_t>(bands));
    std::vector<std::vector<FoundLine>> found(static_cast<std::size_t>(bands));
    std::vector<double> spectrum(columns);
    for (int b = 0; b < bands; ++b) {
        const std::int32_t first = r->minY + static_cast<std::int32_t>(std::int64_t{rows} * b / bands);
        const std::int32_t last = r->minY + static_cast<std::int32_t>(std::int64_t{rows} * (b + 1) / bands) - 1;
        std::fill(spectrum.begin(), spectrum.end(), 0.0);
        for (std::int32_t y = first; y <= last; ++y) {
            const float* row = image.pixels.data() + at(r->minX, y, image.width);
            for (std::size_t i = 0; i < columns; ++i) spectrum[i] += row[i];
        }
        bandRow[static_cast<std::size_t>(b)] = 0.5 * (first + last);
        found[static_cast<std::size_t>(b)] = findLines(spectrum, r->minX).lines;
    }

    // The lines of the middle band, followed outwards band by band.
    const double yc = 0.5 * (r->minY + r->maxY);
    const int middle = bands / 2;
    const std::vector<FoundLine>& reference = found[static_cast<std::size_t>(middle)];
    SlantMeasurement m;
    m.bands = bands;
    int lineCount = 0;
    for (std::size_t l = 0; l < reference.size(); ++l) {
        double gap = 1e9;
        if (l > 0) gap = std::min(gap, reference[l].column - reference[l - 1].column);
        if (l + 1 < reference.size()) gap = std::min(gap, reference[l + 1].column - reference[l].column);
        const double reach = std::min(3.0, 0.4 * gap);
        std::vector<FitPoint> track{{bandRow[static_cast<std::size_t>(middle)], reference[l].column, 0, true, lineCount}};
        for (const int step : {1, -1}) {
            double column = reference[l].column;
            for (int b = middle + step; b >= 0 && b < bands; b += step) {
                const FoundLine* next = nearestLine(found[static_cast<std::size_t>(b)], column, reach);
                if (next == nullptr) break;
                column = next->column;
                track.push_back({bandRow[static_cast<std::size_t>(b)], column, 0, true, lineCount});
            }
        }
        if (static_cast<int>(track.size()) < kMinLineBands) continue;
        m.points.insert(m.points.end(), track.begin(), track.end());
        ++lineCount;
    }
    if (lineCount < 2) return Refusal{gm::tooFewLines(static_cast<std::size_t>(lineCount))};
    for (int pass = 0; pass < kOutlierPasses; ++pass) {
        if (!fitLines(m.points, static_cast<std::size_t>(lineCount), yc, m.model, m.lineColumns))
            return Refusal{gm::tooFewLines(0)};
        if (!rejectOutliers(m.points)) break;
    }
    fitLines(m.points, static_cast<std::size_t>(lineCount), yc, m.model, m.lineColumns);
    m.rms = rmsOfUsed(m.points);
    return m;
}

void applyTransform(const Transform& transform, std::span<const float> in, std::span<float> out,
                    std::vector<float>& scratch, std::int32_t width, std::int32_t height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count == 0) return;
    const auto rowAt = [width](auto* pixels, std::int32_t y) { return pixels + static_cast<std::ptrdiff_t>(y) * width; };
    if (transform.tilt) {
        const TiltPlan plan(*transform.tilt, in.data(), width, height);
        if (!transform.slant) {
            plan.rows(in.data(), out.data(), 0, height);
            return;
        }
        // Bands of tilted rows, each shifted along X at once while it is in the cache.
        const std::int32_t band = std::min<std::int32_t>(height, kTiltBandRows);
        if (scratch.size() < static_cast<std::size_t>(band) * static_cast<std::size_t>(width))
            scratch.resize(static_cast<std::size_t>(band) * static_cast<std::size_t>(width));
        for (std::int32_t first = 0; first < height; first += band) {
            const std::int32_t last = std::min(height, first + band);
            plan.rows(in.data(), scratch.data(), first, last);
            for (std::int32_t y = first; y < last; ++y)
                slantRow(*transform.slant, rowAt(scratch.data(), y - first), rowAt(out.data(), y), y, width);
        }
    } else if (transform.slant) {
        for (std::int32_t y = 0; y < height; ++y)
            slantRow(*transform.slant, rowAt(in.data(), y), rowAt(out.data(), y), y, width);
    } else {
        std::memcpy(out.data(), in.data(), count * sizeof(float));
    }
}

PartMeasurement measurePart(const Transform& existing, const ImageView& image, const Region& region, bool lines,
                            bool curved) {
    PartMeasurement part{existing, Refusal{}};
    if (!lines) {
        auto measured = measureTilt(image, region, curved);
        if (auto* m = std::get_if<TiltMeasurement>(&measured)) {
            part.transform.tilt = m->model;
            part.result = std::move(*m);
        } else {
            part.result = std::get<Refusal>(measured);
        }
        return part;
    }
    std::vector<float> straightened;
    ImageView view = image;
    if (existing.tilt) {
        straightened.assign(image.pixels.begin(), image.pixels.end());
        applyTransform(Transform{existing.tilt, std::nullopt}, straightened, image.width, image.height);
        view.pixels = straightened;
    }
    auto measured = measureSlant(view, region);
    if (auto* m = std::get_if<SlantMeasurement>(&measured)) {
        part.transform.slant = m->model;
        part.result = std::move(*m);
    } else {
        part.result = std::get<Refusal>(measured);
    }
    return part;
}

void applyTransform(const Transform& transform, std::vector<float>& pixels, std::int32_t width, std::int32_t height) {
    if (transform.empty()) return;
    std::vector<float> result(pixels.size()), scratch;
    applyTransform(transform, pixels, result, scratch, width, height);
    pixels.swap(result);
}

}  // namespace quorvix::geometry
