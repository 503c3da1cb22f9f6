#include "fake_transmitter.h"
