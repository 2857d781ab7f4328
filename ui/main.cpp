// The window program's start: the application, the main window, the message loop.
#include "UMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("analizator"));
    QApplication::setDesktopFileName(QStringLiteral("analizator"));
    InstallFontFallbacks();
    // Qt's own dialogs (the file dialog of "Zapisz jako…") speak Polish too, where their
    // translations are installed.
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
    TForm1 form;
    Form1 = &form;
    form.show();
    int status = QApplication::exec();
    Form1 = nullptr;
    return status;
}
