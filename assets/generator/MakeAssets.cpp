// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Draws the program's pictures: the logo shown before the first image is opened, and the
// synthetic spectrometer image of the samples folder with its calibration file, and a
// neon lamp taken through the same set-up, to calibrate from.
//
//   quorvix_make_assets logo   <logo.bmp>
//   quorvix_make_assets sample <image.bmp> <SpecCal.txt>
//   quorvix_make_assets lamp   <image.bmp>
//
// Standard C++ only; the output is deterministic (same bytes on every machine).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // (x, y) with y = 0 the top row.
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

    // A 24-bit bottom-up BMP.
    bool write(const std::string& path) const {
        const int rowBytes = (width_ * 3 + 3) / 4 * 4;
        const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * height_);
        std::vector<std::uint8_t> out;
        auto put16 = [&out](std::uint32_t v) {
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        };
        auto put32 = [&put16](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        out.push_back('B');
        out.push_back('M');
        put32(54 + imageSize);
        put32(0);
        put32(54);
        put32(40);
        put32(static_cast<std::uint32_t>(width_));
        put32(static_cast<std::uint32_t>(height_));
        put16(1);
        put16(24);
        put32(0);
        put32(imageSize);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        for (int y = height_ - 1; y >= 0; --y) {
            const std::size_t start = out.size();
            for (int x = 0; x < width_; ++x) {
                const Rgb& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
                out.push_back(channel(p.b));
                out.push_back(channel(p.g));
                out.push_back(channel(p.r));
            }
            while (out.size() - start < static_cast<std::size_t>(rowBytes)) out.push_back(0);
        }
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return static_cast<bool>(file.flush());
    }

