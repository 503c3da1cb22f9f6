#include "hart_frame.h"
