/*
 * Sets UTF-8 as the locale's codec, shows the main window and runs the event loop.
 */
#include "mainwindow.h"

#include <QApplication>
#include <QTextCodec>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    MainWindow window;
    window.show();
    return application.exec();
}
