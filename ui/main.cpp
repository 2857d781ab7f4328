// The window program's start: the application, the main window, the message loop.
#include "ui/FileDialog.h"
#include "ui/Locale.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QDir>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Analizator;

namespace {

// Started outside a desktop session (su, ssh, a virtual screen) there is no XDG_RUNTIME_DIR,
// and Qt warns on every start before it falls back to a private directory in the temporary
// one. The program names that same directory itself: nothing changes but the warning, and
// Qt still checks that the directory is the user's own and closed to others.
void NameRuntimeDirectory() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    const passwd* user = getpwuid(geteuid());
    const QString name =
        user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
    const QByteArray directory =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + name);
    // An existing one is left to Qt's checks.
    mkdir(directory.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", directory);
#endif
}

} // namespace

int main(int argc, char** argv) {
    NameRuntimeDirectory();
    // The window system gets the titles in the locale's character set: in the POSIX locale
    // a Polish title would reach it as Latin-1 bytes, and no one could find it by its name.
    UseUtf8CharacterType();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("analizator"));
    QApplication::setDesktopFileName(QStringLiteral("analizator"));
    InstallFontFallbacks();
    // Qt's own dialogs (the file dialog of "Zapisz jako…") speak Polish too.
    UsePolishForQt();
    TForm1 form;
    Form1 = &form;
    form.show();
    int status = QApplication::exec();
    Form1 = nullptr;
    return status;
}
