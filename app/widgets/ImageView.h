// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What every image view of the program has (the main window's and the ROI display
// window's): the viewport with the image box, the holder of the unscaled picture, two
// scroll bars, the file-name line and the readout frame "Values";
// their layout in twips; the zoomed image box; the ten-item Zoom menu with its one
// check mark; and printing and saving the picture the image box shows.
#include <QObject>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ViewLayout.h"

class QFrame;
class QImage;
class QGroupBox;
class QLabel;
class QMenu;
class QScrollBar;
class QWidget;

namespace quorvix {

class ImageBox;
class PictureHolder;
struct SaveNameRule;
struct Session;
class UiServices;

// The controls of one image view, with their object names.
struct ImageViewControls {
    QWidget* area = nullptr;                    // the window's inner area, parent of the controls
    QFrame* viewport = nullptr;                 // picBox1: one-pixel border
    QWidget* viewportArea = nullptr;            // inside the viewport's border; the image box moves in it
    ImageBox* imageBox = nullptr;               // picBox2
    PictureHolder* pictureHolder = nullptr;     // picBox3: the unscaled picture
    QScrollBar* horizontalScrollBar = nullptr;  // hsbBox1; hidden until the layout shows them
    QScrollBar* verticalScrollBar = nullptr;    // vsbBox1
    QLabel* fileNameLabel = nullptr;            // lblFN: "File name: ", 6960 twips wide, centred text
    QGroupBox* valuesFrame = nullptr;           // fraValues: "Values", filled by fillReadoutFrame (ReadoutFrame.h)
};

// Creates the controls on area. Moving a scroll bar moves the image box inside the
// viewport to minus its position.
ImageViewControls createImageViewControls(QWidget* area);

// The image box at a scale of the bitmap held in the picture holder: sized to the bitmap's size
// times the scale, painted with the picture, with the bitmap's image coordinates.
// False, with nothing changed, when the box would exceed what the scroll bars can
// reach in area (zoomWithinLimit).
bool zoomImageBox(const ImageViewControls& view, int bitmapWidth, int bitmapHeight, float scale);

// Fit to Height / Width with the view laid out at 100 %: the viewport's inner extent
// over the image box's outer extent, as a zoom text.
std::string fitZoomText(const ImageViewControls& view, bool toHeight);

// Places the controls after a resize or zoom (layoutMainWindow); in the Logo and Closed
// states also sizes the image box. Returns the layout, laidOut false when the area is
// too small and nothing moved.
LayoutResult layoutImageView(const ImageViewControls& view, MainViewState state);

// The Image > Zoom menu: Zoom In, Zoom Out, Fit to Height, Fit to Width, 25 %, 50 %,
// 75 %, 100 %, 200 % and Custom, under their object names. Choosing an item runs its
// command; the check marks change only through clearChecks and check, so that at most
// one item is checked and a failed zoom leaves the mark where it was.
class ZoomMenu : public QObject {
    Q_OBJECT

public:
    struct Commands {
        std::function<void(bool in)> step;
        std::function<void(bool toHeight)> fit;
        // The fixed percentages: the zoom text and the item to check on success.
        std::function<void(const std::string& zoomText, std::string_view item)> fixed;
        std::function<void()> custom;
    };

    // Adds "&Zoom" (mnuImageZoom) to the image menu.
    ZoomMenu(QMenu* imageMenu, Commands commands);

    void clearChecks();
    void check(std::string_view item);

private:
    void showChecks();

    QMenu* menu_ = nullptr;
    Commands commands_;
    std::string checked_;
};

// Offers defaultName in the save dialog with the image-file filter; the name the rule
// makes of the chosen one (".bmp" added to a name without an extension) gets picture
// as a BMP file, handed on to savePictureConverted (FITS and PGM converted). Nothing
// on a cancelled dialog; the rule's message for an extension it refuses.
void savePictureAs(Session& session, UiServices& services, QWidget* parent, const QImage& picture,
                   const std::string& defaultName, const SaveNameRule& rule);

// Save As Display: savePictureAs with the image box's picture as shown (without
// outlines) under kPictureSaveRule.
void saveImageBoxAs(Session& session, UiServices& services, QWidget* parent, const ImageBox& box,
                    const std::string& defaultName);

// Print: the print dialog with the shared settings, then header centred near the top
// and the image box's picture over the middle 80 % of the page. A cancelled dialog or
// a printer failure ends it without a message.
void printImageBox(UiServices& services, QWidget* parent, const ImageBox& box, const std::string& header);

}  // namespace quorvix
