#include "mainwindow.h"
#include "ui_mainwindow.h"
