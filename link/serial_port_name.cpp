#include "serial_port_name.h"
