#include "CentroidWindow.h"
