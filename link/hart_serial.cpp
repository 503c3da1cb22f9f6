#include "hart_serial.h"
