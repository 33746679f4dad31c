// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A plot as a list of drawing items in the surface's own units (twips on the screen
// and on the printer page), in the order they are to be painted. The windows paint
// the items; the engine decides every position, text and style.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvix {

struct PlotColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const PlotColor&, const PlotColor&) = default;
};
inline constexpr PlotColor kPlotBlack{0, 0, 0};
inline constexpr PlotColor kPlotLightGrey{192, 192, 192};

struct PlotPoint {
    double x = 0, y = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

struct PlotLine {
    PlotPoint from, to;
    int width = 1;
    PlotColor color = kPlotBlack;
    bool dashed = false;
};

// An outline rectangle from (left, top) to (right, bottom).
struct PlotRectangle {
    double left = 0, top = 0, right = 0, bottom = 0;
    int width = 1;
    PlotColor color = kPlotBlack;
};

// Black text whose top-left corner is at (left, top).
struct PlotText {
    double left = 0, top = 0;
    std::string text;
};

// Connected line segments through the points (the staircase curve).
struct PlotPolyline {
    std::vector<PlotPoint> points;
    int width = 1;
    PlotColor color = kPlotBlack;
};

using PlotItem = std::variant<PlotLine, PlotRectangle, PlotText, PlotPolyline>;

struct TextSize {
    double width = 0, height = 0;
};
// The painter's font metrics, in surface units.
using MeasureText = std::function<TextSize(std::string_view)>;

// Where a plot is drawn: the usable width and height of the surface, the line width
// of the frame and the curve (1 on the screen, 3 on the printer), and the measure of
// a text in the surface's font.
struct PlotSurface {
    double width = 0;
    double height = 0;
    int frameWidth = 1;
    MeasureText measure;
};

}  // namespace quorvix