private:
    static std::uint8_t channel(double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// A small deterministic generator (xorshift) with a normal deviate from the sum of
// twelve uniforms, so the noise does not depend on the standard library's distributions.
class Noise {
public:
    double uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    double normal() {
        double sum = 0;
        for (int i = 0; i < 12; ++i) sum += uniform();
        return sum - 6.0;
    }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Colour of visible light at a wavelength in nanometres (approximate).
Rgb spectrumColour(double nm) {
    Rgb c;
    if (nm < 440) {
        c = {(440 - nm) / 60, 0, 1};
    } else if (nm < 490) {
        c = {0, (nm - 440) / 50, 1};
    } else if (nm < 510) {
        c = {0, 1, (510 - nm) / 20};
    } else if (nm < 580) {
        c = {(nm - 510) / 70, 1, 0};
    } else if (nm < 645) {
        c = {1, (645 - nm) / 65, 0};
    } else {
        c = {1, 0, 0};
    }
    const double fade = nm < 420 ? 0.3 + 0.7 * (nm - 380) / 40 : nm > 700 ? 0.3 + 0.7 * (780 - nm) / 80 : 1.0;
    return {255 * c.r * fade, 255 * c.g * fade, 255 * c.b * fade};
}

// 5 x 7 capitals and lower case letters needed for the title.
const std::array<std::string_view, 7>* glyph(char c) {
    static const std::array<std::string_view, 7> Q = {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"};
    static const std::array<std::string_view, 7> u = {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"};
    static const std::array<std::string_view, 7> o = {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."};
    static const std::array<std::string_view, 7> r = {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."};
    static const std::array<std::string_view, 7> v = {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."};
    static const std::array<std::string_view, 7> i = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
    static const std::array<std::string_view, 7> x = {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
    static const std::array<std::string_view, 7> L = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};
    static const std::array<std::string_view, 7> t = {"..#..", "..#..", "#####", "..#..", "..#..", "..#.#", "...#."};
    static const std::array<std::string_view, 7> e = {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."};
    switch (c) {
        case 'Q': return &Q;
        case 'u': return &u;
        case 'o': return &o;
        case 'r': return &r;
        case 'v': return &v;
        case 'i': return &i;
        case 'x': return &x;
        case 'L': return &L;
        case 't': return &t;
        case 'e': return &e;
        default: return nullptr;
    }
}

void drawText(Picture& pic, std::string_view text, int left, int top, int scale, Rgb colour) {
    int pen = left;
    for (char c : text) {
        if (const auto* g = glyph(c)) {
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx) {
                    if ((*g)[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] != '#') continue;
                    for (int dy = 1; dy < scale; ++dy)
                        for (int dx = 1; dx < scale; ++dx) {
                            const int px = pen + gx * scale + dx;
                            const int py = top + gy * scale + dy;
                            if (px >= 0 && px < pic.width() && py >= 0 && py < pic.height()) pic.at(px, py) = colour;
                        }
                }
        }
        pen += 6 * scale;
    }
}

int textWidth(std::string_view text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

bool makeLogo(const std::string& path) {
    Picture pic(986, 794);
    Noise noise;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const double shade = 18 + 22.0 * y / pic.height();
            pic.at(x, y) = {shade * 0.5, shade * 0.6, shade + 14};
        }
    // Stars.
    for (int k = 0; k < 260; ++k) {
        const int x = static_cast<int>(noise.uniform() * pic.width());
        const int y = static_cast<int>(noise.uniform() * pic.height());
        const double b = 90 + 165 * noise.uniform();
        pic.at(x, y) = {b, b, b};
    }
    // The spectrum band with absorption and emission lines.
    const int bandTop = 430;
    const int bandHeight = 150;
    const int bandLeft = 90;
    const int bandWidth = pic.width() - 2 * bandLeft;
    const std::array<double, 5> absorption = {431.0, 486.1, 517.3, 589.3, 656.3};
    const std::array<double, 3> emission = {501.0, 557.7, 630.0};
    for (int x = 0; x < bandWidth; ++x) {
        const double nm = 390 + 320.0 * x / bandWidth;
        Rgb c = spectrumColour(nm);
        double depth = 1.0;
        for (double line : absorption) depth *= 1.0 - 0.85 * std::exp(-std::pow((nm - line) / 0.9, 2));
        double glow = 0.0;
        for (double line : emission) glow += std::exp(-std::pow((nm - line) / 0.8, 2));
        for (int y = 0; y < bandHeight; ++y) {
            const double across = std::sin(3.14159265 * (y + 0.5) / bandHeight);
            const double level = depth * (0.35 + 0.65 * across);
            Rgb& p = pic.at(bandLeft + x, bandTop + y);
            p = {c.r * level + 255 * glow, c.g * level + 255 * glow, c.b * level + 255 * glow};
        }
    }
    // Frame of the band.
    for (int x = bandLeft - 6; x < bandLeft + bandWidth + 6; ++x)
        for (int t = 0; t < 2; ++t) {
            pic.at(x, bandTop - 6 + t) = {170, 180, 200};
            pic.at(x, bandTop + bandHeight + 4 + t) = {170, 180, 200};
        }
    const std::string title = "QuorvixLite";
    const int scale = 13;
    drawText(pic, title, (pic.width() - textWidth(title, scale)) / 2, 180, scale, {235, 238, 245});
    return pic.write(path);
}

// Calibration of the sample: wavelength(X) = c0 + a1 X + a2 X^2 nanometres.
constexpr double kC0 = 380.0;
constexpr double kA1 = 0.55;
constexpr double kA2 = 0.00005;

double columnOf(double nm) {
    // Solve a2 X^2 + a1 X + c0 - nm = 0 for the positive root.
    return (-kA1 + std::sqrt(kA1 * kA1 - 4 * kA2 * (kC0 - nm))) / (2 * kA2);
}

bool makeSample(const std::string& imagePath, const std::string& calibrationPath) {
    // Columns along the spectrum, rows along the slit.
    Picture pic(640, 240);
    Noise noise;
    struct Line {
        double nm;
        double strength;  // grey levels at the line's peak
        bool sky;         // a sky line runs along the whole slit
    };
    const std::array<Line, 8> lines = {{{434.0, 80, false}, {486.1, 120, false}, {501.0, 95, false},
                                        {557.7, 110, true}, {589.0, 75, true}, {630.0, 60, true},
                                        {656.3, 200, false}, {686.0, 40, true}}};
    const double bandCentre = 118.0;
    const double bandHalfWidth = 26.0;
    for (int x = 0; x < pic.width(); ++x) {
        const double nm = kC0 + kA1 * (x + 1) + kA2 * (x + 1) * (x + 1);
        // A smooth continuum peaking in the green.
        const double continuum = 150.0 * std::exp(-std::pow((nm - 560.0) / 170.0, 2));
        for (int y = 0; y < pic.height(); ++y) {
            const double d = (y - bandCentre) / bandHalfWidth;
            const double across = std::exp(-0.5 * d * d * 2.2);
            double value = 14.0 + 3.0 * noise.normal();
            value += continuum * across;
            for (const Line& line : lines) {
                const double profile = std::exp(-std::pow((x + 1 - columnOf(line.nm)) / 1.3, 2));
                value += line.strength * profile * (line.sky ? 0.35 + 0.65 * across : across);
            }
            pic.at(x, y) = {value, value, value};
        }
    }
    if (!pic.write(imagePath)) return false;
    std::ofstream cal(calibrationPath, std::ios::binary);
    cal << "380,0.55,0.00005\r\n";
    return static_cast<bool>(cal.flush());
}

// A neon calibration lamp through the sample's set-up (the same wavelength of each
// column): the lamp's strong lines in the sample's range, each as bright as its listed
// intensity, along the whole slit.
bool makeLamp(const std::string& imagePath) {
    struct Line {
        double nm;
        double intensity;
    };
    // Neon in air (nm) with the relative intensities of the program's neon list.
    // (Of two lines closer than 2.5 nm, about four columns, only one is drawn, so that
    // every line of the picture stands alone.)
    const std::array<Line, 27> lines = {{
        {534.1094, 600},  {540.0562, 600},  {576.4419, 700},  {582.0156, 500},  {585.2488, 3000},
        {588.1895, 1000}, {594.4834, 1000}, {597.5534, 500},  {602.9997, 1000}, {607.4338, 1000},
        {614.3063, 1000}, {621.7281, 1000}, {626.6495, 1000}, {630.4789, 1000}, {633.4428, 1000},
        {640.2248, 2000}, {650.6528, 1500}, {653.2882, 1000}, {659.8953, 1000}, {667.8276, 500},
        {671.7043, 700},  {692.9467, 1000}, {703.2413, 850},  {717.3938, 1000}, {724.5167, 1000},
        {743.8898, 1000}, {748.8871, 500},
    }};
    Picture pic(640, 80);
    Noise noise;
    for (int x = 0; x < pic.width(); ++x) {
        double signal = 0;
        for (const Line& line : lines)
            signal += line.intensity / 3000.0 * 230.0 * std::exp(-std::pow((x + 1 - columnOf(line.nm)) / 1.3, 2));
        for (int y = 0; y < pic.height(); ++y) {
            const double value = 12.0 + signal + 2.0 * noise.normal();
            pic.at(x, y) = {value, value, value};
        }
    }
    return pic.write(imagePath);
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "logo" && argc == 3) return makeLogo(argv[2]) ? 0 : 1;
    if (mode == "sample" && argc == 4) return makeSample(argv[2], argv[3]) ? 0 : 1;
    if (mode == "lamp" && argc == 3) return makeLamp(argv[2]) ? 0 : 1;
    std::cerr << "usage: quorvix_make_assets logo <logo.bmp>\n"
                 "       quorvix_make_assets sample <image.bmp> <SpecCal.txt>\n"
                 "       quorvix_make_assets lamp <image.bmp>\n";
    return 2;
}
