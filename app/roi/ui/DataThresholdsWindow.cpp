#include "DataThresholdsWindow.h"
