// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Session.h"
