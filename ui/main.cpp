// The window program's start: the application, the main window, the message loop.
#include "UMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("analizator"));
    QApplication::setDesktopFileName(QStringLiteral("analizator"));
    InstallFontFallbacks();
    TForm1 form;
    Form1 = &form;
    form.show();
    int status = QApplication::exec();
    Form1 = nullptr;
    return status;
}
