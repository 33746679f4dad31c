#include "RoiCoordinatesWindow.h"
