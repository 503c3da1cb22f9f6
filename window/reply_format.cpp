#include "reply_format.h"
